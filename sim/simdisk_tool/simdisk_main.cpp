// simdisk: creates and inspects the simulated tax-control and tax-reporting
// disks of an installation folder.
#include "sim/disk/codec.h"
#include "sim/disk/faults.h"
#include "sim/disk/invoice_template.h"
#include "sim/disk/setup.h"
#include "sim/disk/state.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace simdisk;

namespace {

const char* kUsage =
    "usage: simdisk <command> [--root DIR] [options]\n"
    "  create   [--disk HEX12] [--reporting HEX12|--no-reporting] [--pin PIN] [--tries N]\n"
    "           [--taxpayer ID] [--name TEXT] [--office CODE] [--office-name TEXT]\n"
    "           [--apps 1,2] [--types 9] [--code CODE12] [--first N] [--stock N]\n"
    "           [--end-date YYYYMMDD] [--start-date YYYYMMDD] [--single-limit AMOUNT]\n"
    "           [--positive-limit AMOUNT] [--negative-limit AMOUNT] [--reversed-check]\n"
    "           [--rates 110,30] [--clock YYYYMMDDhhmmss]\n"
    "  show\n"
    "  stock    --code CODE12 --first N --count N\n"
    "  pin      --pin PIN            (sets the PIN of both disks and unlocks them)\n"
    "  clock    [--clock YYYYMMDDhhmmss] [--fault on|off]   (a clock fault shows in the status)\n"
    "  rtcstate --code HEX4 [--reporting-disk]   (the state code its clock module reports, e.g. C447)\n"
    "  capacity --bytes N          (room of the tax-control disk for invoice records)\n"
    "  limits   [--end-date YYYYMMDD] [--single-limit AMOUNT] [--positive-limit AMOUNT]\n"
    "           [--negative-limit AMOUNT]\n"
    "  buy      --code CODE12 --first N --count N\n"
    "           (purchase data on the reporting disk, for the tax-control disk to record)\n"
    "  ctl      [--end-date YYYYMMDD] [--single-limit AMOUNT] [--positive-limit AMOUNT]\n"
    "           [--negative-limit AMOUNT]\n"
    "           (monitoring data on the reporting disk, for the tax-control disk to take)\n"
    "  answer   [--date YYYYMMDD]  (the office's answer to the declaration on the reporting disk;\n"
    "           the declaration data copied there for the tax-control disk are taken away)\n"
    "  fault    refuse CODE SENSE6 | transport CODE | powerloss CODE before|after | clear\n"
    "           [--reporting-disk]\n"
    "The root is FI_SIMDISK_DIR, else ./simdisk. Amounts are in yuan (12.34).\n";

std::vector<int> intList(const std::string& s)
{
    std::vector<int> v;
    std::stringstream ss(s);
    std::string item;
    while (std::getline(ss, item, ','))
        if (!item.empty()) v.push_back(std::stoi(item));
    return v;
}

bool amount(const std::string& s, uint64_t& hundredths)
{
    size_t dot = s.find('.');
    std::string whole = s.substr(0, dot), frac = dot == std::string::npos ? "" : s.substr(dot + 1);
    if (whole.empty() || frac.size() > 2) return false;
    for (char c : whole + frac)
        if (c < '0' || c > '9') return false;
    frac.resize(2, '0');
    hundredths = std::stoull(whole) * 100 + std::stoull(frac);
    return true;
}


int die(const std::string& msg)
{
    std::cerr << "simdisk: " << msg << "\n";
    return 1;
}

void showDisk(const std::string& dir)
{
    DiskState st;
    std::string why;
    if (!loadState(dir, st, &why)) {
        std::cout << dir << ": " << why << "\n";
        return;
    }
    std::cout << dir << ": " << (st.kind == DiskKind::TaxControl ? "tax-control disk" : "tax-reporting disk") << " "
              << st.diskNumber << "\n";
    std::cout << "  PIN attempts left " << st.pinTriesLeft << " of " << st.pinMaxTries
              << (st.pinTriesLeft <= 0 ? " (locked)" : "") << "\n";
    std::cout << "  clock offset " << st.clockOffset << " s\n";
    std::cout << "  tax applications:";
    for (int a : st.taxApps) std::cout << " " << a;
    std::cout << "\n  invoice types:";
    for (auto& [a, t] : st.invoiceTypes) std::cout << " " << a << "/" << t;
    std::cout << "\n";
    for (auto& [tag, v] : st.manage) std::cout << "  record " << hexNumber(unsigned(tag), 2) << ": " << v << "\n";
    for (auto& s : st.sections)
        std::cout << "  section " << s.code << " next " << s.next << " remaining " << s.remaining << "\n";
    size_t kinds[5] = {};
    for (auto& i : st.invoices)
        if (i.kind >= 0 && i.kind < 5) ++kinds[i.kind];
    std::cout << "  invoices: " << kinds[0] << " positive, " << kinds[1] << " negative, " << kinds[2]
              << " blank voided, " << kinds[3] + kinds[4] << " voided\n";
    for (auto& [bin, sets] : st.bins) std::cout << "  data sets in bin " << bin << ": " << sets.size() << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string cmd = argv[1];
    std::map<std::string, std::string> opt;
    std::vector<std::string> pos;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a.rfind("--", 0) == 0) {
            bool flag = a == "--no-reporting" || a == "--reversed-check" || a == "--reporting-disk";
            if (flag)
                opt[a] = "1";
            else if (i + 1 < argc)
                opt[a] = argv[++i];
            else
                return die("missing value after " + a);
        } else {
            pos.push_back(a);
        }
    }
    const std::string root = opt.count("--root") ? opt["--root"] : defaultRoot();
    std::string why;
    try {
        if (cmd == "create") {
            DiskSpec s;
            if (opt.count("--disk")) s.diskNumber = opt["--disk"];
            if (opt.count("--reporting")) s.reportingNumber = opt["--reporting"];
            if (opt.count("--no-reporting")) s.reportingNumber.clear();
            if (opt.count("--pin")) s.pin = opt["--pin"];
            if (opt.count("--tries")) s.pinTries = std::stoi(opt["--tries"]);
            if (opt.count("--taxpayer")) s.taxpayerId = opt["--taxpayer"];
            if (opt.count("--name")) s.enterpriseName = opt["--name"];
            if (opt.count("--office")) s.taxOfficeCode = opt["--office"];
            if (opt.count("--office-name")) s.taxOfficeName = opt["--office-name"];
            if (opt.count("--apps")) s.taxApps = intList(opt["--apps"]);
            if (opt.count("--types")) s.invoiceTypes = intList(opt["--types"]);
            if (opt.count("--code")) s.invoiceCode = opt["--code"];
            if (opt.count("--first")) s.firstNumber = uint32_t(std::stoul(opt["--first"]));
            if (opt.count("--stock")) s.stock = uint32_t(std::stoul(opt["--stock"]));
            if (opt.count("--end-date")) s.issueEndDate = opt["--end-date"];
            if (opt.count("--start-date")) s.startDate = opt["--start-date"];
            if (opt.count("--single-limit") && !amount(opt["--single-limit"], s.singleLimit)) return die("bad amount");
            if (opt.count("--positive-limit") && !amount(opt["--positive-limit"], s.positiveLimit))
                return die("bad amount");
            if (opt.count("--negative-limit") && !amount(opt["--negative-limit"], s.negativeLimit))
                return die("bad amount");
            if (opt.count("--reversed-check")) s.reversedCheck = true;
            if (opt.count("--rates")) s.ratesThousandths = intList(opt["--rates"]);
            if (opt.count("--clock") && !clockOffsetFor(opt["--clock"], s.clockOffset)) return die("bad clock");
            if (!createDisks(root, s, &why)) return die(why);
            std::cout << "created simulated disks in " << root << "\n";
            return 0;
        }
        if (cmd == "show") {
            showDisk(taxControlDir(root));
            showDisk(reportingDir(root));
            return 0;
        }
        if (cmd == "stock") {
            if (!opt.count("--code") || !opt.count("--first") || !opt.count("--count"))
                return die("stock needs --code, --first and --count");
            if (!addStock(taxControlDir(root), opt["--code"], uint32_t(std::stoul(opt["--first"])),
                          uint32_t(std::stoul(opt["--count"])), &why))
                return die(why);
            return 0;
        }
        if (cmd == "capacity") {
            DiskState st;
            if (!loadState(taxControlDir(root), st, &why)) return die(why);
            if (!opt.count("--bytes")) return die("capacity needs --bytes");
            st.capacity = uint32_t(std::stoul(opt["--bytes"]));
            if (!saveState(taxControlDir(root), st, &why)) return die(why);
            return 0;
        }
        if (cmd == "answer") {
            DiskState skp, csp;
            if (!loadState(taxControlDir(root), skp, &why) || !loadState(reportingDir(root), csp, &why))
                return die(why);
            std::string date = opt.count("--date") ? opt["--date"] : "";
            if (date.empty()) {
                std::time_t t = std::time(nullptr) + skp.clockOffset;
                std::tm tm{};
                localtime_r(&t, &tm);
                char b[16];
                std::strftime(b, sizeof b, "%Y%m%d", &tm);
                date = b;
            }
            if (!validDate(date)) return die("bad date");
            std::erase_if(csp.bins[0], [&](const DataSet& d) { return d.header.substr(0, 12) == skp.diskNumber; });
            const std::string header = skp.diskNumber + "03" + date;
            std::erase_if(csp.bins[1],
                          [&](const DataSet& d) { return d.header.substr(0, 14) == header.substr(0, 14); });
            csp.bins[1].push_back({header, "00"});
            if (!saveState(reportingDir(root), csp, &why)) return die(why);
            return 0;
        }
        if (cmd == "buy" || cmd == "ctl") {
            DiskState skp, csp;
            if (!loadState(taxControlDir(root), skp, &why) || !loadState(reportingDir(root), csp, &why))
                return die(why);
            if (cmd == "buy") {
                if (!opt.count("--code") || !opt.count("--first") || !opt.count("--count"))
                    return die("buy needs --code, --first and --count");
                const std::string code = opt["--code"];
                const unsigned long first = std::stoul(opt["--first"]), count = std::stoul(opt["--count"]);
                if (code.size() != size_t(kCodeDigits) || code.find_first_not_of("0123456789") != std::string::npos ||
                    count == 0 || count > 0xffff || first + count > 100000000ul)
                    return die("a section is a 12-digit code and up to 65535 numbers of 8 digits");
                std::time_t t = std::time(nullptr);
                std::tm tm{};
                localtime_r(&t, &tm);
                char today[16];
                std::strftime(today, sizeof today, "%Y%m%d", &tm);
                csp.perDisk["buy:" + skp.diskNumber] =
                    sectionListHex(today, {{code, uint32_t(first), uint32_t(count)}});
            } else {
                std::string m1 = skp.manage[1];
                if (m1.size() != 86) return die("the tax-control disk has no monitoring data");
                uint64_t v = 0;
                if (opt.count("--end-date")) {
                    if (!validDate(opt["--end-date"])) return die("bad date");
                    m1.replace(0, 8, opt["--end-date"]);
                }
                const char* limits[] = {"--single-limit", "--positive-limit", "--negative-limit"};
                for (int i = 0; i < 3; ++i)
                    if (opt.count(limits[i])) {
                        if (!amount(opt[limits[i]], v)) return die("bad amount");
                        m1.replace(size_t(8 + 12 * i), 12, hexNumber(v, 12));
                    }
                csp.perDisk["ctl:" + skp.diskNumber] = "01002b" + m1;
            }
            if (!saveState(reportingDir(root), csp, &why)) return die(why);
            return 0;
        }
        if (cmd == "rtcstate") {
            const std::string dir = opt.count("--reporting-disk") ? reportingDir(root) : taxControlDir(root);
            const std::string code = opt.count("--code") ? opt["--code"] : "";
            if (code.size() != 4 || code.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return die("rtcstate needs --code with four hex digits");
            DiskState st;
            if (!loadState(dir, st, &why)) return die(why);
            st.rtcCode = code;
            if (!saveState(dir, st, &why)) return die(why);
            return 0;
        }
        if (cmd == "pin" || cmd == "clock" || cmd == "limits") {
            for (const std::string& dir : {taxControlDir(root), reportingDir(root)}) {
                DiskState st;
                if (!loadState(dir, st)) continue;
                if (cmd == "pin") {
                    if (!opt.count("--pin") || opt["--pin"].empty() || opt["--pin"].size() > 8)
                        return die("the PIN has 1 to 8 characters");
                    setPin(st, opt["--pin"]);
                    st.pinTriesLeft = st.pinMaxTries;
                } else if (cmd == "clock") {
                    if (!opt.count("--clock") && !opt.count("--fault")) return die("clock needs --clock or --fault");
                    if (opt.count("--clock") && !clockOffsetFor(opt["--clock"], st.clockOffset))
                        return die("bad clock");
                    if (opt.count("--fault")) st.clockFault = opt["--fault"] == "on";
                } else if (st.kind == DiskKind::TaxControl) {
                    std::string& m1 = st.manage[1];
                    if (m1.size() < 86) return die("the disk has no monitoring data");
                    uint64_t v = 0;
                    if (opt.count("--end-date")) {
                        if (!validDate(opt["--end-date"])) return die("bad date");
                        m1.replace(0, 8, opt["--end-date"]);
                    }
                    if (opt.count("--single-limit")) {
                        if (!amount(opt["--single-limit"], v)) return die("bad amount");
                        m1.replace(8, 12, hexNumber(v, 12));
                    }
                    if (opt.count("--positive-limit")) {
                        if (!amount(opt["--positive-limit"], v)) return die("bad amount");
                        m1.replace(20, 12, hexNumber(v, 12));
                    }
                    if (opt.count("--negative-limit")) {
                        if (!amount(opt["--negative-limit"], v)) return die("bad amount");
                        m1.replace(32, 12, hexNumber(v, 12));
                    }
                }
                if (!saveState(dir, st, &why)) return die(why);
            }
            return 0;
        }
        if (cmd == "fault") {
            const std::string dir = opt.count("--reporting-disk") ? reportingDir(root) : taxControlDir(root);
            if (pos.empty()) return die("fault needs a kind");
            auto code = [&](size_t i) {
                return pos.size() > i && pos[i] != "*" ? int(std::stoul(pos[i], nullptr, 16)) : -1;
            };
            if (pos[0] == "clear") {
                clearFaults(dir);
            } else if (pos[0] == "refuse" && pos.size() == 3 && pos[2].size() == 6) {
                unsigned long s = std::stoul(pos[2], nullptr, 16);
                injectRefusal(dir, code(1), uint8_t(s >> 16), uint8_t(s >> 8), uint8_t(s));
            } else if (pos[0] == "transport" && pos.size() == 2) {
                injectTransportFailure(dir, code(1));
            } else if (pos[0] == "powerloss" && pos.size() == 3) {
                injectPowerLoss(dir, code(1), pos[2] == "after");
            } else {
                return die("unknown fault");
            }
            return 0;
        }
    } catch (const std::exception& e) {
        return die(std::string("bad argument: ") + e.what());
    }
    std::cerr << kUsage;
    return 2;
}
