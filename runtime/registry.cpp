#include "runtime/registry.h"

#include "runtime/profile.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace rt {

namespace {

// One spelling per key: '/' separators, no doubled or outer separators,
// the hive's short and long names alike.
std::string normalizeKey(std::string_view key)
{
    std::string out;
    for (char c : key) {
        if (c == '\\')
            c = '/';
        if (c == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '/')
        out.pop_back();
    static const std::pair<const char*, const char*> hives[] = {
        {"HKLM/", "HKEY_LOCAL_MACHINE/"}, {"HKCU/", "HKEY_CURRENT_USER/"}, {"HKCR/", "HKEY_CLASSES_ROOT/"}};
    for (const auto& [shortName, longName] : hives) {
        std::string_view s(shortName);
        if (out.size() >= s.size()) {
            bool same = true;
            for (std::size_t i = 0; i < s.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(out[i])) == s[i];
            if (same) {
                out = longName + out.substr(s.size());
                break;
            }
        }
    }
    return out;
}

std::string entryName(std::string_view valueName) { return valueName.empty() ? "@" : std::string(valueName); }

} // namespace

std::string installKeyPath(std::string_view databaseVersion)
{
    return "HKEY_LOCAL_MACHINE\\SOFTWARE\\tolvmern\\tolvmern" + std::string(databaseVersion);
}

std::string registryFile()
{
    if (const char* f = std::getenv("FI_REGISTRY_FILE"); f && *f)
        return f;
    std::filesystem::path base;
    if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x)
        base = x;
    else if (const char* h = std::getenv("HOME"); h && *h)
        base = std::filesystem::path(h) / ".config";
    else
        base = ".";
    return (base / "tolvmern" / "registry.ini").string();
}

std::optional<std::string> registryGet(std::string_view keyPath, std::string_view valueName)
{
    std::string key = normalizeKey(keyPath);
    if (key.empty())
        return std::nullopt;
    return profileValue(registryFile(), key, entryName(valueName));
}

bool registrySet(std::string_view keyPath, std::string_view valueName, std::string_view value)
{
    std::string key = normalizeKey(keyPath);
    if (key.empty())
        return false;
    std::filesystem::path file = registryFile();
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    return setProfileString(file.string(), key, entryName(valueName), value);
}

} // namespace rt
