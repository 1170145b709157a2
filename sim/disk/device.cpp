#include "sim/disk/device.h"

#include "crypto/crc.h"
#include "sim/disk/faults.h"
#include "sim/disk/invoice_template.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <span>

namespace simdisk {

namespace {

constexpr uint32_t kPiece = 65536;

Sense refuse(uint8_t key, uint8_t asc, uint8_t ascq) { return Sense{true, key, asc, ascq}; }
// Device codes under sense key 09 (their texts are the command object's).
Sense dev(uint16_t code) { return refuse(0x09, uint8_t(code >> 8), uint8_t(code)); }
Sense illegal() { return refuse(0x05, 0x20, 0x00); }
Sense badParam() { return refuse(0x05, 0x24, 0x00); }
Sense noRight() { return dev(0xC000); }

uint8_t bcd(int v) { return uint8_t((v / 10) * 16 + v % 10); }
int unbcd(uint8_t b) { return (b >> 4) * 10 + (b & 15); }
bool isBcd(uint8_t b) { return (b >> 4) < 10 && (b & 15) < 10; }

uint64_t hexAt(const std::string& s, size_t pos, size_t n) {
    uint64_t v = 0;
    if (pos + n > s.size() || !parseHex(s.substr(pos, n), v)) return 0;
    return v;
}

std::string recordHex(const StoredInvoice& inv) {
    return hexNumber(inv.serial, 8) + hexNumber(inv.body.size() / 2, 4) + hexNumber(unsigned(inv.kind), 2) + inv.body;
}

// Code and number from their disk form; false when they do not decode.
bool parseCodeNumber(const std::string& hex, std::string& code, uint32_t& number) {
    std::string num;
    if (hex.size() != size_t(kCodeNumberHex)) return false;
    if (!codeFromDisk(hex.substr(0, kCodeHex), code) || code.size() != size_t(kCodeDigits)) return false;
    if (!codeFromDisk(hex.substr(kCodeHex, kNumberHex), num) || num.size() != size_t(kNumberDigits)) return false;
    number = uint32_t(std::stoul(num));
    return true;
}

// Two dates of four packed bytes each, both real days.
bool packedDates(const uint8_t* p, std::string& from, std::string& to) {
    return digitsFromPacked(p, 4, from) && digitsFromPacked(p + 4, 4, to) && validDate(from) && validDate(to);
}

bool tripleDes(const Bytes& key16, Bytes& data, bool encrypt) {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    bool ok = EVP_CipherInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key16.data(), nullptr, encrypt ? 1 : 0) == 1;
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size() + 16);
    int n1 = 0, n2 = 0;
    ok = ok && EVP_CipherUpdate(ctx, out.data(), &n1, data.data(), int(data.size())) == 1;
    ok = ok && EVP_CipherFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    out.resize(size_t(n1 + n2));
    data = out;
    return true;
}

}  // namespace

