#include "services/spreadsheet_export.h"

#include "runtime/decimal.h"
#include "runtime/text.h"
#include "services/utf16_units.h"

#include <xlsxwriter.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace fiservices {

namespace {

std::function<bool(const std::string&)>& replaceHook()
{
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// GB18030 agrees with GBK byte for byte on every GBK character and can write
// any other one too, so a stray character never loses the whole header.
std::optional<std::string> toAnsiBytes(std::string_view utf8)
{
    return rt::tryConvertEncoding(utf8, "UTF-8", "GB18030");
}
std::optional<std::string> fromAnsiBytes(std::string_view bytes)
{
    return rt::tryConvertEncoding(bytes, "GB18030", "UTF-8");
}

// Length of the character that starts at bytes[i].
std::size_t charLength(std::string_view bytes, std::size_t i)
{
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x81 || b == 0xFF) return 1;
    if (i + 1 < bytes.size()) {
        const auto b2 = static_cast<unsigned char>(bytes[i + 1]);
        if (b2 >= 0x30 && b2 <= 0x39) return 4;
    }
    return 2;
}

// The whole characters among the first n bytes.
std::string_view wholeCharacters(std::string_view bytes, std::size_t n)
{
    std::size_t i = 0;
    while (i < n) {
        const std::size_t len = charLength(bytes, i);
        if (i + len > n) break;
        i += len;
    }
    return bytes.substr(0, i);
}

enum class Kind { Text, Number, Decimal, Date, State, Deduction };

struct Column {
    int index = 0;                 // 0-based in the store
    Kind kind = Kind::Text;
    std::string heading;
    double width = 12;
    std::optional<rt::Value> total;
};

Kind kindOf(const rt::DataStore& ds, const std::string& name, int index)
{
    if (name == "fpbz") return Kind::State;
    if (name == "dkbz") return Kind::Deduction;
    const std::string coltype = rt::upper(ds.describe(name + ".Coltype"));
    if (coltype.find("DATE") != std::string::npos) return Kind::Date;   // date and datetime
    if (coltype.find("DECIMAL") != std::string::npos) return Kind::Decimal;
    const rt::ColType t = ds.def().columns[static_cast<std::size_t>(index)].type;
    return t == rt::ColType::Long || t == rt::ColType::Number ? Kind::Number : Kind::Text;
}

// Width in characters from the layout width (units / 35); 12 when the column
// has no width of its own.
double widthOf(const std::string& described)
{
    if (described.empty() || described == "!" || described == "?") return 12;
    return rt::Value(described).toDecimal().toDouble() / 35.0;
}

std::vector<Column> plan(const rt::DataStore& ds)
{
    std::vector<Column> out;
    const int n = ds.columnCount();
    for (int c = 1; c <= n; ++c) {
        const std::string no = "#" + std::to_string(c);
        const std::string name = ds.describe(no + ".Name");
        if (ds.describe(no + ".Visible") != "1" || ds.describe(no + ".Band") != "detail") continue;
        Column col;
        col.index = c - 1;
        col.kind = kindOf(ds, name, c - 1);
        col.heading = ds.describe(name + "_t.Text");
        col.width = widthOf(ds.describe(name + ".Width"));
        const std::string sum = name + "_sum";
        if (ds.describe(sum + ".Name") != "!") {
            std::string error;
            rt::Value v = ds.evaluate(ds.describe(sum + ".Expression"), 1, &error);
            col.total = error.empty() ? v : rt::Value();
        }
        out.push_back(std::move(col));
    }
    return out;
}

std::string stateText(const std::string& code, bool nouns)
{
    const char* text = code == "0" ? "正数" : code == "1" ? "作废" : code == "2" ? "负数" : "";
    return *text && nouns ? std::string(text) + "发票" : std::string(text);
}

const char* deductionText(const std::string& code)
{
    if (code == "0") return "不抵扣";
    if (code == "1") return "抵扣";
    return "";
}

struct Formats {
    lxw_format *base, *date, *decimal, *heading, *total, *totalDate, *totalDecimal, *title, *label, *value;
};

lxw_format* cellFormat(lxw_workbook* wb, bool bold = false, const char* numberFormat = nullptr)
{
    lxw_format* f = workbook_add_format(wb);
    format_set_align(f, LXW_ALIGN_CENTER);
    format_set_border(f, LXW_BORDER_THIN);
    if (bold) format_set_bold(f);
    if (numberFormat) format_set_num_format(f, numberFormat);
    return f;
}

Formats makeFormats(lxw_workbook* wb)
{
    const char* dateFmt = "yyyy-m-d";
    const char* decFmt = "0.00_   ";
    Formats f{};
    f.base = cellFormat(wb);
    f.date = cellFormat(wb, false, dateFmt);
    f.decimal = cellFormat(wb, false, decFmt);
    f.heading = cellFormat(wb, true);
    f.total = cellFormat(wb, true);
    f.totalDate = cellFormat(wb, true, dateFmt);
    f.totalDecimal = cellFormat(wb, true, decFmt);
    f.title = cellFormat(wb, true);
    format_set_font_size(f.title, 24);
    f.label = cellFormat(wb);
    format_set_align(f.label, LXW_ALIGN_RIGHT);
    f.value = cellFormat(wb);
    format_set_align(f.value, LXW_ALIGN_LEFT);
    for (lxw_format* p : {f.label, f.value}) {
        format_set_italic(p);
        format_set_font_size(p, 10);
    }
    return f;
}

class SheetWriter {
public:
    SheetWriter(lxw_workbook* wb, lxw_worksheet* ws, bool stateNouns)
        : wb_(wb), ws_(ws), f_(makeFormats(wb)), stateNouns_(stateNouns)
    {
    }
    const Formats& formats() const { return f_; }
    bool ok() const { return error_ == LXW_NO_ERROR; }

