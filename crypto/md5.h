#pragma once
// MD5 (RFC 1321). Every digest has its own state, so callers on different
// threads do not disturb each other.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

using Md5Value = std::array<std::uint8_t, 16>;

class Md5 {
public:
    Md5() { reset(); }
    void reset();
    void update(std::span<const std::uint8_t> data);
    void update(std::string_view text);
    // Finishes the digest and clears the state (a following update starts anew).
    Md5Value finish();

private:
    void block(const std::uint8_t* p);
    std::array<std::uint32_t, 4> h_{};
    std::uint64_t bytes_ = 0;
    std::array<std::uint8_t, 64> buf_{};
    std::size_t used_ = 0;
};

Md5Value Md5Digest(std::span<const std::uint8_t> data);
Md5Value Md5Digest(std::string_view text);

// Md5OfUpperText: ASCII letters a-z upper-cased (GBK bytes untouched), then
// digested; 32 lower-case hex digits.
std::string Md5OfUpperText(std::string_view text);

// The logic of the export MD5(mode, input, out), for the device library to wrap.
// mode 0: input is a text; null or empty gives -3; else out = Md5OfUpperText.
// any other mode: input is a file path; -3 when it cannot be opened or read;
// else out = digest of the raw file bytes. Result 0 on success.
int Md5OfInput(std::uint8_t mode, const char* input, std::string& outHex);

} // namespace crypto
