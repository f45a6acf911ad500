/*
 * Writes one company report to a file as CSV or PDF. `runReportCommand` first turns the layout
 * name into a report and its detail flag with `informeOf`, then builds the ranges from the command
 * and gets the report's SQL from `llamadaInforme`. It reads the rows with a single query. A ".csv"
 * output sends those rows through `CaptionedRows` into `writeTable`. Any other output name loads
 * the report project under <directory>/bancos/, finds the layout by the same name and renders it
 * to PDF. Every failure writes its reason to `err` and answers 2.
 */
#include "admin/ReportCommand.h"

#include "platform/PageExport.h"
#include "platform/ReportEngine.h"
#include "platform/TableWriters.h"
#include "reports/Informes.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <optional>

namespace qv {

namespace {

// The report's rows under the captions of its export.
class CaptionedRows : public TableSource {
  public:
    // Keeps only the export columns whose `campo` is a field of the rows, in export order, and
    // remembers their field indexes so `nextRow` can pick values out of each row. It holds a
    // reference to `rows`, so it must not outlive them.
    CaptionedRows(const ReportRows& rows, const std::vector<Columna>& columns, QString title)
        : rows_(rows), title_(std::move(title)) {
        for (const Columna& c : columns) {
            const int field = rows.fieldIndex(QString::fromLatin1(c.campo));
            if (field < 0) continue;
            fields_.push_back(field);
            TableColumn::Type type = TableColumn::Type::Text;
            // The column type is guessed from the first row only: a decimal becomes money, a date
            // becomes a date, and everything else stays text. With no rows at all, every column is
            // text.
            if (!rows.rows.empty()) {
                const Value::Kind kind = rows.rows.front()[field].kind();
                if (kind == Value::Kind::Decimal) type = TableColumn::Type::Money;
                if (kind == Value::Kind::Date) type = TableColumn::Type::Date;
            }
            columns_ << TableColumn::of(QString::fromUtf8(c.titulo), type);
        }
    }
    QString title() const override { return title_; }
    const QList<TableColumn>& columns() const override { return columns_; }
    qint64 rowCount() const override { return static_cast<qint64>(rows_.rows.size()); }
    // Walks the rows once from the start. `next_` is never reset, so the table can be written only
    // once.
    bool nextRow(std::vector<Value>& row) override {
        if (next_ >= rows_.rows.size()) return false;
        row.clear();
        for (int f : fields_)
            row.push_back(rows_.rows[next_][f]);
        ++next_;
        return true;
    }

  private:
    const ReportRows& rows_;
    QString title_;
    std::vector<int> fields_;
    QList<TableColumn> columns_;
    size_t next_ = 0;
};

// The report and its detail flag of a layout's name.
std::optional<std::pair<Informe, bool>> informeOf(const QString& name) {
    // Searches these six reports in order and returns the first match. A name equal to a report's
    // `layout` gives detail false, and a name equal to its `layoutDetalle` gives detail true.
    for (Informe i : {Informe::Saldos, Informe::Resumen, Informe::Cronologico, Informe::Consecutivo,
                      Informe::MovCuenta, Informe::EstadoCuenta}) {
        const ReportSpec& s = informeSpec(i);
        if (s.layout == name) return std::pair{i, false};
        if (s.layoutDetalle == name) return std::pair{i, true};
    }
    return std::nullopt;
}

} // namespace

int runReportCommand(fb::Database& db, const ReportCommand& c, QTextStream& err) {
    const auto informe = informeOf(c.name);
    if (!informe) {
        err << "No existe el informe " << c.name << ".\n";
        return 2;
    }
    const ReportSpec& s = informeSpec(informe->first);
    ReportRanges r;
    r.tipo = c.kind;
    // A report with a single date reads only `to`, so `from` is ignored for it.
    r.desde = s.fechas == ReportSpec::Fechas::Una ? c.to : c.from;
    r.hasta = c.to;
    // The same account bounds both ends of the range. An empty account means every account.
    r.cuentaDesde = r.cuentaHasta = c.account;
    r.detalle = informe->second;
    r.anulados = c.annulled;
    r.inactivas = true;
    const std::optional<QString> sql = llamadaInforme(informe->first, r);
    // A report that cannot be built, or a date range whose end is before its start, is refused
    // before the database is read.
    if (!sql || (s.fechas == ReportSpec::Fechas::Rango && r.hasta < r.desde)) {
        err << "Rango inconsistente.\n";
        return 2;
    }
    try {
        const ReportRows rows = ReportRows::read(db, *sql);
        const QString title = s.titulo(r, true);
        // The extension alone picks the format and is matched without regard to case, so "x.CSV"
        // also writes CSV.
        if (c.output.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive)) {
            CaptionedRows table(rows, s.columnas, title);
            // QSaveFile replaces the target only on `commit`, so a failed write leaves any
            // existing file as it was.
            QSaveFile file(c.output);
            if (!file.open(QIODevice::WriteOnly) || !writeTable(TableFormat::Csv, table, file) ||
                !file.commit()) {
                err << "No se pudo escribir " << c.output << ": " << file.errorString() << "\n";
                return 2;
            }
            return 0;
        }
        // Report projects live under the application directory's bancos/ folder, named by the
        // report's `proyecto`.
        const std::optional<ReportProject> project =
            ReportProject::load(c.directory + "/bancos/" + s.proyecto);
        const ReportLayout* layout = project ? project->layout(c.name) : nullptr;
        if (!layout) {
            err << reporttexts::kNotFound << c.name << "\n";
            return 2;
        }
        // The page header carries the company name, the title, the user and today's date.
        writePdf(renderReport(*layout, rows, {c.company, title, c.user, QDate::currentDate()}),
                 c.output);
        return 0;
    } catch (const fb::Error& e) {
        err << "Error de la base de datos: " << e.text() << "\n";
    } catch (const std::runtime_error& e) {
        err << e.what() << "\n";
    }
    return 2;
}

} // namespace qv
