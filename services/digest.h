#pragma once
// Content digests for identifying data (not for secrets): SHA-256 as 64
// lower-case hexadecimal digits.
#include <string>
#include <string_view>

namespace svc {

std::string sha256Hex(std::string_view data);

} // namespace svc
