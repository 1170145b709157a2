#include "runtime/decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using rt::Decimal;

namespace {

Decimal D(const char* s)
{
    auto d = Decimal::parse(s);
    if (!d)
        throw std::invalid_argument(s);
    return *d;
}

} // namespace

TEST(Decimal, RoundsHalfAwayFromZeroWhereBinaryFloatingPointFails)
{
    struct Case {
        const char* in;
        int places;
        const char* out;
    } cases[] = {
        {"1.005", 2, "1.01"},   // 1.00499999... as a double
        {"2.675", 2, "2.68"},   // 2.67499999... as a double
        {"1.015", 2, "1.02"},
        {"2.345", 2, "2.35"},
        {"-2.345", 2, "-2.35"},
        {"-0.005", 2, "-0.01"},
        {"0.004", 2, "0"},
        {"-0.004", 2, "0"},
        {"0.5", 0, "1"},
        {"-0.5", 0, "-1"},
        {"1.4999999999", 0, "1"},
        {"99999999999999.995", 2, "100000000000000"},
        {"12345678901234.565", 2, "12345678901234.57"},
        {"1250", -2, "1300"},
        {"-1250", -2, "-1300"},
        {"1234.5", -2, "1200"},
        {"1.23", 5, "1.23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(D(c.in).round(c.places).toString(), c.out);
    }
}

TEST(Decimal, FromScaledRoundsPlacesBeyondTheMaximum)
{
    EXPECT_EQ(Decimal::fromScaled(1234, 2).toString(), "12.34");
    EXPECT_EQ(Decimal::fromScaled(15, 19).toString(), "0.000000000000000002");
    EXPECT_EQ(Decimal::fromScaled(-15, 19).toString(), "-0.000000000000000002");
    EXPECT_TRUE(Decimal::fromScaled(999, 80).isZero());
    EXPECT_EQ(Decimal::fromScaled(12, -3).toString(), "12000");
    EXPECT_THROW(Decimal::fromScaled(12, -40), std::overflow_error);
}

TEST(Decimal, TruncatesTowardZero)
{
    EXPECT_EQ(D("2.679").truncate(2).toString(), "2.67");
    EXPECT_EQ(D("-2.679").truncate(2).toString(), "-2.67");
    EXPECT_EQ(D("1299").truncate(-2).toString(), "1200");
    EXPECT_EQ(D("9.99").toLongLong(), 9);
    EXPECT_EQ(D("-9.99").toLongLong(), -9);
}

TEST(Decimal, ArithmeticIsExact)
{
    EXPECT_EQ(D("0.1") + D("0.2"), D("0.3"));
    EXPECT_EQ((D("0.3") - D("0.1")).toString(), "0.2");
    // Largest realistic amount times a six-decimal rate: exact, no overflow.
    EXPECT_EQ((D("99999999999999.99") * D("9.999999")).toString(), "999999899999999.90000001");
    EXPECT_EQ((D("100000000000000.00") * D("0.123456")).toString(), "12345600000000");
    EXPECT_EQ((D("-12.5") * D("0.4")).toString(), "-5");
    // Tax from a tax-inclusive amount: 1000 / 1.11 * 0.11.
    EXPECT_EQ((D("1000") / D("1.11") * D("0.11")).round(2).toString(), "99.1");
}

TEST(Decimal, ProductsBeyondEighteenPlacesRoundTheLastPlace)
{
    EXPECT_EQ((D("0.123456789012345679") * D("0.5")).toString(), "0.06172839450617284");
    EXPECT_EQ((D("-0.123456789012345679") * D("0.5")).toString(), "-0.06172839450617284");
}

TEST(Decimal, WideProductsKeepTheirIntegerDigits)
{
    // Both coefficients exceed 64 bits; the exact product needs more than 128.
    EXPECT_EQ((D("1234567890123456789012.34") * D("98765432109876543.21")).toString(),
              "121932631137021795224965145543362229233");
}

TEST(Decimal, DivisionRoundsTheEighteenthPlace)
{
    struct Case {
        const char* a;
        const char* b;
        const char* q;
    } cases[] = {
        {"10", "4", "2.5"},
        {"1", "3", "0.333333333333333333"},
        {"2", "3", "0.666666666666666667"},
        {"-2", "3", "-0.666666666666666667"},
        {"2", "-3", "-0.666666666666666667"},
        {"7.5", "2.5", "3"},
        {"0.000000000000000001", "2", "0.000000000000000001"},
        // Dividend beyond 128 bits once scaled, divisor beyond 64 bits.
        {"123456789012345678901234.5", "98765432109876543210.9876", "1249.999988609375000142"},
        // Quotient too large for eighteen places: fraction digits give way.
        {"1000000000000000000000", "3", "333333333333333333333.33333333333333333"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ((D(c.a) / D(c.b)).toString(), c.q);
    }
    EXPECT_THROW(D("1") / D("0.00"), std::domain_error);
}

TEST(Decimal, OverflowThrowsInsteadOfWrapping)
{
    const Decimal huge = Decimal::fromScaled(static_cast<__int128>(1) << 126, 0);
    EXPECT_THROW(huge * huge, std::overflow_error);
    EXPECT_THROW(huge + huge, std::overflow_error);
    EXPECT_THROW(huge - (-huge), std::overflow_error);
    EXPECT_THROW(huge / D("0.000001"), std::overflow_error);
    EXPECT_THROW(huge.toLongLong(), std::overflow_error);
    EXPECT_FALSE(huge.tryToLongLong());
    EXPECT_EQ(D("-9223372036854775808.9").tryToLongLong(), std::numeric_limits<long long>::min());
    EXPECT_FALSE(D("9223372036854775808").tryToLongLong());
}

TEST(Decimal, ComparesAcrossScales)
{
    EXPECT_EQ(D("12.50"), D("12.5"));
    EXPECT_LT(D("1"), D("1.000000000000000001"));
    EXPECT_LT(D("-0.1"), D("0"));
    EXPECT_GT(D("-0.1"), D("-0.11"));
    // Bringing the huge value to scale 18 overflows; the order must still hold.
    const Decimal huge = Decimal::fromScaled(static_cast<__int128>(1) << 126, 0);
    EXPECT_GT(huge, D("0.000000000000000001"));
    EXPECT_LT(-huge, D("-0.000000000000000001"));
    EXPECT_LT(D("0.000000000000000001"), huge);
}

TEST(Decimal, ParseAcceptsPlainNumbersOnly)
{
    struct Ok {
        const char* in;
        const char* out;
    } ok[] = {
        {"12.5", "12.5"},   {" 12.50 ", "12.5"}, {"+3", "3"},   {"-0.0", "0"},
        {".5", "0.5"},      {"5.", "5"},         {"007", "7"},  {"-1234567890123456789.5", "-1234567890123456789.5"},
        {"0.1234567890123456789", "0.123456789012345679"}, // beyond 18 places: rounded
    };
    for (const auto& c : ok) {
        SCOPED_TRACE(c.in);
        auto d = Decimal::parse(c.in);
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->toString(), c.out);
    }
    for (const char* bad : {"", " ", "abc", "1.2.3", "1e5", "--1", "+-1", "1,000", "12a", "-", ".", "1 2",
                            "9999999999999999999999999999999999999999"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::parse(bad).has_value());
        EXPECT_TRUE(Decimal::fromString(bad).isZero());
    }
}

TEST(Decimal, TextForms)
{
    EXPECT_EQ(D("12.50").toString(), "12.5");
    EXPECT_EQ(D("-3.000").toString(), "-3");
    EXPECT_EQ(D("-0.000").toString(), "0");
    EXPECT_EQ(D("0.05").toString(), "0.05");
    EXPECT_EQ(D("-0.001").toString(), "-0.001");
    EXPECT_EQ(Decimal(-42).toString(), "-42");

    EXPECT_EQ(D("2.5").toFixed(2), "2.50");
    EXPECT_EQ(D("1.005").toFixed(2), "1.01");
    EXPECT_EQ(D("-0.004").toFixed(2), "0.00");
    EXPECT_EQ(D("-0.05").toFixed(1), "-0.1");
    EXPECT_EQ(D("7").toFixed(0), "7");
    EXPECT_EQ(D("0.5").toFixed(3), "0.500");
}

TEST(Decimal, DisplayFormats)
{
    struct Case {
        const char* value;
        const char* fmt;
        const char* out;
    } cases[] = {
        {"1234567.891", "###,##0.00", "1,234,567.89"},
        {"0", "###,##0.00", "0.00"},
        {"-1234.5", "###,##0.00", "-1,234.50"},
        {"999.995", "###,##0.00", "1,000.00"},
        {"123", "###,##0.00", "123.00"},
        {"-0.004", "###,##0.00", "0.00"},
        {"1234567.891", "#####0.00", "1234567.89"},
        {"0.5", "#####0.00", "0.50"},
        {"2.675", "0.00", "2.68"},
        {"-1.005", "0.00", "-1.01"},
        {"2.5", "0", "3"},
        {"-2.5", "0", "-3"},
        {"0.4", "0", "0"},
        {"5", "00", "05"},
        {"123", "00", "123"},
        {"12.50", "[general]", "12.5"},
        {"12.50", "[General]", "12.5"},
        {"1234.56789", "#,##0.0000", "1,234.5679"},
        {"-1234.5", "###,##0.00;-###,##0.00", "-1,234.50"},
        {"1234.5", "###,##0.00;-###,##0.00", "1,234.50"},
        {"-5", "###,##0.00;(###,##0.00)", "(5.00)"},
        {"0.1234", "0.00%", "12.34%"},
        {"12.3", "", "12.3"},
        {"1234.5", "\"￥\"#,##0.00元.", "￥1,234.50元."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " in " + c.fmt);
        EXPECT_EQ(D(c.value).format(c.fmt), c.out);
    }
}

TEST(Decimal, FromDoubleOnlyWhereAsked)
{
    EXPECT_EQ(Decimal::fromDouble(0.1, 2).toString(), "0.1");
    EXPECT_EQ(Decimal::fromDouble(-1.25, 1).toString(), "-1.3");
    EXPECT_EQ(Decimal::fromDouble(2.675, 2).toString(), "2.68");
    EXPECT_THROW(Decimal::fromDouble(1.0 / 0.0), std::domain_error);
    EXPECT_THROW(Decimal::fromDouble(1e300), std::overflow_error);
    EXPECT_FALSE(Decimal::tryFromDouble(1.0 / 0.0));
    EXPECT_FALSE(Decimal::tryFromDouble(1e300));
    EXPECT_EQ(Decimal::tryFromDouble(2.675, 2), D("2.68"));
    EXPECT_DOUBLE_EQ(D("12.5").toDouble(), 12.5);
}
