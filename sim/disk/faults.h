// Fault injection for tests: a plain text file "faults" in the disk folder,
// one fault a line, each used once by the first command it matches:
//   refuse <code|*> <6 hex digits: sense key, additional code, qualifier>
//   transport <code|*>
//   powerloss <code|*> before|after
// <code> is the command code of byte 1 as two hex digits. A power loss
// "before" drops the command's change; "after" keeps it but loses the answer.
// Either way the transfer fails and the disk must be opened again.
#pragma once

#include <cstdint>
#include <string>

namespace simdisk {

struct Fault {
    enum Kind { None, Refuse, Transport, PowerLossBefore, PowerLossAfter } kind = None;
    uint8_t key = 0, asc = 0, ascq = 0;
};

// Appends one fault line to the disk folder's fault list.
void injectRefusal(const std::string& diskDir, int code, uint8_t key, uint8_t asc, uint8_t ascq);
void injectTransportFailure(const std::string& diskDir, int code);
void injectPowerLoss(const std::string& diskDir, int code, bool afterCommit);
void clearFaults(const std::string& diskDir);

// Takes (and removes) the first fault that matches a command code.
Fault takeFault(const std::string& diskDir, uint8_t code);

} // namespace simdisk
