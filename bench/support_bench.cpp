// The visit report over a large support log (default 1,000,000 events over the ten years
// 2017-2026, 200 of them on 2026/03/05): the window's reading of the date's events (its
// dataset over the outer joins) against the raw cursor over the same rows by the date's
// index, in the same run, medians of five runs; then the date's report drawn to a PDF, the
// milliseconds per page.
//   bench_support [events] [folder]
#include "BenchCompany.h"

#include "platform/DataSet.h"
#include "platform/PageExport.h"
#include "platform/ReportEngine.h"
#include "soporte/Tfinfovisita.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

const QDate kDate(2026, 3, 5);
constexpr int kOnTheDate = 200;

// The events, written by the server in one block: `events` minus those of the date spread
// over ten years, and those of the date with long texts, some without advisor, module or
// option.
void generateEvents(fb::Database& db, int events) {
    fb::Transaction tra(db);
    const Value stored = fb::selectValue(tra, "select count(*) from soporte");
    if (stored.toInt() >= events) return;
    tra.execute("delete from soporte");
    tra.execute(
        QString(
            "execute block as declare n integer = 0; declare d date; begin "
            "while (n < %1) do begin "
            "  d = dateadd(mod(n * 7919, 3650) day to date '2017-01-01'); "
            "  if (d = date '2026-03-05') then d = d + 1; "
            "  insert into soporte (sopo_fecha, sopo_hora, ases_id, sopo_modulo, sopo_opcion, "
            "    sopo_tema, sopo_explicacion, sopo_respuesta, sopo_estado, sopo_pendiente) values "
            "    (:d, dateadd(mod(:n, 86400) second to time '00:00'), mod(:n, 3) + 1, 11, mod(:n, 5) "
            "+ 1, "
            "    'Evento ' || :n, 'Diagnóstico breve del evento ' || :n, 'Respuesta', "
            "    iif(mod(:n, 2) = 0, 'R', 'P'), null); "
            "  n = n + 1; end "
            "n = 0; while (n < %2) do begin "
            "  insert into soporte (sopo_fecha, sopo_hora, ases_id, sopo_modulo, sopo_opcion, "
            "    sopo_tema, sopo_explicacion, sopo_respuesta, sopo_estado, sopo_pendiente) values "
            "    ('2026-03-05', dateadd(:n * 60 second to time '08:00'), "
            "    iif(mod(:n, 10) = 0, null, mod(:n, 3) + 1), iif(mod(:n, 10) = 0, null, 11), "
            "    iif(mod(:n, 10) = 0, null, mod(:n, 5) + 1), 'Evento del día ' || :n, "
            "    'Se revisó la conciliación del mes con el cliente y se encontraron diferencias "
            "en las consignaciones grabadas con otra fecha; se corrigieron y se volvió a calcular "
            "el saldo. ' || :n, 'Se corrigió y se explicó el procedimiento al cliente.', "
            "    iif(mod(:n, 2) = 0, 'R', 'P'), 'Revisar el mes siguiente.'); "
            "  n = n + 1; end end")
            .arg(events - kOnTheDate)
            .arg(kOnTheDate));
    tra.commit();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int events = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, 1000);
    fb::Database db;
    db.connect(company.company);
    QElapsedTimer t;
    t.start();
    generateEvents(db, events);
    std::printf("support log of %d events ready in %.1f s\n", events, bench::msSince(t) / 1000);

    const QString sql = Tfinfovisita::consulta(kDate);
    bench::Times window, raw;
    int rows = 0;
    for (int run = 0; run < 5; ++run) {
        window.measure([&] {
            DataSet visitas;
            visitas.setDatabase(db);
            visitas.setCommandText(sql);
            visitas.open();
            visitas.fetchAll();
            rows = visitas.recordCount();
        });
        int read = 0;
        raw.ms.push_back(bench::rawRead(
            db, "select * from soporte where sopo_fecha = '2026/03/05' order by sopo_hora, sopo_id",
            0, &read));
    }
    std::printf("the date's %d events: window %.1f ms; raw cursor by the date's index %.1f ms; "
                "ratio %.2f (goal <= 2)\n",
                rows, window.median(), raw.median(), window.median() / raw.median());

    Report report(QStringLiteral(QUORVAN_REPORTS_DIR) + "/soporte.rav");
    report.setParam("Compania", "Comercializadora Andina S.A.S.");
    report.setParam("Titulo", "Fecha de visita: 2026/03/05");
    report.bind("dsoporte", ReportRows::read(db, sql));
    bench::Times drawn;
    int pages = 0;
    for (int run = 0; run < 3; ++run)
        drawn.measure([&] {
            const std::optional<PageDocument> doc = report.document("infovisita", kDate);
            pages = static_cast<int>(doc->pages.size());
            writePdf(*doc, temp.filePath("visita.pdf"));
        });
    std::printf("report of the date to PDF: %d pages in %.1f ms, %.2f ms per page (median of 3)\n",
                pages, drawn.median(), drawn.median() / pages);
    return 0;
}
