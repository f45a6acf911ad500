/*
 * Tests the table writers against a TableSource held in memory. Text and CSV are compared byte for
 * byte and RTF escapes checked directly; all formats are also written to files and read back by an
 * external Python script whose exit code decides the result. FixedTable hands out rows through a
 * cursor, so each write needs a fresh copy or a reset of next_. The large XLS and progress tests
 * check row counts and sheet splitting, and that a progress callback returning false stops the
 * writing.
 */
#include "platform/TableWriters.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Rows held in memory.
class FixedTable : public TableSource {
  public:
    QString title() const override { return title_; }
    const QList<TableColumn>& columns() const override { return columns_; }
    qint64 rowCount() const override { return static_cast<qint64>(rows_.size()); }
    // Copies the row at the cursor and advances it; past the end it returns false and leaves row
    // untouched.
    bool nextRow(std::vector<Value>& row) override {
        if (next_ >= rows_.size()) return false;
        row = rows_[next_++];
        return true;
    }
    std::vector<Value> footer() const override { return footer_; }

    QString title_ = QStringLiteral("Movimiento Cuentas");
    QList<TableColumn> columns_;
    std::vector<std::vector<Value>> rows_;
    std::vector<Value> footer_;
    size_t next_ = 0;
};

Decimal money(const char* text) {
    return *Decimal::parse(QString::fromLatin1(text));
}

// The values every reader must find again (read_tables.py holds the same).
FixedTable fixture() {
    using T = TableColumn::Type;
    FixedTable t;
    // Five columns, covering the text, money, date and integer types.
    t.columns_ = {TableColumn::of("Concepto", T::Text), TableColumn::of("Monto", T::Money),
                  TableColumn::of("Fecha", T::Date), TableColumn::of("Código", T::Text),
                  TableColumn::of("Número", T::Integer)};
    const QDate leap(2024, 2, 29);
    // The rows hold what writers must escape or guard: quotes, a comma, CRLF and a tab inside one
    // value; non-ASCII text, including an emoji outside the BMP; leading zeros; values starting
    // with =, - or @; markup characters; a 13-digit amount; and null Values.
    t.rows_ = {
        {Value("coma, \"comillas\"\r\nlínea\ttab"), Value(money("0.00")), Value(leap),
         Value("000123"), Value(1)},
        {Value("Ñandú"), Value(money("-0.01")), Value(leap), Value("=1+1"), Value(2)},
        {Value("€ y 😀"), Value(money("1234567.89")), Value(), Value("<b>&"), Value(3)},
        {Value("<b>&"), Value(money("9999999999999.99")), Value(leap), Value("-5"), Value(4)},
        {Value("=1+1"), Value(), Value(), Value("@x"), Value(5)},
    };
    // The footer amount is the Monto column's sum: 0.00 - 0.01 + 1234567.89 + 9999999999999.99 =
    // 10000001234567.87.
    t.footer_ = {Value("Totales"), Value(money("10000001234567.87")), Value(), Value(), Value()};
    return t;
}

// The table is taken by value, so the copy's cursor starts at row 0 whatever the caller has read.
QByteArray written(TableFormat format, FixedTable table) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(writeTable(format, table, buffer));
    return bytes;
}

void writeFile(const QString& path, TableFormat format, FixedTable table) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(writeTable(format, table, file));
}

