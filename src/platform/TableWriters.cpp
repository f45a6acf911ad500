/*
 * Writes a TableSource's rows to a device in six formats. Each writer pulls rows through walkRows,
 * or walkSheets for the spreadsheets, and turns each row into cells. The text formats buffer
 * through Sink, which writes in 64 KiB pieces and throws TableWriteError on a short write. XLSX is
 * built by libxlsxwriter in a temporary directory and then copied out. The shared helpers at the
 * end decide each value's shown text, spreadsheet number, date serial and cell kind, so writeXls
 * and writeXlsx store values alike, and a false from progress makes every writer return false.
 */
#include "platform/TableWriters.h"

#include "platform/DataWidgets.h"

#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <charconv>

namespace qv {

namespace {

// Data rows between progress calls: 600 rows give calls with 256 and 512, then the final call with
// 600.
constexpr int kProgressEvery = 256;
// 65536 bytes: Sink writes once its buffer reaches this, and copyFile reads the finished XLSX file
// in pieces of this size.
constexpr qsizetype kFlushAt = 1 << 16;
// The XLSX row limit per sheet; walkSheets starts a new sheet once a sheet holds this many rows,
// its caption row included.
constexpr int kXlsxRows = 1048576;
// Shared by TableColumn::of and the XLSX cell formats, so a column's format text and the
// workbook's formats agree.
const char* const kMoneyFormat = "#,##0.00";
const char* const kDateFormat = "yyyy/mm/dd";

// Bytes gathered and handed to the device in large pieces.
class Sink {
  public:
    explicit Sink(QIODevice& out) : out_(out) {}
    // The whole buffer is written once it reaches kFlushAt, so a single large put can go out in
    // one write larger than 64 KiB.
    void put(const QByteArray& bytes) {
        buffer_ += bytes;
        if (buffer_.size() >= kFlushAt) flush();
    }
    void put(const QString& text) { put(text.toUtf8()); }
    // An empty buffer writes nothing, and a short write throws with the buffer kept. Sink has no
    // destructor that writes the rest, so each writer calls flush after its last put.
    void flush() {
        if (buffer_.isEmpty()) return;
        if (out_.write(buffer_) != buffer_.size())
            throw TableWriteError(out_.errorString().toStdString());
        buffer_.clear();
    }

