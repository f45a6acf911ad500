/*
 * Fixed-point decimal arithmetic held in one int64 count of small units, kOne of them to a whole,
 * with kScale decimal places. Each operation widens to __int128, rounds half to even through
 * divideHalfEven, and narrows through checked, which throws std::overflow_error instead of
 * wrapping; scales outside the supported range throw std::invalid_argument. Parsing accepts an
 * optional sign, thousands groups and any number of decimals, and the text forms build on toString
 * and share groupedDigits for separators.
 */
#include "platform/Decimal.h"

#include <QLocale>

#include <stdexcept>

namespace qv {

namespace {

// Indexed by kScale minus a scale from 0 to kScale.
constexpr int64_t kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// Divides exactly-held value by divisor, rounding half to even.
__int128 divideHalfEven(__int128 value, __int128 divisor) {
    // The divisor is made positive so the remainder carries value's sign and the rounding below
    // only needs that sign.
    if (divisor < 0) {
        value = -value;
        divisor = -divisor;
    }
    __int128 q = value / divisor;
    __int128 r = value % divisor;
    if (r == 0) return q;
    __int128 twice = (r < 0 ? -r : r) * 2;
    // Ties go to the even quotient: 25/10 stays 2, 35/10 becomes 4, -25/10 stays -2; more than
    // half moves away from zero.
    bool away = twice > divisor || (twice == divisor && (q % 2 != 0));
    if (away) q += (value < 0) ? -1 : 1;
    return q;
}

int64_t checked(__int128 v) {
    if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("Valor numérico fuera de rango");
    return static_cast<int64_t>(v);
}

void checkScale(int scale) {
    if (scale < 0 || scale > Decimal::kScale) throw std::invalid_argument("escala no soportada");
}

} // namespace

Decimal Decimal::fromScaled(int64_t value, int scale) {
    if (scale < 0 || scale > 18) throw std::invalid_argument("escala no soportada");
    // Scales up to kScale multiply exactly; finer ones up to 18 divide with rounding, so 125 one
    // place finer than kScale becomes 12 units.
    if (scale <= kScale) return Decimal(checked(static_cast<__int128>(value) * kPow10[kScale - scale]));
    __int128 divisor = 1;
    for (int k = kScale; k < scale; ++k) divisor *= 10;
    return Decimal(checked(divideHalfEven(value, divisor)));
}

std::optional<Decimal> Decimal::parse(const QString& input) {
    const QString text = input.trimmed();
    if (text.isEmpty()) return std::nullopt;
    int i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    __int128 whole = 0;
    int digits = 0;
    // Digits since the last thousands separator; -1 before the first separator.
    int group = -1;
    int leading = 0;
    for (; i < text.size() && text[i] != '.'; ++i) {
        if (text[i] == ',') {
            // "1,500,000" groups: one to three digits first, then exactly three each.
            if ((group < 0 && (leading == 0 || leading > 3)) || (group >= 0 && group != 3))
                return std::nullopt;
            group = 0;
            continue;
        }
        if (!text[i].isDigit()) return std::nullopt;
        whole = whole * 10 + text[i].digitValue();
        ++digits;
        if (group < 0)
            ++leading;
        else
            ++group;
        // Checked after every digit so that whole * kOne below fits; longer whole parts return
        // nullopt rather than throw.
        if (whole > INT64_MAX / kOne) return std::nullopt;
    }
    // The last group must be complete too: "12,34" is refused, while "1234,567" already failed at
    // its comma for four leading digits.
    if (group >= 0 && group != 3) return std::nullopt;
    __int128 frac = 0;
    int fracDigits = 0;
    if (i < text.size()) {
        for (++i; i < text.size(); ++i) {
            if (!text[i].isDigit()) return std::nullopt;
            // Only the first 18 decimals are kept; later ones are dropped without rounding, though
            // they still count as digits.
            if (fracDigits < 18) {
                frac = frac * 10 + text[i].digitValue();
                ++fracDigits;
            }
            ++digits;
        }
    }
    // Text with no digits ("-", ".", "+.") is refused, while "5." and ".5" are accepted.
    if (digits == 0) return std::nullopt;
    __int128 units = whole * kOne;
    if (fracDigits <= kScale) {
        units += frac * kPow10[kScale - fracDigits];
    } else {
        __int128 div = 1;
        for (int k = kScale; k < fracDigits; ++k) div *= 10;
        units += divideHalfEven(frac, div);
    }
    if (negative) units = -units;
    // An out-of-range total returns nullopt, unlike the arithmetic, which throws.
    if (units > INT64_MAX || units < INT64_MIN) return std::nullopt;
    return Decimal(static_cast<int64_t>(units));
}

int64_t Decimal::toScaled(int scale) const {
    checkScale(scale);
    return static_cast<int64_t>(divideHalfEven(units_, kPow10[kScale - scale]));
}

Decimal Decimal::roundedHalfEven(int decimals) const {
    checkScale(decimals);
    // Divides down to the wanted places and multiplies back: to 0 decimals, 2.5 becomes 2 and 3.5
    // becomes 4.
    return Decimal(checked(divideHalfEven(units_, kPow10[kScale - decimals]) *
                           kPow10[kScale - decimals]));
}

Decimal Decimal::roundedToPowerOfTen(int power) const {
    if (power < 0 || power > 14) throw std::invalid_argument("potencia no soportada");
    // The step is kOne times 10^power, so power 3 rounds to the nearest thousand, ties to an even
    // count of thousands.
    __int128 step = kOne;
    for (int k = 0; k < power; ++k) step *= 10;
    return Decimal(checked(divideHalfEven(units_, step) * step));
}

Decimal Decimal::operator+(Decimal o) const {
    return Decimal(checked(static_cast<__int128>(units_) + o.units_));
}

Decimal Decimal::operator-(Decimal o) const {
    return Decimal(checked(static_cast<__int128>(units_) - o.units_));
}

Decimal Decimal::operator*(Decimal o) const {
    // The product of two unit counts carries the scale twice, so one division by kOne brings it
    // back.
    return Decimal(checked(divideHalfEven(static_cast<__int128>(units_) * o.units_, kOne)));
}

Decimal Decimal::operator/(Decimal o) const {
    if (o.units_ == 0) throw std::domain_error("División por cero");
    // The dividend is scaled up by kOne first so the quotient keeps its decimal places.
    return Decimal(checked(divideHalfEven(static_cast<__int128>(units_) * kOne, o.units_)));
}

Decimal Decimal::percentOf(Decimal rate, int64_t divisor, int decimals) const {
    if (divisor == 0) throw std::domain_error("División por cero");
    checkScale(decimals);
    const int64_t step = kPow10[kScale - decimals];
    // Computes this times rate divided by divisor in a single rounded division to `decimals`
    // places, then scales back: 200 times 15 with divisor 100 and 2 decimals gives 30.00.
    return Decimal(checked(divideHalfEven(static_cast<__int128>(units_) * rate.units_,
                                          static_cast<__int128>(kOne) * divisor * step) *
                           step));
}

QString Decimal::toString(int decimals) const {
    const int64_t scaled = toScaled(decimals);
    const bool negative = scaled < 0;
    // Negated as unsigned so that INT64_MIN also has a magnitude.
    const unsigned long long mag =
        negative ? 0ULL - static_cast<unsigned long long>(scaled) : static_cast<unsigned long long>(scaled);
    QString digits = QString::number(mag);
    if (decimals == 0) return negative ? "-" + digits : digits;
    while (digits.size() <= decimals) digits.prepend('0');
    QString out = digits.left(digits.size() - decimals) + "." + digits.right(decimals);
    return negative ? "-" + out : out;
}

namespace {

// The whole part of a plain text ("-1234.50") grouped by thousands with `separator`, and
// its decimals, if it has any, after `point`; the sign is left to the caller.
QString groupedDigits(const QString& plain, const QString& separator, const QString& point,
                      bool zeroWhole) {
    const QString body = plain.startsWith('-') ? plain.mid(1) : plain;
    const int dot = body.indexOf('.');
    QString whole = dot < 0 ? body : body.left(dot);
    // With zeroWhole false a zero whole part is dropped, so formatted() prints 0.5 as ".50", as
    // the "#,###.00" pattern does.
    if (whole == "0" && !zeroWhole) whole.clear();
    QString grouped;
    for (int i = 0; i < whole.size(); ++i) {
        // A separator goes before each digit that starts a group of three counted from the right:
        // "1234567" becomes "1,234,567".
        if (i > 0 && (whole.size() - i) % 3 == 0) grouped += separator;
        grouped += whole[i];
    }
    return dot < 0 ? grouped : grouped + point + body.mid(dot + 1);
}

} // namespace

QString Decimal::formatted() const {
    const QString plain = toString(2);
    return (plain.startsWith('-') ? "-" : "") + groupedDigits(plain, ",", ".", false);
}

QString Decimal::formattedUpTo(int decimals) const {
    QString plain = roundedHalfEven(decimals).toString(decimals);
    if (plain.contains('.')) {
        while (plain.endsWith('0')) plain.chop(1);
        if (plain.endsWith('.')) plain.chop(1);
    }
    return (plain.startsWith('-') ? "-" : "") + groupedDigits(plain, ",", ".", true);
}

QString Decimal::currencyText(const QLocale& locale) const {
    const QString plain = toString(2);
    const QString digits =
        groupedDigits(plain, locale.groupSeparator(), locale.decimalPoint(), true);
    // The locale's pattern, read from a whole number: where the symbol and the sign go.
    const QString pattern = locale.toCurrencyString(qlonglong(plain.startsWith('-') ? -7 : 7));
    const QString seven = locale.toString(7);
    // The locale's text for the number inside the pattern is replaced by the grouped amount, so
    // symbol and sign stay where the locale puts them.
    return QString(pattern).replace(pattern.indexOf(seven), seven.size(), digits);
}

} // namespace qv
