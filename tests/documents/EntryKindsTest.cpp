/*
 * Checks wholeShare, which multiplies an amount by a rate, divides by ten to the given power and
 * rounds the exact result once, half to even. Also checks the entryKind table for kind codes 71 to
 * 77: its column names and how they pair.
 */
#include "documents/EntryKinds.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

TEST(WholeShare, RoundsOnceToTheEvenUnit) {
    const struct {
        const char* amount;
        const char* rate;
        int power;
        const char* expected;
    } cases[] = {
        {"625", "4", 3, "2"},    // 2.5 goes to the even unit
        {"875", "4", 3, "4"},    // 3.5 likewise
        {"625.01", "4", 3, "3"}, // 2.50004: above the half, although four decimals read 2.5000
        {"1250", "4", 3, "5"},   {"1000", "19", 2, "190"}, {"50", "5", 2, "2"}, // 2.5
        {"70", "5", 2, "4"},                                                    // 3.5
        {"-625", "4", 3, "-2"},  {"", "4", 3, "0"}, // an empty operand counts as zero
        {"1000", "", 3, "0"},
    };
    for (const auto& c : cases) {
        const Value amount = *c.amount ? Value(*Decimal::parse(c.amount)) : Value();
        const Value rate = *c.rate ? Value(*Decimal::parse(c.rate)) : Value();
        // Each result prints as a whole number. For example, 70 × 5 / 10^2 = 3.5 lies between 3
        // and 4 and goes to the even 4, while -625 × 4 / 10^3 = -2.5 goes to -2.
        EXPECT_EQ(wholeShare(amount, rate, c.power).toString(0), c.expected)
            << c.amount << " x " << c.rate;
    }
}

TEST(EntryKinds, EveryComputedColumnBelongsToItsKindsTable) {
    for (int tido : {71, 72, 73, 74, 75, 76, 77}) {
        const EntryKind& kind = entryKind(tido);
        // An id column such as CHEQ_ID gives the stem CHEQ_, and every named column of that kind
        // must start with it.
        const QString stem = kind.document().idColumn.left(5).toUpper();
        for (const QString& column :
             {kind.amount, kind.levyRate, kind.levy, kind.levyAddend, kind.taxRate, kind.tax,
              kind.taxBase, kind.beneficiary, kind.disbursement, kind.disbursementId,
              kind.notePrefix, kind.noteNumber})
            if (!column.isEmpty()) {
                EXPECT_TRUE(column.startsWith(stem)) << column.toStdString();
            }
        // A tax always has its rate and base, a levy its rate.
        EXPECT_EQ(kind.tax.isEmpty(), kind.taxRate.isEmpty());
        EXPECT_EQ(kind.tax.isEmpty(), kind.taxBase.isEmpty());
        EXPECT_EQ(kind.levy.isEmpty(), kind.levyRate.isEmpty());
        EXPECT_EQ(kind.notePrefix.isEmpty(), kind.noteNumber.isEmpty());
    }
    EXPECT_FALSE(entryKind(76).keepsAccount);
    EXPECT_TRUE(entryKind(72).keepsAccount);
    EXPECT_TRUE(entryKind(77).keepsAccount);
    EXPECT_EQ(entryKind(71).lines, "consigna_detalle");
    // A code beyond the table throws out_of_range rather than giving back a default kind.
    EXPECT_THROW(entryKind(78), std::out_of_range);
}

} // namespace
