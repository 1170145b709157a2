#include "sim/disk/state.h"

#include "sim/disk/codec.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace simdisk {

namespace {

constexpr const char* kMagic = "simdisk-state 1";

std::string sha256Hex(const std::string& s)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(s.data(), s.size(), md, &n, EVP_sha256(), nullptr);
    return toHex(md, n);
}

// Values are hex, digits or plain words; "-" stands for an empty value so
// that every line splits cleanly on blanks.
std::string v(const std::string& s) { return s.empty() ? "-" : s; }
std::string unv(const std::string& s) { return s == "-" ? std::string() : s; }

} // namespace

std::string stateFile(const std::string& dir) { return dir + "/disk.state"; }

std::string padPin(const std::string& pin)
{
    std::string p = pin.substr(0, 8);
    p.append(8 - p.size(), 'F');
    return p;
}

void setPin(DiskState& st, const std::string& pin)
{
    st.pinSalt = toHex(randomBytes(16));
    st.pinHash = sha256Hex(st.pinSalt + padPin(pin));
}

bool pinMatches(const DiskState& st, const std::string& padded8)
{
    return sha256Hex(st.pinSalt + padded8) == st.pinHash;
}

bool saveState(const std::string& dir, const DiskState& st, std::string* why)
{
    std::ostringstream o;
    o << kMagic << "\n";
    o << "kind " << int(st.kind) << "\n";
    o << "disknumber " << v(st.diskNumber) << "\n";
    o << "version " << v(st.version) << "\n";
    o << "secret " << v(st.secret) << "\n";
    o << "pin " << v(st.pinSalt) << " " << v(st.pinHash) << " " << st.pinMaxTries << " " << st.pinTriesLeft << "\n";
    o << "clock " << st.clockOffset << " " << (st.clockFault ? 1 : 0) << " " << st.rtcState << " " << st.rtcCode
      << "\n";
    for (int a : st.taxApps) o << "app " << a << "\n";
    for (auto& [a, t] : st.invoiceTypes) o << "type " << a << " " << t << "\n";
    for (auto& [tag, val] : st.manage) o << "manage " << tag << " " << v(val) << "\n";
    for (auto& s : st.sections)
        o << "section " << v(s.purchase) << " " << v(s.code) << " " << s.next << " " << s.remaining << " " << s.first
          << " " << s.count << "\n";
    for (auto& i : st.invoices)
        o << "invoice " << i.serial << " " << i.kind << " " << (i.reported ? 1 : 0) << " " << i.invoType << " "
          << v(i.code) << " " << i.number << " " << v(i.date) << " " << v(i.body) << "\n";
    o << "serial " << st.nextSerial << "\n";
    o << "capacity " << st.capacity << "\n";
    o << "period " << v(st.periodStart) << " " << v(st.lastDeclare) << "\n";
    for (auto& [k, b] : st.monitorBlocks) o << "monitor " << k << " " << v(b) << "\n";
    for (auto& [bin, sets] : st.bins)
        for (auto& d : sets) o << "data " << bin << " " << v(d.header) << " " << v(d.data) << "\n";
    for (auto& [k, val] : st.perDisk) o << "perdisk " << k << " " << v(val) << "\n";
    o << "end\n";
    const std::string text = o.str();

    const std::string target = stateFile(dir);
    const std::string tmp = target + ".tmp." + std::to_string(::getpid());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (why) *why = "cannot create " + tmp;
        return false;
    }
    size_t off = 0;
    while (off < text.size()) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) {
            ::close(fd);
            ::unlink(tmp.c_str());
            if (why) *why = "cannot write " + tmp;
            return false;
        }
        off += size_t(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(tmp.c_str());
        if (why) *why = "cannot flush " + tmp;
        return false;
    }
    if (::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        if (why) *why = "cannot replace " + target;
        return false;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool loadState(const std::string& dir, DiskState& out, std::string* why)
{
    std::ifstream in(stateFile(dir));
    if (!in) {
        if (why) *why = "no disk in " + dir;
        return false;
    }
    std::string line;
    if (!std::getline(in, line) || line != kMagic) {
        if (why) *why = "not a disk state file";
        return false;
    }
    DiskState st;
    bool ended = false;
    while (std::getline(in, line)) {
        std::istringstream l(line);
        std::string key;
        l >> key;
        if (key == "end") {
            ended = true;
            break;
        }
        if (key == "kind") {
            int k = 0;
            l >> k;
            st.kind = k == 1 ? DiskKind::Reporting : DiskKind::TaxControl;
        } else if (key == "disknumber") {
            l >> st.diskNumber;
            st.diskNumber = unv(st.diskNumber);
        } else if (key == "version") {
            l >> st.version;
            st.version = unv(st.version);
        } else if (key == "secret") {
            l >> st.secret;
            st.secret = unv(st.secret);
        } else if (key == "pin") {
            l >> st.pinSalt >> st.pinHash >> st.pinMaxTries >> st.pinTriesLeft;
            st.pinSalt = unv(st.pinSalt);
            st.pinHash = unv(st.pinHash);
        } else if (key == "clock") {
            int fault = 0;
            l >> st.clockOffset >> fault >> st.rtcState;
            std::string code;
            if (l >> code && code.size() == 4) st.rtcCode = code;
            st.clockFault = fault != 0;
        } else if (key == "app") {
            int a = 0;
            l >> a;
            st.taxApps.push_back(a);
        } else if (key == "type") {
            int a = 0, t = 0;
            l >> a >> t;
            st.invoiceTypes.emplace_back(a, t);
        } else if (key == "manage") {
            int tag = 0;
            std::string val;
            l >> tag >> val;
            st.manage[tag] = unv(val);
        } else if (key == "section") {
            Section s;
            l >> s.purchase >> s.code >> s.next >> s.remaining;
            // Files written before the purchase itself was kept: the stock left is all there was.
            if (!(l >> s.first >> s.count)) {
                s.first = s.next;
                s.count = s.remaining;
            }
            s.purchase = unv(s.purchase);
            s.code = unv(s.code);
            st.sections.push_back(s);
        } else if (key == "invoice") {
            StoredInvoice i;
            int rep = 0;
            l >> i.serial >> i.kind >> rep >> i.invoType >> i.code >> i.number >> i.date >> i.body;
            i.reported = rep != 0;
            i.code = unv(i.code);
            i.date = unv(i.date);
            i.body = unv(i.body);
            st.invoices.push_back(i);
        } else if (key == "serial") {
            l >> st.nextSerial;
        } else if (key == "capacity") {
            l >> st.capacity;
        } else if (key == "period") {
            l >> st.periodStart >> st.lastDeclare;
            st.periodStart = unv(st.periodStart);
            st.lastDeclare = unv(st.lastDeclare);
        } else if (key == "monitor") {
            std::string k, b;
            l >> k >> b;
            st.monitorBlocks[k] = unv(b);
        } else if (key == "data") {
            int bin = 0;
            DataSet d;
            l >> bin >> d.header >> d.data;
            d.header = unv(d.header);
            d.data = unv(d.data);
            st.bins[bin].push_back(d);
        } else if (key == "perdisk") {
            std::string k, val;
            l >> k >> val;
            st.perDisk[k] = unv(val);
        }
        if (l.fail()) {
            if (why) *why = "damaged line: " + key;
            return false;
        }
    }
    if (!ended) {
        if (why) *why = "disk state file is cut short";
        return false;
    }
    out = std::move(st);
    return true;
}

} // namespace simdisk
