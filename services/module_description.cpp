#include "services/module_description.h"

#include "crypto/crc.h"
#include "runtime/nvo_xmlparser.h"
#include "runtime/text.h"
#include "services/install_path.h"

#include <filesystem>

namespace svc {

namespace {

// The check library takes the length as a 16-bit signed count.
constexpr std::size_t kMaxCheckBytes = 32767;

} // namespace

const std::string& ModuleDescription::item(std::string_view name) const
{
    static const std::string none;
    for (std::size_t i = 0; i < kItemNames.size(); ++i)
        if (name == kItemNames[i]) return items[i];
    return none;
}

ModuleDescription parseModuleDescription(std::string_view text)
{
    ModuleDescription d;
    rt::nvo_xmlparser root;
    if (!root.loadxml(text)) return d;
    for (rt::nvo_xmlparser e = root.getelementnamed("Data"); e.isvalid(); e = root.getnextelement()) {
        const std::string name = e.getattributevalue("name");
        for (std::size_t i = 0; i < ModuleDescription::kItemNames.size(); ++i)
            if (name == ModuleDescription::kItemNames[i]) d.items[i] = e.getattributevalue("value");
    }
    for (rt::nvo_xmlparser a = root.getelementnamed("Auxi"); a.isvalid(); a = root.getnextelement()) {
        for (rt::nvo_xmlparser e = a.getelementnamed("Data"); e.isvalid(); e = a.getnextelement()) {
            d.auxi.push_back({e.getattributevalue("name"), e.getattributevalue("serial"),
                              e.getattributevalue("object"), e.getattributevalue("type"),
                              e.getattributevalue("classname"), e.getattributevalue("param"),
                              e.getattributevalue("picname"), e.getattributevalue("Note")});
        }
    }
    return d;
}

std::string descriptionFileName(std::string_view path)
{
    const auto p = path.rfind('\\');
    if (p == std::string_view::npos) return {};
    return std::string(path.substr(p + 1));
}

bool descriptionNameMatches(const ModuleDescription& d, std::string_view path)
{
    return rt::upper(d.item("XmlCode") + ".xml") == rt::upper(descriptionFileName(path));
}

long long commandFileSize(std::string_view command)
{
    if (command.empty()) return -1;
    const auto path = installOrAbsolutePath(command);
    if (!path) return -1;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(*path, ec)) return -1;
    const auto size = std::filesystem::file_size(*path, ec);
    return ec ? -1 : static_cast<long long>(size);
}

unsigned long crc_16(std::string_view bytes) { return crypto::Crc16Xmodem(bytes); }

std::string descriptionCheckText(std::string_view xml, std::string_view command, std::string_view value)
{
    if (value.empty()) return {};
    const auto at = xml.find(value);
    if (at == std::string_view::npos) return {};
    std::string text(xml.substr(0, at));
    text += std::to_string(commandFileSize(command));
    text += xml.substr(at + value.size());
    std::optional<std::string> gbk = rt::tryToGbk(text);
    if (!gbk || gbk->empty() || gbk->size() > kMaxCheckBytes) return {};
    return std::move(*gbk);
}

bool checkDescriptionCrc(std::string_view as_xml, std::string_view as_filename, std::string_view as_crc)
{
    const std::string bytes = descriptionCheckText(as_xml, as_filename, as_crc);
    if (bytes.empty()) return false;
    return std::to_string(crc_16(bytes)) == as_crc;
}

std::string stampDescription(std::string_view xml, std::string_view placeholder)
{
    const ModuleDescription d = parseModuleDescription(xml);
    const std::string bytes = descriptionCheckText(xml, d.item("Command"), placeholder);
    if (bytes.empty()) return {};
    const std::string value = std::to_string(crc_16(bytes));
    const auto at = xml.find(placeholder);
    std::string out(xml.substr(0, at));
    out += value;
    out += xml.substr(at + placeholder.size());
    // The check replaces the first occurrence of the value; when its digits
    // stand earlier in the text the stamped file could never pass.
    if (!checkDescriptionCrc(out, d.item("Command"), value)) return {};
    return out;
}

} // namespace svc
