#include "frame/nvo_cst_numerical.h"

#include "runtime/gui/runtime_error.h"

namespace {

constexpr int kErrDivideByZero = 1;

// The weight of a bit; 0 for the numbers outside a long.
std::uint32_t power(std::uint16_t bit) { return bit >= 1 && bit <= 32 ? (std::uint32_t(1) << (bit - 1)) : 0; }

std::uint32_t pattern(nvo_cst_numerical::Long v) { return v ? static_cast<std::uint32_t>(*v) : 0; }
std::uint16_t pattern16(nvo_cst_numerical::Integer v) { return v ? static_cast<std::uint16_t>(*v) : 0; }

} // namespace

std::string nvo_cst_numerical::of_binary(std::int32_t al_decimal) const
{
    std::string s;
    const auto u = static_cast<std::uint32_t>(al_decimal);
    for (int i = 0; i < 32; ++i) s += ((u >> i) & 1) ? '1' : '0';
    return s;
}

std::int32_t nvo_cst_numerical::of_decimal(std::string_view as_binary) const
{
    std::string text(as_binary);
    if (!text.empty()) text.append(31, text.back());
    std::uint32_t result = 0;
    for (std::size_t i = 0; i < 32 && i < text.size(); ++i) {
        const char c = text[i];
        const std::uint32_t digit = c >= '0' && c <= '9' ? static_cast<std::uint32_t>(c - '0') : 0;
        result += digit * power(static_cast<std::uint16_t>(i + 1));
    }
    return static_cast<std::int32_t>(result);
}

bool nvo_cst_numerical::of_getbit(Long al_decimal, std::uint16_t aui_bit) const
{
    if (power(aui_bit) == 0) throw rt::RuntimeError(kErrDivideByZero, "Divide by zero");
    return (pattern(al_decimal) & power(aui_bit)) != 0;
}

std::int32_t nvo_cst_numerical::of_bitwiseand(Long a, Long b) const
{
    return static_cast<std::int32_t>(pattern(a) & pattern(b));
}
std::int32_t nvo_cst_numerical::of_bitwiseor(Long a, Long b) const
{
    return static_cast<std::int32_t>(pattern(a) | pattern(b));
}
std::int32_t nvo_cst_numerical::of_bitwisexor(Long a, Long b) const
{
    return static_cast<std::int32_t>(pattern(a) ^ pattern(b));
}
std::int32_t nvo_cst_numerical::of_bitwisenot(Long a) const { return static_cast<std::int32_t>(~pattern(a)); }

nvo_cst_numerical::Long nvo_cst_numerical::of_setbit(Long v, std::uint16_t bit) const
{
    const bool set = of_getbit(v, bit);
    if (!v) return std::nullopt;
    return set ? v : Long(static_cast<std::int32_t>(pattern(v) + power(bit)));
}

nvo_cst_numerical::Long nvo_cst_numerical::of_clearbit(Long v, std::uint16_t bit) const
{
    const bool set = of_getbit(v, bit);
    if (!v) return std::nullopt;
    return set ? Long(static_cast<std::int32_t>(pattern(v) - power(bit))) : v;
}

nvo_cst_numerical::Long nvo_cst_numerical::of_flipbit(Long v, std::uint16_t bit) const
{
    return of_getbit(v, bit) ? of_clearbit(v, bit) : of_setbit(v, bit);
}

std::int16_t nvo_cst_numerical::of_bitwiseand(Integer a, Integer b) const
{
    return static_cast<std::int16_t>(pattern16(a) & pattern16(b));
}
std::int16_t nvo_cst_numerical::of_bitwiseor(Integer a, Integer b) const
{
    return static_cast<std::int16_t>(pattern16(a) | pattern16(b));
}
std::int16_t nvo_cst_numerical::of_bitwisexor(Integer a, Integer b) const
{
    return static_cast<std::int16_t>(pattern16(a) ^ pattern16(b));
}
std::int16_t nvo_cst_numerical::of_bitwisenot(Integer a) const
{
    return static_cast<std::int16_t>(~pattern16(a));
}

// The integer members test the value widened with its sign and keep the low
// 16 bits of the sum, so bits 17 to 32 change nothing.
nvo_cst_numerical::Integer nvo_cst_numerical::of_setbit(Integer v, std::uint16_t bit) const
{
    const Long wide = v ? Long(*v) : Long();
    const bool set = of_getbit(wide, bit);
    if (!v) return std::nullopt;
    if (set) return v;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern(wide) + power(bit)));
}

nvo_cst_numerical::Integer nvo_cst_numerical::of_clearbit(Integer v, std::uint16_t bit) const
{
    const Long wide = v ? Long(*v) : Long();
    const bool set = of_getbit(wide, bit);
    if (!v) return std::nullopt;
    if (!set) return v;
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(pattern(wide) - power(bit)));
}

nvo_cst_numerical::Integer nvo_cst_numerical::of_flipbit(Integer v, std::uint16_t bit) const
{
    const Long wide = v ? Long(*v) : Long();
    return of_getbit(wide, bit) ? of_clearbit(v, bit) : of_setbit(v, bit);
}
