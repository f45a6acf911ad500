#pragma once

#include <QString>

#include <compare>
#include <cstdint>
#include <optional>

class QLocale;

namespace qv {

// An exact amount with four fixed decimals held in an int64_t (units of 0.0001).
// Money columns are DECIMAL(15,2); they convert to and from this type exactly.
class Decimal {
public:
    static constexpr int kScale = 4;
    static constexpr int64_t kOne = 10000;

    constexpr Decimal() = default;
    static constexpr Decimal fromUnits(int64_t units) { return Decimal(units); }
    static constexpr Decimal fromInt(int64_t whole) { return Decimal(whole * kOne); }
    // A value stored with `scale` decimals (0..18): 1234 with scale 2 is 12.34; beyond four
    // decimals it is rounded half to even.
    static Decimal fromScaled(int64_t value, int scale);
    // Parses "-1234.5", "1,234.50", " 12 "; the integral part may group its digits in
    // thousands with "," ("1,500,000"), and any other comma is refused ("1,5", ",5",
    // "1500,50"). More than four decimals are rounded half to even.
    static std::optional<Decimal> parse(const QString& text);

    constexpr int64_t units() const { return units_; }
    // The value with `scale` decimals (0..4), rounded half to even when digits are dropped.
    int64_t toScaled(int scale) const;
    int64_t wholePart() const { return units_ / kOne; }
    bool isZero() const { return units_ == 0; }
    bool isNegative() const { return units_ < 0; }

    // Rounds to `decimals` decimals (0..4), halves to the even neighbour.
    Decimal roundedHalfEven(int decimals) const;
    // Rounds to a multiple of 10^power (power >= 0), halves to the even multiple.
    Decimal roundedToPowerOfTen(int power) const;

    Decimal operator-() const { return Decimal(-units_); }
    Decimal operator+(Decimal o) const;
    Decimal operator-(Decimal o) const;
    Decimal& operator+=(Decimal o) { return *this = *this + o; }
    Decimal& operator-=(Decimal o) { return *this = *this - o; }
    // Products and quotients keep four decimals, rounded half to even.
    Decimal operator*(Decimal o) const;
    Decimal operator/(Decimal o) const;
    // Amount × rate / divisor (rate per hundred or per thousand), computed exactly and
    // rounded once to `decimals` decimals (0..4), half to even.
    Decimal percentOf(Decimal rate, int64_t divisor, int decimals = kScale) const;

    constexpr auto operator<=>(const Decimal&) const = default;

    // Plain text with `decimals` decimals and a "." point: "-1234.50".
    QString toString(int decimals = 2) const;
    // Shown as "#,###.00": thousands separated by ",", two decimals, zero shown as ".00".
    QString formatted() const;
    // Shown as "#,##0.####" with `decimals` places: thousands separated by ",", at least one
    // whole digit, rounded half to even and without trailing zeros ("1,234.5", "2", "0.125").
    QString formattedUpTo(int decimals) const;
    // In the currency format of `locale`, two decimals: its symbol, sign, group separator
    // and decimal point around this value's own digits.
    QString currencyText(const QLocale& locale) const;

  private:
    constexpr explicit Decimal(int64_t units) : units_(units) {}
    int64_t units_ = 0;
};

} // namespace qv