DiskSession::DiskSession(std::string dir) : dir_(std::move(dir)) {
    present_ = loadState(dir_, st_);
    struct stat sb;
    if (present_ && ::stat(stateFile(dir_).c_str(), &sb) == 0) {
        stampIno_ = sb.st_ino;
        stampSize_ = sb.st_size;
        stampMtime_ = int64_t(sb.st_mtim.tv_sec) * 1000000000 + sb.st_mtim.tv_nsec;
    }
    lockFd_ = ::open((dir_ + "/disk.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
}

DiskSession::~DiskSession() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

// Another program (the frame, the module, the simdisk tool) may have changed
// the disk since our last command: reread it when the file is not the one we
// last read or wrote.
bool DiskSession::refresh() {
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

bool DiskSession::commit() {
    if (powerLoss_ == 1) {
        dead_ = true;
        stampIno_ = 0;  // forget what we changed in memory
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

bool DiskSession::transmit(const uint8_t cdb[16], int direction, uint8_t* data, uint32_t& dataLen, Sense& sense) {
    sense = Sense{};
    if (!present_ || dead_) return false;
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
    struct Unlock {
        int fd;
        ~Unlock() {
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

    const bool isReadChunk = code == 0x28 || code == 0xA3;
    const bool isWriteChunk = code == 0x29 || code == 0xA4;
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

std::string DiskSession::clockDigits() const {
    std::time_t t = std::time(nullptr) + st_.clockOffset;
    std::tm tm{};
    localtime_r(&t, &tm);
    char b[32];
    std::snprintf(b, sizeof b, "%04d%02d%02d%02d%02d%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
                  tm.tm_min, tm.tm_sec);
    return b;
}

Bytes DiskSession::clockBytes() const {
    const std::string d = clockDigits();
    Bytes b;
    for (size_t i = 0; i < 14; i += 2) b.push_back(bcd(std::stoi(d.substr(i, 2))));
    return b;
}

size_t DiskSession::usedBytes() const {
    size_t used = 0;
    for (auto& i : st_.invoices) used += i.body.size() / 2 + 7;
    return used;
}

bool DiskSession::stockLeft() const {
    for (auto& s : st_.sections)
        if (s.remaining) return true;
    return false;
}

DiskSession::Reply DiskSession::status() {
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

DiskSession::Reply DiskSession::checkPin(const Bytes& in) {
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

DiskSession::Reply DiskSession::modifyPin(const Bytes& in) {
    Reply r;
    if (in.size() != 16) {
        r.sense = badParam();
        return r;
    }
    r = checkPin(Bytes(in.begin(), in.begin() + 8));
    if (r.sense.refused) return r;
    const std::string oldSalt = st_.pinSalt, oldHash = st_.pinHash;
    setPin(st_, std::string(in.begin() + 8, in.end()));  // already in its 8-character form
    if (!commit()) {
        st_.pinSalt = oldSalt;
        st_.pinHash = oldHash;
        r.sense = dev(0xD111);
    }
    return r;
}

// ---------------------------------------------------------------------------

DiskSession::Reply DiskSession::dispatch(const uint8_t cdb[16], const Bytes& in) {
    const uint8_t code = cdb[1];
    if (st_.kind == DiskKind::TaxControl) return dispatchTaxControl(code, cdb, in);
    return dispatchReporting(code, cdb, in);
}

// Operations both disks know, by their unit-0 code.
DiskSession::Reply DiskSession::common(uint8_t op, const uint8_t cdb[16], const Bytes& in, bool& handled) {
    handled = true;
    Reply r;
    switch (op) {
        case 0x01: {  // open: disk number (6 bytes) and four bytes of disk facts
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
        case 0x02:
            pinOk_ = false;
            taxApp_ = 0;
            invoType_ = 0;
            return r;
        case 0x03: return status();
        case 0x04: r.out = clockBytes(); return r;
        case 0x06: {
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
        case 0x07: r.out = randomBytes(16); return r;
        case 0x08:
            if (!haveResult_) {
                r.sense = dev(0xD106);
                return r;
            }
            r.out = result_;
            return r;
        case 0x12: return checkPin(in);
        case 0x13: return modifyPin(in);
        case 0x1D: {
            const size_t used = usedBytes();
            uint32_t left = used >= st_.capacity ? 0 : uint32_t(st_.capacity - used);
            r.out = {uint8_t(left >> 24), uint8_t(left >> 16), uint8_t(left >> 8), uint8_t(left)};
            return r;
        }
        case 0x23: {
            int app = cdb[2];
            if (std::find(st_.taxApps.begin(), st_.taxApps.end(), app) == st_.taxApps.end()) {
                r.sense = dev(0xD114);
                return r;
            }
            if (taxApp_ != app) invoType_ = 0;
            taxApp_ = app;
            return r;
        }
        case 0x24:
            if (!taxApp_) {
                r.sense = dev(0xD114);
                return r;
            }
            r.out = {uint8_t(taxApp_)};
            return r;
        case 0x2B: r.out = fromHexOrEmpty(st_.version); return r;
        case 0x39: {
            int n = cdb[2];
            if (n < 1 || n > 64) {
                r.sense = badParam();
                return r;
            }
            r.out = randomBytes(size_t(n));
            return r;
        }
        case 0x3A:  // key update: the keys are the authority's business
            if (in.empty()) r.sense = badParam();
            return r;
        case 0x3B: return clockModule(cdb[2], in);
        case 0x3C:  // internal authentication: answer the challenge
            if (in.empty()) {
                r.sense = badParam();
                return r;
            }
            result_ = keyedStream(st_.secret, "auth" + std::string(in.begin(), in.end()), 16);
            haveResult_ = true;
            return r;
        case 0x1A:  // external authentication
            if (in.empty()) r.sense = badParam();
            return r;
        case 0x27: {  // encipher / decipher inside the disk (the same keystream both ways)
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
        case 0x1B: return authorisedWrite(in);
        default: handled = false; return r;
    }
}

namespace {
// Unit-1 codes of the operations both disks know, mapped to unit-0 codes.
int reportingToCommon(uint8_t c) {
    switch (c) {
        case 0x81: return 0x01;
        case 0x82: return 0x02;
        case 0x83: return 0x03;
        case 0x84: return 0x04;
        case 0x86: return 0x06;
        case 0x87: return 0x07;
        case 0x8B: return 0x08;
        case 0x97: return 0x12;
        case 0x98: return 0x13;
        case 0x9D: return 0x1D;
        case 0x9F: return 0x23;
        case 0xA1: return 0x24;
        case 0xAA: return 0x2B;
        case 0xB9: return 0x39;
        case 0xBA: return 0x3A;
        case 0xBB: return 0x3B;
        case 0xBC: return 0x3C;
        case 0x9A: return 0x1A;
        case 0xA2: return 0x27;
        case 0x9B: return 0x1B;
        default: return -1;
    }
}
bool isCommonTaxControlCode(uint8_t c) {
    switch (c) {
        case 0x01: case 0x02: case 0x03: case 0x04: case 0x06: case 0x07: case 0x08: case 0x12: case 0x13:
        case 0x1D: case 0x23: case 0x24: case 0x2B: case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x1A:
        case 0x27: case 0x1B:
            return true;
        default: return false;
    }
}
}  // namespace

DiskSession::Reply DiskSession::dispatchTaxControl(uint8_t code, const uint8_t cdb[16], const Bytes& in) {
    Reply r;
    if (isCommonTaxControlCode(code)) {
        bool handled = false;
        r = common(code, cdb, in, handled);
        if (code == 0x06 && !r.sense.refused && (cdb[2] < 1 || cdb[2] > 6)) r = Reply{dev(0xD106), {}, false};
        return r;
    }
    static const uint8_t known[] = {0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x15, 0x16, 0x17, 0x18,
                                    0x1C, 0x1F, 0x20, 0x21, 0x22, 0x2A, 0x38, 0x3D, 0x3E, 0x3F};
    if (std::find(std::begin(known), std::end(known), code) == std::end(known)) {
        r.sense = illegal();
        return r;
    }
    // Everything below works on invoices and wants the PIN.
    if (!pinOk_) {
        bool open = code == 0x1F;  // listing types needs no PIN
        if (!open) {
            r.sense = noRight();
            return r;
        }
    }
    switch (code) {
        case 0x1F: {  // applications and invoice types: count, then (application, type) pairs
            r.out.push_back(uint8_t(st_.invoiceTypes.size()));
            for (auto& [a, t] : st_.invoiceTypes) {
                r.out.push_back(uint8_t(a));
                r.out.push_back(uint8_t(t));
            }
            return r;
        }
        case 0x20:
            if (!invoType_) {
                r.sense = dev(0xD117);
                return r;
            }
            r.out = {uint8_t(invoType_)};
            return r;
        case 0x21: {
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
        case 0x22:
            if (!invoType_) {
                r.sense = dev(0xD117);
                return r;
            }
            r.out = fromHexOrEmpty(templateHex(invoType_));
            return r;
        case 0x09: return issue(cdb, in);
        case 0x0A: return blankout(in);
        case 0x0B: return recordSections(in);
        case 0x10:
        case 0x17: return administrative(cdb, in);
        case 0x0C: return sections();
        case 0x0D: return lastInvoice();
        case 0x0E: return readDetails(cdb[2], in);
        case 0x0F: return signature(cdb);
        case 0x15: return invoiceStatus(in);
        case 0x16: return usedRanges(cdb);
        case 0x18: return currentSum();
        case 0x1C: {  // sub-user: the enterprise itself or one of record 5's entries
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
        case 0x2A: {
            std::string d = st_.lastDeclare.empty() ? "00000000" : st_.lastDeclare;
            r.out = fromHexOrEmpty(d);
            return r;
        }
        case 0x38: {  // a fresh key pair's public half: 2 bytes of length, 128 of modulus
            Bytes m = randomBytes(128);
            m[0] |= 0x80;
            r.out = {0x04, 0x00};
            r.out.insert(r.out.end(), m.begin(), m.end());
            return r;
        }
        case 0x3D: return skpDeclareAnswer(in);
        case 0x3E: return skpDeclareIndex();
        case 0x3F: return skpDeclareData(cdb);
        default: r.sense = illegal(); return r;
    }
}

DiskSession::Reply DiskSession::dispatchReporting(uint8_t code, const uint8_t cdb[16], const Bytes& in) {
    Reply r;
    int c = reportingToCommon(code);
    if (c >= 0) {
        uint8_t block[16];
        std::memcpy(block, cdb, 16);
        block[1] = uint8_t(c);
        bool handled = false;
        r = common(uint8_t(c), block, in, handled);
        if (c == 0x06 && !r.sense.refused && cdb[2] != 17 && cdb[2] != 18) r = Reply{dev(0xD106), {}, false};
        return r;
    }
    static const uint8_t known[] = {0x88, 0xA5, 0x94, 0x89, 0xA6, 0x95, 0x8A, 0xA7,
                                    0x96, 0x9C, 0x8D, 0x90, 0x93, 0xA9, 0x9E};
    if (std::find(std::begin(known), std::end(known), code) == std::end(known)) {
        r.sense = illegal();
        return r;
    }
    if (!pinOk_) {
        r.sense = noRight();
        return r;
    }
    switch (code) {
        case 0x9E: return administrative(cdb, in);
        case 0x88: return storeDataSet(0, in);
        case 0xA5: return storeDataSet(1, in);
        case 0x94: return storeDataSet(2, in);
        case 0x89: return dataSetIndex(0);
        case 0xA6: return dataSetIndex(1);
        case 0x95: return dataSetIndex(2);
        case 0x8A: return dataSetRead(0, cdb);
        case 0xA7: return dataSetRead(1, cdb);
        case 0x96: return dataSetRead(2, cdb);
        case 0x9C: {  // which tax-control disks this disk holds declaration data of
            for (auto& d : st_.bins[0]) {
                Bytes h = fromHexOrEmpty(d.header);
                r.out.insert(r.out.end(), h.begin(), h.end());
            }
            return r;
        }
        case 0x8D: return perDiskRead("buy", cdb);
        case 0x90: return perDiskRead("ctl", cdb);
        case 0x93: return perDiskRead("login", cdb);
        case 0xA9: return perDiskRead("rtc", cdb);
        default: r.sense = illegal(); return r;
    }
}

// ---------------------------------------------------------------------------
// Invoices

DiskSession::Reply DiskSession::issue(const uint8_t cdb[16], const Bytes& in) {
    Reply r;
    const int kind = cdb[2];
    if (!taxApp_) {
        r.sense = dev(0xD114);
        return r;
    }
    if (!invoType_) {
        r.sense = dev(0xD117);
        return r;
    }
    if (kind > 1) {
        r.sense = badParam();
        return r;
    }
    const std::string body = toHex(in);
    // fixed part, then code, number, reversed code, reversed number, tax,
    // then the variable-length text field
    const size_t posCode = kFixedBodyHex;
    const size_t posRev = posCode + kCodeNumberHex;
    const size_t posVar = posRev + kCodeNumberHex + kTaxHex;
    if (body.size() < posVar + 8) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(body.substr(posCode, kCodeNumberHex), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    if (!stockLeft()) {
        r.sense = dev(0xD103);
        return r;
    }
    Section* sec = nullptr;
    for (auto& s : st_.sections)
        if (s.remaining) {
            sec = &s;
            break;
        }
    if (sec->code != code || sec->next != number) {
        r.sense = dev(0xD108);
        return r;
    }

    const std::string today = clockDigits();
    const std::string date = body.substr(kPosDate, 8);
    const std::string& m1 = st_.manage[1];
    if (m1.size() < 86) {
        r.sense = dev(0xC001);
        return r;
    }
    if (today.substr(0, 8) >= m1.substr(0, 8)) {
        r.sense = dev(0xD109);
        return r;
    }
    if (!validDate(date) || date > today.substr(0, 8)) {
        r.sense = dev(0xD107);
        return r;
    }
    for (auto& i : st_.invoices)
        if ((i.kind == kPositive || i.kind == kNegative || i.kind >= kVoidedPositive) && i.date > date) {
            r.sense = dev(0xD107);
            return r;
        }

    // The tax office and the taxpayer must be this disk's own.
    auto m3 = st_.manage.find(3);
    if (m3 != st_.manage.end() && lower(m3->second.substr(0, 10)) != body.substr(kPosTaxOffice, 10)) {
        r.sense = dev(0xD11A);
        return r;
    }
    auto m2 = st_.manage.find(2);
    if (m2 != st_.manage.end() && m2->second.size() >= 38) {
        const std::string own = lower(m2->second.substr(12, 26));
        if (body.substr(kPosTaxpayer1, 26) != own && body.substr(kPosTaxpayer3, 26) != own) {
            r.sense = dev(0xD10A);
            return r;
        }
    }

    // Limits: single amount, and the period's running totals.
    const uint64_t amount = hexAt(body, kPosAmount, 12);
    const uint64_t single = hexAt(m1, 8, 12);
    if (single && amount > single) {
        r.sense = dev(0xD101);
        return r;
    }
    uint64_t total = amount;
    for (auto& i : st_.invoices)
        if (!i.reported && i.kind == kind) total += hexAt(i.body, kPosAmount, 12);
    const uint64_t cumulative = hexAt(m1, kind == 0 ? 20 : 32, 12);
    if (cumulative && total > cumulative) {
        r.sense = dev(0xD102);
        return r;
    }
    if (kind == kNegative && (hexAt(m1, 70, 2) & 2)) {
        std::string rc;
        uint32_t rn = 0;
        bool found = false;
        if (parseCodeNumber(body.substr(posRev, kCodeNumberHex), rc, rn))
            for (auto& i : st_.invoices)
                if (i.code == rc && i.number == rn && i.kind == kPositive) found = true;
        if (!found) {
            r.sense = dev(0xD112);
            return r;
        }
    }

    const TemplateGeometry g = geometryFor(invoType_);
    if (usedBytes() + body.size() / 2 + 7 + size_t(kVersionNumberHex + g.cipherHex) / 2 > st_.capacity) {
        r.sense = dev(0xD115);
        return r;
    }
    StoredInvoice inv;
    inv.serial = st_.nextSerial;
    inv.kind = kind;
    inv.invoType = invoType_;
    inv.code = code;
    inv.number = number;
    inv.date = date;
    const std::string serialHex = hexNumber(inv.serial, kVersionNumberHex);
    const Bytes cipher = keyedStream(st_.secret, "skm" + serialHex + body, size_t(g.cipherHex / 2));
    inv.body = body + serialHex + toHex(cipher);

    st_.invoices.push_back(inv);
    st_.nextSerial++;
    sec->next++;
    sec->remaining--;
    if (st_.periodStart.empty()) st_.periodStart = date;
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
        return r;
    }
    result_ = fromHexOrEmpty(serialHex + toHex(cipher) + body.substr(posCode, kCodeNumberHex));
    haveResult_ = true;
    return r;
}

DiskSession::Reply DiskSession::blankout(const Bytes& in) {
    Reply r;
    if (!invoType_) {
        r.sense = dev(0xD117);
        return r;
    }
    const std::string h = toHex(in);
    if (h.size() != size_t(132 + kCodeNumberHex)) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(h.substr(132), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    std::string date = h.substr(0, 8);
    if (!validDate(date)) {
        r.sense = dev(0xD107);
        return r;
    }
    const std::string now = clockDigits();
    for (auto& inv : st_.invoices) {
        if (inv.code != code || inv.number != number) continue;
        if (inv.kind >= kBlankVoid) {
            r.sense = dev(0xD104);
            return r;
        }
        if (inv.reported) {
            r.sense = dev(0xD11C);
            return r;
        }
        inv.kind = inv.kind == kPositive ? kVoidedPositive : kVoidedNegative;
        inv.body.replace(kPosVoidDate, 8, date);
        inv.body.replace(kPosVoidTime, 6, now.substr(8, 6));
        inv.body.replace(kPosVoider, 40, h.substr(92, 40));
        if (!commit()) {
            loadState(dir_, st_);
            r.sense = dev(0xD111);
        }
        return r;
    }
    // Not issued: only the next blank invoice of the stock can be voided.
    Section* sec = nullptr;
    for (auto& s : st_.sections)
        if (s.remaining) {
            sec = &s;
            break;
        }
    if (!sec || sec->code != code || sec->next != number) {
        r.sense = dev(0xD105);
        return r;
    }
    StoredInvoice inv;
    inv.serial = st_.nextSerial++;
    inv.kind = kBlankVoid;
    inv.invoType = invoType_;
    inv.code = code;
    inv.number = number;
    inv.date = date;
    std::string body = h.substr(0, 92) + std::string(12, '0');
    auto m3 = st_.manage.find(3);
    body += m3 != st_.manage.end() ? lower(m3->second.substr(0, 10)) : std::string(10, '0');
    body += std::string(78, '0');
    body += "000000" + date + now.substr(8, 6) + h.substr(92, 40);
    body += h.substr(132);
    inv.body = body;
    st_.invoices.push_back(inv);
    sec->next++;
    sec->remaining--;
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
    }
    return r;
}

// Section list in disk form: 48 hex digits recorded with the purchase, a
// count byte, then per section the code and first number (disk form) and the
// number of invoices as two bytes.
DiskSession::Reply DiskSession::recordSections(const Bytes& in) {
    Reply r;
    const std::string h = toHex(in);
    const size_t entry = size_t(kCodeNumberHex + 4);
    if (h.size() < 50) {
        r.sense = badParam();
        return r;
    }
    const size_t count = size_t(hexAt(h, 48, 2));
    if (count == 0 || h.size() != 50 + count * entry) {
        r.sense = badParam();
        return r;
    }
    std::vector<Section> add;
    for (size_t k = 0; k < count; ++k) {
        const std::string e = h.substr(50 + k * entry, entry);
        Section s;
        s.purchase = h.substr(0, 48);
        if (!parseCodeNumber(e.substr(0, kCodeNumberHex), s.code, s.next)) {
            r.sense = dev(0xD108);
            return r;
        }
        s.remaining = uint32_t(hexAt(e, kCodeNumberHex, 4));
        if (!s.remaining || uint64_t(s.next) + s.remaining > 100000000ull) {
            r.sense = dev(0xD108);
            return r;
        }
        add.push_back(s);
    }
    // A number once recorded, on the disk or already used, cannot come again.
    for (auto& s : add) {
        for (auto& o : st_.sections)
            if (o.code == s.code && s.next < o.next + o.remaining && o.next < s.next + s.remaining) {
                r.sense = dev(0xD119);
                return r;
            }
        for (auto& i : st_.invoices)
            if (i.code == s.code && i.number >= s.next && i.number < s.next + s.remaining) {
                r.sense = dev(0xD119);
                return r;
            }
    }
    size_t live = 0;
    for (auto& o : st_.sections)
        if (o.remaining) ++live;
    if (live + add.size() > 32) {
        r.sense = dev(0xD10D);
        return r;
    }
    st_.sections.insert(st_.sections.end(), add.begin(), add.end());
    if (!commit()) {
        loadState(dir_, st_);
        r.sense = dev(0xD111);
    }
    return r;
}

// Head: the next invoice to issue and what is left of its section; then every
// section that still holds invoices.
DiskSession::Reply DiskSession::sections() {
    Reply r;
    std::vector<const Section*> live;
    for (auto& s : st_.sections)
        if (s.remaining) live.push_back(&s);
    if (live.empty()) {
        r.sense = dev(0xD106);
        return r;
    }
    std::string h = codeNumberToDisk(live[0]->code, live[0]->next) + hexNumber(live[0]->remaining, 8) +
                    hexNumber(live.size(), 2);
    for (auto* s : live) h += s->purchase + codeNumberToDisk(s->code, s->next) + hexNumber(s->remaining, 8);
    r.out = fromHexOrEmpty(h);
    return r;
}

DiskSession::Reply DiskSession::lastInvoice() {
    Reply r;
    if (st_.invoices.empty()) {
        r.sense = dev(0xD106);
        return r;
    }
    const StoredInvoice* last = &st_.invoices[0];
    for (auto& i : st_.invoices)
        if (i.serial > last->serial) last = &i;
    r.out = fromHexOrEmpty(recordHex(*last));
    return r;
}

DiskSession::Reply DiskSession::readDetails(int mode, const Bytes& in) {
    Reply r;
    std::string answer;
    if (mode == 1) {
        std::string from, to;
        if (in.size() != 8 || !packedDates(in.data(), from, to)) {
            r.sense = dev(0xD107);
            return r;
        }
        for (auto& i : st_.invoices)
            if (i.date >= from && i.date <= to) answer += recordHex(i);
    } else if (mode == 0) {
        const std::string h = toHex(in);
        std::string code;
        uint32_t first = 0;
        if (h.size() != size_t(kCodeNumberHex + 4) || !parseCodeNumber(h.substr(0, kCodeNumberHex), code, first)) {
            r.sense = dev(0xD108);
            return r;
        }
        const uint64_t count = hexAt(h, kCodeNumberHex, 4);
        for (auto& i : st_.invoices)
            if (i.code == code && i.number >= first && uint64_t(i.number) < uint64_t(first) + count)
                answer += recordHex(i);
    } else {
        r.sense = badParam();
        return r;
    }
    if (answer.empty()) {
        r.sense = dev(0xD105);
        return r;
    }
    result_ = fromHexOrEmpty(answer);
    haveResult_ = true;
    return r;
}

// Status of one invoice: its record kind and whether it was reported.
DiskSession::Reply DiskSession::invoiceStatus(const Bytes& in) {
    Reply r;
    std::string code;
    uint32_t number = 0;
    if (!parseCodeNumber(toHex(in), code, number)) {
        r.sense = dev(0xD108);
        return r;
    }
    for (auto& i : st_.invoices)
        if (i.code == code && i.number == number) {
            result_ = {uint8_t(i.kind), uint8_t(i.reported ? 1 : 0)};
            haveResult_ = true;
            return r;
        }
    r.sense = dev(0xD105);
    return r;
}

// Count of ranges (8 hex digits), then (code, first number, last number) for
// every run of consecutive numbers used between the two dates.
DiskSession::Reply DiskSession::usedRanges(const uint8_t cdb[16]) {
    Reply r;
    std::string from, to;
    if (!packedDates(cdb + 2, from, to) || from > to) {
        r.sense = dev(0xD107);
        return r;
    }
    std::vector<std::pair<std::string, uint32_t>> used;
    for (auto& i : st_.invoices)
        if (i.date >= from && i.date <= to) used.emplace_back(i.code, i.number);
    std::sort(used.begin(), used.end());
    std::string body;
    size_t ranges = 0;
    for (size_t k = 0; k < used.size();) {
        size_t e = k;
        while (e + 1 < used.size() && used[e + 1].first == used[k].first && used[e + 1].second == used[e].second + 1)
            ++e;
        body += codeNumberToDisk(used[k].first, used[k].second) + numberToDisk(used[e].second);
        ++ranges;
        k = e + 1;
    }
    r.out = fromHexOrEmpty(hexNumber(ranges, 8) + body);
    return r;
}

// Period start (4 bytes of date digits); positive count, amount, tax;
// negative count, amount, tax; voided count. Counts 4 bytes, money 6 bytes
// (hundredths).
DiskSession::Reply DiskSession::currentSum() {
    Reply r;
    uint64_t pc = 0, pa = 0, pt = 0, nc = 0, na = 0, nt = 0, vc = 0;
    for (auto& i : st_.invoices) {
        if (i.reported) continue;
        const uint64_t a = hexAt(i.body, kPosAmount, 12), t = hexAt(i.body, kPosTax, 12);
        if (i.kind == kPositive) {
            ++pc;
            pa += a;
            pt += t;
        } else if (i.kind == kNegative) {
            ++nc;
            na += a;
            nt += t;
        } else {
            ++vc;
        }
    }
    std::string start = st_.periodStart.empty() ? clockDigits().substr(0, 8) : st_.periodStart;
    r.out = fromHexOrEmpty(start + hexNumber(pc, 8) + hexNumber(pa, 12) + hexNumber(pt, 12) + hexNumber(nc, 8) +
                           hexNumber(na, 12) + hexNumber(nt, 12) + hexNumber(vc, 8));
    return r;
}

DiskSession::Reply DiskSession::signature(const uint8_t cdb[16]) {
    Reply r;
    std::string from, to;
    if (!packedDates(cdb + 2, from, to) || from > to) {
        r.sense = dev(0xD11B);
        return r;
    }
    std::string all = from + to;
    for (auto& i : st_.invoices)
        if (i.date >= from && i.date <= to) all += recordHex(i);
    r.out = keyedStream(st_.secret, "sign" + all, 64);
    return r;
}

// ---------------------------------------------------------------------------
// Clock module

DiskSession::Reply DiskSession::clockModule(uint8_t kind, const Bytes& in) {
    Reply r;
    auto answer = [&](Bytes b) {
        result_ = std::move(b);
        haveResult_ = true;
    };
    auto frameOk = [&]() {
        if (in.size() < 64) return false;
        unsigned sum = 0;
        for (int i = 0; i < 62; ++i) sum += in[size_t(i)];
        return in[62] == uint8_t(sum) && in[63] == uint8_t(sum >> 8);
    };
    auto startsWith = [&](size_t at, const char* word) {
        size_t n = std::strlen(word);
        return in.size() >= at + n && std::memcmp(in.data() + at, word, n) == 0;
    };
    switch (kind) {
        case 0x21:
            if (!startsWith(0, "GETRND")) break;
            rtcRandom_ = randomBytes(16);
            answer(rtcRandom_);
            return r;
        case 0x22:
            if (in.empty() || in[0] != 0x0D) break;
            {
                Bytes b(34, 0);
                b[0] = 'Y';
                b[1] = 0x01;  // key in place; no own date reckoning
                answer(b);
            }
            return r;
        case 0x40:
            if (startsWith(0, "GETTB")) {  // reporting disk: its time, to be set on the other disk
                Bytes b = clockBytes();
                b.resize(16, 0);
                Bytes mac = keyedStream(st_.secret, "time" + std::string(b.begin(), b.end()), 16);
                b.insert(b.end(), mac.begin(), mac.end());
                answer(b);
                return r;
            }
            if (!frameOk()) {
                answer({0, 'N', 0xE1});
                return r;
            }
            if (in[0] == 0x80 && in[1] == 'I') {
                answer({0, 'Y', uint8_t(st_.rtcState)});
                return r;
            }
            if (in[0] == 0x80 && startsWith(1, "GETIB")) {
                const std::string k = std::to_string(in[6]) + ":" + std::to_string(in[7]);
                auto it = st_.monitorBlocks.find(k);
                if (it == st_.monitorBlocks.end()) {
                    answer({0, 'N', 0xE6});
                    return r;
                }
                Bytes b = {0, 'Y', 0};
                Bytes blk = fromHexOrEmpty(it->second);
                b.insert(b.end(), blk.begin(), blk.end());
                answer(b);
                return r;
            }
            answer({0, 'N', 0xE2});
            return r;
        case 0x00:
            if (frameOk() && in[0] == 0x80 && in[1] == 0x4A && in[2] == 0xB5 && in[3] == 0x5A) {
                st_.rtcState = 'A';
                commit();
            }
            answer({'Y'});
            return r;
        case 0x02: {
            if (!frameOk()) {
                answer({'N', 0xE1});
                return r;
            }
            if (in[0] == 0x81) {  // built and authorised by the security proxy
                answer({'Y'});
                return r;
            }
            if (in[0] == 0x80 && startsWith(1, "SETIB")) {
                // Kept for the session's tax application and invoice type, which
                // the read request names; without them, by the block's own bytes 2-3.
                const std::string k = taxApp_ && invoType_
                                          ? std::to_string(taxApp_) + ":" + std::to_string(invoType_)
                                          : std::to_string(in[6 + 2]) + ":" + std::to_string(in[6 + 3]);
                st_.monitorBlocks[k] = toHex(in.data() + 6, 56);
                commit();
                answer({'Y'});
                return r;
            }
            if (in[0] == 0x80 && startsWith(1, "SETTB")) {
                Bytes t(in.begin() + 6, in.begin() + 22);
                bool set = false;
                auto m2 = st_.manage.find(2);
                if (rtcRandom_.size() == 16 && m2 != st_.manage.end() && m2->second.size() >= 38) {
                    Bytes key = fromHexOrEmpty(m2->second.substr(12, 26));
                    key.insert(key.end(), {0xFF, 0xFF, 0xFF});
                    Bytes s = rtcRandom_;
                    Bytes plain = t;
                    if (tripleDes(key, s, true) && tripleDes(s, plain, false)) {
                        bool good = true;
                        for (int i = 0; i < 6; ++i) good = good && plain[size_t(6 + i)] == uint8_t(~plain[size_t(i)]);
                        good = good && plain[12] == 0 && plain[13] == 1 && plain[14] == 2 && plain[15] == 3;
                        if (good) {
                            Bytes clk = {0x20};
                            clk.insert(clk.end(), plain.begin(), plain.begin() + 6);
                            t = clk;
                            set = true;
                        }
                    }
                }
                if (!set) t = Bytes(in.begin() + 6, in.begin() + 13);  // a time block from the reporting disk
                bool valid = t.size() >= 7;
                for (size_t i = 0; valid && i < 7; ++i) valid = isBcd(t[i]);
                if (!valid) {
                    answer({'N', 0xE3});
                    return r;
                }
                std::tm tm{};
                tm.tm_year = unbcd(t[0]) * 100 + unbcd(t[1]) - 1900;
                tm.tm_mon = unbcd(t[2]) - 1;
                tm.tm_mday = unbcd(t[3]);
                tm.tm_hour = unbcd(t[4]);
                tm.tm_min = unbcd(t[5]);
                tm.tm_sec = unbcd(t[6]);
                tm.tm_isdst = -1;
                std::time_t want = std::mktime(&tm);
                st_.clockOffset = int64_t(want) - int64_t(std::time(nullptr));
                commit();
                answer({'Y'});
                return r;
            }
            answer({'N', 0xE2});
            return r;
        }
        default: break;
    }
    r.sense = badParam();
    return r;
}

// ---------------------------------------------------------------------------
// Authorised writes. Our disks take the security proxy's enciphering as the
// identity: the header arrives readable ("PQRSTUV", the carried command
// block, the data length), followed by the data.

DiskSession::Reply DiskSession::authorisedWrite(const Bytes& in) {
    Reply r;
    if (in.size() < 512 || std::memcmp(in.data(), "PQRSTUV", 7) != 0) {
        r.sense = noRight();
        return r;
    }
    uint8_t block[16] = {0xFE};
    std::memcpy(block + 1, in.data() + 7, 15);
    const uint32_t len = uint32_t(in[22]) << 24 | uint32_t(in[23]) << 16 | uint32_t(in[24]) << 8 | in[25];
    size_t header = 28 + 2 * ((len + 511) / 512);
    header = (header + 511) / 512 * 512;
    if (in.size() != header + len) {
        r.sense = badParam();
        return r;
    }
    Bytes data(in.begin() + long(header), in.end());
    // The header protects itself and every 512-byte slice of the data.
    auto crcAt = [&](size_t at) { return uint16_t(in[at] << 8 | in[at + 1]); };
    bool intact = crcAt(26) == crypto::Crc16X25(std::span<const uint8_t>(in.data(), 26));
    for (size_t off = 0, k = 0; intact && off < data.size(); off += 512, ++k) {
        const size_t n = std::min<size_t>(512, data.size() - off);
        intact = crcAt(28 + 2 * k) == crypto::Crc16X25(std::span<const uint8_t>(data.data() + off, n));
    }
    if (!intact) {
        r.sense = dev(0x2400);  // 命令中的参数有错
        return r;
    }
    return administrative(block, data);
}

// Administrative writes: carried by an authorised write, and for a few
// commands (monitoring data, login records) also sent plainly.
DiskSession::Reply DiskSession::administrative(const uint8_t block[16], const Bytes& data) {
    Reply r;
    const bool skp = st_.kind == DiskKind::TaxControl;
    auto done = [&]() {
        if (!commit()) {
            loadState(dir_, st_);
            r.sense = dev(0xD111);
        }
        return r;
    };
    switch (skp ? int(block[1]) : int(block[1]) | 0x100) {
        case 0x0B: return recordSections(data);
        case 0x05:
        case 0x185:
        case 0x17:
        case 0x19E: return writeManage(data);
        case 0x14:
        case 0x199:
            st_.pinTriesLeft = st_.pinMaxTries;
            return done();
        case 0x10: {  // monitoring data from the office: management record 1 with its header
            // (an authorised copy may carry key material after the record)
            const std::string h = toHex(data).substr(0, 92);
            if (h.size() != 92 || h.substr(0, 6) != "01002b" || !validDate(h.substr(6, 8))) {
                r.sense = dev(0x2400);
                return r;
            }
            st_.manage[1] = h.substr(6);
            return done();
        }
        case 0x11: {  // erase the details of reported invoices: 0xff all, else those before
                      // the month given as YYYYMM digits
            std::string month;
            const bool all = data.size() == 1 && data[0] == 0xFF;
            if (!all && (data.size() != 3 || !digitsFromPacked(data.data(), 3, month) ||
                         !validDate(month + "01"))) {
                r.sense = dev(0x2400);
                return r;
            }
            std::erase_if(st_.invoices, [&](const StoredInvoice& i) {
                return i.reported && (all || i.date.substr(0, 6) < month);
            });
            return done();
        }
        case 0x25: {  // delete unused stock: "01ff" all, else count byte + code and number
            const std::string h = toHex(data);
            if (h == "01ff") {
                for (auto& sec : st_.sections) sec.remaining = 0;
                return done();
            }
            std::string code;
            uint32_t number = 0;
            if (h.size() != size_t(2 + kCodeNumberHex) || !parseCodeNumber(h.substr(2), code, number)) {
                r.sense = dev(0xD108);
                return r;
            }
            for (auto& sec : st_.sections)
                if (sec.code == code && number >= sec.next && number < sec.next + sec.remaining) {
                    sec.remaining = number - sec.next;
                    return done();
                }
            r.sense = dev(0xD105);
            return r;
        }
        case 0x26:
        case 0x1A0: {
            const int app = block[2];
            auto it = std::find(st_.taxApps.begin(), st_.taxApps.end(), app);
            if (it == st_.taxApps.end()) {
                r.sense = dev(0xD114);
                return r;
            }
            st_.taxApps.erase(it);
            std::erase_if(st_.invoiceTypes, [&](const std::pair<int, int>& p) { return p.first == app; });
            if (taxApp_ == app) taxApp_ = invoType_ = 0;
            return done();
        }
        case 0x1E: {  // invoice types of the selected application: mode 0 adds, 1 removes
            const int type = block[2];
            const int app = taxApp_ ? taxApp_ : (st_.taxApps.empty() ? 0 : st_.taxApps.front());
            auto it = std::find(st_.invoiceTypes.begin(), st_.invoiceTypes.end(), std::make_pair(app, type));
            if (!app || type == 0) {
                r.sense = dev(0xD114);
                return r;
            }
            if (block[3] == 0) {
                if (it != st_.invoiceTypes.end()) {
                    r.sense = dev(0xD10F);
                    return r;
                }
                if (st_.invoiceTypes.size() >= 16) {
                    r.sense = dev(0xD116);
                    return r;
                }
                st_.invoiceTypes.emplace_back(app, type);
            } else {
                if (it == st_.invoiceTypes.end()) {
                    r.sense = dev(0xD110);
                    return r;
                }
                st_.invoiceTypes.erase(it);
                if (invoType_ == type) invoType_ = 0;
            }
            return done();
        }
        // Reporting disk: records kept per tax-control disk, the data led by
        // that disk's number (6 bytes) and a tax application or type byte.
        case 0x18C:
        case 0x18F:
        case 0x192:
        case 0x1A8: {
            if (data.size() < 8) {
                r.sense = dev(0x2400);
                return r;
            }
            const char* kind = block[1] == 0x8C ? "buy" : block[1] == 0x8F ? "ctl" : block[1] == 0x92 ? "login" : "rtc";
            st_.perDisk[std::string(kind) + ":" + toHex(data.data(), 6)] = toHex(data.data() + 7, data.size() - 7);
            return done();
        }
        case 0x191: {  // erase what is kept for one tax-control disk: 1 purchase, 2 monitoring,
                       // 3 login, 4 clock module, 5 declaration data, 0xff everything
            const std::string disk = toHex(block + 2, 6);
            const int kind = block[9];
            static const char* names[] = {"", "buy", "ctl", "login", "rtc"};
            if (!((kind >= 1 && kind <= 7) || kind == 0xFF)) {
                r.sense = badParam();
                return r;
            }
            for (int k = 1; k <= 4; ++k)
                if (kind == k || kind == 0xFF) st_.perDisk.erase(std::string(names[k]) + ":" + disk);
            if (kind == 5 || kind == 0xFF) st_.bins[0].clear();
            return done();
        }
        default: break;
    }
    r.sense = illegal();
    return r;
}

DiskSession::Reply DiskSession::writeManage(const Bytes& in) {
    Reply r;
    const std::string h = toHex(in);
    std::map<int, std::string> recs;
    size_t p = 0;
    while (p < h.size()) {
        if (p + 6 > h.size()) {
            r.sense = badParam();
            return r;
        }
        int tag = int(hexAt(h, p, 2));
        size_t lenDigits = (tag == 5 || tag == 6) ? 8 : 4;
        if (p + 2 + lenDigits > h.size()) {
            r.sense = badParam();
            return r;
        }
        size_t n = size_t(hexAt(h, p + 2, lenDigits)) * 2;
        size_t start = p + 2 + lenDigits;
        if (start + n > h.size()) {
            r.sense = badParam();
            return r;
        }
        recs[tag] = h.substr(start, n);
        p = start + n;
    }
    if (recs.empty()) {
        r.sense = badParam();
        return r;
    }
    for (auto& [t, val] : recs) st_.manage[t] = val;
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

// ---------------------------------------------------------------------------
// Declaration data of the tax-control disk, for the unreported period: one
// data set of type 01, the period's stored records. Index record (11 bytes):
// the disk number (6 bytes), the data type, the data length (4 bytes). The
// reporting disk keeps copies under the same index record.

std::string DiskSession::periodDeclarationData() const {
    std::string d;
    for (auto& i : st_.invoices)
        if (!i.reported) d += recordHex(i);
    return d;
}

DiskSession::Reply DiskSession::skpDeclareIndex() {
    Reply r;
    const std::string details = periodDeclarationData();
    r.out = fromHexOrEmpty(st_.diskNumber + "01" + hexNumber(details.size() / 2, 8));
    return r;
}

DiskSession::Reply DiskSession::skpDeclareData(const uint8_t cdb[16]) {
    Reply r;
    if (toHex(cdb + 2, 6) != st_.diskNumber || cdb[8] != 1) {
        r.sense = dev(0xD106);
        return r;
    }
    r.out = fromHexOrEmpty(periodDeclarationData());
    if (r.out.empty()) r.sense = dev(0xD106);
    return r;
}

// The office's answer to a declaration. Header: this disk's number, data
// type 03, and the date up to which the declaration was accepted (4 bytes of
// date digits); what follows is not looked at. Invoices up to that date count
// as reported and a new period starts.
DiskSession::Reply DiskSession::skpDeclareAnswer(const Bytes& in) {
    Reply r;
    std::string upTo;
    if (in.size() < 11 || toHex(in.data(), 6) != st_.diskNumber || in[6] != 3) {
        r.sense = dev(0x2400);
        return r;
    }
    if (!digitsFromPacked(in.data() + 7, 4, upTo) || !validDate(upTo)) {
        r.sense = dev(0xD107);
        return r;
    }
    for (auto& i : st_.invoices)
        if (i.date <= upTo) i.reported = true;
    st_.lastDeclare = upTo;
    st_.periodStart.clear();
    for (auto& i : st_.invoices)
        if (!i.reported && (st_.periodStart.empty() || i.date < st_.periodStart)) st_.periodStart = i.date;
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

// ---------------------------------------------------------------------------
// Reporting disk data sets

DiskSession::Reply DiskSession::storeDataSet(int bin, const Bytes& in) {
    Reply r;
    if (in.size() < 12) {
        r.sense = badParam();
        return r;
    }
    DataSet d{toHex(in.data(), 11), toHex(in.data() + 11, in.size() - 11)};
    auto& sets = st_.bins[bin];
    bool replaced = false;
    for (auto& o : sets)
        if (o.header == d.header) {
            o = d;
            replaced = true;
        }
    if (!replaced) {
        if (sets.size() >= 64) {
            r.sense = dev(0xD10C);
            return r;
        }
        sets.push_back(d);
    }
    if (!commit()) r.sense = dev(0xD111);
    return r;
}

DiskSession::Reply DiskSession::dataSetIndex(int bin) {
    Reply r;
    for (auto& d : st_.bins[bin]) {
        Bytes h = fromHexOrEmpty(d.header);
        r.out.insert(r.out.end(), h.begin(), h.end());
    }
    return r;
}

DiskSession::Reply DiskSession::dataSetRead(int bin, const uint8_t cdb[16]) {
    Reply r;
    // Disk number and data type must match; the last four bytes only when the
    // condition names them (the client asks with zeros there).
    const std::string want = toHex(cdb + 2, 11);
    const bool anyTail = want.substr(14) == "00000000";
    for (auto& d : st_.bins[bin])
        if (d.header.substr(0, 14) == want.substr(0, 14) && (anyTail || d.header == want)) {
            r.out = fromHexOrEmpty(d.data);
            return r;
        }
    r.sense = dev(0xD106);
    return r;
}

// Records the reporting disk keeps per tax-control disk and invoice type.
DiskSession::Reply DiskSession::perDiskRead(const std::string& kind, const uint8_t cdb[16]) {
    Reply r;
    // kept per tax-control disk; the invoice type byte of the selector is not needed
    const std::string key = kind + ":" + toHex(cdb + 2, 6);
    auto it = st_.perDisk.find(key);
    if (it == st_.perDisk.end()) {
        r.sense = dev(0xD106);
        return r;
    }
    r.out = fromHexOrEmpty(it->second);
    return r;
}

// ---------------------------------------------------------------------------
// Card chip

uint16_t DiskSession::chip(const uint8_t* cmd, size_t n, uint8_t* resp, size_t room, size_t& respLen) {
    respLen = 0;
    if (!present_ || dead_ || n != 5 || !cmd) return 0x6F00;
    auto put = [&](const Bytes& b) {
        respLen = std::min(room, b.size());
        if (respLen) std::memcpy(resp, b.data(), respLen);
    };
    if (cmd[0] == 0x80 && cmd[1] == 0x19) {  // version at offsets 11-16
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

}  // namespace simdisk
