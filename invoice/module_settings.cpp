#include "invoice/module_settings.h"

#include "invoice/module_globals.h"
#include "runtime/installation.h"
#include "runtime/profile.h"
#include "runtime/text.h"
#include "services/table_directory.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>

namespace fiinvoice {

const char* const kModuleSettingsFile = "ini/kesrmodule.ini";
const char* const kModuleSettingsSection = "MODULE";

namespace {

// Lines of the printed form's fee list.
constexpr int kPrintedFeeLines = 18;
// One line of the tax-control code in the forms' code block, and one of the
// four slices of it on the printed invoice: a line this wide fits the block
// left of the state stamp, and four of them hold the disk's code (156
// characters).
constexpr int kSkmLine = 40;

struct LimitDef {
    const char* key;
    int* global;
    const char* table;
    std::initializer_list<const char*> columns;  // the limit guards all of them: the narrowest counts
};

const LimitDef kLimits[] = {
    {"len_shrmc", &gi_len_shrmc, "ta000101", {"shrmc"}},
    {"len_shrdm", &gi_len_shrdm, "ta000101", {"shrdm"}},
    {"len_fhrmc", &gi_len_fhrmc, "ta000101", {"fhrmc"}},
    {"len_fhrdm", &gi_len_fhrdm, "ta000101", {"fhrdm"}},
    {"len_cyrmc", &gi_len_cyrmc, "ta000101", {"cyrmc"}},
    {"len_cyrdm", &gi_len_cyrdm, "ta000101", {"cyrdm"}},
    {"len_spfmc", &gi_len_spfmc, "ta000101", {"spfmc"}},
    {"len_spfdm", &gi_len_spfdm, "ta000101", {"spfdm"}},
    {"len_dzmc", &gi_len_dzmc, "ta000101", {"qyd", "jyd", "ddd", "dz"}},
    {"len_qtxm2", &gi_len_qtxm2, "ta000101", {"qtxm1"}},
    {"len_czch", &gi_len_czch, "ta000101", {"czch"}},
    {"len_ccdw", &gi_len_ccdw, "ta000101", {"ccdw"}},
    {"len_bz", &gi_len_bz, "ta000101", {"bz"}},
    {"len_tpr", &gi_len_tpr, "ta000101", {"skr", "fhr"}},
    {"len_wspzhm", &gi_len_wspzhm, "ta000101", {"wspzhm"}},
    {"len_tzdh", &gi_len_tzdh, "ta000101", {"tzdh"}},
    {"len_qtxm11", &gi_len_qtxm11, "ta000102", {"xmmc"}},
    {"len_qtxm12", &gi_len_qtxm12, "ta000102", {"xmmc"}},
};

// The width of a text column of the table directory ("VARCHAR(255)" -> 255).
int columnWidth(const char* table, const char* column)
{
    for (const svc::FieldDef& f : svc::moduleTableFields(table)) {
        if (std::string_view(f.name) != column) continue;
        return svc::typeWidth(f.type);
    }
    return 0;
}

int limitWidth(const LimitDef& d)
{
    int w = 0;
    for (const char* c : d.columns) {
        const int cw = columnWidth(d.table, c);
        w = w == 0 ? cw : std::min(w, cw);
    }
    return w;
}

bool parseWhole(const std::string& v, int& out)
{
    if (v.empty() || v.size() > 6) return false;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    out = n;
    return true;
}

class Reader {
public:
    Reader(std::string path, std::string shownName) : path_(std::move(path)), shown_(std::move(shownName)) {}

    // nullopt: the key is absent (keep the default).
    std::optional<std::string> value(const char* key) const
    {
        auto v = rt::profileValue(path_, kModuleSettingsSection, key);
        if (!v) return std::nullopt;
        return rt::trim(*v);
    }

    bool whole(const char* key, int lo, int hi, int& target, std::string& error) const
    {
        auto v = value(key);
        if (!v) return true;
        int n = 0;
        if (!parseWhole(*v, n) || n < lo || n > hi) {
            error = bad(key, *v, std::to_string(lo) + " 到 " + std::to_string(hi) + " 之间的整数");
            return false;
        }
        target = n;
        return true;
    }

    bool oneOf(const char* key, std::initializer_list<const char*> allowed, std::string& target,
               std::string& error) const
    {
        auto v = value(key);
        if (!v) return true;
        for (const char* a : allowed)
            if (*v == a) {
                target = *v;
                return true;
            }
        std::string list;
        for (const char* a : allowed) list += (list.empty() ? "“" : "或“") + std::string(a) + "”";
        error = bad(key, *v, list);
        return false;
    }

