#pragma once
// Stand-in for the few registry values the programs read and write, such as
// `installdir` under HKEY_LOCAL_MACHINE\SOFTWARE\tolvmern\tolvmern<version>.
//
// Values live in an ini file (written through the profile calls, so a write
// is atomic and keeps the rest of the file): one section per key path, one
// entry per value name, "@" for a key's default (unnamed) value. Key paths
// compare without letter case and with '\' and '/' alike, as registry paths do.
//
// The file is $FI_REGISTRY_FILE when that is set, else
// $XDG_CONFIG_HOME/tolvmern/registry.ini, else ~/.config/tolvmern/registry.ini.
#include <optional>
#include <string>
#include <string_view>

namespace rt {

// Key path of the installation's values for a database-version text ("" allowed).
std::string installKeyPath(std::string_view databaseVersion);

std::string registryFile();

// The string value, or nullopt when the key or the value does not exist.
std::optional<std::string> registryGet(std::string_view keyPath, std::string_view valueName);
// Stores the value (creating the key and the file's folder); false when it
// could not be stored.
bool registrySet(std::string_view keyPath, std::string_view valueName, std::string_view value);

} // namespace rt
