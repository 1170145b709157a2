// One open session with a simulated disk: answers 16-byte command blocks the
// way the device library expects (accept, refuse with sense data, chunked
// reads and writes), and the card chip's 5-byte commands.
//
// The disk's lasting state lives in its folder (state.h); what lives here is
// what a real disk forgets when it loses power: the PIN check, the selected
// tax application and invoice type, the last result buffer and the chunk
// continuation in progress.
#pragma once

#include "sim/disk/codec.h"
#include "sim/disk/state.h"

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace simdisk {

struct Sense {
    bool refused = false;
    uint8_t key = 0, asc = 0, ascq = 0;
};

class DiskSession {
public:
    // dir: the disk folder holding disk.state. Throws nothing; a folder
    // without a disk makes isPresent() false.
    explicit DiskSession(std::string dir);
    ~DiskSession();
    DiskSession(const DiskSession&) = delete;
    DiskSession& operator=(const DiskSession&) = delete;

    bool isPresent() const { return present_; }
    const std::string& dir() const { return dir_; }

    // direction 1: data from the disk into data (room dataLen, then bytes
    // given); 0: dataLen bytes to the disk. False = transport failure.
    bool transmit(const uint8_t cdb[16], int direction, uint8_t* data, uint32_t& dataLen, Sense& sense);

    // Card chip: answers the status word; the response goes into resp.
    uint16_t chip(const uint8_t* cmd, size_t n, uint8_t* resp, size_t room, size_t& respLen);

private:
    struct Reply {
        Sense sense;
        Bytes out;
        bool chunked = false; // out may be longer than one transfer
    };

    bool refresh();
    bool commit();
    Reply dispatch(const uint8_t cdb[16], const Bytes& in);
    Reply dispatchTaxControl(uint8_t code, const uint8_t cdb[16], const Bytes& in);
    Reply dispatchReporting(uint8_t code, const uint8_t cdb[16], const Bytes& in);
    Reply common(uint8_t op, const uint8_t cdb[16], const Bytes& in, bool& handled);

    Reply issue(const uint8_t cdb[16], const Bytes& in);
    Reply blankout(const Bytes& in);
    Reply recordSections(const Bytes& in);
    Reply sections();
    Reply lastInvoice();
    Reply readDetails(int mode, const Bytes& in);
    Reply invoiceStatus(const Bytes& in);
    Reply usedRanges(const uint8_t cdb[16]);
    Reply currentSum();
    Reply signature(const uint8_t cdb[16]);
    Reply clockModule(uint8_t kind, const Bytes& in);
    Reply checkPin(const Bytes& in);
    Reply modifyPin(const Bytes& in);
    Reply status();
    Reply authorisedWrite(const Bytes& in);
    Reply administrative(const uint8_t block[16], const Bytes& data);
    Reply writeManage(const Bytes& in);
    Reply skpDeclareIndex();
    Reply skpDeclareData(const uint8_t cdb[16]);
    Reply skpDeclareAnswer(const Bytes& in);
    Reply storeDataSet(int bin, const Bytes& in);
    Reply dataSetIndex(int bin);
    Reply dataSetRead(int bin, const uint8_t cdb[16]);
    Reply perDiskRead(const std::string& kind, const uint8_t cdb[16]);

    std::string clockDigits() const; // YYYYMMDDhhmmss of the disk clock
    Bytes clockBytes() const;
    bool stockLeft() const;
    size_t usedBytes() const;
    std::string periodDeclarationData() const;

    std::string dir_;
    bool present_ = false;
    int lockFd_ = -1;
    DiskState st_;
    ino_t stampIno_ = 0;
    off_t stampSize_ = 0;
    int64_t stampMtime_ = 0;

    bool pinOk_ = false;
    int taxApp_ = 0;
    int invoType_ = 0;
    Bytes result_;
    bool haveResult_ = false;
    Bytes rtcRandom_;

    Bytes pendingRead_;
    bool readActive_ = false;
    uint8_t nextReadSeq_ = 2;

    Bytes pendingWrite_;
    uint8_t writeBlock_[16] = {};
    bool writeActive_ = false;
    uint8_t nextWriteSeq_ = 2;

    int powerLoss_ = 0; // 0 none, 1 before commit, 2 after commit
    bool dead_ = false;
};

} // namespace simdisk
