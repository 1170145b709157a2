#pragma once
// Keys of the cipher libraries, kept as installation settings: one file per
// key under the installation's "ini" folder, 32 hex digits, readable by its
// owner only.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace keyfile {

using Key = std::array<std::uint8_t, 16>;

// $FI_INSTALL_DIR when set and not empty, else the current folder.
std::string InstallDir();

// Reads the key file at path. When it is missing and its folder exists, it is
// first created (mode 0600) with the key that makeNew gives. nullopt when the
// file is not a regular file, is open to group or others, or does not hold
// exactly 32 hex digits (surrounding white space allowed).
std::optional<Key> LoadKey(const std::string& path, const std::function<Key()>& makeNew);

// The same for a key of `size` bytes (2 * size hex digits); makeNew gives
// `size` bytes.
std::optional<std::vector<std::uint8_t>> LoadKeyBytes(const std::string& path, std::size_t size,
                                                      const std::function<std::vector<std::uint8_t>()>& makeNew);

} // namespace keyfile
