// A search window's grid of 100,000 cheques (8 columns) from a company of many documents
// (default 1,000,000), saved as CSV, XLS and XLSX the way "&Guardar selección" saves the
// whole grid; rows per second of each against a raw cursor fetching the same rows in the
// same run (medians of three runs), and the peak memory each save adds above the loaded
// grid.
//   bench_gridexport [documents] [folder]
#include "BenchCompany.h"

#include "platform/DataGrid.h"
#include "platform/GridOutput.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>

using namespace qv;

namespace {

constexpr int kRows = 100000;

// Starts counting the peak resident memory again from what is resident now.
void resetPeak() {
    QFile clear("/proc/self/clear_refs");
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    fb::Database db;
    db.connect(company.company);

    const QString sql =
        QStringLiteral("select first %1 c.cheq_numero, c.cheq_fecha, b.cuba_codcta, c.prba_pref, "
                       "c.cheq_benef, "
                       "c.cheq_concepto, c.cheq_monto, c.cheq_anulado from cheques c "
                       "join cuentas_banco b on b.cuba_cod = c.cuba_cod order by c.cheq_id")
            .arg(kRows);

    DataSet ds(nullptr, "CCheques");
    ds.setDatabase(db);
    ds.setCommandText(sql);
    DataGrid grid;
    grid.addColumn("CHEQ_NUMERO", "Número", 70);
    grid.addColumn("CHEQ_FECHA", "Fecha", 80);
    grid.addColumn("CUBA_CODCTA", "Cuenta", 50);
    grid.addColumn("PRBA_PREF", "Prefijo", 50);
    grid.addColumn("CHEQ_BENEF", "Beneficiario", 200);
    grid.addColumn("CHEQ_CONCEPTO", "Concepto", 200);
    grid.addColumn("CHEQ_MONTO", "Valor", 100).money().sum();
    grid.addColumn("CHEQ_ANULADO", "Anulado", 50).checkBox();
    grid.setReadOnly(true);
    grid.setOutput("Busca Cheques", "BuscaCheque");
    grid.setDataSet(&ds);
    grid.resize(900, 600);
    ds.open();
    ds.fetchAll();
    std::printf("grid: %d rows of %d documents, resident %ld MB once loaded\n", ds.recordCount(),
                documents, bench::statusKb("VmRSS:") / 1024);

    const struct {
        const char* name;
        TableFormat format;
        double goal; // of the raw cursor's rows per second
    } formats[] = {{"CSV", TableFormat::Csv, 0.50},
                   {"XLS", TableFormat::Xls, 0.25},
                   {"XLSX", TableFormat::Xlsx, 0.10}};
    std::vector<double> raw;
    std::map<QString, std::vector<double>> times;
    std::map<QString, long> peaks;
    for (int round = 0; round < 3; ++round) {
        int read = 0;
        raw.push_back(bench::rawRead(db, sql, 0, &read));
        if (read != kRows) std::fprintf(stderr, "raw cursor read %d rows\n", read);
        for (const auto& f : formats) {
            const QString path = temp.filePath(QStringLiteral("cheques.") + f.name);
            const long before = bench::statusKb("VmRSS:");
            resetPeak();
            QElapsedTimer t;
            t.start();
            QSaveFile file(path);
            file.open(QIODevice::WriteOnly);
            const std::unique_ptr<TableSource> table = GridOutput::tableOf(grid);
            writeTable(f.format, *table, file);
            file.commit();
            times[f.name].push_back(bench::msSince(t));
            peaks[f.name] = std::max(peaks[f.name], bench::statusKb("VmHWM:") - before);
        }
    }
    const double rawMs = bench::median(raw);
    const double rawRate = kRows / rawMs * 1000;
    std::printf("raw cursor: %d rows in %.0f ms, %.0f rows/s\n", kRows, rawMs, rawRate);
    for (const auto& f : formats) {
        const double ms = bench::median(times[f.name]);
        const double rate = kRows / ms * 1000;
        std::printf("%-4s: %.0f ms, %.0f rows/s, %.0f %% of the raw cursor (goal %.0f %%), "
                    "peak memory added %.1f MB (goal < 64 MB), file %.1f MB\n",
                    f.name, ms, rate, 100 * rate / rawRate, 100 * f.goal, peaks[f.name] / 1024.0,
                    QFileInfo(temp.filePath(QStringLiteral("cheques.") + f.name)).size() /
                        1048576.0);
    }
    return 0;
}