  private:
    QIODevice& out_;
    QByteArray buffer_;
};

// Integer, Money and Number columns count as numbers, for right alignment and the RTF column
// width; Date and Timestamp columns do not.
bool isNumber(TableColumn::Type type) {
    return type == TableColumn::Type::Integer || type == TableColumn::Type::Money ||
           type == TableColumn::Type::Number;
}

// ---- text

QString plainCell(const Value& value, TableColumn::Type type) {
    // A tab or line break would split the cell or the line, so each becomes a space: "a<TAB>b" is
    // written "a b".
    QString text = shownText(value, type);
    for (QChar& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

bool writeText(TableSource& source, QIODevice& out, const TableProgress& progress, bool framed) {
    Sink sink(out);
    const QList<TableColumn>& columns = source.columns();
    // framed asks for both the captions and the footer; without it only the data rows are written.
    const bool done =
        walkRows(source, framed, framed, progress, [&](TableRow, const std::vector<Value>& row) {
            QStringList cells;
            for (qsizetype c = 0; c < columns.size(); ++c)
                cells << plainCell(row[c], columns[c].type);
            sink.put(cells.join('\t') + "\r\n");
        });
    sink.flush();
    return done;
}

// ---- CSV

QString csvCell(const Value& value, TableColumn::Type type) {
    QString text;
    switch (value.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Text:
        text = value.toString();
        // A spreadsheet would run it as a formula.
        if (!text.isEmpty() && QStringLiteral("=+-@").contains(text.front())) text.prepend('\'');
        break;
    case Value::Kind::Decimal:
        // A Money column keeps two places; a decimal in another column, integers, dates and the
        // rest go through Value::toString.
        text = type == TableColumn::Type::Money ? value.toDecimal().toString(2) : value.toString();
        break;
    default:
        text = value.toString();
        break;
    }
    // Only commas, quotes and line breaks force quoting, with inner quotes doubled: a"b becomes
    // "a""b".
    const bool quote =
        text.contains(',') || text.contains('"') || text.contains('\r') || text.contains('\n');
    if (!quote) return text;
    text.replace('"', QStringLiteral("\"\""));
    return '"' + text + '"';
}

bool writeCsv(TableSource& source, QIODevice& out, const TableProgress& progress, bool framed) {
    Sink sink(out);
    // The UTF-8 byte-order mark, written once ahead of the captions.
    sink.put(QByteArray("\xEF\xBB\xBF"));
    const QList<TableColumn>& columns = source.columns();
    const bool done =
        walkRows(source, framed, false, progress, [&](TableRow, const std::vector<Value>& row) {
            QStringList cells;
            for (qsizetype c = 0; c < columns.size(); ++c)
                cells << csvCell(row[c], columns[c].type);
            sink.put(cells.join(',') + "\r\n");
        });
    sink.flush();
    return done;
}

// ---- HTML

bool writeHtml(TableSource& source, QIODevice& out, const TableProgress& progress, bool framed) {
    Sink sink(out);
    // The title is HTML-escaped like each cell, so markup characters in it show as text.
    sink.put("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
             source.title().toHtmlEscaped() +
             "</title></head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">\n");
    const QList<TableColumn>& columns = source.columns();
    const bool done = walkRows(
        source, framed, framed, progress, [&](TableRow kind, const std::vector<Value>& row) {
            QString line = "<tr>";
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const QString text = shownText(row[c], columns[c].type).toHtmlEscaped();
                // Caption rows become header cells. A text value in a number column, such as a
                // footer's label, stays left-aligned.
                if (kind == TableRow::Caption)
                    line += "<th>" + text + "</th>";
                else if (isNumber(columns[c].type) && row[c].kind() != Value::Kind::Text)
                    line += "<td align=\"right\">" + text + "</td>";
                else
                    line += "<td>" + text + "</td>";
            }
            sink.put(line + "</tr>\n");
        });
    sink.put(QByteArray("</table>\n</body></html>\n"));
    sink.flush();
    return done;
}

// ---- RTF

constexpr int kRtfMoneyWidth = 1700; // twips
// Twips per column. \cellx names each cell's right edge, so the widths add up: a Money column then
// a Text column give 1700 and 3900.
constexpr int kRtfTextWidth = 2200;

bool writeRtf(TableSource& source, QIODevice& out, const TableProgress& progress, bool framed) {
    Sink sink(out);
    const QList<TableColumn>& columns = source.columns();
    // The row definition is the same for every row, so it is built once from the columns and
    // repeated before each row.
    QString rowStart = "\\trowd\\trgaph60\\trleft0";
    int right = 0;
    for (const TableColumn& column : columns) {
        right += isNumber(column.type) ? kRtfMoneyWidth : kRtfTextWidth;
        rowStart += QStringLiteral("\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10"
                                   "\\clbrdrb\\brdrs\\brdrw10\\clbrdrr\\brdrs\\brdrw10\\cellx%1")
                        .arg(right);
    }
    // rtfText only emits ASCII, so toLatin1 keeps every character of the title and the cells.
    sink.put(QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n"
                        "{\\info{\\title ") +
             rtfText(source.title()).toLatin1() + "}}\n\\f0\\fs18\n");
    const bool done = walkRows(
        source, framed, framed, progress, [&](TableRow kind, const std::vector<Value>& row) {
            QString line = rowStart + '\n';
            for (qsizetype c = 0; c < columns.size(); ++c) {
                // Non-text values in number columns are right-aligned outside the caption row;
                // caption cells are bold.
                const bool right = isNumber(columns[c].type) && kind != TableRow::Caption &&
                                   row[c].kind() != Value::Kind::Text;
                line += QStringLiteral("\\pard\\intbl%1{%2%3}\\cell\n")
                            .arg(right ? "\\qr" : "\\ql", kind == TableRow::Caption ? "\\b " : "",
                                 rtfText(shownText(row[c], columns[c].type)));
            }
            sink.put((line + "\\row\n").toLatin1());
        });
    // Ends with an empty paragraph outside the table, then closes the document's group.
    sink.put(QByteArray("\\pard\\par\n}\n"));
    sink.flush();
    return done;
}

// ---- XLSX

void copyFile(const QString& path, QIODevice& out) {
    // The temporary workbook is read in kFlushAt pieces until its end; a file that cannot be
    // opened throws.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw TableWriteError(file.errorString().toStdString());
    Sink sink(out);
    while (!file.atEnd())
        sink.put(file.read(kFlushAt));
    sink.flush();
}

bool writeXlsx(TableSource& source, QIODevice& out, const TableProgress& progress) {
    // libxlsxwriter writes to a path, so the workbook goes into a temporary directory, which also
    // serves as the library's tmpdir and is removed when dir goes out of scope.
    QTemporaryDir dir;
    if (!dir.isValid()) throw TableWriteError(dir.errorString().toStdString());
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    QByteArray tmp = QFile::encodeName(dir.path());
    lxw_workbook_options options = {};
    // In constant_memory mode each row is written out as it comes, so rows must arrive in order,
    // which walkSheets keeps.
    options.constant_memory = LXW_TRUE;
    options.tmpdir = tmp.data();
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book) throw TableWriteError("libxlsxwriter");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, kMoneyFormat);
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, kDateFormat);
    lxw_format* caption = workbook_add_format(book);
    format_set_bold(caption);
    lxw_worksheet* sheet = nullptr;
    const QList<TableColumn>& columns = source.columns();
    const bool done = walkSheets(
        source, kXlsxRows, progress,
        [&](int n) {
            // Sheets are named Hoja1, Hoja2 and so on; column widths are set right after each
            // sheet is created, before its rows.
            sheet = workbook_add_worksheet(
                book, QStringLiteral("Hoja%1").arg(n + 1).toUtf8().constData());
            for (qsizetype c = 0; c < columns.size(); ++c)
                worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), columns[c].width, nullptr);
        },
        [&](int row, TableRow kind, const std::vector<Value>& values) {
            for (qsizetype c = 0; c < columns.size(); ++c) {
                const Value& v = values[c];
                const auto col = static_cast<lxw_col_t>(c);
                // Integer and Money columns put numbers in the money format; numbers in other
                // columns get no format.
                switch (sheetCell(v, columns[c].type)) {
                case SheetCell::Empty:
                    break;
                case SheetCell::Number:
                case SheetCell::Money:
                    worksheet_write_number(
                        sheet, row, col, spreadsheetNumber(v),
                        sheetCell(v, columns[c].type) == SheetCell::Money ? money : nullptr);
                    break;
                case SheetCell::Date: {
                    const QDate d = v.toDate();
                    // A date is stored at midnight in the date format.
                    lxw_datetime at = {d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, col, &at, date);
                    break;
                }
                case SheetCell::String:
                    worksheet_write_string(
                        sheet, row, col,
                        shownText(v, columns[c].type).left(32767).toUtf8().constData(),
                        kind == TableRow::Caption ? caption : nullptr);
                    break;
                }
            }
        });
    // The book is closed even after a stop, so the library releases it. A stopped write returns
    // false before any close error is looked at, and nothing reaches out.
    const lxw_error closed = workbook_close(book);
    if (!done) return false;
    if (closed != LXW_NO_ERROR) throw TableWriteError(lxw_strerror(closed));
    // Only a complete, closed workbook is copied to out.
    copyFile(path, out);
    return true;
}

} // namespace

