#pragma once

#include <QDate>
#include <QString>

namespace qv {

// Text as an SQL string literal: single quotes around it, inner quotes doubled.
QString quoted(const QString& text);
// A date as the SQL literal 'yyyy/mm/dd'.
QString sqlDate(const QDate& date);
// A date as the program shows it: yyyy/mm/dd.
QString dateText(const QDate& date);

} // namespace qv
