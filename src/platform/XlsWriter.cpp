// The BIFF8 workbook ("Libro de Excel 97-2003"): the Workbook stream inside a compound
// file. The sheets' cells and the shared strings are written to temporary files as the rows
// come, so that memory does not grow with the rows; the stream is put together at the end,
// when the sizes that its first records and the compound file's tables name are known.

#include "platform/TableWriters.h"

#include <QDate>
#include <QIODevice>
#include <QTemporaryFile>

#include <cstring>

namespace qv {

namespace {

// The BIFF8 row limit: each sheet holds its caption row and up to 65535 more.
constexpr int kSheetRows = 65536;
// SST text beyond this goes into CONTINUE records.
constexpr int kMaxRecord = 8224; // data bytes of one BIFF8 record
// Compound-file sector size; the FAT then holds 128 sector numbers per sector.
constexpr int kSector = 512;
// writeXls pads the Workbook stream to at least this size, so it stays in regular sectors.
constexpr int kMinStream = 4096; // a smaller stream would live in the mini stream
// FAT sector numbers held in the header; further ones go into DIFAT sectors of 127 each.
constexpr int kHeaderDifat = 109;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

// Cell formats (XF indexes): 0-15 the styles, then the cells'.
constexpr quint16 kXfGeneral = 16;
// These indexes follow the order the XF records are appended in writeXls: 16 style XFs, then the
// general, money, date and caption cell XFs.
constexpr quint16 kXfMoney = 17;
constexpr quint16 kXfDate = 18;
constexpr quint16 kXfCaption = 19;
// The number formats the FORMAT records define, which the money and date XFs refer to.
constexpr quint16 kFmtMoney = 164;
constexpr quint16 kFmtDate = 165;

// Little-endian bytes.
class Bytes {
  public:
    Bytes& u8(quint8 v) {
        data.append(char(v));
        return *this;
    }
    Bytes& u16(quint16 v) { return u8(v & 0xFF).u8(v >> 8); }
    Bytes& u32(quint32 v) { return u16(v & 0xFFFF).u16(v >> 16); }
    // The double's raw bits, low word first.
    Bytes& f64(double v) {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        return u32(quint32(bits & 0xFFFFFFFF)).u32(quint32(bits >> 32));
    }
    Bytes& utf16(const QString& s) {
        for (const QChar c : s)
            u16(c.unicode());
        return *this;
    }
    Bytes& zeros(int n) {
        data.append(QByteArray(n, '\0'));
        return *this;
    }
    QByteArray data;
};

// A 4-byte header of type and body length; callers keep bodies within kMaxRecord.
QByteArray record(quint16 type, const QByteArray& body) {
    Bytes r;
    r.u16(type).u16(quint16(body.size()));
    return r.data + body;
}

// A string of 8-bit length for FONT, FORMAT and BOUNDSHEET, always in UTF-16.
QByteArray shortString(const QString& s) {
    Bytes b;
    b.u8(quint8(s.size())).u8(1).utf16(s);
    return b.data;
}

// As shortString, with a 16-bit character count.
QByteArray longString(const QString& s) {
    Bytes b;
    b.u16(quint16(s.size())).u8(1).utf16(s);
    return b.data;
}

QByteArray font(bool bold) {
    Bytes b;
    b.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    b.data += shortString(QStringLiteral("Arial"));
    return record(0x0031, b.data);
}

QByteArray xf(quint16 fontIndex, quint16 format, bool style) {
    Bytes b;
    b.u16(fontIndex).u16(format).u16(style ? 0xFFF5 : 0x0001).u8(0x20).u8(0).u8(0);
    b.u8(style ? 0xF4 : 0xF8).u32(0).u32(0).u16(0x20C0);
    return record(0x00E0, b.data);
}

// position is the offset of the sheet's BOF in the Workbook stream. The record's size does not
// depend on it, so writeXls first sizes these records with 0.
QByteArray boundSheet(quint32 position, const QString& name) {
    Bytes b;
    b.u32(position).u8(0).u8(0);
    b.data += shortString(name);
    return record(0x0085, b.data);
}

// writeXls passes one kind for the globals and another for each worksheet.
QByteArray sheetBof(quint16 kind) {
    Bytes b;
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return record(0x0809, b.data);
}

QString sheetName(int n) {
    return QStringLiteral("Hoja%1").arg(n + 1);
}

// The shared strings table: its first record (holding the counts) kept until the end,
// the CONTINUE records after it written to a temporary file as they fill.
class SharedStrings {
  public:
    explicit SharedStrings(QTemporaryFile& rest) : rest_(rest) {}

