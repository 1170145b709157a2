#include "sim/disk/device.h"

#include "sim/disk/answers.h"
#include "sim/disk/commands.h"
#include "sim/disk/faults.h"
#include "sim/disk/invoice_template.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace simdisk {

using namespace detail;

DiskSession::DiskSession(std::string dir)
    : dir_(std::move(dir))
{
    present_ = loadState(dir_, st_);
    struct stat sb;
    if (present_ && ::stat(stateFile(dir_).c_str(), &sb) == 0) {
        stampIno_ = sb.st_ino;
        stampSize_ = sb.st_size;
        stampMtime_ = int64_t(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    }
    lockFd_ = ::open((dir_ + "/disk.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

DiskSession::~DiskSession()
{
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Another program (the frame, the module, the simdisk tool) may have changed
// the disk since our last command: reread it when the file is not the one we
// last read or wrote.
bool DiskSession::refresh()
{
    struct stat sb;
    if (::stat(stateFile(dir_).c_str(), &sb) != 0) return false;
    int64_t m = int64_t(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    if (sb.st_ino == stampIno_ && sb.st_size == stampSize_ && m == stampMtime_) return true;
    if (!loadState(dir_, st_)) return false;
    stampIno_ = sb.st_ino;
    stampSize_ = sb.st_size;
    stampMtime_ = m;
    return true;
}

bool DiskSession::commit()
{
    if (powerLoss_ == 1) {
        dead_ = true;
        stampIno_ = 0; // forget what we changed in memory
        return false;
    }
    if (!saveState(dir_, st_)) return false;
    struct stat sb;
    if (::stat(stateFile(dir_).c_str(), &sb) == 0) {
        stampIno_ = sb.st_ino;
        stampSize_ = sb.st_size;
        stampMtime_ = int64_t(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    }
    if (powerLoss_ == 2) dead_ = true;
    return true;
}

bool DiskSession::transmit(const uint8_t cdb[16], int direction, uint8_t* data, uint32_t& dataLen, Sense& sense)
{
    sense = Sense{};
    if (!present_ || dead_) return false;
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
    struct Unlock {
        int fd;
        ~Unlock()
        {
            if (fd >= 0) ::flock(fd, LOCK_UN);
        }
    } unlock{lockFd_};

    if (!refresh()) return false;
    const uint8_t code = cdb[1];
    Fault f = takeFault(dir_, code);
    if (f.kind == Fault::Transport) return false;
    if (f.kind == Fault::Refuse) {
        sense = refuse(f.key, f.asc, f.ascq);
        if (direction == 1) dataLen = 0;
        return true;
    }
    powerLoss_ = f.kind == Fault::PowerLossBefore ? 1 : f.kind == Fault::PowerLossAfter ? 2 : 0;

    Bytes in;
    if (direction == 0) in.assign(data, data + std::min<uint32_t>(dataLen, kPiece));
    if (cdb[0] != 0xFE) {
        sense = illegal();
        return true;
    }

    const bool isReadChunk = code == cmd::kReadNext || code == cmd::kRepReadNext;
    const bool isWriteChunk = code == cmd::kWriteNext || code == cmd::kRepWriteNext;
    if (!isReadChunk) {
        readActive_ = false;
        pendingRead_.clear();
    }

    Reply r;
    if (isWriteChunk) {
        if (!writeActive_ || direction != 0) {
            r.sense = badParam();
        } else {
            const uint8_t seq = cdb[15];
            if (seq != 0 && seq != nextWriteSeq_) {
                writeActive_ = false;
                r.sense = badParam();
            } else {
                pendingWrite_.insert(pendingWrite_.end(), in.begin(), in.end());
                if (seq != 0) {
                    nextWriteSeq_ = seq == 255 ? 1 : uint8_t(seq + 1);
                    r.sense = dev(0xD200 | seq);
                } else {
                    writeActive_ = false;
                    uint8_t block[16];
                    std::memcpy(block, writeBlock_, 16);
                    block[15] = 0;
                    Bytes whole;
                    whole.swap(pendingWrite_);
                    r = dispatch(block, whole);
                }
            }
        }
    } else if (isReadChunk) {
        const uint8_t seq = cdb[15];
        if (!readActive_ || pendingRead_.empty()) {
            r.sense = dev(0xD200);
            readActive_ = readActive_ && !pendingRead_.empty();
        } else if (seq != nextReadSeq_) {
            r.sense = badParam();
        } else {
            size_t n = std::min<size_t>({pendingRead_.size(), kPiece, dataLen});
            r.out.assign(pendingRead_.begin(), pendingRead_.begin() + long(n));
            pendingRead_.erase(pendingRead_.begin(), pendingRead_.begin() + long(n));
            nextReadSeq_ = seq == 255 ? 1 : uint8_t(seq + 1);
        }
    } else {
        writeActive_ = false;
        pendingWrite_.clear();
        if (direction == 0 && cdb[15] == 1) {
            // First piece of a write longer than one transfer.
            std::memcpy(writeBlock_, cdb, 16);
            pendingWrite_ = in;
            writeActive_ = true;
            nextWriteSeq_ = 2;
            r.sense = dev(0xD201);
        } else {
            r = dispatch(cdb, in);
            if (!r.sense.refused && r.out.size() > std::min<uint32_t>(dataLen, kPiece) && cdb[15] == 1) {
                size_t n = std::min<uint32_t>(dataLen, kPiece);
                pendingRead_.assign(r.out.begin() + long(n), r.out.end());
                r.out.resize(n);
            }
            if (!r.sense.refused && cdb[15] == 1 && direction == 1) {
                readActive_ = true;
                nextReadSeq_ = 2;
            }
        }
    }

    if (dead_) return false;
    sense = r.sense;
    if (direction == 1) {
        if (sense.refused) {
            dataLen = 0;
        } else {
            size_t n = std::min<size_t>(r.out.size(), dataLen);
            if (n) std::memcpy(data, r.out.data(), n);
            dataLen = uint32_t(n);
        }
    }
    return true;
}

// ---------------------------------------------------------------------------

std::string DiskSession::clockDigits() const
{
    std::time_t t = std::time(nullptr) + st_.clockOffset;
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return b;
}

Bytes DiskSession::clockBytes() const
{
    const std::string d = clockDigits();
    Bytes b;
    for (size_t i = 0; i < 14; i += 2) b.push_back(bcd(std::stoi(d.substr(i, 2))));
    return b;
}

size_t DiskSession::usedBytes() const
{
    size_t used = 0;
    for (auto& i : st_.invoices) used += i.body.size() / 2 + 7;
    return used;
}

bool DiskSession::stockLeft() const
{
    for (auto& s : st_.sections)
        if (s.remaining) return true;
    return false;
}

DiskSession::Reply DiskSession::status()
{
    Reply r;
    uint8_t a = 0, b = 0;
    if (!pinOk_) a |= 0x10;
    if (st_.kind == DiskKind::TaxControl) {
        if (!st_.manage.count(1)) a |= 0x04;
        if (!invoType_) a |= 0x02;
    }
    if (st_.clockFault) b |= 0x80;
    if (!st_.manage.count(st_.kind == DiskKind::TaxControl ? 2 : 17)) b |= 0x10;
    if (st_.pinTriesLeft <= 0) b |= 0x04;
    if (st_.kind == DiskKind::TaxControl && usedBytes() + 1024 > st_.capacity) b |= 0x08;
    if (st_.kind == DiskKind::TaxControl) {
        if (!stockLeft()) b |= 0x01;
        auto m = st_.manage.find(1);
        if (m != st_.manage.end() && m->second.size() >= 8 && clockDigits().substr(0, 8) >= m->second.substr(0, 8))
            b |= 0x02;
    }
    r.out = {a, b};
    return r;
}

DiskSession::Reply DiskSession::checkPin(const Bytes& in)
{
    Reply r;
    if (in.size() != 8) {
        r.sense = badParam();
        return r;
    }
    if (st_.pinTriesLeft <= 0) {
        r.sense = dev(0xD10B);
        return r;
    }
    std::string p(in.begin(), in.end());
    if (pinMatches(st_, p)) {
        pinOk_ = true;
        if (st_.pinTriesLeft != st_.pinMaxTries) {
            st_.pinTriesLeft = st_.pinMaxTries;
            commit();
        }
        return r;
    }
    pinOk_ = false;
    st_.pinTriesLeft = std::max(0, st_.pinTriesLeft - 1);
    commit();
    r.sense = dev(uint16_t(0xD1C0 | std::min(st_.pinTriesLeft, 15)));
    return r;
}

DiskSession::Reply DiskSession::modifyPin(const Bytes& in)
{
    Reply r;
    if (in.size() != 16) {
        r.sense = badParam();
        return r;
    }
    r = checkPin(Bytes(in.begin(), in.begin() + 8));
    if (r.sense.refused) return r;
    const std::string oldSalt = st_.pinSalt, oldHash = st_.pinHash;
    setPin(st_, std::string(in.begin() + 8, in.end())); // already in its 8-character form
    if (!commit()) {
        st_.pinSalt = oldSalt;
        st_.pinHash = oldHash;
        r.sense = dev(0xD111);
    }
    return r;
}

// ---------------------------------------------------------------------------

DiskSession::Reply DiskSession::dispatch(const uint8_t cdb[16], const Bytes& in)
{
    const uint8_t code = cdb[1];
    if (st_.kind == DiskKind::TaxControl) return dispatchTaxControl(code, cdb, in);
    return dispatchReporting(code, cdb, in);
}

// Operations both disks know, by their unit-0 code.
DiskSession::Reply DiskSession::common(uint8_t op, const uint8_t cdb[16], const Bytes& in, bool& handled)
{
    handled = true;
    Reply r;
    switch (op) {
    case cmd::kOpen: { // open: disk number (6 bytes) and four bytes of disk facts
        pinOk_ = false;
        taxApp_ = 0;
        invoType_ = 0;
        haveResult_ = false;
        r.out = fromHexOrEmpty(st_.diskNumber);
        r.out.push_back(uint8_t(st_.kind == DiskKind::TaxControl ? 0 : 1));
        r.out.push_back(uint8_t(st_.taxApps.size()));
        r.out.push_back(uint8_t(st_.invoiceTypes.size()));
        r.out.push_back(0);
        return r;
    }
    case cmd::kClose:
        pinOk_ = false;
        taxApp_ = 0;
        invoType_ = 0;
        return r;
    case cmd::kStatus:
        return status();
    case cmd::kClock:
        r.out = clockBytes();
        return r;
    case cmd::kReadManage: {
        if (!pinOk_) {
            r.sense = noRight();
            return r;
        }
        int tag = cdb[2];
        auto it = st_.manage.find(tag);
        if (it == st_.manage.end()) {
            r.sense = dev(0xD106);
            return r;
        }
        Bytes v = fromHexOrEmpty(it->second);
        r.out.push_back(uint8_t(tag));
        const size_t n = v.size();
        if (tag == 5 || tag == 6) {
            r.out.push_back(uint8_t(n >> 24));
            r.out.push_back(uint8_t(n >> 16));
        }
        r.out.push_back(uint8_t(n >> 8));
        r.out.push_back(uint8_t(n));
        r.out.insert(r.out.end(), v.begin(), v.end());
        return r;
    }
    case cmd::kRandom:
        r.out = randomBytes(16);
        return r;
    case cmd::kResult:
        if (!haveResult_) {
            r.sense = dev(0xD106);
            return r;
        }
        r.out = result_;
        return r;
    case cmd::kCheckPin:
        return checkPin(in);
    case cmd::kModifyPin:
        return modifyPin(in);
    case cmd::kSpace: {
        const size_t used = usedBytes();
        uint32_t left = used >= st_.capacity ? 0 : uint32_t(st_.capacity - used);
        r.out = {uint8_t(left >> 24), uint8_t(left >> 16), uint8_t(left >> 8), uint8_t(left)};
        return r;
    }
    case cmd::kSelectTaxApp: {
        int app = cdb[2];
        if (std::find(st_.taxApps.begin(), st_.taxApps.end(), app) == st_.taxApps.end()) {
            r.sense = dev(0xD114);
            return r;
        }
        if (taxApp_ != app) invoType_ = 0;
        taxApp_ = app;
        return r;
    }
    case cmd::kCurrentTaxApp:
        if (!taxApp_) {
            r.sense = dev(0xD114);
            return r;
        }
        r.out = {uint8_t(taxApp_)};
        return r;
    case cmd::kVersion:
        r.out = fromHexOrEmpty(st_.version);
        return r;
    case cmd::kRtcRandom: {
        int n = cdb[2];
        if (n < 1 || n > 64) {
            r.sense = badParam();
            return r;
        }
        r.out = randomBytes(size_t(n));
        return r;
    }
    case cmd::kKeyUpdate: // key update: the keys are the authority's business
        if (in.empty()) r.sense = badParam();
        return r;
    case cmd::kClockModule:
        return clockModule(cdb[2], in);
    case cmd::kInternalAuth: // internal authentication: answer the challenge
        if (in.empty()) {
            r.sense = badParam();
            return r;
        }
        result_ = keyedStream(st_.secret, "auth" + std::string(in.begin(), in.end()), 16);
        haveResult_ = true;
        return r;
    case cmd::kExternalAuth: // external authentication
        if (in.empty()) r.sense = badParam();
        return r;
    case cmd::kEnDecrypt: { // encipher / decipher inside the disk (the same keystream both ways)
        if (cdb[2] > 1 || in.empty()) {
            r.sense = badParam();
            return r;
        }
        Bytes ks = keyedStream(st_.secret, "endec", in.size());
        result_ = in;
        for (size_t i = 0; i < in.size(); ++i) result_[i] ^= ks[i];
        haveResult_ = true;
        return r;
    }
    case cmd::kAuthorisedWrite:
        return authorisedWrite(in);
    default:
        handled = false;
        return r;
    }
}

DiskSession::Reply DiskSession::dispatchTaxControl(uint8_t code, const uint8_t cdb[16], const Bytes& in)
{
    Reply r;
    if (cmd::isCommon(code)) {
        bool handled = false;
        r = common(code, cdb, in, handled);
        if (code == cmd::kReadManage && !r.sense.refused && (cdb[2] < 1 || cdb[2] > 6))
            r = Reply{dev(0xD106), {}, false};
        return r;
    }
    static const uint8_t known[] = {cmd::kIssue,
                                    cmd::kVoid,
                                    cmd::kRecordSections,
                                    cmd::kSections,
                                    cmd::kLastInvoice,
                                    cmd::kReadDetails,
                                    cmd::kSignature,
                                    cmd::kMonitorData,
                                    cmd::kInvoiceStatus,
                                    cmd::kUsedRanges,
                                    cmd::kLoginInfo,
                                    cmd::kCurrentSum,
                                    cmd::kSubUser,
                                    cmd::kInvoiceTypes,
                                    cmd::kCurrentInvoiceType,
                                    cmd::kSelectInvoiceType,
                                    cmd::kTemplate,
                                    cmd::kLastDeclareDate,
                                    cmd::kNewKeyPair,
                                    cmd::kDeclareAnswer,
                                    cmd::kDeclareIndex,
                                    cmd::kDeclareData};
    if (std::find(std::begin(known), std::end(known), code) == std::end(known)) {
        r.sense = illegal();
        return r;
    }
    // Everything below works on invoices and wants the PIN.
    if (!pinOk_) {
        bool open = code == cmd::kInvoiceTypes; // listing types needs no PIN
        if (!open) {
            r.sense = noRight();
            return r;
        }
    }
    switch (code) {
    case cmd::kInvoiceTypes: { // per application: its number, the count of its types, the types
        std::vector<int> apps;
        for (int a : st_.taxApps)
            if (std::find(apps.begin(), apps.end(), a) == apps.end()) apps.push_back(a);
        for (auto& [a, t] : st_.invoiceTypes)
            if (std::find(apps.begin(), apps.end(), a) == apps.end()) apps.push_back(a);
        for (int a : apps) {
            std::vector<uint8_t> types;
            for (auto& [ta, t] : st_.invoiceTypes)
                if (ta == a) types.push_back(uint8_t(t));
            r.out.push_back(uint8_t(a));
            r.out.push_back(uint8_t(types.size()));
            r.out.insert(r.out.end(), types.begin(), types.end());
        }
        return r;
    }
    case cmd::kCurrentInvoiceType:
        if (!invoType_) {
            r.sense = dev(0xD117);
            return r;
        }
        r.out = {uint8_t(invoType_)};
        return r;
    case cmd::kSelectInvoiceType: {
        int t = cdb[2];
        if (!taxApp_) {
            r.sense = dev(0xD114);
            return r;
        }
        auto it = std::find(st_.invoiceTypes.begin(), st_.invoiceTypes.end(), std::make_pair(taxApp_, t));
        if (t == 0 || it == st_.invoiceTypes.end()) {
            r.sense = dev(0xD110);
            return r;
        }
        invoType_ = t;
        return r;
    }
    case cmd::kTemplate:
        if (!invoType_) {
            r.sense = dev(0xD117);
            return r;
        }
        r.out = fromHexOrEmpty(templateHex(invoType_));
        return r;
    case cmd::kIssue:
        return issue(cdb, in);
    case cmd::kVoid:
        return blankout(in);
    case cmd::kRecordSections:
        return recordSections(in);
    case cmd::kMonitorData:
    case cmd::kLoginInfo:
        return administrative(cdb, in);
    case cmd::kSections:
        return sections();
    case cmd::kLastInvoice:
        return lastInvoice();
    case cmd::kReadDetails:
        return readDetails(cdb[2], in);
    case cmd::kSignature:
        return signature(cdb);
    case cmd::kInvoiceStatus:
        return invoiceStatus(in);
    case cmd::kUsedRanges:
        return usedRanges(cdb);
    case cmd::kCurrentSum:
        return currentSum();
    case cmd::kSubUser: { // sub-user: the enterprise itself or one of record 5's entries
        std::string tp = toHex(in);
        auto m2 = st_.manage.find(2);
        if (in.size() == 13 && m2 != st_.manage.end() && m2->second.size() >= 38 &&
            lower(m2->second.substr(12, 26)) == tp)
            return r;
        auto m5 = st_.manage.find(5);
        if (in.size() == 13 && m5 != st_.manage.end())
            for (size_t p = 0; p + 188 <= m5->second.size(); p += 188)
                if (lower(m5->second.substr(p, 26)) == tp) return r;
        r.sense = dev(0xD113);
        return r;
    }
    case cmd::kLastDeclareDate: {
        std::string d = st_.lastDeclare.empty() ? "00000000" : st_.lastDeclare;
        r.out = fromHexOrEmpty(d);
        return r;
    }
    case cmd::kNewKeyPair: { // a fresh key pair's public half: 2 bytes of length, 128 of modulus
        Bytes m = randomBytes(128);
        m[0] |= 0x80;
        r.out = {0x04, 0x00};
        r.out.insert(r.out.end(), m.begin(), m.end());
        return r;
    }
    case cmd::kDeclareAnswer:
        return skpDeclareAnswer(in);
    case cmd::kDeclareIndex:
        return skpDeclareIndex();
    case cmd::kDeclareData:
        return skpDeclareData(cdb);
    default:
        r.sense = illegal();
        return r;
    }
}

DiskSession::Reply DiskSession::dispatchReporting(uint8_t code, const uint8_t cdb[16], const Bytes& in)
{
    Reply r;
    int c = cmd::toCommon(code);
    if (c >= 0) {
        uint8_t block[16];
        std::memcpy(block, cdb, 16);
        block[1] = uint8_t(c);
        bool handled = false;
        r = common(uint8_t(c), block, in, handled);
        if (c == cmd::kReadManage && !r.sense.refused && cdb[2] != 17 && cdb[2] != 18)
            r = Reply{dev(0xD106), {}, false};
        return r;
    }
    static const uint8_t known[] = {cmd::kRepStoreDeclaration, cmd::kRepStoreAnswer, cmd::kRepStoreChecked,
                                    cmd::kRepDeclarationIndex, cmd::kRepAnswerIndex, cmd::kRepCheckedIndex,
                                    cmd::kRepReadDeclaration,  cmd::kRepReadAnswer,  cmd::kRepReadChecked,
                                    cmd::kRepDisksHeld,        cmd::kRepReadBuyInfo, cmd::kRepReadCtlData,
                                    cmd::kRepReadLoginInfo,    cmd::kRepReadRtcData, cmd::kRepLoginInfo};
    if (std::find(std::begin(known), std::end(known), code) == std::end(known)) {
        r.sense = illegal();
        return r;
    }
    if (!pinOk_) {
        r.sense = noRight();
        return r;
    }
    switch (code) {
    case cmd::kRepLoginInfo:
        return administrative(cdb, in);
    case cmd::kRepStoreDeclaration:
        return storeDataSet(0, in);
    case cmd::kRepStoreAnswer:
        return storeDataSet(1, in);
    case cmd::kRepStoreChecked:
        return storeDataSet(2, in);
    case cmd::kRepDeclarationIndex:
        return dataSetIndex(0);
    case cmd::kRepAnswerIndex:
        return dataSetIndex(1);
    case cmd::kRepCheckedIndex:
        return dataSetIndex(2);
    case cmd::kRepReadDeclaration:
        return dataSetRead(0, cdb);
    case cmd::kRepReadAnswer:
        return dataSetRead(1, cdb);
    case cmd::kRepReadChecked:
        return dataSetRead(2, cdb);
    case cmd::kRepDisksHeld: { // which tax-control disks this disk holds declaration data of
        for (auto& d : st_.bins[0]) {
            Bytes h = fromHexOrEmpty(d.header);
            r.out.insert(r.out.end(), h.begin(), h.end());
        }
        return r;
    }
    case cmd::kRepReadBuyInfo:
        return perDiskRead("buy", cdb);
    case cmd::kRepReadCtlData:
        return perDiskRead("ctl", cdb);
    case cmd::kRepReadLoginInfo:
        return perDiskRead("login", cdb);
    case cmd::kRepReadRtcData:
        return perDiskRead("rtc", cdb);
    default:
        r.sense = illegal();
        return r;
    }
}

// ---------------------------------------------------------------------------
// Card chip

uint16_t DiskSession::chip(const uint8_t* cmd, size_t n, uint8_t* resp, size_t room, size_t& respLen)
{
    respLen = 0;
    if (!present_ || dead_ || n != 5 || !cmd) return 0x6F00;
    auto put = [&](const Bytes& b) {
        respLen = std::min(room, b.size());
        if (respLen) std::memcpy(resp, b.data(), respLen);
    };
    if (cmd[0] == 0x80 && cmd[1] == 0x19) { // version at offsets 11-16
        Bytes b(20, 0);
        const char* ver = "1.6930";
        std::memcpy(b.data() + 11, ver, 6);
        put(b);
        return 0x9000;
    }
    if (cmd[0] == 0x80 && cmd[1] == 0x17) {
        put({0x00});
        return 0x9000;
    }
    if (cmd[0] == 0x00 && cmd[1] == 0x17) return 0x9000;
    return 0x6D00;
}

} // namespace simdisk