#include "invoice/xml_text.h"

#include "runtime/datastore.h"
#include "runtime/text.h"

namespace fiinvoice {

std::string XmlTextMembers::of_xml_switch1(const std::optional<std::string>& as_string) const
{
    return xmlEscape(as_string.value_or(std::string()));
}

std::string XmlTextMembers::of_xml_switch2(const std::optional<std::string>& as_string) const
{
    return xmlUnescape(as_string.value_or(std::string()));
}

std::string XmlTextMembers::of_xml_getstring(std::optional<int> ai_lx, const rt::DataStore& ads_source, long al_row,
                                             const std::string& as_columnname) const
{
    return ai_lx ? xmlValue(*ai_lx, ads_source, al_row, as_columnname) : std::string();
}

bool XmlTextMembers::of_xml_analyze(std::string& as_xml, const std::string& as_field, std::string& as_content,
                                    std::optional<bool> ab_alter) const
{
    return xmlAnalyze(as_xml, as_field, as_content, ab_alter.value_or(false));
}

std::string xmlEscape(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string xmlUnescape(std::string_view s)
{
    static const struct {
        std::string_view entity;
        char c;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&apos;", '\''}, {"&quot;", '"'}};
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        bool matched = false;
        if (s[i] == '&') {
            for (const auto& e : kEntities) {
                if (s.substr(i, e.entity.size()) == e.entity) {
                    out += e.c;
                    i += e.entity.size();
                    matched = true;
                    break;
                }
            }
        }
        if (!matched) out += s[i++];
    }
    return out;
}

std::string xmlValue(int kind, const rt::DataStore& ds, long row, std::string_view column)
{
    if (kind < 1 || kind > 4) return {};
    const rt::Value v = ds.getitem(row, column);
    if (v.isNull()) return {};
    std::string text;
    switch (kind) {
    case 1: text = v.toDateTime().date().format("YYYY-MM-DD"); break;
    case 2: text = v.toDateTime().time().format("HH:MM:SS"); break;
    case 3: text = v.toString(); break;
    case 4: text = v.isString() ? rt::Decimal::fromString(v.toString()).toString() : v.toDecimal().toString(); break;
    }
    return xmlEscape(text);
}

bool xmlAnalyze(std::string& xml, std::string_view field, std::string& content, bool alter, bool unescape)
{
    std::size_t at = 0;
    if (!xmlAnalyzeAt(xml, at, field, content, alter, unescape)) return false;
    if (alter) xml.erase(0, at);
    return true;
}

bool xmlAnalyzeAt(std::string_view xml, std::size_t& at, std::string_view field, std::string& content, bool alter,
                  bool unescape)
{
    content.clear();
    std::string start, end;
    start.append("<").append(field).append(">");
    end.append("</").append(field).append(">");
    const std::size_t s = xml.find(start, at);
    if (s == std::string_view::npos) return false;
    const std::size_t from = s + start.size();
    const std::size_t e = xml.find(end, at);
    if (e == std::string_view::npos) return false;
    if (e <= from) return false;
    std::string inner = rt::trim(xml.substr(from, e - from));
    if (alter) at = e + end.size();
    content = unescape ? xmlUnescape(inner) : std::move(inner);
    return true;
}

} // namespace fiinvoice