    // Returns the string's index. A non-empty string needs 5 bytes, header and first character,
    // before a new record starts. Characters fill room()/2 at a time; when none fit, a CONTINUE
    // starts with a flag byte. A 5000-character string opening a fresh CONTINUE puts 4109
    // characters there (8224 less 3 header bytes is 8221, half 4110, less the flag byte rounding)
    // and the rest after the next flag byte.
    quint32 add(const QString& text) {
        const QString s = text.left(32767);
        // The header of a string is never split from its first character.
        if (room() < 3 + (s.isEmpty() ? 0 : 2)) next();
        Bytes head;
        head.u16(quint16(s.size())).u8(1);
        current() += head.data;
        qsizetype at = 0;
        while (at < s.size()) {
            const qsizetype fits = room() / 2;
            if (fits == 0) {
                next();
                current().append(char(1)); // the characters go on, still 16-bit
                continue;
            }
            const qsizetype n = std::min(fits, s.size() - at);
            Bytes chars;
            chars.utf16(s.mid(at, n));
            current() += chars.data;
            at += n;
        }
        // No string is looked up again, so a repeated text takes a new index.
        return count_++;
    }

    // The records in order, the counts filled in; the CONTINUE records stay in the file.
    QByteArray first() const {
        Bytes counts;
        counts.u32(count_).u32(count_);
        return record(0x00FC, counts.data + first_);
    }
    // Writes the last CONTINUE first, so the size covers every string; must come after the last
    // add.
    qint64 restSize() {
        flush();
        return rest_.size();
    }

  private:
    QByteArray& current() { return inFirst_ ? first_ : continued_; }
    qsizetype room() {
        // The first record keeps 8 bytes back for the two counts first() puts ahead of it.
        return inFirst_ ? kMaxRecord - 8 - first_.size() : kMaxRecord - continued_.size();
    }
    void next() {
        flush();
        inFirst_ = false;
    }
    void flush() {
        // Nothing is written while the first record is still filling; it is held for first().
        if (inFirst_ || continued_.isEmpty()) return;
        const QByteArray bytes = record(0x003C, continued_);
        if (rest_.write(bytes) != bytes.size())
            throw TableWriteError(rest_.errorString().toStdString());
        continued_.clear();
    }

    QTemporaryFile& rest_;
    QByteArray first_;
    QByteArray continued_;
    bool inFirst_ = true;
    quint32 count_ = 0;
};

void writeAll(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) throw TableWriteError(out.errorString().toStdString());
}

void copyAll(QTemporaryFile& file, QIODevice& out) {
    // Rewinds, since writing left the position at the end.
    file.seek(0);
    while (!file.atEnd())
        writeAll(out, file.read(1 << 16));
}

QTemporaryFile& opened(QTemporaryFile& file) {
    if (!file.open()) throw TableWriteError(file.errorString().toStdString());
    return file;
}

// The compound file around a stream of `size` bytes laid in the sectors from 0 on, then
// one directory sector, the FAT sectors and the DIFAT sectors: the header and the tables.
struct CompoundLayout {
    quint32 streamSectors;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    // FAT sectors must cover themselves and the DIFAT, so the counts are recomputed until they
    // stop changing. A 4096-byte stream gives 8 sectors; 8 + 1 directory gives 1 FAT sector; 10
    // sectors still need only 1, so the loop ends.
    explicit CompoundLayout(quint64 size) : streamSectors(quint32((size + kSector - 1) / kSector)) {
        // The FAT covers every sector, its own and the DIFAT's included.
        for (;;) {
            const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
            const quint32 fat = (total + 127) / 128;
            const quint32 difat = fat > kHeaderDifat ? (fat - kHeaderDifat + 126) / 127 : 0;
            if (fat == fatSectors && difat == difatSectors) break;
            fatSectors = fat;
            difatSectors = difat;
        }
    }
    quint32 directory() const { return streamSectors; }
    quint32 firstFat() const { return streamSectors + 1; }
    quint32 firstDifat() const { return firstFat() + fatSectors; }

    // The first 109 FAT sector numbers go into the header; further ones go in the DIFAT chain it
    // points to.
    QByteArray header() const {
        Bytes h;
        h.data += QByteArray::fromHex("D0CF11E0A1B11AE1");
        h.zeros(16).u16(0x003E).u16(0x0003).u16(0xFFFE).u16(9).u16(6).zeros(6);
        h.u32(0).u32(fatSectors).u32(directory()).u32(0).u32(kMinStream);
        h.u32(kEndOfChain).u32(0);
        h.u32(difatSectors ? firstDifat() : kEndOfChain).u32(difatSectors);
        for (quint32 i = 0; i < kHeaderDifat; ++i)
            h.u32(i < fatSectors ? firstFat() + i : kFreeSect);
        return h.data;
    }

