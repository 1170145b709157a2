#include "tests/support/xlsx_reader.h"

#include <pugixml.hpp>
#include <zip.h>

namespace fitest {

namespace {

std::optional<std::string> entry(zip_t* z, const char* name)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0) return std::nullopt;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f) return std::nullopt;
    std::string data(st.size, '\0');
    const zip_int64_t n = zip_fread(f, data.data(), st.size);
    zip_fclose(f);
    if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) return std::nullopt;
    return data;
}

std::string allText(const pugi::xml_node& n)
{
    std::string out;
    for (const auto& t : n.select_nodes(".//t")) out += t.node().text().get();
    return out;
}

void splitRef(const std::string& ref, int& row, int& col)
{
    col = 0;
    std::size_t i = 0;
    while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z') col = col * 26 + (ref[i++] - 'A' + 1);
    row = std::stoi(ref.substr(i));
}

} // namespace

std::string columnLetters(int column)
{
    std::string s;
    while (column > 0) {
        s.insert(s.begin(), static_cast<char>('A' + (column - 1) % 26));
        column = (column - 1) / 26;
    }
    return s;
}

const XlsxCell* XlsxSheet::at(const std::string& ref) const
{
    auto it = cells.find(ref);
    return it == cells.end() ? nullptr : &it->second;
}

std::string XlsxSheet::text(const std::string& ref) const
{
    const XlsxCell* c = at(ref);
    return c ? c->text : std::string();
}

std::vector<std::string> XlsxSheet::row(int r) const
{
    std::vector<std::string> out;
    for (int c = 1; c <= lastColumn; ++c) out.push_back(text(columnLetters(c) + std::to_string(r)));
    return out;
}

std::optional<XlsxSheet> readXlsx(const std::string& path)
{
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_RDONLY, &err);
    if (!z) return std::nullopt;
    const auto sheetXml = entry(z, "xl/worksheets/sheet1.xml");
    const auto stylesXml = entry(z, "xl/styles.xml");
    const auto stringsXml = entry(z, "xl/sharedStrings.xml");
    zip_close(z);
    if (!sheetXml || !stylesXml) return std::nullopt;

    XlsxSheet sheet;
    std::vector<std::string> shared;
    if (stringsXml) {
        sheet.sharedStrings = true;
        pugi::xml_document d;
        d.load_string(stringsXml->c_str());
        for (auto si : d.child("sst").children("si")) shared.push_back(allText(si));
    }

    pugi::xml_document styles;
    styles.load_string(stylesXml->c_str());
    auto ss = styles.child("styleSheet");
    std::map<int, std::string> formats = {{14, "m/d/yyyy"}};
    for (auto f : ss.child("numFmts").children("numFmt"))
        formats[f.attribute("numFmtId").as_int()] = f.attribute("formatCode").value();
    std::vector<pugi::xml_node> fonts, borders;
    for (auto f : ss.child("fonts").children("font")) fonts.push_back(f);
    for (auto b : ss.child("borders").children("border")) borders.push_back(b);
    std::vector<XlsxStyle> xfs;
    for (auto xf : ss.child("cellXfs").children("xf")) {
        XlsxStyle s;
        const int fmt = xf.attribute("numFmtId").as_int();
        if (fmt != 0) s.numberFormat = formats.count(fmt) ? formats[fmt] : std::to_string(fmt);
        const auto font = fonts.at(static_cast<std::size_t>(xf.attribute("fontId").as_int()));
        s.bold = font.child("b");
        s.italic = font.child("i");
        s.size = font.child("sz").attribute("val").as_double();
        s.align = xf.child("alignment").attribute("horizontal").value();
        const auto border = borders.at(static_cast<std::size_t>(xf.attribute("borderId").as_int()));
        s.bordered = border.child("left").attribute("style") && border.child("top").attribute("style");
        xfs.push_back(s);
    }

    pugi::xml_document d;
    d.load_string(sheetXml->c_str());
    auto ws = d.child("worksheet");
    for (auto col : ws.child("cols").children("col"))
        for (int c = col.attribute("min").as_int(); c <= col.attribute("max").as_int(); ++c)
            sheet.widths[c] = col.attribute("width").as_double();
    for (auto row : ws.child("sheetData").children("row")) {
        for (auto c : row.children("c")) {
            XlsxCell cell;
            const std::string type = c.attribute("t").value();
            if (type == "s") cell.text = shared.at(static_cast<std::size_t>(c.child("v").text().as_int()));
            else if (type == "inlineStr") cell.text = allText(c.child("is"));
            else if (type == "str") cell.text = c.child("v").text().get();
            else if (c.child("v")) {
                cell.text = c.child("v").text().get();
                cell.isNumber = true;
            }
            cell.style = xfs.at(static_cast<std::size_t>(c.attribute("s").as_int()));
            const std::string ref = c.attribute("r").value();
            int r = 0, col = 0;
            splitRef(ref, r, col);
            sheet.lastRow = std::max(sheet.lastRow, r);
            sheet.lastColumn = std::max(sheet.lastColumn, col);
            sheet.cells[ref] = cell;
        }
    }
    for (auto m : ws.child("mergeCells").children("mergeCell")) sheet.merges.push_back(m.attribute("ref").value());
    return sheet;
}

} // namespace fitest