    void text(lxw_row_t r, lxw_col_t c, const std::string& s, lxw_format* f)
    {
        note(s.empty() ? worksheet_write_blank(ws_, r, c, f) : worksheet_write_string(ws_, r, c, s.c_str(), f));
    }
    void number(lxw_row_t r, lxw_col_t c, double v, lxw_format* f) { note(worksheet_write_number(ws_, r, c, v, f)); }
    void blank(lxw_row_t r, lxw_col_t c, lxw_format* f) { note(worksheet_write_blank(ws_, r, c, f)); }
    void dateTime(lxw_row_t r, lxw_col_t c, const rt::DateTime& d, lxw_format* f)
    {
        if (d.date().year() < 1900) return text(r, c, d.format("YYYY-MM-DD"), f);
        lxw_datetime dt{d.date().year(), d.date().month(), d.date().day(), d.time().hour(), d.time().minute(),
                        static_cast<double>(d.time().second())};
        note(worksheet_write_datetime(ws_, r, c, &dt, f));
    }
    // Merges the cells first..last of row r with `s` in the first (a lone
    // cell is just written).
    void merged(lxw_row_t r, lxw_col_t first, lxw_col_t last, const std::string& s, lxw_format* f)
    {
        if (last <= first) return text(r, first, s, f);
        note(worksheet_merge_range(ws_, r, first, r, last, s.c_str(), f));
    }
    void column(lxw_col_t c, double width) { note(worksheet_set_column(ws_, c, c, width, f_.base)); }

    // One value of the table, in the column's manner.
    void cell(lxw_row_t r, lxw_col_t c, const rt::Value& v, Kind kind, bool totals)
    {
        lxw_format* plain = totals ? f_.total : f_.base;
        if (kind == Kind::State) return text(r, c, stateText(v.toString(), stateNouns_), plain);
        if (kind == Kind::Deduction) return text(r, c, deductionText(v.toString()), plain);
        if (v.isNull()) return blank(r, c, plain);
        const auto& s = v.storage();
        if (std::holds_alternative<rt::DateTime>(s) || std::holds_alternative<rt::Date>(s))
            return dateTime(r, c, v.toDateTime(), totals ? f_.totalDate : f_.date);
        if (std::holds_alternative<rt::Decimal>(s) || kind == Kind::Decimal) {
            if (!v.isNumeric()) return text(r, c, v.toString(), plain);
            return number(r, c, v.toDouble(), totals ? f_.totalDecimal : f_.decimal);
        }
        if (v.isNumeric()) return number(r, c, v.toDouble(), plain);
        if (std::holds_alternative<rt::Time>(s)) return text(r, c, v.toTime().format(), plain);
        if (std::holds_alternative<rt::Blob>(s)) return blank(r, c, plain);
        text(r, c, v.toString(), plain);
    }

private:
    void note(lxw_error e)
    {
        if (e != LXW_NO_ERROR && error_ == LXW_NO_ERROR) error_ = e;
    }
    lxw_workbook* wb_;
    lxw_worksheet* ws_;
    Formats f_;
    bool stateNouns_;
    lxw_error error_ = LXW_NO_ERROR;
};

bool writeWorkbook(const rt::DataStore& ds, const std::string& title, const std::string& header,
                   const ExportStyle& style, const std::string& file, const std::string& scratchDir)
{
    const std::vector<Column> cols = plan(ds);
    const auto pairs = parseExportHeader(header, style.headerCount);

    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    // libxlsxwriter's own scratch files go beside the target, not to the
    // current folder; they are unlinked as soon as they are open.
    options.tmpdir = const_cast<char*>(scratchDir.c_str());
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* wb = workbook_new_opt(file.c_str(), &options);
    if (!wb) return false;
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    if (!ws) {
        workbook_close(wb);
        return false;
    }
    SheetWriter w(wb, ws, style.stateNouns);
    const Formats& f = w.formats();
    const lxw_col_t last = cols.empty() ? 0 : static_cast<lxw_col_t>(cols.size() - 1);
    for (lxw_col_t c = 0; c < cols.size(); ++c) w.column(c, cols[c].width);

    lxw_row_t row = 0;
    if (!title.empty()) w.merged(row++, 0, last, title, f.title);
    for (auto it = pairs.rbegin(); it != pairs.rend(); ++it, ++row) {
        w.text(row, 0, it->first, f.label);
        // The value spans to the last column; with a single column it stands
        // beside the label rather than being merged over by it.
        w.merged(row, 1, std::max<lxw_col_t>(last, 1), it->second, f.value);
    }
    for (lxw_col_t c = 0; c < cols.size(); ++c) w.text(row, c, cols[c].heading, f.heading);
    ++row;
    const long n = ds.rowcount();
    for (long r = 1; r <= n && w.ok(); ++r, ++row) {
        const std::vector<rt::Value>& values = ds.rowValues(r);
        for (lxw_col_t c = 0; c < cols.size(); ++c)
            w.cell(row, c, values[static_cast<std::size_t>(cols[c].index)], cols[c].kind, false);
    }
    for (lxw_col_t c = 0; c < cols.size(); ++c) {
        if (cols[c].total) w.cell(row, c, *cols[c].total, cols[c].kind == Kind::Date ? Kind::Date : Kind::Text, true);
        else w.blank(row, c, f.total);
    }
    const bool written = w.ok();
    return workbook_close(wb) == LXW_NO_ERROR && written;
}

} // namespace

