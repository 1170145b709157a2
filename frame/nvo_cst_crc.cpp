#include "frame/nvo_cst_crc.h"

#include "crypto/crc.h"
#include "services/utf16_units.h"

namespace {

std::array<std::int16_t, 256> initial16()
{
    std::array<std::int16_t, 256> t{};
    for (std::size_t i = 0; i < 256; ++i) t[i] = static_cast<std::int16_t>(crypto::Crc16MsbTable()[i]);
    return t;
}

std::array<std::int32_t, 256> initial32()
{
    std::array<std::int32_t, 256> t{};
    for (std::size_t i = 0; i < 256; ++i) t[i] = static_cast<std::int32_t>(crypto::Crc32MsbTable()[i]);
    return t;
}

using L = nvo_cst_numerical::Long;
using I = nvo_cst_numerical::Integer;

std::array<std::int16_t, 256> si_crc16table = initial16();
std::array<std::int32_t, 256> sl_crc32table = initial32();

} // namespace

nvo_cst_numerical nvo_cst_crc::snv_numerical;

const std::array<std::int16_t, 256>& nvo_cst_crc::crc16Table() { return si_crc16table; }
const std::array<std::int32_t, 256>& nvo_cst_crc::crc32Table() { return sl_crc32table; }

void nvo_cst_crc::of_initcrc16()
{
    for (int i = 0; i < 256; ++i) {
        auto r = static_cast<std::int16_t>(i * 256);
        for (int b = 0; b < 8; ++b) {
            const auto twice = static_cast<std::int16_t>(static_cast<std::uint16_t>(r) << 1);
            r = snv_numerical.of_getbit(std::int32_t(r), 16) ? snv_numerical.of_bitwisexor(I(twice), I(4129))
                                                             : snv_numerical.of_bitwisexor(I(twice), I(0));
        }
        si_crc16table[i] = r;
    }
}

void nvo_cst_crc::of_initcrc32()
{
    for (int i = 0; i < 256; ++i) {
        auto r = static_cast<std::int32_t>(static_cast<std::uint32_t>(i) << 24);
        for (int b = 0; b < 8; ++b) {
            const auto twice = static_cast<std::int32_t>(static_cast<std::uint32_t>(r) << 1);
            r = snv_numerical.of_getbit(r, 32) ? snv_numerical.of_bitwisexor(L(twice), L(79764919)) : twice;
        }
        sl_crc32table[i] = r;
    }
}

std::uint16_t nvo_cst_crc::of_crc16(std::string_view as_data, std::int16_t ai_crc) const
{
    auto r = static_cast<std::uint16_t>(ai_crc);
    for (char16_t c : svc::toUnits(as_data)) {
        const auto x = snv_numerical.of_bitwiseand(L(snv_numerical.of_bitwisexor(L(r >> 8), L(c))), L(255));
        const auto shifted = static_cast<std::int16_t>(static_cast<std::uint16_t>(r << 8));
        r = static_cast<std::uint16_t>(snv_numerical.of_bitwisexor(I(si_crc16table[x]), I(shifted)));
    }
    return r;
}

std::uint32_t nvo_cst_crc::of_crc32(std::string_view as_data, std::int32_t al_crc) const
{
    auto r = static_cast<std::uint32_t>(al_crc);
    for (char16_t c : svc::toUnits(as_data)) {
        const auto x = snv_numerical.of_bitwiseand(
            L(snv_numerical.of_bitwisexor(L(static_cast<std::int32_t>(r >> 24)), L(c))), L(255));
        const auto shifted = static_cast<std::int32_t>(r << 8);
        r = static_cast<std::uint32_t>(snv_numerical.of_bitwisexor(L(sl_crc32table[x]), L(shifted)));
    }
    return r;
}

std::string nvo_cst_crc::of_itoz(std::int64_t value) const
{
    // Remainders of a negative number would fall outside the digit alphabet.
    std::uint64_t n = static_cast<std::uint64_t>(value);
    std::string s;
    for (int i = 0; i < 7; ++i) {
        const auto v = static_cast<unsigned>(n % 36);
        s.insert(s.begin(), v < 26 ? static_cast<char>('A' + v) : static_cast<char>('0' + (v - 26)));
        n /= 36;
    }
    return s;
}

std::string nvo_cst_crc::of_hex_crc16(std::string_view as_data, std::int16_t ai_crc) const
{
    return of_itoz(of_crc16(as_data, ai_crc));
}

std::string nvo_cst_crc::of_hex_crc32(std::string_view as_data, std::int32_t al_crc) const
{
    return of_itoz(of_crc32(as_data, al_crc));
}
