#include "runtime/value.h"

#include <gtest/gtest.h>

using rt::ColType;
using rt::Date;
using rt::DateTime;
using rt::Decimal;
using rt::Time;
using rt::Value;

namespace {
Decimal D(const char* s) { return *Decimal::parse(s); }
} // namespace

TEST(Value, NullConvertsToTheRunTimeDefaults)
{
    const Value v;
    EXPECT_TRUE(v.isNull());
    EXPECT_EQ(v.toString(), "");
    EXPECT_TRUE(v.toDecimal().isZero());
    EXPECT_EQ(v.toLong(), 0);
    EXPECT_EQ(v.toDate(), Date(1900, 1, 1));
    EXPECT_TRUE(v.toBlob().empty());
    EXPECT_EQ(Value::null(), Value());
}

TEST(Value, ToStringOfEachKind)
{
    struct Case {
        Value v;
        const char* text;
    } cases[] = {
        {Value(D("12.50")), "12.5"},
        {Value(-3), "-3"},
        {Value(0.1), "0.1"},
        {Value(Date(2024, 3, 5)), "2024-03-05"},
        {Value(DateTime(Date(2024, 3, 5), Time(7, 8, 9))), "2024-03-05 07:08:09"},
        {Value(Time(7, 8, 9)), "07:08:09"},
        {Value("中文"), "中文"},
        {Value(rt::Blob{'a', 'b'}), "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.v.toString(), c.text);
    }
}

TEST(Value, NumericConversions)
{
    EXPECT_EQ(Value("abc").toDecimal(), Decimal(0));
    EXPECT_EQ(Value(" 12.50 ").toDecimal(), D("12.5"));
    EXPECT_EQ(Value(7).toDecimal(), Decimal(7));
    // A double becomes the decimal it prints as, not its binary expansion.
    EXPECT_EQ(Value(0.1).toDecimal(), D("0.1"));
    EXPECT_EQ(Value(2.675).toDecimal().round(2), D("2.68"));

    EXPECT_EQ(Value("").toLong(), 0);
    EXPECT_EQ(Value("12.7").toLong(), 12);
    EXPECT_EQ(Value("-12.7").toLong(), -12);
    EXPECT_EQ(Value(D("9.99")).toLong(), 9);
    EXPECT_EQ(Value(-9.99).toLong(), -9);
    EXPECT_DOUBLE_EQ(Value("1.5").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(Value(D("1.25")).toDouble(), 1.25);
    EXPECT_TRUE(Value(D("1")).isNumeric());
    EXPECT_FALSE(Value("1").isNumeric());
}

TEST(Value, DateConversions)
{
    EXPECT_EQ(Value("2024-03-05").toDate(), Date(2024, 3, 5));
    EXPECT_EQ(Value("2024-02-30").toDate(), Date(1900, 1, 1));
    EXPECT_EQ(Value("2024-03-05 07:08:09").toDateTime(), DateTime(Date(2024, 3, 5), Time(7, 8, 9)));
    EXPECT_EQ(Value("2024-03-05 07:08:09").toTime(), Time(7, 8, 9));
    EXPECT_EQ(Value(Date(2024, 3, 5)).toDateTime(), DateTime(Date(2024, 3, 5), Time()));
    EXPECT_EQ(Value(DateTime(Date(2024, 3, 5), Time(7, 8, 9))).toDate(), Date(2024, 3, 5));
}

TEST(Value, ConvertToColumnTypes)
{
    struct Case {
        Value in;
        ColType type;
        std::optional<Value> out;
    } cases[] = {
        {Value("12.50"), ColType::Decimal, Value(D("12.5"))},
        {Value("abc"), ColType::Decimal, std::nullopt},
        {Value(""), ColType::Decimal, Value()},
        {Value("  "), ColType::Long, Value()},
        {Value("12"), ColType::Long, Value(12)},
        {Value("12.5"), ColType::Long, std::nullopt},
        {Value("1.5"), ColType::Number, Value(1.5)},
        {Value("1.5x"), ColType::Number, std::nullopt},
        {Value("20240305"), ColType::Date, Value(Date(2024, 3, 5))},
        {Value("2024-02-30"), ColType::Date, std::nullopt},
        {Value("2024-03-05  07:08:09"), ColType::DateTime, Value(DateTime(Date(2024, 3, 5), Time(7, 8, 9)))},
        {Value("07:08"), ColType::Time, Value(Time(7, 8, 0))},
        {Value(D("3.7")), ColType::Long, Value(3)},
        {Value(7), ColType::Decimal, Value(Decimal(7))},
        {Value(D("2.5")), ColType::Number, Value(2.5)},
        {Value(0.1), ColType::Decimal, Value(D("0.1"))},
        {Value(1e300), ColType::Decimal, std::nullopt},
        {Value(Date(2024, 3, 5)), ColType::DateTime, Value(DateTime(Date(2024, 3, 5), Time()))},
        {Value(Date(2024, 3, 5)), ColType::Long, std::nullopt},
        {Value(5), ColType::String, Value("5")},
        {Value(D("12.50")), ColType::String, Value("12.5")},
        {Value(), ColType::Decimal, Value()},
        {Value(), ColType::String, Value()},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(c.in.convertTo(c.type), c.out);
    }
}

TEST(Value, EqualityComparesKindAndValue)
{
    EXPECT_EQ(Value(D("12.5")), Value(D("12.50")));
    EXPECT_NE(Value(12), Value(Decimal(12)));
    EXPECT_NE(Value("12"), Value(12));
    EXPECT_NE(Value(), Value(""));
    EXPECT_EQ(Value(Date(2024, 1, 1)), Value(Date(2024, 1, 1)));
}
