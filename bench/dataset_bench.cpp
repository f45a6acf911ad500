// Cached dataset against the raw Firebird layer over a table of 1,000,000 rows:
// time to the first packet and memory after it, rows per second of a 100,000-row fetch,
// and one apply of 1,000 inserted rows against 1,000 raw prepared inserts.
#include "platform/DataSet.h"
#include "platform/ScriptRunner.h"

#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

using namespace qv;
using Clock = std::chrono::steady_clock;

namespace {

// Elapsed wall time in seconds as a double, taken from the steady clock so that a change to the
// system clock cannot bend a measurement.
double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Resident memory in kB from the VmRSS line of /proc/self/status, or -1 when the file cannot be
// opened or lacks that line; for "VmRSS:   12345 kB", mid(6) and trimmed leave "12345 kB", and the
// first word gives 12345.
long rssKb() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').front().toLong();
    return -1;
}

} // namespace

int main() {
    QTemporaryDir dir;
    fb::Database db;
    db.create({dir.filePath("bench.fdb"), "SYSDBA", ""}, false);
    // The execute block fills the table inside the server in one statement; set term switches the
    // terminator to ^ so the semicolons inside the block stay part of it.
    runScript(db, R"(
        create table movimientos (mov_id integer not null primary key, cuba_cod integer not null,
                                  mov_fecha date not null, mov_monto decimal(15,2),
                                  mov_concepto varchar(40));
        set term ^ ;
        execute block as declare i integer = 1; begin
          while (i <= 1000000) do begin
            insert into movimientos values (:i, mod(:i, 7) + 1, dateadd(mod(:i, 3650) day to date '2016-01-01'),
                                            :i * 1.25, 'Movimiento número ' || :i);
            i = i + 1;
          end
        end^
        set term ; ^
    )", "bench");
    std::printf("table: 1,000,000 rows\n");

    // Time to the first packet and memory after it.
    const long rssBefore = rssKb();
    {
        DataSet ds(nullptr, "CMovimientos");
        ds.setDatabase(db);
        ds.setCommandText("select * from movimientos");
        const auto start = Clock::now();
        ds.open();
        const double first = secondsSince(start);
        // rssKb is read after the open while ds is still alive, so the difference includes the
        // rows it holds.
        std::printf("first packet (%d rows): %.1f ms, RSS %ld kB (+%ld kB)\n", ds.recordCount(),
                    first * 1000, rssKb(), rssKb() - rssBefore);
    }

    // A full fetch of 100,000 rows: raw cursor, then dataset, in the same run.
    const QString sql = "select first 100000 * from movimientos order by mov_id";
    double raw = 0, cached = 0;
    // Each round overwrites raw and cached, so only the second round is reported; the first one
    // brings the pages into the cache for both sides.
    for (int round = 0; round < 2; ++round) {
        {
            fb::Transaction tra(db);
            const auto start = Clock::now();
            fb::Statement stmt(tra, sql);
            stmt.open();
            int n = 0;
            while (stmt.fetch()) n += stmt.row().empty() ? 0 : 1;
            // The timed span includes preparing the statement, so the rate counts prepare, open
            // and every fetch.
            raw = n / secondsSince(start);
        }
        {
            DataSet ds(nullptr, "CMovimientos");
            ds.setDatabase(db);
            ds.setCommandText(sql);
            const auto start = Clock::now();
            ds.open();
            // fetchAll reads the remaining packets, so recordCount covers every row of the query
            // and the rate compares like with like.
            ds.fetchAll();
            cached = ds.recordCount() / secondsSince(start);
        }
    }
    // For example, raw 500,000 rows/s and DataSet 400,000 rows/s prints 80 %.
    std::printf("fetch 100,000 rows: raw %.0f rows/s, DataSet %.0f rows/s (%.0f %% of raw)\n", raw,
                cached, 100 * cached / raw);

    // 1,000 inserted rows: one apply against raw prepared inserts in one transaction.
    auto row = [](int i) {
        // Values in copia's column order: the amount is the scaled integer i*125 with scale 2, so
        // i = 3 gives 3.75, and the date cycles over 300 days.
        return std::vector<Value>{i, i % 7 + 1, QDate(2026, 1, 1).addDays(i % 300),
                                  Decimal::fromScaled(i * 125, 2), QString("Copia %1").arg(i)};
    };
    double rawApply = 0, dsApply = 0;
    auto empty = [&db] {
        // Dropping and recreating leaves no old row versions for either side to sweep.
        fb::Transaction tra(db);
        tra.execute("recreate table copia (mov_id integer not null primary key, "
                    "cuba_cod integer not null, mov_fecha date not null, "
                    "mov_monto decimal(15,2), mov_concepto varchar(40))");
        tra.commit();
    };
    // Each round prints its own figures; the summary after the loop uses the last round's.
    for (int round = 0; round < 3; ++round) {
        empty();
        {
            const auto start = Clock::now();
            fb::Transaction tra(db);
            fb::Statement insert(tra, "insert into copia (mov_id, cuba_cod, mov_fecha, mov_monto, "
                                      "mov_concepto) values (?, ?, ?, ?, ?)");
            // Prepared once, then executed 1,000 times within the one transaction.
            for (int i = 1; i <= 1000; ++i) insert.execute(row(i));
            tra.commit();
            rawApply = secondsSince(start);
        }
        empty();
        DataSet ds(nullptr, "CCopia");
        ds.setDatabase(db);
        // No row has mov_id 0 since ids start at 1, so the dataset opens empty but with copia's
        // columns, ready for appends.
        ds.setCommandText("select * from copia where mov_id = 0");
        ds.open();
        for (int i = 1; i <= 1000; ++i) {
            ds.append();
            const auto values = row(i);
            for (int f = 0; f < 5; ++f) ds.setValue(f, values[f]);
            ds.post();
        }
        // Only applyUpdates is timed; appending and posting the rows in memory stays outside.
        const auto start = Clock::now();
        if (!ds.applyUpdates()) std::printf("apply failed\n");
        dsApply = secondsSince(start);
        std::printf("  round %d: raw %.1f ms, applyUpdates %.1f ms\n", round + 1, rawApply * 1000,
                    dsApply * 1000);
    }
    // Raw time over apply time: raw 10 ms against apply 20 ms prints 50 %.
    std::printf("insert 1,000 rows: raw %.1f ms, applyUpdates %.1f ms (%.0f %% of raw speed)\n",
                rawApply * 1000, dsApply * 1000, 100 * rawApply / dsApply);
    return 0;
}
