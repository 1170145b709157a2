#pragma once
// Module description files: one XML file per module or tool in the style
// folder (iniA/ or iniB/), and the frame's own "00000.xml".
//
// The root element's tag is not looked at. Its direct `Data` children are the
// items (attributes `name`, `value`); its direct `Auxi` children hold the
// auxiliary entries (their direct `Data` children, attributes name, serial,
// object, type, classname, param, picname, Note). Tags and attribute names
// match regardless of letter case; item names match exactly. An item given
// twice keeps its last value; a missing one is "". The entries of every
// `Auxi` element form one list in document order.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace svc {

struct AuxiEntry {
    std::string name, serial, object, type, classname, param, picname, note;
};

struct ModuleDescription {
    // The 15 items, in this order.
    static constexpr std::array<const char*, 15> kItemNames = {
        "User", "XmlCode", "AppCode", "AppName", "AppTax", "ID",   "Version", "Date",
        "Database", "Command", "Param", "PicName", "Upload", "Hint", "Other"};
    std::array<std::string, 15> items;
    std::vector<AuxiEntry> auxi;

    // The value of an item by its exact name; "" for a name not among the 15.
    const std::string& item(std::string_view name) const;
};

// Parses a description's text (already decoded from GBK). A text that is not
// XML gives a description without items or entries.
ModuleDescription parseModuleDescription(std::string_view text);

// The file-name part of a path written with backslashes: what follows the
// last "\"; "" when there is none, and "" for a path ending in "\".
std::string descriptionFileName(std::string_view path);

// True when the description's own file name is its XmlCode followed by ".xml"
// (letter case aside).
bool descriptionNameMatches(const ModuleDescription& d, std::string_view path);

// The byte size of a module's command file, resolved in the installation
// folder (or absolute); -1 when there is no such file or the name is empty.
long long commandFileSize(std::string_view command);

// The check value of a description text: `crc_16` over the GBK bytes of the
// text in which the first occurrence of `value` stands replaced by the
// decimal size of the command file. nullopt-like "" when the check text cannot
// be built (value not found, text not representable in GBK, or longer than
// 32767 bytes).
std::string descriptionCheckText(std::string_view xml, std::string_view command, std::string_view value);
// The description check: `as_crc` is not empty and equals the decimal text of
// the CRC over the check text.
bool checkDescriptionCrc(std::string_view as_xml, std::string_view as_filename, std::string_view as_crc);

// What the description tool writes: the text with its placeholder (the
// current `Other` value, which must occur in the text) replaced by the check
// value that makes the text pass. "" when no such value can be made (the
// placeholder is missing, or the value would also occur earlier in the text).
std::string stampDescription(std::string_view xml, std::string_view placeholder);

// crc_16 of the external check library: CRC-16/XMODEM over the bytes.
unsigned long crc_16(std::string_view bytes);

} // namespace svc
