/*
 * Runs two server tests of the balance recalculation against live clerk processes. In the first, a
 * cheque-saving clerk runs on its own to its end while a transfer clerk and a recalculating clerk
 * are driven round by round. Before each round, one 1990 month of account 04 is damaged so that
 * every recalculation has something to mend. The test then checks that every save and
 * recalculation went through and that the stored balances equal their rebuild. The second test
 * writes twenty thousand stray months, kills the recalculating process once the server's
 * monitoring tables show it running, and checks that the stored balances did not change.
 */
#include "server/Orders.h"
#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kCheques = 60;
// The damaged month is round % 12 + 1, so twelve rounds cover every month of 1990 once: round 0
// damages January and round 11 damages December.
constexpr int kRounds = 12;

// Clerks saving cheques and transfers, each in a process of its own, while a third clerk
// recalculates the balances again and again at "Recálculo de saldos", against the server.
class TwoClerksRecalculationTest : public ServerTest<true> {
  protected:
    // Points each clerk's settings at the fixture's config directory and selects Qt's offscreen
    // platform, so the child processes need no display.
    QProcessEnvironment clerkEnvironment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        return env;
    }
    // Hand damage the recalculation must mend: a stored month of an account without
    // documents in that month.
    static void damage(fb::Database& db, int account, int year, int month) {
        fb::Transaction tra(db);
        // The match on account, year, month and user makes a second damage of the same month
        // overwrite its row instead of adding one; a debit of 7 with no credit under user OTRO
        // gives a row that no document backs.
        tra.execute("update or insert into saldos_banco (cuba_cod, saba_ano, saba_mes, "
                    "saba_debitos, saba_creditos, saba_usuario) values (?, ?, ?, 7, 0, 'OTRO') "
                    "matching (cuba_cod, saba_ano, saba_mes, saba_usuario)",
                    {account, year, month});
        tra.commit();
    }
};

TEST_F(TwoClerksRecalculationTest, SavesGoThroughWhileAThirdClerkRecalculates) {
    fb::Database db;
    db.connect(server->company());
    const int account04 = static_cast<int>(
        value(db, "select cuba_cod from cuentas_banco where cuba_codcta = '04'").toInt());
    const QProcessEnvironment env = clerkEnvironment();
    QElapsedTimer elapsed;
    elapsed.start();
    // The cheque clerk is given only a count on its command line and is never sent orders; it is
    // waited for only after the rounds, so its saves run through all of them.
    QProcess cheques;
    cheques.setProcessEnvironment(env);
    cheques.start(QUORVAN_CLERK_PROGRAM, {"AUXILIAR", ServerInstallation::kClerkPassword, "02",
                                          QString::number(kCheques)});
    OrderedClerk transfers(env, QUORVAN_BALANCE_PROGRAM,
                           {"AUXILIAR", ServerInstallation::kClerkPassword, "01"});
    OrderedClerk recalculator(env, QUORVAN_BALANCE_PROGRAM,
                              {"AUXILIAR", ServerInstallation::kClerkPassword, "03"});
    int transfersSaved = 0, recalculations = 0, asked = 0;
    QStringList problems;
    for (int round = 0; round < kRounds; ++round) {
        damage(db, account04, 1990, round % 12 + 1);
        // Both orders go out before either answer is read, so the transfer and the recalculation
        // reach the server together; each round's amount differs, 1000 in round 0 and 1011 in
        // round 11.
        transfers.send("traslado 03 " + QString::number(1000 + round));
        recalculator.send("recalcular");
        const QString transfer = transfers.answer();
        const QString recalculation = recalculator.answer();
        if (transfer.startsWith("guardado "))
            ++transfersSaved;
        else
            problems << "traslado: " + transfer;
        if (recalculation.startsWith("cerrada ")) {
            ++recalculations;
            // A finished recalculation answers "cerrada N", and mid(8) skips those eight
            // characters, so "cerrada 3" adds 3 to asked.
            asked += recalculation.mid(8).toInt();
        } else {
            problems << "recálculo: " + recalculation;
        }
    }
    // The cheque clerk gets ten minutes after the rounds to finish its kCheques saves; its output
    // is read only once it has ended.
    ASSERT_TRUE(cheques.waitForFinished(10 * 60 * 1000)) << "the cheque clerk did not end";
    const QString output = QString::fromUtf8(cheques.readAllStandardOutput());
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    const bool balancesKept = balancesEqualTheirRebuild(server->company());
    std::printf("%d cheques, %d transfers and %d recalculations (%d mending) at once in %.1f s; "
                "cheque clerk: %s\n",
                kCheques, transfersSaved, recalculations, asked, seconds,
                qPrintable(output.simplified()));

    EXPECT_EQ(cheques.exitCode(), 0)
        << output.toStdString() << cheques.readAllStandardError().toStdString();
    // The summary must start with the full count, for example "guardados 60 intentos ..." when all
    // 60 cheques were stored.
    EXPECT_TRUE(output.startsWith(QString("guardados %1 intentos").arg(kCheques)))
        << output.toStdString();
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    EXPECT_EQ(transfersSaved, kRounds);
    EXPECT_EQ(recalculations, kRounds);
    // Each round's damage was found and mended by a recalculation.
    EXPECT_GE(asked, 1);
    // Every damaged month lies in 1990, so a count of zero means no damaged row is left, including
    // the one written in the last round.
    EXPECT_EQ(value(db, "select count(*) from saldos_banco where saba_ano = 1990").toInt(), 0);
    EXPECT_TRUE(balancesKept);
}

