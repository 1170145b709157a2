#include "sim/disk/faults.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace simdisk {

namespace {

std::string faultFile(const std::string& dir) { return dir + "/faults"; }

std::string codeText(int code)
{
    if (code < 0) return "*";
    char b[4];
    std::snprintf(b, sizeof b, "%02x", code & 0xff);
    return b;
}

void append(const std::string& dir, const std::string& line)
{
    std::ofstream o(faultFile(dir), std::ios::app);
    o << line << "\n";
}

} // namespace

void injectRefusal(const std::string& dir, int code, uint8_t key, uint8_t asc, uint8_t ascq)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02x%02x%02x", key, asc, ascq);
    append(dir, "refuse " + codeText(code) + " " + s);
}

void injectTransportFailure(const std::string& dir, int code) { append(dir, "transport " + codeText(code)); }

void injectPowerLoss(const std::string& dir, int code, bool afterCommit)
{
    append(dir, "powerloss " + codeText(code) + (afterCommit ? " after" : " before"));
}

void clearFaults(const std::string& dir) { std::remove(faultFile(dir).c_str()); }

Fault takeFault(const std::string& dir, uint8_t code)
{
    Fault f;
    struct stat sb;
    const std::string path = faultFile(dir);
    if (::stat(path.c_str(), &sb) != 0) return f; // the usual case: no faults
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty()) lines.push_back(line);
    in.close();
    const std::string mine = codeText(code);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream l(lines[i]);
        std::string kind, c, arg;
        l >> kind >> c >> arg;
        if (c != "*" && c != mine) continue;
        if (kind == "refuse" && arg.size() == 6) {
            f.kind = Fault::Refuse;
            f.key = uint8_t(std::stoul(arg.substr(0, 2), nullptr, 16));
            f.asc = uint8_t(std::stoul(arg.substr(2, 2), nullptr, 16));
            f.ascq = uint8_t(std::stoul(arg.substr(4, 2), nullptr, 16));
        } else if (kind == "transport") {
            f.kind = Fault::Transport;
        } else if (kind == "powerloss") {
            f.kind = arg == "after" ? Fault::PowerLossAfter : Fault::PowerLossBefore;
        } else {
            continue;
        }
        lines.erase(lines.begin() + long(i));
        std::ofstream o(path, std::ios::trunc);
        for (auto& l2 : lines) o << l2 << "\n";
        return f;
    }
    return f;
}

} // namespace simdisk
