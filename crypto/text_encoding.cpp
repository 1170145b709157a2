#include "crypto/text_encoding.h"

#include <cerrno>
#include <iconv.h>
#include <map>
#include <memory>

namespace crypto {
namespace {

bool allAscii(std::string_view s)
{
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

bool asciiCompatible(const std::string& name)
{
    static const char* const kNames[] = {"UTF-8",  "UTF8",    "GBK",   "CP936",   "GB2312",
                                         "EUC-CN", "GB18030", "ASCII", "US-ASCII"};
    for (const char* n : kNames)
        if (name == n) return true;
    return false;
}

struct IconvHandle {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    ~IconvHandle()
    {
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    }
};

// Converters are opened once per thread and kept: opening one costs far more
// than converting a short text, and a converter carries state, so threads
// never share one.
iconv_t converter(const std::string& from, const std::string& to)
{
    thread_local std::map<std::string, std::unique_ptr<IconvHandle>> cache;
    const std::string key = from + '\n' + to;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second->cd;
    auto h = std::make_unique<IconvHandle>();
    h->cd = iconv_open(to.c_str(), from.c_str());
    if (h->cd == reinterpret_cast<iconv_t>(-1)) return h->cd;
    iconv_t cd = h->cd;
    cache.emplace(key, std::move(h));
    return cd;
}

} // namespace

std::optional<std::string> ConvertEncoding(std::string_view text, const std::string& from, const std::string& to,
                                           EncodingFailure* why)
{
    auto fail = [&](EncodingFailure::Kind kind, std::size_t at) -> std::optional<std::string> {
        if (why) *why = EncodingFailure{kind, at};
        return std::nullopt;
    };
    if (text.empty()) return std::string();
    if (asciiCompatible(from) && asciiCompatible(to) && allAscii(text)) return std::string(text);
    iconv_t cd = converter(from, to);
    if (cd == reinterpret_cast<iconv_t>(-1)) return fail(EncodingFailure::UnknownEncoding, 0);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.resize(text.size() * 2 + 16);
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    std::size_t done = 0;
    for (;;) {
        char* dst = out.data() + done;
        std::size_t outLeft = out.size() - done;
        const std::size_t r = iconv(cd, inLeft ? &in : nullptr, inLeft ? &inLeft : nullptr, &dst, &outLeft);
        done = out.size() - outLeft;
        if (r != static_cast<std::size_t>(-1)) {
            if (inLeft == 0) {
                // Flush any shift state of the target.
                char* fdst = out.data() + done;
                std::size_t fleft = out.size() - done;
                if (iconv(cd, nullptr, nullptr, &fdst, &fleft) == static_cast<std::size_t>(-1) && errno == E2BIG) {
                    out.resize(out.size() + 16);
                    continue;
                }
                done = out.size() - fleft;
                break;
            }
            continue;
        }
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        const int err = errno;
        const std::size_t at = text.size() - inLeft;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        return fail(err == EILSEQ ? EncodingFailure::InvalidCharacter : EncodingFailure::IncompleteCharacter, at);
    }
    out.resize(done);
    return out;
}

} // namespace crypto