// A recalculation whose process is killed while the server mends: the server undoes what
// it had written, and the stored balances stay as they were, damage included.
TEST_F(TwoClerksRecalculationTest, ARecalculationKilledMidRunLeavesTheStoredBalancesAsTheyWere) {
    fb::Database db;
    db.connect(server->company());
    const int account04 = static_cast<int>(
        value(db, "select cuba_cod from cuentas_banco where cuba_codcta = '04'").toInt());
    // Enough damaged months for the mend to take a while: twenty thousand stray ones.
    {
        fb::Transaction tra(db);
        // A single server-side block writes all 20000 rows; n / 12 and mod(n, 12) + 1 give twelve
        // months for each year from 1000 on, so no two rows share a key, for example n = 13 gives
        // year 1001, month 2.
        tra.execute("execute block (cuenta integer = ?) as declare variable n integer = 0; "
                    "begin while (n < 20000) do begin "
                    "insert into saldos_banco (cuba_cod, saba_ano, saba_mes, saba_debitos, "
                    "saba_creditos, saba_usuario) values (:cuenta, 1000 + :n / 12, "
                    "mod(:n, 12) + 1, 7, 0, 'OTRO'); n = n + 1; end end",
                    {account04});
        tra.commit();
    }
    // The snapshot is taken after the damage, so the final comparison expects the damage to
    // survive the killed run.
    const auto before = storedBalances(server->company());
    QProcess recalculator;
    recalculator.setProcessEnvironment(clerkEnvironment());
    recalculator.start(QUORVAN_BALANCE_PROGRAM,
                       {"AUXILIAR", ServerInstallation::kClerkPassword, "03"});
    // The order is written straight to standard input because the process is killed and none of
    // its answers is ever read.
    recalculator.write("recalcular\n");
    recalculator.waitForBytesWritten();
    // Until the server shows the recalculation at work.
    const QString running = "select count(*) from mon$statements s join mon$attachments a on "
                            "a.mon$attachment_id = s.mon$attachment_id where s.mon$state = 1 "
                            "and s.mon$sql_text containing 'chequeo_saldos_bancos' and "
                            "a.mon$attachment_id <> current_connection";
    QElapsedTimer waited;
    waited.start();
    bool seen = false;
    // Polls every 20 ms, for at most a minute and only while the process lives, for an active
    // statement of another attachment. The current connection is excluded because the polling
    // query's own text contains the procedure name.
    while (!seen && waited.elapsed() < 60 * 1000 && recalculator.state() == QProcess::Running) {
        QThread::msleep(20);
        seen = value(db, running).toInt() > 0;
    }
    EXPECT_TRUE(seen) << "the recalculation was never seen at work: "
                      << recalculator.readAllStandardOutput().toStdString()
                      << recalculator.readAllStandardError().toStdString();
    recalculator.kill();
    // Waiting here lets the process end before the balances are read again.
    recalculator.waitForFinished();
    EXPECT_EQ(storedBalances(server->company()), before);
}

} // namespace
