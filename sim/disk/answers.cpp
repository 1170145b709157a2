#include "sim/disk/answers.h"

#include "sim/disk/invoice_template.h"

#include <openssl/evp.h>

namespace simdisk::detail {

uint64_t hexAt(const std::string& s, size_t pos, size_t n)
{
    uint64_t v = 0;
    if (pos + n > s.size() || !parseHex(s.substr(pos, n), v)) return 0;
    return v;
}

std::string recordHex(const StoredInvoice& inv)
{
    return hexNumber(inv.serial, 8) + hexNumber(inv.body.size() / 2, 4) + hexNumber(unsigned(inv.kind), 2) + inv.body;
}

bool parseCodeNumber(const std::string& hex, std::string& code, uint32_t& number)
{
    std::string num;
    if (hex.size() != size_t(kCodeNumberHex)) return false;
    if (!codeFromDisk(hex.substr(0, kCodeHex), code) || code.size() != size_t(kCodeDigits)) return false;
    if (!codeFromDisk(hex.substr(kCodeHex, kNumberHex), num) || num.size() != size_t(kNumberDigits)) return false;
    number = uint32_t(std::stoul(num));
    return true;
}

bool packedDates(const uint8_t* p, std::string& from, std::string& to)
{
    return digitsFromPacked(p, 4, from) && digitsFromPacked(p + 4, 4, to) && validDate(from) && validDate(to);
}

bool tripleDes(const Bytes& key16, Bytes& data, bool encrypt)
{
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    if (!ctx) return false;
    bool ok = EVP_CipherInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key16.data(), nullptr, encrypt ? 1 : 0) == 1;
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    Bytes out(data.size() + 16);
    int n1 = 0, n2 = 0;
    ok = ok && EVP_CipherUpdate(ctx, out.data(), &n1, data.data(), int(data.size())) == 1;
    ok = ok && EVP_CipherFinal_ex(ctx, out.data() + n1, &n2) == 1;
    EVP_CIPHER_CTX_free(ctx);
    if (!ok) return false;
    out.resize(size_t(n1 + n2));
    data = out;
    return true;
}

} // namespace simdisk::detail
