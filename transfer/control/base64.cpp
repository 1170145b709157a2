#include "transfer/control/varn2.h"

namespace varn2 {

std::string EncodeBase64(const unsigned char* bytes, int count)
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    if (bytes == nullptr || count <= 0)
        return out;
    const int groups = count / 3;
    out.reserve(static_cast<std::size_t>(count) * 4 / 3 + count / 57 * 2 + 4);
    int inLine = 0;
    for (int g = 0; g < groups; ++g) {
        const unsigned v = (unsigned(bytes[3 * g]) << 16) | (unsigned(bytes[3 * g + 1]) << 8) | bytes[3 * g + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
        // A full line is closed even when it is the last one.
        if (++inLine == 19) {
            out += "\r\n";
            inLine = 0;
        }
    }
    const int rest = count - groups * 3;
    const unsigned char* p = bytes + groups * 3;
    if (rest == 1) {
        out += alphabet[p[0] >> 2];
        out += alphabet[(p[0] & 3) << 4];
        out += "==";
    } else if (rest == 2) {
        out += alphabet[p[0] >> 2];
        out += alphabet[((p[0] & 3) << 4) | (p[1] >> 4)];
        out += alphabet[(p[1] & 15) << 2];
        out += "=";
    }
    return out;
}

} // namespace varn2
