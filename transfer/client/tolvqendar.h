#pragma once
// The web-service envelope library. Every text crossing it is GBK bytes
// (zero-terminated). A returned text belongs to the caller, who gives it back
// with TolvqendarFree. The calls answer 0, or a negative code when the input
// cannot be handled (the out text is then null).
//
// Wire form of an upload text (one line, ASCII only):
//   TOLVQENDAR/1 <base64 of the envelope> <base64 of the document>
// A reply text has the same form with "-" for the envelope; ServerToClient
// gives back the document part.
#ifdef __cplusplus
extern "C" {
#endif

#define TOLVQENDAR_EXPORT __attribute__((visibility("default")))

enum { TOLVQENDAR_OK = 0, TOLVQENDAR_BAD_ARGUMENT = -1, TOLVQENDAR_BAD_TEXT = -2 };

TOLVQENDAR_EXPORT int ClientToServer(const char* strdata1, const char* strdata2, char** result);
TOLVQENDAR_EXPORT int ServerToClient(const char* strdata, char** result);
TOLVQENDAR_EXPORT void TolvqendarFree(char* text);

#ifdef __cplusplus
}
#endif
