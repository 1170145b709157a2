// The library's own view of the shared conversions, checksums and ciphers,
// and the four conversion exports.
#include "crypto/cipher_direction.h"
#include "crypto/conversions.h"
#include "crypto/crc.h"
#include "crypto/des.h"
#include "crypto/md5.h"
#include "crypto/rsa.h"
#include "crypto/tax_code.h"
#include "device/quillet/fields.h"
#include "device/quillet/library_state.h"
#include "device/quillet/records.h"
#include "device/quillet/quillet.h"

#include <cctype>

namespace quillet::detail {

std::string toHex(const uint8_t* bytes, size_t n)
{
    return crypto::BytesToHex(std::span<const uint8_t>(bytes, n));
}

std::vector<uint8_t> fromHex(std::string_view hex) { return crypto::HexToBytes(hex); }

bool isHexText(std::string_view text) { return crypto::IsHexText(text); }

bool hexNumber(std::string_view text, size_t pos, size_t len, unsigned long& value)
{
    if (pos > text.size() || len > text.size() - pos) return false;
    if (len == 0) {
        value = 0;
        return true;
    }
    const auto v = crypto::ParseHexNumber(text.substr(pos, len));
    if (v) value = static_cast<unsigned long>(*v);
    return v.has_value();
}

bool convertRadix(int direction, std::string_view text, int kind, std::string& out, int width)
{
    if (width < 0) return false;
    auto r = crypto::ConvertRadix(direction, text, kind, size_t(width));
    if (!r) return false;
    out = std::move(*r);
    return true;
}

bool convertTaxpayerId(int direction, std::string_view text, std::string& out)
{
    auto r = crypto::ConvertTaxpayerId(direction, text);
    if (!r) return false;
    out = std::move(*r);
    return true;
}

bool taxpayerId26(std::string_view id, std::string& out)
{
    // These commands name the enterprise, so "no number" is not an answer here;
    // a 15- or 18-character number is as good as a 20-character one.
    const auto last = id.find_last_not_of(' ');
    if (last == std::string_view::npos || id.size() > 20) return false;
    return convertTaxpayerId(0, padTaxpayerId(std::string(id)), out) && out.size() == 26;
}

int crcNibble(const uint8_t* bytes, size_t n)
{
    return crypto::CrcNibble(std::span<const uint8_t>(bytes, n));
}

unsigned byteSum(const uint8_t* bytes, size_t n)
{
    return crypto::ByteSum(std::span<const uint8_t>(bytes, n));
}

bool des3EcbEncrypt(uint8_t* blocks, const uint8_t key[16], size_t blockCount)
{
    return crypto::Des3Ecb(std::span<uint8_t>(blocks, blockCount * 8),
                              std::span<const uint8_t, 16>(key, 16), crypto::CipherDirection::Encipher);
}

bool issueDateValid(std::string_view date) { return crypto::IssueDateValid(date); }

int skmFieldLength(int d, int n) { return crypto::SkmFieldLength(d, n); }

bool buildTaxCodeText(int type, int n, std::string_view h, std::string_view s, std::string& out)
{
    Library& L = lib();
    auto r = crypto::BuildTaxCodeText(type, n, L.codeVersion, h, s, L.type9Flag != 0);
    if (!r) return false;
    out = std::move(*r);
    return true;
}

}  // namespace quillet::detail

namespace quillet {

std::string asc2Hex(const std::string& ascii, long len) { return crypto::Asc2Hex(ascii, len); }
std::string hex2Asc(const std::string& hex) { return crypto::Hex2Asc(hex); }
std::string hex2Int(const std::string& hex) { return crypto::Hex2Int(hex); }
std::string int2Hex(const std::string& deci, long len) { return crypto::Int2Hex(deci, len); }

int md5(uint8_t mode, const std::string& input, std::string& digest)
{
    std::string out;
    int r = crypto::Md5OfInput(mode, input.c_str(), out);
    if (r == 0) digest = std::move(out);
    return r;
}

int rsaValidate(const std::string& block, const std::string& key, std::string& out)
{
    std::string o;
    int r = crypto::RsaValidate(block, key, o);
    if (r == 0) out = std::move(o);
    return r;
}

}  // namespace quillet