    // The Root Entry has the Workbook entry as its child and no mini stream. The Workbook starts
    // at sector 0. Two empty entries fill the directory's one sector.
    QByteArray directoryEntries(quint64 size) const {
        const auto entry = [](const QString& name, quint8 type, quint32 child, quint32 start,
                              quint32 bytes) {
            Bytes e;
            e.utf16(name).zeros(64 - 2 * int(name.size()));
            e.u16(name.isEmpty() ? 0 : quint16(2 * (name.size() + 1)));
            e.u8(type).u8(1).u32(kNoStream).u32(kNoStream).u32(child);
            e.zeros(16 + 4 + 16).u32(start).u32(bytes).u32(0);
            return e.data;
        };
        return entry(QStringLiteral("Root Entry"), 5, 1, kEndOfChain, 0) +
               entry(QStringLiteral("Workbook"), 2, kNoStream, 0, quint32(size)) +
               entry({}, 0, kNoStream, 0, 0) + entry({}, 0, kNoStream, 0, 0);
    }

    // Stream sectors chain i to i+1, then the directory, FAT and DIFAT sectors are marked, and
    // free entries pad the table to whole sectors.
    QByteArray fat() const {
        Bytes f;
        for (quint32 i = 0; i + 1 < streamSectors; ++i)
            f.u32(i + 1);
        f.u32(kEndOfChain); // the stream's last sector
        f.u32(kEndOfChain); // the directory
        for (quint32 i = 0; i < fatSectors; ++i)
            f.u32(kFatSect);
        for (quint32 i = 0; i < difatSectors; ++i)
            f.u32(kDifSect);
        while (f.data.size() < qsizetype(fatSectors) * kSector)
            f.u32(kFreeSect);
        return f.data;
    }

    // Continues the FAT list from entry 109. Each sector holds 127 numbers, then the next DIFAT
    // sector or the end of the chain.
    QByteArray difat() const {
        Bytes d;
        quint32 fat = kHeaderDifat;
        for (quint32 s = 0; s < difatSectors; ++s) {
            for (int i = 0; i < 127; ++i, ++fat)
                d.u32(fat < fatSectors ? firstFat() + fat : kFreeSect);
            d.u32(s + 1 < difatSectors ? firstDifat() + s + 1 : kEndOfChain);
        }
        return d.data;
    }
};

} // namespace