    bool text(const char* key, std::size_t minChars, std::size_t maxChars, std::string& target,
              std::string& error) const
    {
        auto v = value(key);
        if (!v) return true;
        const std::size_t n = rt::len(*v);
        if (n < minChars || n > maxChars) {
            error = bad(key, *v, std::to_string(minChars) + " 到 " + std::to_string(maxChars) + " 个字符的文字");
            return false;
        }
        target = *v;
        return true;
    }

    // A code that names a file: letters and digits only.
    bool code(const char* key, std::string& target, std::string& error) const
    {
        auto v = value(key);
        if (!v) return true;
        const bool plain = !v->empty() && v->size() <= 20 &&
                           std::all_of(v->begin(), v->end(), [](unsigned char c) { return std::isalnum(c) != 0; });
        if (!plain) {
            error = bad(key, *v, " 1 到 20 个字母或数字");
            return false;
        }
        target = *v;
        return true;
    }

    std::string bad(const char* key, const std::string& v, const std::string& wanted) const
    {
        return "模块设置文件 " + shown_ + " 中 [" + kModuleSettingsSection + "] 的 " + key + " 值“" + v +
               "”无效，应为" + wanted + "！";
    }

private:
    std::string path_;
    std::string shown_;
};

} // namespace

int ModuleSettings::limit(const std::string& key) const
{
    for (const Limit& l : limits)
        if (key == l.key) return l.value;
    return -1;
}

ModuleSettings defaultModuleSettings()
{
    ModuleSettings s;
    s.fpbm = "0009";
    s.fpmc = "货物运输业增值税专用发票";
    s.databaseVersion = "";
    s.kplx = "0";
    s.linkchar = "－";
    s.xmlxQtxm1 = "01";
    s.numQtxm1 = kPrintedFeeLines;
    s.numQtxm2 = kPrintedFeeLines;
    s.skmWidth = kSkmLine;
    s.test = false;
    for (const LimitDef& d : kLimits) s.limits.push_back({d.key, limitWidth(d)});
    return s;
}

std::optional<ModuleSettings> readModuleSettings(std::string& error)
{
    return readModuleSettings(kModuleSettingsFile, error);
}

std::optional<ModuleSettings> readModuleSettings(const std::string& file, std::string& error)
{
    error.clear();
    std::string path = file;
    if (file.empty() || file[0] != '/') {
        auto p = rt::installPath(file);
        if (!p) {
            error = "模块设置文件 " + file + " 不在安装目录中！";
            return std::nullopt;
        }
        path = *p;
    }
    const Reader r(path, file);
    ModuleSettings s = defaultModuleSettings();
    const int skmColumn = columnWidth("ta000101", "skm");
    std::string testFlag = s.test ? "1" : "0";
    const bool ok = r.code("fpbm", s.fpbm, error) && r.text("fpmc", 1, 40, s.fpmc, error) &&
                    r.text("database_version", 0, 20, s.databaseVersion, error) &&
                    r.oneOf("kplx", {"0", "1"}, s.kplx, error) && r.text("linkchar", 0, 10, s.linkchar, error) &&
                    r.text("xmlx_qtxm1", 1, 20, s.xmlxQtxm1, error) &&
                    r.whole("num_qtxm1", 1, kPrintedFeeLines, s.numQtxm1, error) &&
                    r.whole("num_qtxm2", 1, kPrintedFeeLines, s.numQtxm2, error) &&
                    r.whole("skm_width", 1, skmColumn, s.skmWidth, error) &&
                    r.oneOf("test", {"0", "1"}, testFlag, error);
    if (!ok) return std::nullopt;
    s.test = testFlag == "1";
    for (std::size_t i = 0; i < s.limits.size(); ++i) {
        const int width = limitWidth(kLimits[i]);
        if (!r.whole(kLimits[i].key, 1, width, s.limits[i].value, error)) return std::nullopt;
    }
    return s;
}

void applyModuleSettings(const ModuleSettings& s)
{
    gs_fpbm = s.fpbm;
    gs_fpmc = s.fpmc;
    gs_database_version = s.databaseVersion;
    gs_kplx = s.kplx;
    gs_linkchar = s.linkchar;
    gs_xmlx_qtxm1 = s.xmlxQtxm1;
    gi_num_qtxm1 = s.numQtxm1;
    gi_num_qtxm2 = s.numQtxm2;
    gi_skm_width = s.skmWidth;
    gb_test = s.test;
    for (std::size_t i = 0; i < s.limits.size(); ++i) *kLimits[i].global = s.limits[i].value;
}

} // namespace fiinvoice
