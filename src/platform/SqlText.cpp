/*
 * Builds SQL literals: single quotes around the text, inner quotes doubled; dates become quoted
 * yyyy/MM/dd text.
 */
#include "platform/SqlText.h"

namespace qv {

QString quoted(const QString& text) {
    QString doubled = text;
    doubled.replace('\'', "''");
    return '\'' + doubled + '\'';
}

QString dateText(const QDate& date) { return date.toString("yyyy/MM/dd"); }

QString sqlDate(const QDate& date) { return quoted(dateText(date)); }

} // namespace qv
