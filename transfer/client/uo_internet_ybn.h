#pragma once
// uo_internet_ybn: the transfer client without the web-service envelope.
// Every request document is zipped and posted to "/" + "SkpDo" of the upload
// server, and the answer zip is unpacked into the exchange folder; the
// documents, checks and business transactions are those of uo_internet.
// Nothing in the system creates one yet.
#include "transfer/client/uo_internet.h"

class uo_internet_ybn : public uo_internet {
public:
    explicit uo_internet_ybn(bool readtimeout = true);
};