// Sheets go to one temporary file and strings to another as the rows come. The globals are built
// once their sizes are known, and then everything is written to out in stream order, followed by
// the compound file's tables.
bool writeXls(TableSource& source, QIODevice& out, const TableProgress& progress) {
    QTemporaryFile cellsFile, stringsFile;
    QTemporaryFile& cells = opened(cellsFile);
    SharedStrings strings(opened(stringsFile));
    const QList<TableColumn>& columns = source.columns();
    const quint16 columnCount = quint16(columns.size());

    struct Sheet {
        qint64 start;      // where its BOF is, in the cells file
        qint64 dimensions; // where its DIMENSIONS data is, to be filled in
        quint32 rows = 0;
    };
    std::vector<Sheet> sheets;
    QByteArray buffer;
    const auto flush = [&] {
        if (cells.write(buffer) != buffer.size())
            throw TableWriteError(cells.errorString().toStdString());
        buffer.clear();
    };
    // Ends the current sheet with EOF and flushes, so cells.pos() is where the next sheet will
    // start. Before the first sheet it does nothing.
    const auto endSheet = [&] {
        if (sheets.empty()) return;
        buffer += record(0x000A, {});
        flush();
    };

    const bool done = walkSheets(
        source, kSheetRows, progress,
        [&](int n) {
            endSheet();
            Sheet s;
            s.start = cells.pos();
            buffer += sheetBof(0x0010);
            for (quint16 c = 0; c < columnCount; ++c) {
                Bytes info; // COLINFO: the column's width in 1/256 of a character
                info.u16(c).u16(c).u16(quint16(std::min(columns[c].width, 255) * 256)).u16(15);
                info.u16(0).u16(0);
                buffer += record(0x007D, info.data);
            }
            // Plus 4 skips the record header, pointing at the row fields that are patched once the
            // rows are counted.
            s.dimensions = s.start + buffer.size() + 4;
            Bytes dims;
            dims.u32(0).u32(0).u16(0).u16(columnCount).u16(0);
            buffer += record(0x0200, dims.data);
            Bytes window;
            // The first sheet gets different option bits from the others.
            window.u16(n == 0 ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(64).u16(0).u16(0).u16(0).u32(0);
            buffer += record(0x023E, window.data);
            sheets.push_back(s);
        },
        [&](int row, TableRow kind, const std::vector<Value>& values) {
            // One past the last row written, for DIMENSIONS.
            sheets.back().rows = quint32(row) + 1;
            for (quint16 c = 0; c < columnCount; ++c) {
                const Value& v = values[c];
                Bytes cell;
                cell.u16(quint16(row)).u16(c);
                switch (sheetCell(v, columns[c].type)) {
                case SheetCell::Empty:
                    // An empty cell writes no record; the prepared bytes are dropped.
                    continue;
                case SheetCell::Number:
                case SheetCell::Money:
                    cell.u16(sheetCell(v, columns[c].type) == SheetCell::Money ? kXfMoney
                                                                               : kXfGeneral);
                    cell.f64(spreadsheetNumber(v));
                    buffer += record(0x0203, cell.data);
                    break;
                case SheetCell::Date:
                    cell.u16(kXfDate).f64(spreadsheetDate(v.toDate()));
                    buffer += record(0x0203, cell.data);
                    break;
                case SheetCell::String:
                    cell.u16(kind == TableRow::Caption ? kXfCaption : kXfGeneral);
                    // A string cell holds the SST index of its text.
                    cell.u32(strings.add(shownText(v, columns[c].type)));
                    buffer += record(0x00FD, cell.data);
                    break;
                }
            }
            // Buffered records are written out in 64 KiB pieces.
            if (buffer.size() >= (1 << 16)) flush();
        });
    // A stop returns before anything is written to out.
    if (!done) return false;
    endSheet();
    for (const Sheet& s : sheets) {
        Bytes dims;
        // First row 0 and one past the last row, written over the placeholders.
        dims.u32(0).u32(s.rows);
        cells.seek(s.dimensions);
        if (cells.write(dims.data) != dims.data.size())
            throw TableWriteError(cells.errorString().toStdString());
    }
    const qint64 cellsSize = cells.size();

    // The workbook's globals: everything before the sheets.
    QByteArray head = sheetBof(0x0005);
    head += record(0x0042, Bytes().u16(1200).data);
    head += record(0x003D, Bytes()
                               .u16(0)
                               .u16(0)
                               .u16(0x4000)
                               .u16(0x3000)
                               .u16(0x38)
                               .u16(0)
                               .u16(0)
                               .u16(1)
                               .u16(0x258)
                               .data);
    // Four regular fonts, then bold at index 5, which the caption XF names.
    for (int i = 0; i < 4; ++i)
        head += font(false);
    head += font(true); // index 5: index 4 is never used
    head += record(0x041E, Bytes().u16(kFmtMoney).data + longString(QStringLiteral("#,##0.00")));
    head += record(0x041E, Bytes().u16(kFmtDate).data + longString(QStringLiteral("yyyy/mm/dd")));
    // The 16 style XFs, then the four cell XFs in the order of the kXf constants.
    for (int i = 0; i < 16; ++i)
        head += xf(0, 0, true);
    head += xf(0, 0, false);
    head += xf(0, kFmtMoney, false);
    head += xf(0, kFmtDate, false);
    head += xf(5, 0, false);
    head += record(0x0293, Bytes().u16(0x8000).u8(0).u8(0xFF).data);
    const QByteArray sst = strings.first();
    const qint64 sstRest = strings.restSize();
    const QByteArray eof = record(0x000A, {});
    // The BOUNDSHEET records are sized before they are added, since their offsets depend on the
    // globals' own size.
    qint64 globals = head.size() + sst.size() + sstRest + eof.size();
    for (size_t i = 0; i < sheets.size(); ++i)
        globals += boundSheet(0, sheetName(int(i))).size();
    for (size_t i = 0; i < sheets.size(); ++i)
        head += boundSheet(quint32(globals + sheets[i].start), sheetName(int(i)));

    const qint64 content = globals + cellsSize;
    // A 1000-byte content becomes a 4096-byte stream: 8 sectors, with 3096 bytes of padding.
    const quint64 size = std::max<qint64>(content, kMinStream);
    const CompoundLayout layout(size);
    writeAll(out, layout.header());
    writeAll(out, head);
    writeAll(out, sst);
    copyAll(stringsFile, out);
    writeAll(out, eof);
    copyAll(cells, out);
    // Fills the last stream sector: 5000 bytes of content take 10 sectors, so 120 bytes of
    // padding.
    const qint64 padding = qint64(layout.streamSectors) * kSector - content;
    writeAll(out, QByteArray(padding, '\0'));
    // The directory, FAT and DIFAT sectors follow the stream in the order CompoundLayout numbers
    // them.
    writeAll(out, layout.directoryEntries(size));
    writeAll(out, layout.fat());
    writeAll(out, layout.difat());
    return true;
}

} // namespace qv