// ---- shared

TableColumn TableColumn::of(const QString& caption, Type type) {
    // Integer columns get the money format too. The width covers the caption plus two: a Money
    // column "Total" gives max(16, 7) = 16, and a Text column with a 12-character caption gives
    // max(10, 14) = 14.
    TableColumn column;
    column.caption = caption;
    column.type = type;
    if (type == Type::Money || type == Type::Integer)
        column.format = QString::fromLatin1(kMoneyFormat);
    if (type == Type::Date) column.format = QString::fromLatin1(kDateFormat);
    const int values = type == Type::Money ? 16 : type == Type::Date ? 11 : 10;
    column.width = std::max(values, static_cast<int>(caption.size()) + 2);
    return column;
}

// Only Money columns use NumberFormat::Money; every other type, Integer included, goes through
// displayText as Plain.
QString shownText(const Value& value, TableColumn::Type type) {
    return displayText(value, type == TableColumn::Type::Money ? NumberFormat::Money
                                                               : NumberFormat::Plain);
}

QString rtfText(const QString& text) {
    QString out;
    const QString lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QChar c : lines) {
        if (c == '\\' || c == '{' || c == '}')
            out += '\\' + QString(c);
        else if (c == '\n' || c == '\r')
            out += QStringLiteral("\\line ");
        else if (c == '\t')
            out += QStringLiteral("\\tab ");
        else if (c.unicode() < 32)
            out += ' ';
        else if (c.unicode() < 128)
            out += c;
        else
            out += QStringLiteral("\\u%1?").arg(static_cast<qint16>(c.unicode()));
    }
    return out;
}

