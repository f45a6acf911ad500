#pragma once

#include "platform/PageExport.h"
#include "platform/Value.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

class QDialog;
class QLabel;
class QWidget;

namespace qv {

class DataSet;
namespace fb {
class Database;
}

// The report engine's own texts, exactly as the person reads them.
namespace reporttexts {
inline const QString kNotFound = QStringLiteral("No se encontró el reporte ");
inline const QString kPreviewTitle = QStringLiteral("Vista preliminar");
inline const QString kJobTitle = QStringLiteral("Imprimiendo documento");
inline const QString kStatusTitle = QStringLiteral("Estado del reporte");
inline const QString kGenerating = QStringLiteral("Generando página %p");
inline const QString kPrinting = QStringLiteral("Imprimiendo página %p");
inline const QString kPageOf = QStringLiteral("Página %1 de %2");
inline const QString kUser = QStringLiteral("Usuario: ");
} // namespace reporttexts

// A report project file that cannot be read as one: the message names the file and the fault.
class ReportError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The rows a data connection hands to a report: field names and values, in order.
struct ReportRows {
    QStringList fields;
    std::vector<std::vector<Value>> rows;

    // -1 when absent; not case-sensitive.
    int fieldIndex(const QString& name) const;
    // Every row of the dataset, as it shows them.
    static ReportRows fromDataSet(DataSet& dataset);
    // The rows of a query read in one read-only snapshot transaction, so that every row
    // agrees with every other while clerks save.
    static ReportRows read(fb::Database& db, const QString& sql);
};

struct ReportFont {
    QString name = QStringLiteral("Arial");
    int size = 9;
};

// A detail column: the field shown, where (inches from the paper's left edge), its heading,
// its alignment in its width and its format ("#,###.00" for amounts, else as stored).
struct ReportColumn {
    QString field;
    QString heading;
    Decimal x;
    Decimal width;
    bool right = false;
    QString format;
};

// Rows of equal `field` (several fields written "A;B") are kept together under a header,
// closed by a footer line with the sums of `sums` (fields of columns) under their columns.
// "{FIELD}" in the texts stands for the value of FIELD in the group's first row (header) or
// last row (footer); a header of several lines separates them with "\n". A group that
// `breaksPage` starts on a page of its own.
struct ReportGroup {
    QString field;
    QString header;
    QString footer;
    QStringList sums;
    bool breaksPage = false;
};

// Rows whose `field` holds `value` are printed with the text `mark` at `x`, and kept out of
// every sum.
struct ReportExclusion {
    QString field;
    QString value;
    QString mark;
    Decimal x;
};

// A field of a record layout: `label` at `x`, the value from `valueX` in `width` (the
// stored codes of `words` shown as their words). A wrapped field breaks its value into as
// many lines as it needs at the width, at its own line breaks too; the fields of one `line`
// share it.
struct ReportRecordField {
    QString field;
    QString label;
    int line = 0;
    Decimal x;
    Decimal valueX;
    Decimal width;
    bool wrap = false;
    std::map<QString, QString> words;
};

struct ReportLayout {
    QString name;
    QString connection;
    Decimal pageWidth = Decimal::parse("8.5").value();
    Decimal pageHeight = Decimal::fromInt(11);
    Decimal marginLeft = Decimal::parse("0.5").value();
    Decimal marginRight = Decimal::parse("0.5").value();
    Decimal marginTop = Decimal::parse("0.5").value();
    Decimal marginBottom = Decimal::parse("0.5").value();
    ReportFont titleFont{QStringLiteral("Arial"), 12};
    ReportFont detailFont;
    QString heading; // the layout's own heading, under the company's name
    std::vector<ReportColumn> columns;
    std::vector<ReportGroup> groups; // outermost first
    QString totalsText;              // the report totals' line, when there are sums
    QStringList totals;
    std::optional<ReportExclusion> exclusion;
    // Each row as a record of labelled lines instead of a line of columns, a blank line
    // between records.
    std::vector<ReportRecordField> record;

