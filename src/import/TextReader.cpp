/*
 * Reads text files in two passes. scanFile walks every byte once: it refuses files that hold
 * control bytes, counts lines for its refusal message and decides between UTF-8 and Windows-1252.
 * Its FileScan then drives RecordReader, which decodes the file in 64 KiB chunks into characters,
 * splits them into records and fields, and tracks the bytes consumed for progress. detectSeparator
 * runs a RecordReader with no separator to get whole lines and picks the field separator that
 * recurs most steadily.
 */
#include "import/TextReader.h"

#include <array>
#include <iterator>
#include <map>

namespace qv::import {

namespace {

constexpr qint64 kChunk = 64 * 1024;

// Windows-1252 where it differs from Latin-1 (0x80 to 0x9F); the five unassigned bytes
// keep their Latin-1 value, as Windows reads them.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes that a character took in UTF-8 (a surrogate half counts half of its four).
int utf8Bytes(QChar c) {
    // Maps a decoded character back to its UTF-8 length so that bytesRead follows the file. For
    // example, U+00E9 gives 2 and U+4E2D gives 3; a character outside the BMP decodes as two
    // surrogates and adds 2 + 2.
    const char16_t u = c.unicode();
    if (u < 0x80) return 1;
    if (u < 0x800) return 2;
    if (c.isSurrogate()) return 2;
    return 3;
}

// Follows UTF-8 byte by byte; false once a sequence is broken.
class Utf8Check {
  public:
    // pending_ counts the continuation bytes still owed to the last lead byte, and once valid_
    // turns false it stays false. Example: C3 sets pending_ to 1, then A9 (10xxxxxx) brings it
    // back to 0.
    bool feed(unsigned char b) {
        if (pending_ > 0) {
            if ((b & 0xC0) != 0x80) return valid_ = false;
            --pending_;
            return valid_;
        }
        if (b < 0x80) return valid_;
        // Lead bytes C2 to DF, E0 to EF and F0 to F4 open sequences of 2, 3 and 4 bytes. C0, C1,
        // F5 to FF, and a continuation byte with no lead before it, break the sequence.
        if (b >= 0xC2 && b <= 0xDF)
            pending_ = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            pending_ = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            pending_ = 3;
        else
            valid_ = false;
        return valid_;
    }
    // A sequence still open at the end of the file counts as broken.
    bool complete() const { return valid_ && pending_ == 0; }

  private:
    int pending_ = 0;
    bool valid_ = true;
};

} // namespace

FileScan scanFile(const QString& path) {
    FileScan scan;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        scan.refusal = QStringLiteral("Error al abrir el archivo, asegúrece que el nombre sea "
                                      "correcto y que no esté abierto en otra aplicación en "
                                      "este momento.");
        return scan;
    }
    scan.size = file.size();
    if (scan.size == 0) {
        scan.refusal = QStringLiteral("El archivo está vacío.");
        return scan;
    }
    Utf8Check utf8;
    int64_t line = 1;
    // previousCR carries across chunks, so a CR LF split between two reads still counts as one
    // line end; a lone CR counts as one as well.
    bool previousCR = false;
    bool first = true;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kChunk);
        if (first) {
            // Only the first chunk can hold the BOM.
            scan.bom = chunk.startsWith("\xEF\xBB\xBF");
            first = false;
        }
        // Tab, CR and LF are the only control bytes allowed. Any other byte below 0x20, or 0x7F,
        // refuses the file and names the line it is on.
        for (const char ch : chunk) {
            const auto b = static_cast<unsigned char>(ch);
            if (b == '\n') {
                if (!previousCR) ++line;
            } else if (b == '\r') {
                ++line;
            } else if ((b < 0x20 && b != '\t') || b == 0x7F) {
                scan.refusal = QStringLiteral("El archivo no es de texto (línea %1).").arg(line);
                return scan;
            }
            previousCR = b == '\r';
            utf8.feed(b);
        }
    }
    // Plain ASCII is valid UTF-8 and so reads as UTF-8. A BOM only matters for UTF-8 and is
    // forgotten otherwise.
    scan.encoding = utf8.complete() ? Encoding::Utf8 : Encoding::Windows1252;
    if (scan.encoding != Encoding::Utf8) scan.bom = false;
    return scan;
}

QChar detectSeparator(const QString& path) {
    constexpr int kSampleLines = 20;
    static const QChar candidates[] = {u',', u';', u'\t'};
    // Windows-1252 decodes every byte, so reading never trips on the encoding. No separator and
    // one field give each line whole, cut at kMaxText characters.
    FileScan anyBytes;
    anyBytes.encoding = Encoding::Windows1252;
    RecordReader reader(path, anyBytes, QChar(), QChar(), RecordReader::kMaxText, 1);
    // For each candidate, how many sampled lines hold it how many times.
    std::map<int, int> counts[std::size(candidates)];
    Record record;
    for (int n = 0; n < kSampleLines && reader.next(record); ++n) {
        const QString line = record.fields.value(0);
        for (size_t c = 0; c < std::size(candidates); ++c) {
            int times = 0;
            bool quoted = false;
            for (const QChar ch : line) {
                if (ch == u'"')
                    quoted = !quoted;
                else if (ch == candidates[c] && !quoted)
                    ++times;
            }
            // counts[c] maps a number of occurrences to the number of lines showing it, zero
            // included.
            ++counts[c][times];
        }
    }
    QChar best;
    std::pair<int, int> bestScore{0, 0}; // lines with the same count, that count
    // Pairs compare lines first, then occurrences, and the strict > keeps the earlier candidate on
    // an equal score. Example: of 20 lines, 18 hold 3 semicolons and 2 hold 4, while 5 lines hold
    // 1 comma; the semicolon wins with (18, 3) over the comma's (5, 1). Zero counts are skipped,
    // so a file with none of the three returns null.
    for (size_t c = 0; c < std::size(candidates); ++c)
        for (const auto& [times, lines] : counts[c])
            if (times > 0 && std::pair(lines, times) > bestScore) {
                bestScore = {lines, times};
                best = candidates[c];
            }
    return best;
}

