// The device library's process-wide state and the guard every export that
// talks to a unit takes first. Nothing here is visible outside libQuillet.
//
// Threads: the library keeps one state for the process behind one lock, so
// calls from several threads are serialised whole; a call holds the lock from
// its first check to its answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace quillet::detail {

constexpr uint32_t kChunk = 65536;

struct UnitState {
    int32_t handle = 0;
    bool open = false;
    std::string diskNumber;  // first 12 hex digits of the open answer
};

struct Descriptor {
    uint8_t kind = 0;
    int callerWidth = 0;
    int diskWidth = 0;
    bool converted = false;
    int subType = 0;
};

struct Library {
    // Recursive: an export's helpers take the lock again on the way down.
    std::recursive_mutex mu;

    UnitState unit[2];
    uint8_t block[16] = {};
    uint8_t blockLen = 0;
    uint8_t senseLen = 0;
    uint8_t sense[32] = {};
    uint32_t dataLen = 0;
    std::vector<uint8_t> data = std::vector<uint8_t>(kChunk);
    std::string lastError;  // proxy and clock-module error text

    // invoice template of the selected invoice type
    uint8_t invoType = 0;
    std::vector<Descriptor> tpl;  // terminator (kind 0) not stored
    int segmentWidth = 0;
    int markerNumber = 0;
    int editionNumber = 0;
    int codeVersion = 0;
    int type9Flag = 0;
};

Library& lib();

using Lock = std::lock_guard<std::recursive_mutex>;

// -3 for a unit other than 0/1, -2 when it is not open, else 0.
int checkUnit(int unit);
int checkUnitCode(int unit);  // -3 only

// Holds the library's lock for the rest of the call and knows whether the
// unit may be used: false, with refusal() -3 for a unit other than 0/1 or -2
// for one that is not open. The check has no effect of its own, so an export
// may test its arguments before asking for it and keep their result first.
class UnitGuard {
public:
    explicit UnitGuard(int unit) : lock_(lib().mu), refusal_(checkUnit(unit)) {}
    explicit operator bool() const { return refusal_ == 0; }
    int refusal() const { return refusal_; }

private:
    Lock lock_;
    int refusal_;
};

// Called after every successful open; the proxy connection belongs to the
// disk that was open before.
void disconnectProxy();

}  // namespace quillet::detail
