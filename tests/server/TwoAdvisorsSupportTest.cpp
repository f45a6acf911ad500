/*
 * Starts two copies of the support advisor program against the company database with one shared
 * start time, so both store their events at once. Each prints "evento N" per stored event; the
 * test gathers those numbers in a set and then counts rows and distinct sopo_id in soporte. Every
 * count must come to twice kEvents: 200 per advisor, 400 rows, 400 distinct numbers.
 */
#include "server/ServerInstallation.h"

#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <set>

using namespace qv;
using namespace qv::test;

namespace {

// Events each advisor stores, one transaction per event.
constexpr int kEvents = 200;

using TwoAdvisorsSupportTest = ServerTest<false>;

} // namespace

// Two advisors save 200 events each at the same moment: every event is stored, each with
// a number of its own.
TEST_F(TwoAdvisorsSupportTest, EventsSavedAtOnceAreAllStoredWithDistinctNumbers) {
    const fb::ConnectionParams owner = server->company();
    QProcess advisors[2];
    // The start lies 1.5 s ahead so that both processes are attached before it; both get the same
    // string.
    const QString start = QString::number(QDateTime::currentMSecsSinceEpoch() + 1500);
    for (int i = 0; i < 2; ++i) {
        advisors[i].start(QUORVAN_SUPPORT_PROGRAM,
                          {owner.database, "AUXILIAR", ServerInstallation::kClerkPassword, start,
                           QString::number(kEvents), QString("Asesor %1").arg(i + 1)});
        ASSERT_TRUE(advisors[i].waitForStarted());
    }
    // A number printed by both advisors would leave this set smaller than 400.
    std::set<int> numbers;
    int stored[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // 300000 ms is five minutes per advisor.
        ASSERT_TRUE(advisors[i].waitForFinished(300000));
        const QString out = QString::fromLocal8Bit(advisors[i].readAllStandardOutput());
        EXPECT_EQ(advisors[i].exitCode(), 0) << out.toStdString();
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts))
            if (line.startsWith("evento ")) {
                // mid(7) drops the "evento " prefix, leaving the number.
                numbers.insert(line.mid(7).toInt());
                ++stored[i];
            }
    }
    fb::Database db;
    db.connect(owner);
    // The count covers the whole table, so it equals 400 only when soporte held no other rows;
    // this suite's installation is made without demo rows.
    const int rows = static_cast<int>(value(db, "select count(*) from soporte").toInt());
    const int distinct =
        static_cast<int>(value(db, "select count(distinct sopo_id) from soporte").toInt());
    std::printf("eventos guardados %d, números distintos %d (asesores: %d y %d)\n", rows, distinct,
                stored[0], stored[1]);
    EXPECT_EQ(stored[0], kEvents);
    EXPECT_EQ(stored[1], kEvents);
    EXPECT_EQ(rows, 2 * kEvents);
    EXPECT_EQ(distinct, 2 * kEvents);
    // Numbers as the advisors saw them returned, checked apart from what the table holds.
    EXPECT_EQ(static_cast<int>(numbers.size()), 2 * kEvents);
}
