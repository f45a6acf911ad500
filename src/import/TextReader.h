#pragma once

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstdint>

namespace qv::import {

enum class Encoding { Utf8, Windows1252 };

// What a first reading of a whole file finds: its encoding (UTF-8 when every byte sequence
// is valid UTF-8, Windows-1252 otherwise) and whether it is a text file at all.
struct FileScan {
    QString refusal; // empty when the file can be read as text
    Encoding encoding = Encoding::Utf8;
    bool bom = false; // a UTF-8 byte order mark opens the file
    int64_t size = 0;
};
FileScan scanFile(const QString& path);

// The separator of a delimited file, judged from its first lines: of comma, semicolon and
// tab, the one that stands the same number of times (outside double quotes) on the most
// lines, the more fields the better on a tie; null when none of them appears. Reads only
// those lines, whatever the file's encoding (the three are the same byte in both).
QChar detectSeparator(const QString& path);

// One record of a file: the fields of one line (a quoted field may span line ends).
struct Record {
    int64_t line = 0; // line of the file where the record begins, from 1
    QStringList fields;
    QString text; // the record as written, cut after kMaxText characters
    bool tooManyFields = false;
    bool fieldTooLong = false;
};

// Reads a file record by record, holding one record at a time. A line ends at LF, CR LF
// or a lone CR; the last line counts without a line end; lines with nothing on them are
// no records. With a separator, a field that begins with the delimiter is quoted: the
// separators and line ends inside it belong to it and a doubled delimiter is one
// delimiter character; a delimiter anywhere else is dropped. Without a separator the
// whole line is one field.
class RecordReader {
  public:
    static constexpr int kMaxText = 1000;

    // `separator` and `delimiter` null: none. Fields longer than `fieldLimit` characters,
    // and records of more than `fieldCount` fields, are marked and cut.
    RecordReader(const QString& path, const FileScan& scan, QChar separator, QChar delimiter,
                 int fieldLimit, int fieldCount);
    bool isOpen() const { return file_.isOpen(); }

    // The next record; false at the end of the file, or when a quote is left open at the
    // end (then `refusal` says so).
    bool next(Record& record);
    const QString& refusal() const { return refusal_; }
    // Bytes of the file consumed so far.
    int64_t bytesRead() const { return bytes_; }

  private:
    bool nextChar(QChar& c);
    void endField(Record& record);

    QFile file_;
    Encoding encoding_;
    QStringDecoder utf8_{QStringDecoder::Utf8};
    QString buffer_;
    qsizetype pos_ = 0;
    int64_t bytes_ = 0;
    QChar separator_;
    QChar delimiter_;
    int fieldLimit_;
    int fieldCount_;
    QString field_;
    int64_t lineEnds_ = 0;
    bool previousCR_ = false;
    QString refusal_;
};

} // namespace qv::import
