#pragma once
// A 32-byte key of this installation, kept as 64 hex digits in a file under
// the installation folder that only its owner may read.
//
// The file is handled as the cipher libraries' key files are
// (tools/keyfile): a missing one is made with a fresh random key (mode 0600)
// when its folder exists, and two programs starting together never overwrite
// each other's key; one that is not a regular file (a link, a pipe, a device)
// or that is open to group or others is refused on every call, so a key file
// opened up later stops working at once. Losing or changing the file makes
// everything enciphered under it unreadable: it belongs in every backup of
// the installation.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace svc {

using InstallationKey = std::array<std::uint8_t, 32>;

// nullopt when the key can be neither read nor made.
std::optional<InstallationKey> installationKey(std::string_view relativeFile);

} // namespace svc
