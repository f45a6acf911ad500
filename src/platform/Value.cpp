/*
 * Converts a Value's variant to the type asked for, switching on kind(). Null gives the target
 * type's empty or zero value. A kind that cannot become the target, or text that does not parse,
 * throws std::invalid_argument naming the text and the target. No conversion goes through floating
 * point: decimals stay Decimal, and text is parsed straight into the target type.
 */
#include "platform/Value.h"

#include <stdexcept>

namespace qv {

namespace {

// The message reads "'<text>' is not a valid <target>". Being noreturn lets a case end with this
// call instead of a return.
[[noreturn]] void conversionFailure(const QString& text, const char* target) {
    throw std::invalid_argument(
        QString("'%1' is not a valid %2").arg(text, QString::fromLatin1(target)).toStdString());
}

} // namespace

QString Value::toString() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(std::get<int64_t>(v_));
    case Kind::Decimal: return std::get<Decimal>(v_).toString(2);
    case Kind::Text: return std::get<QString>(v_);
    case Kind::Date: return std::get<QDate>(v_).toString("yyyy/MM/dd");
    case Kind::Time: return std::get<QTime>(v_).toString("hh:mm:ss");
    case Kind::Timestamp: return std::get<QDateTime>(v_).toString("yyyy/MM/dd hh:mm:ss");
    case Kind::Bytes: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

int64_t Value::toInt() const {
    switch (kind()) {
    case Kind::Null: return 0;
    case Kind::Integer: return std::get<int64_t>(v_);
    case Kind::Decimal: {
        const Decimal d = std::get<Decimal>(v_);
        // Any units left over a whole kOne fail instead of truncating: 12.00 gives 12, and 12.50
        // fails with its text at four places.
        if (d.units() % Decimal::kOne != 0) conversionFailure(d.toString(4), "integer value");
        return d.wholePart();
    }
    case Kind::Text: {
        bool ok = false;
        // The text is trimmed before parsing, so " 12 " gives 12; the error still shows the text
        // untrimmed.
        const QString t = std::get<QString>(v_).trimmed();
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) conversionFailure(std::get<QString>(v_), "integer value");
        return n;
    }
    // Dates, times, timestamps and bytes fail, named by their toString text.
    default: conversionFailure(toString(), "integer value");
    }
}

Decimal Value::toDecimal() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Integer: return Decimal::fromInt(std::get<int64_t>(v_));
    case Kind::Decimal: return std::get<Decimal>(v_);
    case Kind::Text: {
        const auto d = Decimal::parse(std::get<QString>(v_));
        if (!d) conversionFailure(std::get<QString>(v_), "floating point value");
        return *d;
    }
    default: conversionFailure(toString(), "floating point value");
    }
}

QDate Value::toDate() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Date: return std::get<QDate>(v_);
    case Kind::Timestamp: return std::get<QDateTime>(v_).date();
    case Kind::Text: {
        // Only the yyyy/MM/dd layout parses; a date written with dashes fails.
        const QDate d = QDate::fromString(std::get<QString>(v_).trimmed(), "yyyy/MM/dd");
        if (!d.isValid()) conversionFailure(std::get<QString>(v_), "date");
        return d;
    }
    default: conversionFailure(toString(), "date");
    }
}

QTime Value::toTime() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Time: return std::get<QTime>(v_);
    case Kind::Timestamp: return std::get<QDateTime>(v_).time();
    default: conversionFailure(toString(), "time");
    }
}

QDateTime Value::toDateTime() const {
    switch (kind()) {
    case Kind::Null: return {};
    case Kind::Timestamp: return std::get<QDateTime>(v_);
    // A date becomes a timestamp at midnight; a time alone cannot become one.
    case Kind::Date: return QDateTime(std::get<QDate>(v_), QTime(0, 0));
    default: conversionFailure(toString(), "timestamp");
    }
}

QByteArray Value::toBytes() const {
    // Bytes come back as stored; any other kind gives its toString text in UTF-8, so null gives
    // empty bytes.
    if (kind() == Kind::Bytes) return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

} // namespace qv
