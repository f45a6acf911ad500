#pragma once

#include "platform/TableSource.h"

#include <QString>

#include <functional>
#include <stdexcept>

class QIODevice;

namespace qv {

// The files a table is saved as.
enum class TableFormat { Text, Csv, Html, Rtf, Xls, Xlsx };

// Told the rows written so far, every few hundred rows and at the end; false stops the
// writing.
using TableProgress = std::function<bool(qint64 written)>;

// A device that refused the bytes written to it.
class TableWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Writes the table to `out` as the format lays it out: the captions first, then the rows,
// then the footer (never in CSV, where it would read as data); without `framed`, the rows
// alone (spreadsheets are always framed). Returns false when `progress` stopped it; throws
// TableWriteError when `out` refuses the bytes.
//   Text: shown texts separated by tabs, lines ended by CR LF; a tab or line break inside
//         a value becomes a space.
//   CSV:  RFC 4180 in UTF-8 with a byte-order mark; money plain ("-1234.50"), dates
//         "yyyy/mm/dd"; a text starting with "=", "+", "-" or "@" gets a leading "'".
//   HTML: one table in UTF-8, titled with the table's title.
//   RTF:  one table; every character beyond ASCII as \uN?.
//   XLS:  a BIFF8 workbook, a new sheet every 65,536 rows with the captions repeated.
//   XLSX: an Office Open XML workbook written row after row.
// In the spreadsheets, money and integers are number cells in the money format, dates
// date cells, texts string cells.
bool writeTable(TableFormat format, TableSource& source, QIODevice& out,
                const TableProgress& progress = {}, bool framed = true);

// The BIFF8 workbook alone (XlsWriter.cpp).
bool writeXls(TableSource& source, QIODevice& out, const TableProgress& progress);

// A text for an RTF body: "\", "{" and "}" escaped, every character beyond ASCII as \uN?
// (one per UTF-16 unit), line breaks as \line.
QString rtfText(const QString& text);

// The double a spreadsheet stores for an exact amount, read from its exact text: at most
// 15 significant digits come back as the same cents.
double spreadsheetNumber(const Value& value);
// Days since 1899/12/30, the spreadsheets' date serial.
double spreadsheetDate(const QDate& date);

// ---- shared by the writers

// Which row a writer is given.
enum class TableRow { Caption, Data, Footer };

// Gives `write` the captions (when asked), every row and then the footer (when
// `withFooter` and the source has one), telling `progress` the data rows written every few
// hundred rows and at the end. False when `progress` stopped it.
bool walkRows(TableSource& source, bool captions, bool withFooter, const TableProgress& progress,
              const std::function<void(TableRow kind, const std::vector<Value>& row)>& write);

// The rows of a spreadsheet: sheets of `capacity` rows, each starting with the captions.
// `sheet` is called before each sheet's first row (numbered from 0), `write` with the row
// number inside its sheet.
bool walkSheets(
    TableSource& source, int capacity, const TableProgress& progress,
    const std::function<void(int sheet)>& sheet,
    const std::function<void(int row, TableRow kind, const std::vector<Value>& values)>& write);

// How a value is stored in a spreadsheet column of that type: texts (and timestamps) as
// strings, whatever the column; money and integers as numbers in the money format; other
// numbers plain; dates as date serials.
enum class SheetCell { Empty, Number, Money, Date, String };
SheetCell sheetCell(const Value& value, TableColumn::Type type);

} // namespace qv