// Runs the independent readers of read_tables.py; their complaints fail the test.
void readBack(const QString& what, const QString& dir) {
    // Merged channels put the script's error output into the failure message; the wait allows up
    // to 600000 ms.
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral(QUORVAN_PYTHON), {QStringLiteral(QUORVAN_READ_TABLES), what, dir});
    ASSERT_TRUE(python.waitForFinished(600000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAll().toStdString();
}

TEST(TableWriters, TextAndCsvAreLaidOutByteForByte) {
    // Text writes a tab-separated header and rows ending in CRLF; a CRLF inside a value becomes
    // two spaces and a tab one space. Money is grouped with commas and has no leading zero (".00",
    // "-.01"), nulls are empty and the footer comes last. CSV starts with a BOM and quotes a value
    // with comma, quote or line break, doubling its quotes. Money is plain there, and a cell
    // starting with =, - or @ gets an apostrophe in front, while "000123" is left as it is.
    EXPECT_EQ(QString::fromUtf8(written(TableFormat::Text, fixture())),
              QStringLiteral("Concepto\tMonto\tFecha\tCódigo\tNúmero\r\n"
                             "coma, \"comillas\"  línea tab\t.00\t2024/02/29\t000123\t1\r\n"
                             "Ñandú\t-.01\t2024/02/29\t=1+1\t2\r\n"
                             "€ y 😀\t1,234,567.89\t\t<b>&\t3\r\n"
                             "<b>&\t9,999,999,999,999.99\t2024/02/29\t-5\t4\r\n"
                             "=1+1\t\t\t@x\t5\r\n"
                             "Totales\t10,000,001,234,567.87\t\t\t\r\n"));
    // No footer in CSV: it would read as one more row of data.
    EXPECT_EQ(written(TableFormat::Csv, fixture()),
              QStringLiteral("\xFEFF"
                             "Concepto,Monto,Fecha,Código,Número\r\n"
                             "\"coma, \"\"comillas\"\"\r\nlínea\ttab\",0.00,2024/02/29,000123,1\r\n"
                             "Ñandú,-0.01,2024/02/29,'=1+1,2\r\n"
                             "€ y 😀,1234567.89,,<b>&,3\r\n"
                             "<b>&,9999999999999.99,2024/02/29,'-5,4\r\n"
                             "'=1+1,,,'@x,5\r\n")
                  .toUtf8());
}

TEST(TableWriters, RtfKeepsEveryCharacter) {
    const struct {
        QString text;
        QString rtf;
    } cases[] = {
        {QStringLiteral("a\\b{c}"), QStringLiteral("a\\\\b\\{c\\}")},
        {QStringLiteral("Ñandú"), QStringLiteral("\\u209?and\\u250?")},
        {QStringLiteral("€"), QStringLiteral("\\u8364?")},
        {QStringLiteral("😀"), QStringLiteral("\\u-10179?\\u-8704?")},
        {QStringLiteral("uno\r\ndos\ntres"), QStringLiteral("uno\\line dos\\line tres")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rtfText(c.text), c.rtf) << c.text.toStdString();
    // The whole fixture in RTF carries the same escapes and ends its rows with \row.
    const QByteArray rtf = written(TableFormat::Rtf, fixture());
    EXPECT_TRUE(rtf.contains("\\u8364? y \\u-10179?\\u-8704?"));
    EXPECT_TRUE(rtf.contains("\\row"));
}

TEST(TableWriters, IndependentReadersFindTheSameValues) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* name;
        TableFormat format;
    } files[] = {{"tabla.txt", TableFormat::Text}, {"tabla.csv", TableFormat::Csv},
                 {"tabla.htm", TableFormat::Html}, {"tabla.rtf", TableFormat::Rtf},
                 {"tabla.xls", TableFormat::Xls},  {"tabla.xlsx", TableFormat::Xlsx}};
    for (const auto& f : files)
        writeFile(dir.filePath(f.name), f.format, fixture());
    readBack(QStringLiteral("fixture"), dir.path());
}

// Past the size that the header's 109 FAT sectors describe, the FAT needs DIFAT sectors;
// past 65,536 rows a second sheet.
TEST(TableWriters, LargeXlsHasTwoSheetsAndEveryRowOnce) {
    using T = TableColumn::Type;
    FixedTable t;
    t.columns_ = {TableColumn::of("Fila", T::Integer), TableColumn::of("Concepto", T::Text),
                  TableColumn::of("Monto", T::Money),  TableColumn::of("Fecha", T::Date),
                  TableColumn::of("Tercero", T::Text), TableColumn::of("Cuenta", T::Text),
                  TableColumn::of("Valor", T::Money),  TableColumn::of("Nota", T::Text)};
    const QDate day(2024, 1, 1);
    // 100,000 rows, more than the 65,536 one sheet holds. The product is computed in int64_t
    // because 100000 * 12345600 = 1,234,560,000,000 would overflow a 32-bit int.
    for (int i = 1; i <= 100000; ++i)
        t.rows_.push_back({Value(i), Value(QStringLiteral("Consignación número %1").arg(i)),
                           Value(Decimal::fromUnits(int64_t(i) * 12345600)),
                           Value(day.addDays(i % 366)),
                           Value(QStringLiteral("Tercero %1").arg(i % 997)),
                           Value(QStringLiteral("1105%1").arg(i % 50)), Value(Decimal::fromInt(i)),
                           Value(QStringLiteral("Ñ€ %1").arg(i))});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("grande.xls");
    qint64 reported = 0;
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The callback keeps the latest count and returns true, so the writing is never stopped.
        ASSERT_TRUE(writeTable(TableFormat::Xls, t, file, [&](qint64 done) {
            reported = done;
            return true;
        }));
    }
    EXPECT_EQ(reported, 100000);
    // 109 * 128 * 512 = 7,143,424 bytes is what the header's 109 FAT sectors can map, each
    // 512-byte sector holding 128 entries; a larger file proves DIFAT sectors were needed.
    EXPECT_GT(QFileInfo(path).size(), 109LL * 128 * 512);
    readBack(QStringLiteral("large"), dir.path());
}

TEST(TableWriters, ProgressStopsTheWriting) {
    FixedTable t = fixture();
    // 2,005 rows in all, so every writer gets past 512 rows before it is stopped.
    for (int i = 0; i < 2000; ++i)
        t.rows_.push_back(t.rows_.front());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qint64 last = 0;
    for (TableFormat format : {TableFormat::Csv, TableFormat::Xls, TableFormat::Xlsx}) {
        // The table is passed without a copy here, so the cursor is reset to give each format
        // every row from the start.
        t.next_ = 0;
        // The callback returns false once done reaches 512. writeTable then reports failure, and
        // the last count seen is exactly 512, so nothing is reported after the stop.
        EXPECT_FALSE(writeTable(format, t, buffer, [&](qint64 done) {
            last = done;
            return done < 512;
        }));
        EXPECT_EQ(last, 512);
    }
}

} // namespace