RecordReader::RecordReader(const QString& path, const FileScan& scan, QChar separator,
                           QChar delimiter, int fieldLimit, int fieldCount)
    : file_(path), encoding_(scan.encoding), separator_(separator), delimiter_(delimiter),
      fieldLimit_(fieldLimit), fieldCount_(fieldCount) {
    // A file that cannot be opened leaves isOpen false for the caller to test.
    if (!file_.open(QIODevice::ReadOnly)) return;
    if (scan.bom) {
        file_.read(3);
        // The three BOM bytes are skipped but counted, so that bytesRead keeps pace with the file
        // size.
        bytes_ = 3;
    }
}

bool RecordReader::nextChar(QChar& c) {
    // This is a loop rather than an if because a chunk that ends mid-sequence may decode to
    // nothing. The stateful UTF-8 decoder keeps the unfinished bytes for the next chunk.
    while (pos_ >= buffer_.size()) {
        if (file_.atEnd()) return false;
        const QByteArray chunk = file_.read(kChunk);
        if (encoding_ == Encoding::Utf8) {
            buffer_ = utf8_.decode(chunk);
        } else {
            buffer_.resize(chunk.size());
            for (qsizetype i = 0; i < chunk.size(); ++i) {
                const auto b = static_cast<unsigned char>(chunk[i]);
                // Bytes 0x80 to 0x9F take their character from kCp1252High, indexed from 0x80;
                // every other byte is the Latin-1 character of the same number.
                buffer_[i] = b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b);
            }
        }
        pos_ = 0;
    }
    c = buffer_[pos_++];
    bytes_ += encoding_ == Encoding::Utf8 ? utf8Bytes(c) : 1;
    return true;
}

void RecordReader::endField(Record& record) {
    // Fields beyond fieldCount_ are dropped and only flagged.
    if (record.fields.size() < fieldCount_)
        record.fields.append(field_);
    else
        record.tooManyFields = true;
    field_.clear();
}

bool RecordReader::next(Record& record) {
    record.fields.clear();
    record.text.clear();
    record.tooManyFields = false;
    record.fieldTooLong = false;
    // Starts on the line after the last line end seen. The blank lines and the LF of a CR LF
    // skipped below move it on.
    record.line = lineEnds_ + 1;
    field_.clear();
    bool started = false;
    bool atFieldStart = true;
    bool quoted = false;
    bool quoteClosing = false; // a delimiter seen inside a quoted field
    int64_t quoteLine = 0;
    const auto append = [&](QChar c) {
        if (field_.size() < fieldLimit_)
            field_.append(c);
        else
            record.fieldTooLong = true;
    };
    QChar c;
    while (nextChar(c)) {
        const bool lineEnd = c == u'\r' || c == u'\n';
        // previousCR_ is a member so that the LF of a CR LF that ended the previous record is
        // recognised at the start of this call.
        const bool lfOfPair = c == u'\n' && previousCR_;
        if (c == u'\r' || (c == u'\n' && !previousCR_)) ++lineEnds_;
        previousCR_ = c == u'\r';
        // Inside a quote, a delimiter only sets quoteClosing, and the next character decides. With
        // separator , and delimiter ", the text "a""b",c yields a"b then c. The second " of the
        // pair is kept as one character, while the , after the last " closes the quote and is then
        // read as a separator.
        if (quoted) {
            if (quoteClosing) {
                quoteClosing = false;
                if (c == delimiter_) {
                    append(c);
                    if (record.text.size() < kMaxText) record.text.append(c);
                    continue;
                }
                quoted = false; // the quote closed: c is read as outside it
            } else {
                // Line ends inside a quote are counted above but kept in the field, so a record
                // may span lines.
                if (record.text.size() < kMaxText) record.text.append(c);
                if (c == delimiter_)
                    quoteClosing = true;
                else
                    append(c);
                continue;
            }
        }
        if (lineEnd) {
            // Line ends before any content start no record.
            if (lfOfPair || !started) {
                record.line = lineEnds_ + 1;
                continue;
            }
            endField(record);
            return true;
        }
        started = true;
        if (record.text.size() < kMaxText) record.text.append(c);
        if (!separator_.isNull() && c == separator_) {
            endField(record);
            atFieldStart = true;
            continue;
        }
        if (!delimiter_.isNull() && c == delimiter_) {
            // A delimiter opens a quote only when there is a separator and it comes at a field's
            // start; anywhere else it is dropped.
            if (atFieldStart && !separator_.isNull()) {
                quoted = true;
                quoteLine = lineEnds_ + 1;
            }
            atFieldStart = false;
            continue;
        }
        atFieldStart = false;
        append(c);
    }
    // A quote whose closing delimiter is the file's last character is complete, because
    // quoteClosing is still set.
    if (quoted && !quoteClosing) {
        refusal_ = QStringLiteral("Comillas sin cerrar desde la línea %1.").arg(quoteLine);
        return false;
    }
    if (!started) return false;
    endField(record);
    return true;
}

} // namespace qv::import