double spreadsheetNumber(const Value& value) {
    // Decimals are printed with all Decimal::kScale places and other kinds through toString;
    // from_chars then reads that text, and text it cannot read leaves the result 0.
    const QByteArray text = value.kind() == Value::Kind::Decimal
                                ? value.toDecimal().toString(Decimal::kScale).toLatin1()
                                : value.toString().toLatin1();
    double number = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), number);
    return number;
}

double spreadsheetDate(const QDate& date) {
    // The day after the base gives 1, the day before gives -1.
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// A text in a Money column stays a string, and a decimal in an Integer column gets the money
// format. Time, Timestamp and Bytes values fall to String.
SheetCell sheetCell(const Value& value, TableColumn::Type type) {
    switch (value.kind()) {
    case Value::Kind::Null:
        return SheetCell::Empty;
    case Value::Kind::Integer:
    case Value::Kind::Decimal:
        return type == TableColumn::Type::Money || type == TableColumn::Type::Integer
                   ? SheetCell::Money
                   : SheetCell::Number;
    case Value::Kind::Date:
        return SheetCell::Date;
    default:
        return SheetCell::String;
    }
}

// The caption row is the column captions as text Values. The same row vector is refilled by every
// nextRow call, so write must copy whatever it keeps. The footer comes after the final progress
// call, so a stop there drops it.
bool walkRows(TableSource& source, bool captions, bool withFooter, const TableProgress& progress,
              const std::function<void(TableRow kind, const std::vector<Value>& row)>& write) {
    if (captions) {
        std::vector<Value> titles;
        for (const TableColumn& column : source.columns())
            titles.emplace_back(column.caption);
        write(TableRow::Caption, titles);
    }
    std::vector<Value> row;
    qint64 done = 0;
    while (source.nextRow(row)) {
        write(TableRow::Data, row);
        if (++done % kProgressEvery == 0 && progress && !progress(done)) return false;
    }
    if (progress && !progress(done)) return false;
    if (withFooter) {
        const std::vector<Value> footer = source.footer();
        if (!footer.empty()) write(TableRow::Footer, footer);
    }
    return true;
}

// Captions always open each sheet at row 0, then walkRows gives data and footer without captions.
// With capacity 4, data rows fill rows 1 to 3; the fourth data row starts sheet 1 with its
// captions and lands in row 1. The footer counts as a row and can open a sheet of its own.
bool walkSheets(
    TableSource& source, int capacity, const TableProgress& progress,
    const std::function<void(int sheet)>& sheet,
    const std::function<void(int row, TableRow kind, const std::vector<Value>& values)>& write) {
    std::vector<Value> titles;
    for (const TableColumn& column : source.columns())
        titles.emplace_back(column.caption);
    int sheets = 0;
    int row = 0;
    const auto startSheet = [&] {
        sheet(sheets++);
        write(0, TableRow::Caption, titles);
        row = 1;
    };
    startSheet();
    return walkRows(source, false, true, progress,
                    [&](TableRow kind, const std::vector<Value>& values) {
                        if (row >= capacity) startSheet();
                        write(row++, kind, values);
                    });
}

// Xls and Xlsx ignore framed. The return after the switch is reached only by a value outside the
// listed formats.
bool writeTable(TableFormat format, TableSource& source, QIODevice& out,
                const TableProgress& progress, bool framed) {
    switch (format) {
    case TableFormat::Text:
        return writeText(source, out, progress, framed);
    case TableFormat::Csv:
        return writeCsv(source, out, progress, framed);
    case TableFormat::Html:
        return writeHtml(source, out, progress, framed);
    case TableFormat::Rtf:
        return writeRtf(source, out, progress, framed);
    case TableFormat::Xls:
        return writeXls(source, out, progress);
    case TableFormat::Xlsx:
        return writeXlsx(source, out, progress);
    }
    return false;
}

} // namespace qv
