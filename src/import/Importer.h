#pragma once

#include "import/TextReader.h"
#include "platform/Decimal.h"
#include "platform/Firebird.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qv::import {

// Import kinds as IMPORTACION_INVENTARIO numbers them.
enum class Kind { Cuentas = 8, Movimientos = 9 };
enum class FileType { AnchoFijo = 0, Delimitado = 1 };

inline constexpr int kMaxFields = 51;
inline constexpr int kMaxFieldLength = 255;
// Lines stored per transaction.
inline constexpr int kBatchLines = 1000;
// Refused lines kept for showing; the log holds every one.
inline constexpr int kListedRefusals = 1000;
// Lines of the file's beginning that a check shows with their fields.
inline constexpr int kPreviewLines = 1000;

// Where one datum lies in the file.
struct MappingRow {
    QString dato;        // IMIN_DATO
    QString descripcion; // its name in NOMBRES_CAMPOS (the datum itself when it has none)
    int columna = 0;     // from 1; 0: not in the file
    int ancho = 0;       // characters, for fixed-width files
    bool importar = true;
};

// The layout of a kind as IMPORTACION_INVENTARIO keeps it, last column first.
std::vector<MappingRow> storedMapping(fb::Database& company, Kind kind);

// How the files of one origin are written and where each datum lies in them: what an
// import profile keeps.
struct Format {
    Kind kind = Kind::Cuentas;
    FileType type = FileType::Delimitado;
    QChar separator = u',';
    QChar delimiter;                  // null: none
    QChar decimalSeparator;           // null: the workstation's (the default locale's)
    std::optional<Encoding> encoding; // none: the one the file shows (scanFile)
    std::vector<MappingRow> mapping;  // empty: storedMapping
};

struct Options : Format {
    QString file;
    QString user;                 // recorded as the documents' user
    QString applicationDirectory; // the log goes to its folder importaciones/
    // Storing reports the share of the file's bytes read (1 to 100, each at most once) and
    // the line reached.
    std::function<void(int percent, int64_t line)> progress;
    // Set from anywhere: storing stops after the batch it is in.
    const std::atomic<bool>* cancel = nullptr;
};

// One record as a check read it.
struct LineReport {
    int64_t line;
    QString reason; // empty: the line passes
    QString text;
    QStringList values; // its fields under Result::previewColumns
};

struct Result {
    QString fileRefusal;  // the whole file refused: nothing was stored
    int64_t lines = 0;    // records read
    int64_t accepted = 0; // checking: lines that pass; storing: lines stored
    int64_t refusedCount = 0;
    std::vector<LineReport> refused; // the first kListedRefusals
    // Checking: the data the mapping takes from the file, by their names (for movements the
    // document type first), in the order of their columns; and the first kPreviewLines
    // records, refused or not.
    QStringList previewColumns;
    std::vector<LineReport> preview;
    bool cancelled = false;
    QString logPath; // storing only
};

// Reads the whole file and checks every line; writes nothing. A chosen encoding stands
// for the one the file shows; UTF-8 chosen for a file that is not refuses it.
Result check(fb::Database& company, const Options& options);
// Checks the whole file first (a refused file stores nothing), then stores its lines, one
// procedure call each, committing every kBatchLines lines; a line the server refuses is
// reported with the server's text and the rest goes on. The log is written as it goes.
Result store(fb::Database& company, const Options& options);

// An amount as a file writes it, with `decimalSeparator` and no thousands separator, at
// most two decimals. On failure `reason` says why.
std::optional<Decimal> parseAmount(const QString& text, QChar decimalSeparator, QString& reason);

} // namespace qv::import
