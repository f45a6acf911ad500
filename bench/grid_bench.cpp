// A grid over the posting records of a company of many documents (default 1,000,000: one
// record of 11 columns each), offscreen: the first packet, Ctrl+End (the list's last packet,
// read from its end), the scroll bar dragged to the bottom until every row has arrived
// (painted once, and painted after every packet), and a sort by two titles that keeps the
// current row;
// each against a raw cursor reading the same rows with the same ORDER BY in the same run,
// medians of three runs. Resident memory of the process after scrolling to the end.
//   bench_grid [documents] [folder]
#include "BenchCompany.h"

#include "platform/DataGrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    fb::Database db;
    db.connect(company.company);

    const QString sql = "select * from contabilizacion order by cntb_id";
    const QString sorted = "select * from contabilizacion order by 2, 3";
    const QString reversed = "select * from contabilizacion order by cntb_id desc";
    std::vector<double> first, firstOpen, firstRaw, last, lastRaw, scroll, scrollPainted, scrollRaw,
        sort, sortRaw;
    long rssStart = bench::statusKb("VmRSS:") / 1024, rssEnd = 0;
    int rows = 0, sortRows = 0;
    for (int round = 0; round < 3; ++round) {
        firstRaw.push_back(bench::rawRead(db, sql, 1000));
        lastRaw.push_back(bench::rawRead(db, reversed, 1000));
        scrollRaw.push_back(bench::rawRead(db, sql, 0));

        DataSet ds(nullptr, "CContabilizacion");
        ds.setDatabase(db);
        ds.setCommandText(sql);
        DataGrid grid;
        const QStringList titles{"CNTB_ID",     "CNTB_TIPOREF", "CNTB_IDREF",    "CNTB_PREFREF",
                                 "CNTB_NUMREF", "CNTB_FECHA",   "CNTB_TIPOCOMP", "CNTB_PREFCNT",
                                 "CNTB_NUMERO", "CNTB_REF",     "CNTB_CONCEPTO"};
        for (const QString& f : titles)
            grid.addColumn(f, f, 80);
        grid.setReadOnly(true);
        grid.resize(1000, 600);
        grid.show();
        QElapsedTimer t;
        t.start();
        ds.open();
        firstOpen.push_back(bench::msSince(t));
        grid.setDataSet(&ds);
        QApplication::processEvents();
        first.push_back(bench::msSince(t));

        // Ctrl+End, then Ctrl+Home back to the list's first packet.
        const auto press = [&grid](Qt::Key key) {
            QKeyEvent event(QEvent::KeyPress, key, Qt::ControlModifier);
            QApplication::sendEvent(&grid, &event);
        };
        grid.setFocus();
        t.start();
        press(Qt::Key_End);
        QApplication::processEvents();
        last.push_back(bench::msSince(t));
        if (ds.recordCount() != 1000) std::printf("Ctrl+End read %d rows\n", ds.recordCount());
        press(Qt::Key_Home);
        QApplication::processEvents();

        // The scroll bar held at the bottom: the grid asks for the next packet each time
        // its rows are laid out again, and paints once at the end.
        t.start();
        QScrollBar* bar = grid.verticalScrollBar();
        while (!ds.allFetched()) {
            grid.doItemsLayout();
            bar->setValue(bar->maximum());
        }
        QApplication::processEvents();
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        scroll.push_back(bench::msSince(t));
        rows = ds.recordCount();
        if (round == 0) rssEnd = bench::statusKb("VmRSS:") / 1024;

        // The clerk is on the last row and clicks two titles: the second one counts.
        ds.last();
        const Value current = ds.value("CNTB_ID");
        grid.sortByColumn(1, false);
        t.start();
        grid.sortByColumn(2, true);
        QApplication::processEvents();
        sort.push_back(bench::msSince(t));
        sortRows = ds.recordCount();
        sortRaw.push_back(bench::rawRead(db, sorted, sortRows));
        if (ds.value("CNTB_ID") != current)
            std::printf("the current row was lost in the new order\n");

        // The scroll bar dragged to the bottom again and again, the grid painted each time.
        ds.setServerOrder("CNTB_ID");
        t.start();
        while (!ds.allFetched()) {
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
        scrollPainted.push_back(bench::msSince(t));
    }
    const auto line = [](const char* what, double grid, double raw) {
        std::printf("%s: grid %.1f ms; raw cursor %.1f ms; ratio %.2f (goal <= 2)\n", what, grid,
                    raw, grid / raw);
    };
    std::printf("grid over %d posting records (11 columns), medians of 3 runs\n", rows);
    line("first packet (1,000 rows), shown", bench::median(first), bench::median(firstRaw));
    line("first packet (1,000 rows), dataset open", bench::median(firstOpen),
         bench::median(firstRaw));
    line("Ctrl+End (the last packet, read from the end)", bench::median(last),
         bench::median(lastRaw));
    line("scroll to the end", bench::median(scroll), bench::median(scrollRaw));
    line("scroll to the end, painted after every packet", bench::median(scrollPainted),
         bench::median(scrollRaw));
    std::printf("re-sort by two titles, current row kept (%d rows read):\n", sortRows);
    line("  re-sort", bench::median(sort), bench::median(sortRaw));
    std::printf("resident memory: %ld MB at start, %ld MB after scrolling to the end (goal <= "
                "200 MB)\n",
                rssStart, rssEnd);
    return 0;
}
