#pragma once
// Check value of a security-proxy message, shared by the device library's
// proxy client and the simulated proxy so both sides compute it one way.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

// B = bytes of r1Hex, XORed with the bytes of r2Hex over r2's length when r2
// is not empty; B enciphered with IDEA under messageKey; D = MD5 of the
// upper-cased text; D enciphered with IDEA under the first 16 bytes of B.
// Result: 32 upper-case hex digits. nullopt when B is shorter than 16 bytes or
// not a multiple of 8 bytes long.
std::optional<std::string> ProxyCheckValue(std::string_view text, std::string_view r1Hex, std::string_view r2Hex,
                                           std::span<const std::uint8_t, 16> messageKey);

} // namespace crypto