    // Height of a line of the detail font, and of the title font.
    Decimal lineHeight() const;
    Decimal titleLineHeight() const;
};

// A report project: named layouts, read from a JSON file of this format:
//   {"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"cuentas": {
//      "conexion": "dcuentas", "encabezado": "Listado de cuentas",
//      "pagina": {"ancho": "8.5", "alto": "11", "margen_izquierdo": "0.5", ...},
//      "fuentes": {"titulo": {"nombre": "Arial", "tam": 12}, "detalle": {...}},
//      "columnas": [{"campo": "CUBA_GMFPOR", "titulo": "GMF", "x": "7", "ancho": "1",
//                    "alineacion": "derecha", "formato": "#,###.00"}, ...],
//      "grupos": [{"campo": "BANC_NOMBRE", "encabezado": "Banco: {BANC_NOMBRE}",
//                  "pie": "Total {BANC_NOMBRE}", "sumas": ["CUBA_GMFPOR"],
//                  "nueva_pagina": false}],
//      "totales": {"texto": "Total general", "sumas": ["CUBA_GMFPOR"]},
//      "excluir": {"campo": "ANULADO", "valor": "S", "marca": "ANULADO", "x": "7.6"}}}}
// or, for a record per row, "registro": [{"campo": "SOPO_EXPLICACION", "etiqueta":
//   "Diagnóstico:", "linea": 3, "x": "0.5", "x_valor": "1.8", "ancho": "6.2",
//   "envolver": true, "valores": {"R": "Resuelto"}}, ...] instead of "columnas".
// Measures are inches written as text, exact to four decimals.
class ReportProject {
  public:
    // nullopt when there is no such file; throws ReportError when it is not a valid project.
    static std::optional<ReportProject> load(const QString& path);
    static ReportProject parse(const QByteArray& json, const QString& path);
    const ReportLayout* layout(const QString& name) const;

  private:
    std::map<QString, ReportLayout> layouts_;
};

// The texts every page header shows.
struct ReportParams {
    QString company; // "Compania"
    QString title;   // "Titulo"
    QString user;    // "Usuario"
    QDate date;
};

// Lays the rows out on the page engine: on every page the company, the layout's heading and
// the date, the title, the user and "Página n de m", the column headings; then the rows, with
// the group headers (repeated on a page a group crosses) and footers, and the totals,
// telling `drawing` of each page. Throws ReportError when a field the layout names is not in
// the rows.
PageDocument renderReport(const ReportLayout& layout, const ReportRows& rows,
                          const ReportParams& params, const PageProgress& drawing = {});

// A status text ("Generando página %p", "Imprimiendo página %p") with the page's number.
QString reportStatusText(const QString& text, int page);

// The engine's status window, "Estado del reporte", with the page being made or printed. It
// shows from the first text it is given until it is destroyed.
class ReportStatus {
  public:
    ReportStatus();
    ~ReportStatus();
    void show(const QString& text);
    QWidget* window() const;

  private:
    std::unique_ptr<QWidget> window_;
    QLabel* label_ = nullptr;
};

// Where a report goes and who hears of it.
struct ReportOutput {
    // The output options chosen before printing; nullopt prints nothing.
    std::function<std::optional<OutputOptions>()> choose;
    std::function<int(QDialog&)> runModal;
    std::function<void(const QString&)> inform; // a missing report
    std::function<void(const QString&)> error;  // a report that cannot be made or delivered
    // Each status text with its page number ("Generando página 3"); when empty, the engine's
    // own status window shows them.
    std::function<void(const QString&)> status;
};

// A report project opened for one print: its parameters, its data connections and the layout
// run on them.
class Report {
  public:
    explicit Report(QString projectPath) : path_(std::move(projectPath)) {}

    // "Compania", "Titulo" and "Usuario".
    void setParam(const QString& name, const QString& value);
    void bind(const QString& connection, ReportRows rows);

    // The pages of the layout; nullopt, with the name of what is missing in `missing`, when
    // the project file, the layout or its connection's rows are missing. Throws ReportError.
    std::optional<PageDocument> document(const QString& layout, const QDate& date,
                                         QString* missing = nullptr,
                                         const PageProgress& drawing = {}) const;
    // Makes the pages, then asks the output options and sends the pages there, the preview
    // maximised; the status shows the page being made and, for a printer, the page being
    // printed. A missing report says "No se encontró el reporte " and its name and prints
    // nothing. False when nothing was printed.
    bool print(const QString& layout, const ReportOutput& output,
               const QDate& date = QDate::currentDate()) const;

  private:
    QString path_;
    std::map<QString, QString> params_;
    std::map<QString, ReportRows> connections_;
};

} // namespace qv
