#pragma once
// Plain-text XML helpers: escaping a value for a place between tags, turning
// it back, reading a data-store value as ready-to-write XML text, and cutting
// one element's content out of a document. The documents of the module are
// written and read with these, without a parser (only the module description
// goes through nvo_xmlparser). Both device-operation classes offer them as
// their of_xml_* members, written once in XmlTextMembers.
#include <optional>
#include <string>
#include <string_view>

namespace rt { class DataStore; }

namespace fiinvoice {

// The five predefined entities, each input character looked at once.
std::string xmlEscape(std::string_view s);
// One pass over "&lt;" "&gt;" "&amp;" "&apos;" "&quot;" (case-sensitive);
// everything else, numeric references included, stays as it is.
std::string xmlUnescape(std::string_view s);

// Kind 1 date "YYYY-MM-DD", 2 time "HH:MM:SS", 3 text as stored, 4 number
// without trailing zeros; escaped. Another kind gives "" without reading; a
// null value gives "".
std::string xmlValue(int kind, const rt::DataStore& ds, long row, std::string_view column);

// The content of the first "<field>" up to the first "</field>" of the whole
// text, trimmed of blanks, then unescaped. False (content "") when either tag
// is missing or the content is empty before trimming. With `alter` the text
// up to and including that end tag is dropped from `xml`. An element that
// holds further elements is taken without `unescape`, so that the references
// in its values are replaced once, when each value is read.
bool xmlAnalyze(std::string& xml, std::string_view field, std::string& content, bool alter, bool unescape = true);
// The same over the text from `at` on, as if what lies before were cut off:
// with `alter` the text stays whole and `at` moves past the end tag, so that
// a walk over many elements reads the text once.
bool xmlAnalyzeAt(std::string_view xml, std::size_t& at, std::string_view field, std::string& content, bool alter,
                  bool unescape = true);

// The of_xml_* members of nvo_fpmx2skp_ancestor and nvo_fpmx2skp_inherit: a
// null text counts as "", a null kind gives "", a null `ab_alter` is false.
class XmlTextMembers {
public:
    std::string of_xml_switch1(const std::optional<std::string>& as_string) const;
    std::string of_xml_switch2(const std::optional<std::string>& as_string) const;
    std::string of_xml_getstring(std::optional<int> ai_lx, const rt::DataStore& ads_source, long al_row,
                                 const std::string& as_columnname) const;
    bool of_xml_analyze(std::string& as_xml, const std::string& as_field, std::string& as_content,
                        std::optional<bool> ab_alter) const;
};

} // namespace fiinvoice
