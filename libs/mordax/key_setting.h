#pragma once
// Where the text cipher's key lives: "ini/mordax.key" under the installation
// folder, owner-only, created with the installation default when missing.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "libs/keyfile/key_file.h"

namespace mordax {

using Key = keyfile::Key;

// $FI_INSTALL_DIR when set and not empty, else the current folder.
std::string InstallDir();

// The key file of an installation folder.
std::string KeyFilePath(const std::string& installDir);

// Reads the key of the installation; creates the file with the default key
// when it is missing and the "ini" folder exists. nullopt when the file is not
// a regular file, is open to group or others, or does not hold exactly 32 hex
// digits (surrounding white space allowed).
std::optional<Key> LoadKey(const std::string& installDir);

} // namespace mordax
