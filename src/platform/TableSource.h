#pragma once

#include "platform/Value.h"

#include <QList>
#include <QString>

#include <vector>

namespace qv {

// One column of a table written to a file: its caption, the type of its values and the
// format a spreadsheet shows them in.
struct TableColumn {
    enum class Type { Text, Integer, Money, Number, Date, Timestamp };

    QString caption;
    Type type = Type::Text;
    // "#,##0.00" for money and integers, "yyyy/mm/dd" for dates, empty otherwise.
    QString format;
    // Characters a spreadsheet's column shows: enough for the caption and the type's values.
    int width = 10;

    static TableColumn of(const QString& caption, Type type);
};

// Rows to be written, read one after the other: a grid's rows, a report's rows. A value
// whose kind is text is written as text in any column (a footer's label, a lookup's name).
class TableSource {
  public:
    virtual ~TableSource() = default;
    // The title of the printed or saved table.
    virtual QString title() const = 0;
    virtual const QList<TableColumn>& columns() const = 0;
    // How many rows nextRow() gives, for the progress shown.
    virtual qint64 rowCount() const = 0;
    // The next row's values, one per column; false after the last row.
    virtual bool nextRow(std::vector<Value>& row) = 0;
    // The row under the others (the grid's sums), one value per column; empty when none.
    virtual std::vector<Value> footer() const { return {}; }
};

// The text a value shows in a column of that type: money grouped with two decimals, dates
// "yyyy/mm/dd", null as nothing.
QString shownText(const Value& value, TableColumn::Type type);

} // namespace qv
