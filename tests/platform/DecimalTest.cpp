/*
 * Checks the fixed-point Decimal type: parsing text with optional thousands commas, plain and
 * grouped printing, half-to-even rounding at several scales, arithmetic kept to four decimals, and
 * errors on division by zero and overflow.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

using qv::Decimal;

namespace {

// Dereferences the parse result without checking, so it is only for text the test knows is valid.
Decimal d(const char* text) { return *Decimal::parse(text); }

TEST(Decimal, ParsesAndPrintsExactly) {
    struct Case {
        const char* in;
        const char* plain;
        const char* shown;
    } cases[] = {
        {"0", "0.00", ".00"},
        {"0.05", "0.05", ".05"},
        {"1234567.891", "1234567.89", "1,234,567.89"},
        {"-1,234.5", "-1234.50", "-1,234.50"},
        {"1,500,000.50", "1500000.50", "1,500,000.50"},
        {"999,999", "999999.00", "999,999.00"},
        {"999999999999.99", "999999999999.99", "999,999,999,999.99"},
        {"100", "100.00", "100.00"},
        {"0.125", "0.12", ".12"}, // half to even when shown with two decimals
        {"0.135", "0.14", ".14"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(d(c.in).toString(2), c.plain);
        EXPECT_EQ(d(c.in).formatted(), c.shown);
    }
}

TEST(Decimal, RejectsWhatIsNotANumber) {
    // A comma only groups thousands: "1,5" and "1500,50" are not 15 and 150050.
    for (const char* bad : {"", "abc", "1.2.3", "12a", "-", ".", "1,5", ",5", "1500,50", "1,50,000",
                            "1234,567", ",", "1,", "1,000.5,0"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Decimal::parse(bad).has_value());
    }
}

TEST(Decimal, RoundsHalfToEvenWholeUnits) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"2.5", "2"}, {"3.5", "4"}, {"2.5001", "3"}, {"-2.5", "-2"}, {"-3.5", "-4"},
                 {"2.4999", "2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(d(c.in).roundedHalfEven(0), d(c.out));
    }
}

TEST(Decimal, LevyPerThousandRoundsToEvenUnit) {
    // 625 at 4 per thousand is 2.5 -> 2; 875 gives 3.5 -> 4.
    EXPECT_EQ(d("625").percentOf(d("4"), 1000).roundedHalfEven(0), d("2"));
    EXPECT_EQ(d("875").percentOf(d("4"), 1000).roundedHalfEven(0), d("4"));
    // With base 100 it is a plain percentage: 2.5 percent of 100000 is exactly 2500.
    EXPECT_EQ(d("100000").percentOf(d("2.5"), 100), d("2500"));
}

TEST(Decimal, ArithmeticKeepsFourDecimals) {
    EXPECT_EQ(d("0.1") + d("0.2"), d("0.3"));
    // Results keep four decimals, so 10/3 is 3.3333 and 2/3 rounds up to 0.6667.
    EXPECT_EQ(d("10") / d("3"), d("3.3333"));
    EXPECT_EQ(d("2") / d("3"), d("0.6667"));
    EXPECT_EQ(d("1.25") * d("1.25"), d("1.5625"));
    EXPECT_EQ(d("0.00005").units(), 0);   // half to even: 0.5 unit -> 0
    EXPECT_EQ(d("0.00015").units(), 2);   // 1.5 units -> 2
    EXPECT_THROW(d("1") / d("0"), std::domain_error);
}

TEST(Decimal, ScaledConversionsAreExact) {
    EXPECT_EQ(Decimal::fromScaled(1234, 2), d("12.34"));
    EXPECT_EQ(d("12.345").toScaled(2), 1234);  // half to even
    EXPECT_EQ(d("12.355").toScaled(2), 1236);
    // The six scaled decimals of 1.234567 round to four, 1.2346.
    EXPECT_EQ(Decimal::fromScaled(1234567, 6), d("1.2346"));
    EXPECT_EQ(d("1234").roundedToPowerOfTen(2), d("1200"));
    // Rounding to hundreds is half to even as well: 1250 goes down to 1200, 1350 up to 1400.
    EXPECT_EQ(d("1250").roundedToPowerOfTen(2), d("1200"));
    EXPECT_EQ(d("1350").roundedToPowerOfTen(2), d("1400"));
}

TEST(Decimal, OverflowIsAnErrorNotAWrap) {
    // fromUnits takes a raw count of units, so adding 1 to a value five units below the int64
    // maximum must throw.
    const Decimal big = Decimal::fromUnits(INT64_MAX - 5);
    EXPECT_THROW(big + d("1"), std::overflow_error);
    // Twenty integer digits cannot be held, so parse returns no value rather than a wrapped one.
    EXPECT_FALSE(Decimal::parse("99999999999999999999").has_value());
}

} // namespace
