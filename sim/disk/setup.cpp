#include "sim/disk/setup.h"

#include "crypto/conversions.h"
#include "crypto/text_encoding.h"
#include "sim/disk/codec.h"
#include "sim/disk/invoice_template.h"
#include "sim/disk/state.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>

namespace simdisk {

namespace fs = std::filesystem;

namespace {

// Text field of n bytes as hex: the GBK bytes, then zero bytes.
std::string textField(const std::string& utf8, size_t bytes)
{
    std::string g = crypto::Utf8ToGbk(utf8).value_or(utf8).substr(0, bytes);
    std::string h = toHex(reinterpret_cast<const uint8_t*>(g.data()), g.size());
    h.append(bytes * 2 - h.size(), '0');
    return h;
}

bool isHex12(const std::string& s) { return s.size() == 12 && crypto::IsHexText(s); }

bool allDigits(const std::string& s)
{
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

void fail(std::string* why, const std::string& w)
{
    if (why) *why = w;
}

// What a freshly made disk of either kind holds before its own management
// blocks: number, version, secret, PIN and tries, clock offset, applications.
DiskState newDisk(DiskKind kind, const std::string& diskNumber, const DiskSpec& spec)
{
    DiskState st;
    st.kind = kind;
    st.diskNumber = lower(diskNumber);
    st.version = "0103000001";
    st.secret = toHex(randomBytes(16));
    setPin(st, spec.pin);
    st.pinMaxTries = st.pinTriesLeft = spec.pinTries;
    st.clockOffset = spec.clockOffset;
    st.taxApps = spec.taxApps;
    return st;
}

} // namespace

std::string defaultRoot()
{
    const char* e = std::getenv("FI_SIMDISK_DIR");
    return e && *e ? std::string(e) : std::string("simdisk");
}
std::string taxControlDir(const std::string& root) { return root + "/flashdisk1"; }
std::string reportingDir(const std::string& root) { return root + "/flashdisk2"; }

bool taxpayerToDisk(const std::string& id, std::string& hex26)
{
    if (id.empty() || id.size() > 20) return false;
    const std::string padded = crypto::PadText(6, id, 20);
    if (!crypto::IsTaxpayerIdText(padded)) return false;
    auto h = crypto::ConvertTaxpayerId(0, padded);
    if (!h || h->size() != 26) return false;
    hex26 = lower(*h);
    return true;
}

std::string monitorBlockHex(int taxApp, int invoiceType)
{
    return "5aff" + hexNumber(unsigned(taxApp) & 0xff, 2) + hexNumber(unsigned(invoiceType) & 0xff, 2) +
           std::string(104, '0');
}

std::string sectionListHex(const std::string& purchase48, const std::vector<StockSection>& sections)
{
    std::string p = purchase48;
    p.resize(48, '0');
    std::string h = p + hexNumber(sections.size(), 2);
    for (auto& s : sections) h += codeNumberToDisk(s.code, s.first) + hexNumber(s.count, 4);
    return h;
}

bool clockOffsetFor(const std::string& s, int64_t& off)
{
    if (s.size() != 14 || !allDigits(s) || !validDate(s.substr(0, 8))) return false;
    std::tm tm{};
    tm.tm_year = std::stoi(s.substr(0, 4)) - 1900;
    tm.tm_mon = std::stoi(s.substr(4, 2)) - 1;
    tm.tm_mday = std::stoi(s.substr(6, 2));
    tm.tm_hour = std::stoi(s.substr(8, 2));
    tm.tm_min = std::stoi(s.substr(10, 2));
    tm.tm_sec = std::stoi(s.substr(12, 2));
    tm.tm_isdst = -1;
    off = int64_t(std::mktime(&tm)) - int64_t(std::time(nullptr));
    return true;
}

bool createDisks(const std::string& root, const DiskSpec& spec, std::string* why)
{
    if (!isHex12(spec.diskNumber) || (!spec.reportingNumber.empty() && !isHex12(spec.reportingNumber))) {
        fail(why, "a disk number has 12 hex digits");
        return false;
    }
    if (spec.pin.empty() || spec.pin.size() > 8) {
        fail(why, "the PIN has 1 to 8 characters");
        return false;
    }
    std::string tp;
    if (!taxpayerToDisk(spec.taxpayerId, tp)) {
        fail(why, "the taxpayer number has 1 to 20 letters or digits");
        return false;
    }
    if (spec.taxOfficeCode.empty() || spec.taxOfficeCode.size() > 11 || !allDigits(spec.taxOfficeCode)) {
        fail(why, "the tax office code has 1 to 11 digits");
        return false;
    }
    if (!validDate(spec.issueEndDate) || !validDate(spec.startDate)) {
        fail(why, "dates are YYYYMMDD");
        return false;
    }
    if (spec.invoiceCode.size() != size_t(kCodeDigits) || !allDigits(spec.invoiceCode)) {
        fail(why, "the invoice code has 12 digits");
        return false;
    }
    if (spec.pinTries < 1 || spec.pinTries > 15) {
        fail(why, "PIN attempts are 1 to 15");
        return false;
    }
    std::error_code ec;
    fs::create_directories(root, ec);

    DiskState skp = newDisk(DiskKind::TaxControl, spec.diskNumber, spec);
    for (int a : spec.taxApps)
        for (int t : spec.invoiceTypes) skp.invoiceTypes.emplace_back(a, t);

    const int firstType = spec.invoiceTypes.empty() ? 0 : spec.invoiceTypes.front();
    std::string m1 = spec.issueEndDate + hexNumber(spec.singleLimit, 12) + hexNumber(spec.positiveLimit, 12) +
                     hexNumber(spec.negativeLimit, 12) + "11" + spec.startDate + spec.issueEndDate +
                     hexNumber(unsigned(firstType) & 0xff, 2) + hexNumber(spec.reversedCheck ? 3 : 1, 2) + "00" +
                     hexNumber(0, 12) + hexNumber(unsigned(spec.negativeDays) & 0xffff, 4) + "00";
    skp.manage[1] = m1;
    const std::string enabled = spec.startDate + "000000";
    skp.manage[2] = skp.diskNumber + tp + enabled;
    const std::string officeField = std::to_string(11 - spec.taxOfficeCode.size()) +
                                    std::string(11 - spec.taxOfficeCode.size(), '0') + spec.taxOfficeCode;
    skp.manage[3] = hexNumber(std::stoull(officeField), 10) + textField(spec.taxOfficeName, 80) +
                    textField(spec.enterpriseName, 80) + std::string(16, '0') + std::string(160, '0');
    std::string rates;
    int item = 1;
    for (int r : spec.ratesThousandths)
        rates += hexNumber(unsigned(item++), 8) + hexNumber(unsigned(r), 6) + std::string(160, '0');
    skp.manage[4] = rates;
    skp.manage[5] = "";
    skp.manage[6] = "";
    for (int a : spec.taxApps)
        for (int t : spec.invoiceTypes)
            skp.monitorBlocks[std::to_string(a) + ":" + std::to_string(t)] = monitorBlockHex(a, t);
    if (spec.stock) {
        Section s;
        s.purchase = spec.startDate + std::string(40, '0');
        s.code = spec.invoiceCode;
        s.next = s.first = spec.firstNumber;
        s.remaining = s.count = spec.stock;
        skp.sections.push_back(s);
    }
    const std::string skpDir = taxControlDir(root);
    fs::remove_all(skpDir, ec);
    fs::create_directories(skpDir, ec);
    if (!saveState(skpDir, skp, why)) return false;

    const std::string cspDir = reportingDir(root);
    fs::remove_all(cspDir, ec);
    if (!spec.reportingNumber.empty()) {
        DiskState csp = newDisk(DiskKind::Reporting, spec.reportingNumber, spec);
        csp.manage[17] = csp.diskNumber + tp + enabled;
        csp.manage[18] = hexNumber(0, 10) + std::string(320, '0');
        fs::create_directories(cspDir, ec);
        if (!saveState(cspDir, csp, why)) return false;
    }
    return true;
}

bool addStock(const std::string& diskDir, const std::string& code, uint32_t first, uint32_t count, std::string* why)
{
    DiskState st;
    if (!loadState(diskDir, st, why)) return false;
    if (st.kind != DiskKind::TaxControl) {
        fail(why, "invoice stock goes on a tax-control disk");
        return false;
    }
    if (code.size() != size_t(kCodeDigits) || !allDigits(code) || count == 0 ||
        uint64_t(first) + count > 100000000ull) {
        fail(why, "a section is a 12-digit code and a range of 8-digit numbers");
        return false;
    }
    for (auto& o : st.sections)
        if (o.code == code && first < o.next + o.remaining && o.next < first + count) {
            fail(why, "the numbers overlap a section on the disk");
            return false;
        }
    Section s;
    s.purchase = std::string(48, '0');
    s.code = code;
    s.next = s.first = first;
    s.remaining = s.count = count;
    st.sections.push_back(s);
    return saveState(diskDir, st, why);
}

TempSimDisk::TempSimDisk(const DiskSpec& spec)
{
    std::string tmpl = (fs::temp_directory_path() / "simdisk-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    root_ = made ? std::string(made) : tmpl;
    std::string why;
    if (!createDisks(root_, spec, &why)) std::fprintf(stderr, "simulated disk not created: %s\n", why.c_str());
}

TempSimDisk::~TempSimDisk()
{
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void TempSimDisk::useForThisProcess() const { ::setenv("FI_SIMDISK_DIR", root_.c_str(), 1); }

} // namespace simdisk
