// The simulated disks' session, one command family (the transport and the
// dispatch are in device.cpp): the clock module inside the tax-control disk.
#include "sim/disk/answers.h"
#include "sim/disk/commands.h"
#include "sim/disk/device.h"
#include "sim/disk/invoice_template.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace simdisk {

using namespace detail;

DiskSession::Reply DiskSession::clockModule(uint8_t kind, const Bytes& in)
{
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
            b[1] = 0x01; // key in place; no own date reckoning
            const Bytes code = fromHexOrEmpty(st_.rtcCode);
            if (code.size() == 2) std::copy(code.begin(), code.end(), b.begin() + 10);
            answer(b);
        }
        return r;
    case 0x40:
        if (startsWith(0, "GETTB")) { // reporting disk: its time, to be set on the other disk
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
        if (in[0] == 0x81) { // built and authorised by the security proxy
            answer({'Y'});
            return r;
        }
        if (in[0] == 0x80 && startsWith(1, "SETIB")) {
            // Kept for the session's tax application and invoice type, which
            // the read request names; without them, by the block's own bytes 2-3.
            const std::string k = taxApp_ && invoType_ ? std::to_string(taxApp_) + ":" + std::to_string(invoType_)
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
            if (!set) t = Bytes(in.begin() + 6, in.begin() + 13); // a time block from the reporting disk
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
    default:
        break;
    }
    r.sense = badParam();
    return r;
}

} // namespace simdisk
