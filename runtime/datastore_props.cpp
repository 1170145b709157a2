// describe() and modify(): the property texts of a store's definition.
#include "runtime/datastore.h"

#include "runtime/expression.h"
#include "runtime/print_target.h"
#include "runtime/text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <tuple>

namespace rt {

namespace {

const char* yesNo(bool b) { return b ? "yes" : "no"; }

std::string colTypeText(const ColumnDef& c)
{
    switch (c.type) {
    case ColType::String:
        return "char(" + std::to_string(c.length) + ")";
    case ColType::Long:
        return "long";
    case ColType::Decimal:
        return "decimal(" + std::to_string(c.decimals) + ")";
    case ColType::Number:
        return "number";
    case ColType::Date:
        return "date";
    case ColType::DateTime:
        return "datetime";
    case ColType::Time:
        return "time";
    case ColType::Blob:
        return "blob";
    }
    return "?";
}

const char* editStyleText(EditStyle s)
{
    switch (s) {
    case EditStyle::Edit:
        return "edit";
    case EditStyle::EditMask:
        return "editmask";
    case EditStyle::MultiLine:
        return "edit";
    case EditStyle::CheckBox:
        return "checkbox";
    case EditStyle::CodeTable:
        return "ddlb";
    case EditStyle::RadioButtons:
        return "radiobuttons";
    case EditStyle::DropDownDW:
        return "dddw";
    }
    return "edit";
}

const char* objectTypeText(ObjectKind k)
{
    switch (k) {
    case ObjectKind::Column:
        return "column";
    case ObjectKind::Text:
        return "text";
    case ObjectKind::Compute:
        return "compute";
    case ObjectKind::Line:
        return "line";
    case ObjectKind::Rectangle:
        return "rectangle";
    case ObjectKind::RoundRectangle:
        return "roundrectangle";
    case ObjectKind::Ellipse:
        return "ellipse";
    case ObjectKind::Picture:
        return "bitmap";
    case ObjectKind::GroupBox:
        return "groupbox";
    case ObjectKind::Report:
        return "report";
    }
    return "?";
}

std::optional<int> toInt(std::string_view s)
{
    int v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<bool> toBool(std::string_view s)
{
    std::string l = lower(s);
    if (l == "1" || l == "yes" || l == "true") return true;
    if (l == "0" || l == "no" || l == "false") return false;
    return std::nullopt;
}

// Properties of a layout object, shared by columns (through their column object)
// and the other objects. nullptr when the property is not one of these.
// The run time numbers an object's alignment 0 left, 1 right, 2 centred,
// 3 justified.
constexpr Align kAlignmentOfNumber[] = {Align::Left, Align::Right, Align::Center, Align::Justify};
int alignmentNumber(Align a)
{
    for (int n = 0; n < 4; ++n)
        if (kAlignmentOfNumber[n] == a) return n;
    return 0;
}

std::optional<std::string> objectProperty(const ObjectDef& o, const std::string& p)
{
    if (p == "x" || p == "x1") return std::to_string(o.x);
    if (p == "y" || p == "y1") return std::to_string(o.y);
    if (p == "x2") return std::to_string(o.kind == ObjectKind::Line ? o.x2 : o.x + o.width);
    if (p == "y2") return std::to_string(o.kind == ObjectKind::Line ? o.y2 : o.y + o.height);
    if (p == "width") return std::to_string(o.width);
    if (p == "height") return std::to_string(o.height);
    if (p == "band") return o.band;
    if (p == "visible") return std::string(o.visible ? "1" : "0");
    if (p == "border")
        return std::to_string(static_cast<int>(o.border)) +
               (o.borderExpr.empty() ? std::string() : "\t" + o.borderExpr);
    if (p == "alignment") return std::to_string(alignmentNumber(o.align));
    if (p == "font.face") return o.font.face;
    if (p == "font.height") return "-" + std::to_string(o.font.size);
    if (p == "font.weight") return std::to_string(o.font.weight);
    if (p == "font.italic") return std::string(o.font.italic ? "1" : "0");
    if (p == "font.underline") return std::string(o.font.underline ? "1" : "0");
    if (p == "color") return o.color.empty() ? std::string("?") : o.color;
    if (p == "background.color") return o.background.empty() ? std::string("?") : o.background;
    if (p == "name") return o.name;
    if (p == "type") return std::string(objectTypeText(o.kind));
    if (p == "format") return o.format.empty() ? std::string("?") : o.format;
    if (o.kind == ObjectKind::Text || o.kind == ObjectKind::GroupBox) {
        if (p == "text") return o.text;
    }
    if (o.kind == ObjectKind::Compute && p == "expression") return o.expression;
    if (o.kind == ObjectKind::Picture && p == "filename") return o.picture;
    return std::nullopt;
}

// Sets a layout-object property; false when the property is unknown or the value bad.
bool setObjectProperty(ObjectDef& o, const std::string& p, const std::string& v)
{
    // Positions and sizes worked out in real numbers ("155.5") keep their
    // whole part.
    auto setInt = [&](int& field) {
        auto n = toInt(v);
        if (!n) {
            char* end = nullptr;
            const double d = std::strtod(v.c_str(), &end);
            if (v.empty() || end != v.c_str() + v.size() || !std::isfinite(d) || std::fabs(d) > 1e9) return false;
            n = static_cast<int>(d);
        }
        field = *n;
        return true;
    };
    if (p == "x" || p == "x1") return setInt(o.x);
    if (p == "y" || p == "y1") return setInt(o.y);
    if (p == "x2") {
        if (o.kind == ObjectKind::Line) return setInt(o.x2);
        auto n = toInt(v);
        if (!n) return false;
        o.width = *n - o.x;
        return true;
    }
    if (p == "y2") {
        if (o.kind == ObjectKind::Line) return setInt(o.y2);
        auto n = toInt(v);
        if (!n) return false;
        o.height = *n - o.y;
        return true;
    }
    if (p == "width") return setInt(o.width);
    if (p == "height") return setInt(o.height);
    if (p == "band") {
        o.band = v;
        return true;
    }
    if (p == "visible") {
        if (auto b = toBool(v)) {
            o.visible = *b;
            o.visibleExpr.clear();
            return true;
        }
        // "1~tif(...)": a default then an expression deciding per row.
        auto tab = v.find('\t');
        if (tab == std::string::npos) return false;
        o.visible = toBool(v.substr(0, tab)).value_or(true);
        o.visibleExpr = v.substr(tab + 1);
        return true;
    }
    if (p == "border") {
        // "5" or a default and an expression deciding per row: "0<tab>if(...)".
        const auto tab = v.find('\t');
        auto n = toInt(tab == std::string::npos ? v : v.substr(0, tab));
        if (!n || *n < 0 || *n > 6) return false;
        o.border = static_cast<Border>(*n);
        o.borderExpr = tab == std::string::npos ? std::string() : v.substr(tab + 1);
        return true;
    }
    if (p == "alignment") {
        auto n = toInt(v);
        if (!n || *n < 0 || *n > 3) return false;
        o.align = kAlignmentOfNumber[*n];
        return true;
    }
    if (p == "font.face") {
        o.font.face = v;
        return true;
    }
    if (p == "font.height") {
        auto n = toInt(v);
        if (!n) return false;
        o.font.size = *n < 0 ? -*n : *n;
        return true;
    }
    if (p == "font.weight") return setInt(o.font.weight);
    if (p == "font.italic" || p == "font.underline") {
        auto b = toBool(v);
        if (!b) return false;
        (p == "font.italic" ? o.font.italic : o.font.underline) = *b;
        return true;
    }
    if (p == "color") {
        o.color = v;
        return true;
    }
    if (p == "background.color") {
        o.background = v;
        return true;
    }
    if (p == "format") {
        o.format = v;
        return true;
    }
    if (p == "text" && (o.kind == ObjectKind::Text || o.kind == ObjectKind::GroupBox)) {
        o.text = v;
        return true;
    }
    if (p == "expression" && o.kind == ObjectKind::Compute) {
        o.expression = v;
        return true;
    }
    if (p == "filename" && o.kind == ObjectKind::Picture) {
        o.picture = v;
        return true;
    }
    return false;
}

ObjectDef* columnObject(DataWindowDef& d, const ColumnDef& c)
{
    for (auto& o : d.objects)
        if (o.kind == ObjectKind::Column && sameName(o.name, c.name)) return &o;
    return nullptr;
}
const ObjectDef* columnObject(const DataWindowDef& d, const ColumnDef& c)
{
    return columnObject(const_cast<DataWindowDef&>(d), c);
}

std::optional<std::string> columnProperty(const DataWindowDef& d, int idx, const std::string& p)
{
    const ColumnDef& c = d.columns[idx];
    const ObjectDef* o = columnObject(d, c);
    if (p == "name") return c.name;
    if (p == "id") return std::to_string(idx + 1);
    if (p == "type") return std::string("column");
    if (p == "coltype") return colTypeText(c);
    if (p == "dbname") return c.dbName.empty() ? std::string("?") : c.dbName;
    if (p == "key") return std::string(yesNo(c.key));
    if (p == "update") return std::string(yesNo(c.updatable && c.computed.empty()));
    if (p == "protect") return std::string(c.protect ? "1" : "0");
    if (p == "visible") return std::string((o ? o->visible : c.visible) ? "1" : "0");
    if (p == "tabsequence") return std::to_string(c.tabOrder);
    if (p == "format") return c.format.empty() ? std::string("[general]") : c.format;
    if (p == "initial") return c.initial.isNull() ? std::string("?") : c.initial.toString();
    if (p == "expression") return c.computed.empty() ? std::string("?") : c.computed;
    if (p == "edit.style") return std::string(editStyleText(c.edit.style));
    if (p == "edit.limit" || p == "ddlb.limit") return std::to_string(c.edit.limit);
    if (p == "editmask.mask") return c.edit.style == EditStyle::EditMask ? c.edit.mask : std::string("?");
    if (p == "checkbox.on") return c.edit.onValue.toString();
    if (p == "checkbox.off") return c.edit.offValue.toString();
    if (p == "checkbox.text") return c.edit.checkText;
    if (p == "values") {
        std::string out;
        for (const auto& e : c.edit.codeTable) out += e.display + "\t" + e.data + "/";
        return out;
    }
    if (p == "dddw.name") return c.edit.dddwName.empty() ? std::string("?") : c.edit.dddwName;
    if (p == "dddw.displaycolumn")
        return c.edit.dddwDisplayColumn.empty() ? std::string("?") : c.edit.dddwDisplayColumn;
    if (p == "dddw.datacolumn") return c.edit.dddwDataColumn.empty() ? std::string("?") : c.edit.dddwDataColumn;
    if (p == "band") return o ? o->band : std::string("detail");
    if (o) return objectProperty(*o, p);
    if (p == "x" || p == "y" || p == "width" || p == "height") return std::string("?");
    return std::nullopt;
}

bool setColumnProperty(DataWindowDef& d, int idx, const std::string& p, const std::string& v)
{
    ColumnDef& c = d.columns[idx];
    ObjectDef* o = columnObject(d, c);
    if (p == "protect") {
        auto b = toBool(v);
        if (!b) return false;
        c.protect = *b;
        return true;
    }
    if (p == "visible") {
        auto b = toBool(v);
        if (o && !setObjectProperty(*o, p, v)) return false;
        if (!b && !o) return false;
        if (b) c.visible = *b;
        return true;
    }
    if (p == "tabsequence") {
        auto n = toInt(v);
        if (!n) return false;
        c.tabOrder = *n;
        return true;
    }
    if (p == "format") {
        c.format = v;
        if (o) o->format = v;
        return true;
    }
    if (p == "edit.limit" || p == "ddlb.limit") {
        auto n = toInt(v);
        if (!n || *n < 0) return false;
        c.edit.limit = *n;
        return true;
    }
    if (p == "editmask.mask") {
        c.edit.style = EditStyle::EditMask;
        c.edit.mask = v;
        return true;
    }
    if (p == "initial") {
        c.initial = v;
        return true;
    }
    if (p == "dddw.name") {
        c.edit.style = EditStyle::DropDownDW;
        c.edit.dddwName = v;
        return true;
    }
    if (p == "dddw.displaycolumn") {
        c.edit.dddwDisplayColumn = v;
        return true;
    }
    if (p == "dddw.datacolumn") {
        c.edit.dddwDataColumn = v;
        return true;
    }
    if (o) return setObjectProperty(*o, p, v);
    return false;
}

std::optional<std::string> windowProperty(const DataWindowDef& d, const std::string& p)
{
    const PrintDef& pr = d.print;
    if (p == "column.count") return std::to_string(d.columns.size());
    if (p == "name") return d.name;
    if (p == "table.select") return d.select;
    if (p == "table.updatetable") return d.updateTable.empty() ? std::string("?") : d.updateTable;
    if (p == "table.arguments") {
        std::string out;
        for (const auto& a : d.arguments) out += (out.empty() ? "" : "\n") + a.name;
        return out.empty() ? std::string("?") : out;
    }
    if (p == "processing") return std::to_string(static_cast<int>(d.presentation));
    if (p == "print.margin.left") return std::to_string(pr.marginLeft);
    if (p == "print.margin.right") return std::to_string(pr.marginRight);
    if (p == "print.margin.top") return std::to_string(pr.marginTop);
    if (p == "print.margin.bottom") return std::to_string(pr.marginBottom);
    if (p == "print.orientation") return std::to_string(static_cast<int>(pr.orientation));
    if (p == "print.paper.size") return std::to_string(pr.paperSize);
    if (p == "print.custompage.width") return std::to_string(pr.customWidth / 10);
    if (p == "print.custompage.length") return std::to_string(pr.customHeight / 10);
    if (p == "print.customwidth" || p == "print.paper.width") return std::to_string(pr.customWidth);
    if (p == "print.customheight" || p == "print.paper.height") return std::to_string(pr.customHeight);
    if (p == "print.documentname") return pr.documentName;
    if (p == "print.copies") return std::to_string(pr.copies);
    if (p == "print.preview") return std::string(yesNo(pr.preview));
    if (p == "printer") return currentPrinterName();
    if (p == "bands") {
        std::string out;
        for (const auto& b : d.bands) out += (out.empty() ? "" : "\t") + b.name;
        return out;
    }
    if (p == "objects") {
        std::string out;
        for (const auto& o : d.objects) out += (out.empty() ? "" : "\t") + o.name;
        return out;
    }
    auto dot = p.find('.');
    if (dot != std::string::npos && p.substr(dot + 1) == "height") {
        if (auto* b = d.findBand(p.substr(0, dot))) return std::to_string(b->height);
    }
    return std::nullopt;
}

bool setWindowProperty(DataWindowDef& d, const std::string& p, const std::string& v)
{
    PrintDef& pr = d.print;
    auto setInt = [&](int& field) {
        auto n = toInt(v);
        if (!n) return false;
        field = *n;
        return true;
    };
    if (p == "table.select") {
        d.select = v;
        return true;
    }
    if (p == "print.margin.left") return setInt(pr.marginLeft);
    if (p == "print.margin.right") return setInt(pr.marginRight);
    if (p == "print.margin.top") return setInt(pr.marginTop);
    if (p == "print.margin.bottom") return setInt(pr.marginBottom);
    if (p == "print.orientation") {
        auto n = toInt(v);
        if (!n || *n < 0 || *n > 2) return false;
        pr.orientation = static_cast<Orientation>(*n);
        return true;
    }
    if (p == "print.paper.size") {
        // 0 the printer's own paper, 1 to 41 the Windows paper numbers, 256 custom.
        auto n = toInt(v);
        if (!n || *n < 0 || (*n > 41 && *n != 256)) return false;
        pr.paperSize = *n;
        return true;
    }
    // The custom page's width and length are whole millimetres.
    if (p == "print.custompage.width" || p == "print.custompage.length") {
        auto n = toInt(v);
        if (!n || *n <= 0 || *n > 100000) return false;
        (p == "print.custompage.width" ? pr.customWidth : pr.customHeight) = *n * 10;
        return true;
    }
    if (p == "print.customwidth" || p == "print.paper.width") return setInt(pr.customWidth);
    if (p == "print.customheight" || p == "print.paper.height") return setInt(pr.customHeight);
    if (p == "print.copies") return setInt(pr.copies);
    if (p == "print.documentname") {
        pr.documentName = v;
        return true;
    }
    if (p == "print.preview") {
        auto b = toBool(v);
        if (!b) return false;
        pr.preview = *b;
        return true;
    }
    auto dot = p.find('.');
    if (dot != std::string::npos && p.substr(dot + 1) == "height") {
        for (auto& b : d.bands)
            if (sameName(b.name, p.substr(0, dot))) return setInt(b.height);
    }
    return false;
}

// Splits "name.rest" into the object part and the lower-cased property path.
void splitProperty(std::string_view token, std::string& obj, std::string& prop)
{
    auto dot = token.find('.');
    if (dot == std::string_view::npos) {
        obj = std::string(token);
        prop.clear();
        return;
    }
    obj = std::string(token.substr(0, dot));
    prop = lower(token.substr(dot + 1));
}

bool startsWithNoCase(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

} // namespace

std::string DataStore::describe(std::string_view props) const
{
    std::string out;
    bool first = true;
    size_t i = 0;
    const DataWindowDef& d = def();
    while (i < props.size()) {
        while (i < props.size() && std::isspace(static_cast<unsigned char>(props[i]))) ++i;
        if (i >= props.size()) break;
        std::string answer;
        if (startsWithNoCase(props.substr(i), "evaluate(")) {
            // Read to the closing parenthesis, skipping quoted text.
            size_t open = i + 8, j = open + 1;
            int depth = 1;
            char quote = 0;
            for (; j < props.size() && depth > 0; ++j) {
                char ch = props[j];
                if (quote) {
                    if (ch == '~' && j + 1 < props.size())
                        ++j;
                    else if (ch == quote)
                        quote = 0;
                } else if (ch == '\'' || ch == '"') {
                    quote = ch;
                } else if (ch == '(') {
                    ++depth;
                } else if (ch == ')') {
                    --depth;
                }
            }
            if (depth != 0 || !def_) {
                answer = "!";
            } else {
                answer = evaluateForDescribe(props.substr(open + 1, j - open - 2));
            }
            i = j;
        } else {
            size_t j = i;
            while (j < props.size() && !std::isspace(static_cast<unsigned char>(props[j]))) ++j;
            std::string obj, prop;
            splitProperty(props.substr(i, j - i), obj, prop);
            i = j;
            std::optional<std::string> a;
            int col = colIndex(obj);
            if (sameName(obj, "datawindow"))
                a = windowProperty(d, prop);
            else if (col >= 0)
                a = columnProperty(d, col, prop);
            else if (auto* o = d.findObject(obj))
                a = objectProperty(*o, prop);
            answer = a ? *a : "!";
        }
        if (!first) out += "\n";
        out += answer;
        first = false;
    }
    return out;
}

std::string DataStore::modify(std::string_view spec)
{
    if (!def_) return "No data object";
    // Work on a copy so that a bad clause changes nothing.
    DataWindowDef d = *def_;
    size_t i = 0;
    bool changedSelect = false;
    while (i < spec.size()) {
        while (i < spec.size() && std::isspace(static_cast<unsigned char>(spec[i]))) ++i;
        if (i >= spec.size()) break;
        size_t startCol = i + 1;
        // "destroy [column] name": the object leaves the layout.
        if (startsWithNoCase(spec.substr(i), "destroy") && i + 7 < spec.size() &&
            std::isspace(static_cast<unsigned char>(spec[i + 7]))) {
            auto word = [&](size_t from) {
                while (from < spec.size() && std::isspace(static_cast<unsigned char>(spec[from]))) ++from;
                size_t to = from;
                while (to < spec.size() && !std::isspace(static_cast<unsigned char>(spec[to]))) ++to;
                return std::make_pair(from, to);
            };
            auto [from, to] = word(i + 7);
            if (lower(spec.substr(from, to - from)) == "column") std::tie(from, to) = word(to);
            const std::string target(spec.substr(from, to - from));
            auto it = std::find_if(d.objects.begin(), d.objects.end(),
                                   [&](const ObjectDef& o) { return sameName(o.name, target); });
            if (target.empty() || it == d.objects.end())
                return "Line 1 Column " + std::to_string(startCol) + ": unknown object '" + target + "'.";
            d.objects.erase(it);
            i = to;
            continue;
        }
        size_t eq = spec.find('=', i);
        if (eq == std::string_view::npos) return "Line 1 Column " + std::to_string(startCol) + ": incorrect syntax.";
        std::string_view name = spec.substr(i, eq - i);
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.remove_suffix(1);
        size_t j = eq + 1;
        while (j < spec.size() && std::isspace(static_cast<unsigned char>(spec[j]))) ++j;
        std::string value;
        if (j < spec.size() && (spec[j] == '\'' || spec[j] == '"')) {
            char q = spec[j++];
            bool closed = false;
            for (; j < spec.size(); ++j) {
                char ch = spec[j];
                if (ch == '~' && j + 1 < spec.size()) {
                    char n = spec[++j];
                    value += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
                } else if (ch == q) {
                    closed = true;
                    ++j;
                    break;
                } else {
                    value += ch;
                }
            }
            if (!closed) return "Line 1 Column " + std::to_string(startCol) + ": unterminated string.";
        } else {
            size_t k = j;
            while (k < spec.size() && !std::isspace(static_cast<unsigned char>(spec[k]))) ++k;
            value = std::string(spec.substr(j, k - j));
            j = k;
        }
        i = j;
        std::string obj, prop;
        splitProperty(name, obj, prop);
        bool ok = false;
        int col = -1;
        if (sameName(obj, "datawindow")) {
            ok = setWindowProperty(d, prop, value);
            if (ok && prop == "table.select") changedSelect = true;
        } else if (!obj.empty() && obj[0] == '#') {
            auto n = toInt(std::string_view(obj).substr(1));
            col = n && *n >= 1 && *n <= static_cast<int>(d.columns.size()) ? *n - 1 : -1;
            ok = col >= 0 && setColumnProperty(d, col, prop, value);
        } else if ((col = d.columnIndex(obj)) >= 0) {
            ok = setColumnProperty(d, col, prop, value);
        } else if (auto* o = d.findObject(obj)) {
            ok = rt::setObjectProperty(*o, prop, value);
        }
        if (!ok)
            return "Line 1 Column " + std::to_string(startCol) + ": unknown property or bad value '" +
                   std::string(name) + "'.";
    }
    *def_ = std::move(d);
    (void)changedSelect;
    notify({DataChange::Kind::Layout});
    return "";
}

int DataStore::setObjectProperty(std::string_view object, std::string_view property, const std::string& value)
{
    if (!def_ || sameName(object, "datawindow")) return -1;
    DataWindowDef d = *def_;
    const std::string prop = lower(property);
    bool ok = false;
    if (const int col = d.columnIndex(object); col >= 0)
        ok = setColumnProperty(d, col, prop, value);
    else if (auto* o = d.findObject(object))
        ok = rt::setObjectProperty(*o, prop, value);
    if (!ok) return -1;
    *def_ = std::move(d);
    notify({DataChange::Kind::Layout});
    return 1;
}

int DataStore::addObject(ObjectDef object)
{
    if (!def_ || object.name.empty() || def_->findObject(object.name) || def_->columnIndex(object.name) >= 0) return -1;
    DataWindowDef d = *def_;
    d.objects.push_back(std::move(object));
    *def_ = std::move(d);
    notify({DataChange::Kind::Layout});
    return 1;
}

std::string quoteForModify(std::string_view value)
{
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\'' || c == '~') out += '~';
        out += c;
    }
    return out + "\"";
}

} // namespace rt
