// Upgrade of a large company made by the first schema to the schema of this build: the
// time `quorvan-admin actualizar` takes, and the rows of every table before and after.
//   bench_upgrade [documents]   (default 1000000)
#include "BenchCompany.h"

#include "admin/Maintenance.h"
#include "platform/ScriptRunner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? std::atoi(argv[1]) : 1000000;
    QTemporaryDir dir;
    // QUORVAN_SQL is set only while the company is generated, so that company is built by the
    // first schema. It is unset once generation ends.
    qputenv("QUORVAN_SQL", QUORVAN_FIRST_SCHEMA);
    QElapsedTimer clock;
    clock.start();
    const qv::bench::BenchCompany made = qv::bench::generateCompany(dir.filePath("app"), documents);
    std::printf("company of %d documents made by the first schema in %.1f s\n", documents,
                clock.elapsed() / 1000.0);
    qunsetenv("QUORVAN_SQL");

    qv::InstallationAccess access;
    access.directory = made.directory;
    access.sqlRoot = QStringLiteral(QUORVAN_SOURCE_SQL);
    // Row counts of every table in each of the installation's databases are taken before the
    // upgrade, keyed by database and table.
    const auto databases = qv::installationDatabases(access);
    std::map<QString, std::map<QString, qint64>> before;
    for (const auto& [name, params] : databases)
        before[name] = qv::tableRowCounts(params);

    clock.restart();
    qv::upgradeInstallation(access,
                            [](const QString& line) { std::printf("  %s\n", qPrintable(line)); });
    const double seconds = clock.elapsed() / 1000.0;
    std::printf("upgraded to version %d in %.1f s\n", qv::programSchemaVersion(), seconds);

    int lost = 0;
    for (const auto& [name, params] : databases) {
        const auto after = qv::tableRowCounts(params);
        qint64 rowsBefore = 0, rowsAfter = 0;
        for (const auto& [table, rows] : before[name]) {
            // A table missing after the upgrade counts as -1 rows, so it always differs from its
            // count before and is reported.
            const qint64 now = after.count(table) ? after.at(table) : -1;
            rowsBefore += rows;
            // Any difference counts, a gain as much as a loss. Unchanged tables of 1,000 rows or
            // more are still printed, to show the large ones survived.
            if (rows != now) {
                ++lost;
                std::printf("  %s.%s: %lld rows before, %lld after\n", qPrintable(name),
                            qPrintable(table), static_cast<long long>(rows),
                            static_cast<long long>(now));
            } else if (rows >= 1000) {
                std::printf("  %s.%s: %lld rows before and after\n", qPrintable(name),
                            qPrintable(table), static_cast<long long>(rows));
            }
        }
        // rowsAfter sums every table present after the upgrade, including tables that did not
        // exist before, while rowsBefore sums only the tables counted before.
        for (const auto& [table, rows] : after)
            rowsAfter += rows;
        std::printf("%s: %lld rows in %zu tables before, %lld rows in %zu tables after\n",
                    qPrintable(name), static_cast<long long>(rowsBefore), before[name].size(),
                    static_cast<long long>(rowsAfter), after.size());
    }
    std::printf("tables whose rows changed: %d\n", lost);
    // The exit code is 1 when any table's count changed, 0 otherwise.
    return lost == 0 ? 0 : 1;
}