namespace {

// The pairs of a packed text held as a sequence of counting units (GBK bytes
// or UTF-16 characters): `whole` keeps the whole characters of a cut,
// `toText` turns units back into UTF-8 (nullopt for units that are no text,
// which read as an empty field).
template <typename Units, typename Whole, typename ToText>
std::vector<std::pair<std::string, std::string>> parsePairs(const Units& units, Whole whole, ToText toText)
{
    using View = std::basic_string_view<typename Units::value_type>;
    const View all(units);
    std::size_t pos = 0;
    auto field = [&]() -> std::string {
        if (pos >= all.size()) return {};
        const View prefix = all.substr(pos, 4);
        pos += prefix.size();
        std::string field4;
        for (auto c : prefix) field4.push_back(c == ' ' || (c >= '0' && c <= '9') ? static_cast<char>(c) : 'x');
        const std::string digits = rt::trim(field4);
        std::size_t n = 0;
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
        if (ec != std::errc() || end != digits.data() + digits.size()) n = 0;
        const std::size_t take = std::min(n, all.size() - pos);
        const View text = whole(all.substr(pos, take));
        pos += take;
        return toText(text).value_or(std::string());
    };
    std::vector<std::pair<std::string, std::string>> pairs;
    while (all.size() - pos > 4) {
        std::string label = field();
        std::string value = field();
        pairs.emplace_back(std::move(label), std::move(value));
    }
    return pairs;
}

} // namespace

std::vector<std::pair<std::string, std::string>> parseExportHeader(std::string_view packed, HeaderCount count)
{
    if (count == HeaderCount::Characters) {
        return parsePairs(
            svc::toUnits(rt::trim(packed)), [](std::u16string_view v) { return v; },
            [](std::u16string_view v) { return std::optional<std::string>(svc::fromUnits(v)); });
    }
    const std::optional<std::string> bytes = toAnsiBytes(rt::trim(packed));
    if (!bytes) return {};
    return parsePairs(
        *bytes, [](std::string_view v) { return wholeCharacters(v, v.size()); },
        [](std::string_view v) { return fromAnsiBytes(v); });
}

void setBeforeReplaceHook(std::function<bool(const std::string&)> hook) { replaceHook() = std::move(hook); }

bool saveListWorkbook(const rt::DataStore& list, const std::string& title, const std::string& header,
                      const std::string& target, const ExportStyle& style)
{
    const fs::path path = fs::absolute(fs::path(target));
    const fs::path dir = path.parent_path();
    std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return false;
    // The finished file gets the usual modes, not the private ones of a
    // temporary file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    const int modeSet = ::fchmod(fd, 0666 & ~mask);
    (void)modeSet;
    ::close(fd);
    struct Remove {
        std::string& file;
        ~Remove() { ::unlink(file.c_str()); }
    } cleanup{temp};

    if (!writeWorkbook(list, title, header, style, temp, dir.string())) return false;
    if (const auto& hook = replaceHook(); hook && !hook(temp)) return false;
    if (::rename(temp.c_str(), path.c_str()) != 0) return false;
    temp.clear();   // now the target: nothing left to remove
    return true;
}

} // namespace fiservices
