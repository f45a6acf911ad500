#pragma once

#include "platform/Decimal.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <variant>

namespace qv {

// One typed database value: null, integer, exact decimal, text, date, time, timestamp or
// binary data. Money is always a Decimal.
class Value {
public:
    enum class Kind { Null, Integer, Decimal, Text, Date, Time, Timestamp, Bytes };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(int v) : v_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : v_(v) {}
    Value(qv::Decimal v) : v_(v) {}
    Value(const QString& v) : v_(v) {}
    Value(const char* v) : v_(QString::fromUtf8(v)) {}
    Value(const QDate& v) : v_(v) {}
    Value(const QTime& v) : v_(v) {}
    Value(const QDateTime& v) : v_(v) {}
    Value(const QByteArray& v) : v_(v) {}

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Conversions used by windows; they never go through floating point.
    // Text of a value: integers in decimal, decimals with their four places trimmed to two,
    // dates "yyyy/mm/dd", times "hh:mm:ss", timestamps "yyyy/mm/dd hh:mm:ss"; null is "".
    QString toString() const;
    // Integer of a value; text must hold an integer ("12"), otherwise the conversion fails
    // with an error naming the text. Null is 0.
    int64_t toInt() const;
    // Decimal of a value; integers convert exactly, text is parsed; null is 0.
    qv::Decimal toDecimal() const;
    QDate toDate() const;
    QTime toTime() const;
    QDateTime toDateTime() const;
    QByteArray toBytes() const;

    bool operator==(const Value& o) const { return v_ == o.v_; }
    bool operator!=(const Value& o) const { return !(*this == o); }

    const auto& variant() const { return v_; }

private:
    std::variant<std::monostate, int64_t, qv::Decimal, QString, QDate, QTime, QDateTime, QByteArray>
        v_;
};

} // namespace qv
