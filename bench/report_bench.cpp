// The account statement of one account with 10,000 movements in a year, written to a PDF as
// its window does it: the rows read through a dataset in one snapshot, laid out from the
// installed project and written. Printed against their baselines in the same run:
//   - the read against the raw cursor over the same movements on the (account, date) index
//     (goal: within 2×), and the procedure's own rows on a raw cursor;
//   - the layout and PDF against the same texts drawn line by line straight on the page
//     engine and written (goal: at least 50 % of its pages per second).
// Medians of five runs. Usage: bench_reports [movements] [folder for the PDF]

#include "BenchCompany.h"

#include "platform/DataSet.h"
#include "platform/PageCanvas.h"
#include "platform/PageExport.h"
#include "platform/ReportEngine.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

const QString kStatement =
    "select * from rep_estado_cuenta_banco ('2024/01/01','2024/12/31','01','01')";
const QString kRaw = "select fecha, tipo, prefijo, numero, concepto, debito, credito from "
                     "movimiento_banco where cuba_cod = %1 and fecha between '2024/01/01' and "
                     "'2024/12/31' order by fecha, tido_cod, prefijo, numero, id, tipoid";

// Credit notes and cheques alternating over the year on account 01, with the balances kept.
void storeMovements(test::TestInstallation& inst, int movements) {
    inst.exec(QString(R"(execute block as
        declare i integer = 0;
        declare c integer;
        begin
          select cuba_cod from cuentas_banco where cuba_codcta = '01' into :c;
          while (i < %1) do begin
            if (mod(i, 2) = 0) then
              insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha,
                  ncbc_concepto, ncbc_monto, ncbc_usuario)
              values (100000 + :i, :c, 'NC', lpad(:i, 6, '0'), dateadd(mod(:i, 365) day to
                  date '2024-01-01'), 'ABONO CLIENTE ' || :i, 1000 + mod(:i, 977), 'AUXILIAR');
            else
              insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha,
                  cheq_concepto, cheq_benef, cheq_monto, cheq_gmfporc, cheq_gmfmonto,
                  cheq_usuario)
              values (100000 + :i, :c, 'CH', lpad(:i, 8, '0'), dateadd(mod(:i, 365) day to
                  date '2024-01-01'), 'PAGO FACTURA ' || :i, 'PROVEEDOR ' || :i,
                  900 + mod(:i, 613), 0, 0, 'AUXILIAR');
            i = i + 1;
          end
        end)")
                  .arg(movements));
}

// The rows' texts drawn line by line where the layout's columns put them, without the
// layout's headers, groups and sums.
PageDocument straight(const ReportLayout& l, const ReportRows& rows) {
    PageCanvas canvas;
    canvas.setPaperInches(l.pageWidth, l.pageHeight);
    canvas.setFont(l.detailFont.name, l.detailFont.size);
    const Decimal lh = l.lineHeight();
    const Decimal top = l.marginTop + lh;
    Decimal y = top;
    std::vector<int> fields;
    for (const ReportColumn& c : l.columns)
        fields.push_back(rows.fieldIndex(c.field));
    for (const auto& row : rows.rows) {
        if (y > l.pageHeight - l.marginBottom) {
            canvas.newPage();
            y = top;
        }
        for (size_t i = 0; i < l.columns.size(); ++i) {
            const ReportColumn& c = l.columns[i];
            const Value& v = row[fields[i]];
            const QString text = c.format.isEmpty() ? v.toString() : v.toDecimal().formatted();
            if (c.right)
                canvas.text(c.x + c.width, y, text, PageCanvas::Align::Right);
            else
                canvas.text(c.x, y, text);
        }
        y += lh;
    }
    return canvas.document();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int movements = argc > 1 ? std::atoi(argv[1]) : 10000;
    const QString keep = argc > 2 ? QDir(argv[2]).absolutePath() : QString();
    test::TestInstallation inst;
    storeMovements(inst, movements);
    fb::Database db;
    db.connect(inst.company("AUXILIAR"));
    const int cuenta = static_cast<int>(
        inst.value("select cuba_cod from cuentas_banco where cuba_codcta = '01'").toInt());
    const auto project =
        ReportProject::load(inst.directory() + "/bancos/reportes/comprobantes.rav");
    const ReportLayout* layout = project ? project->layout("estcuenta") : nullptr;
    if (!layout) {
        std::fprintf(stderr, "no layout estcuenta\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString pdf = keep.isEmpty() ? dir.filePath("estado.pdf") : keep + "/estado.pdf";

    bench::Times raw, procedure, read, laid, drawn;
    int rawRows = 0;
    ReportRows rows;
    int pages = 0, straightPages = 0;
    for (int run = 0; run < 5; ++run) {
        raw.ms.push_back(bench::rawRead(db, kRaw.arg(cuenta), 0, &rawRows));
        procedure.ms.push_back(bench::rawRead(db, kStatement));
        read.measure([&] {
            DataSet ds;
            ds.setDatabase(db);
            ds.setCommandText(kStatement);
            fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
            ds.open(tra);
            ds.fetchAll();
            tra.commit();
            rows = ReportRows::fromDataSet(ds);
        });
        laid.measure([&] {
            const PageDocument doc =
                renderReport(*layout, rows,
                             {"Comercializadora Andina S.A.S.", "Estado de cuenta 2024",
                              "Auxiliar de tesorería", QDate(2025, 1, 2)});
            writePdf(doc, pdf);
            pages = static_cast<int>(doc.pages.size());
        });
        drawn.measure([&] {
            const PageDocument doc = straight(*layout, rows);
            writePdf(doc, dir.filePath("recto.pdf"));
            straightPages = static_cast<int>(doc.pages.size());
        });
    }
    const double wholeMs = read.median() + laid.median();
    std::printf("statement of one account: %d movements (%zu rows, raw cursor %d rows)\n",
                movements, rows.rows.size(), rawRows);
    std::printf("read through the dataset   %9.1f ms   raw indexed cursor %9.1f ms   ratio %.2fx "
                "(goal <= 2x)\n",
                read.median(), raw.median(), read.median() / raw.median());
    std::printf("  of which the procedure's rows on a raw cursor %9.1f ms\n", procedure.median());
    std::printf("layout + PDF               %9.1f ms   %d pages   %8.1f pages/s\n", laid.median(),
                pages, pages * 1000.0 / laid.median());
    std::printf("straight lines + PDF       %9.1f ms   %d pages   %8.1f pages/s\n", drawn.median(),
                straightPages, straightPages * 1000.0 / drawn.median());
    std::printf("layout pages/s against straight pages/s: %.0f %% (goal >= 50 %%)\n",
                100.0 * (pages / laid.median()) / (straightPages / drawn.median()));
    std::printf("whole statement to PDF     %9.1f ms   %8.1f pages/s\n", wholeMs,
                pages * 1000.0 / wholeMs);
    return 0;
}
