/*
 * Starts two cheque-clerk processes, each saving kChequesEach cheques on account 02 with prefix CH
 * and automatic numbering. While they run, the test samples the prefix counter; afterwards
 * readReport parses each process's output. The database must then hold every cheque under a
 * distinct number, with the counter one past the highest number and one voucher and one insert
 * audit row per cheque. The balances must also equal their rebuild and the counter must never have
 * decreased. Every refusal must name a stored number and a higher proposed one, and presses of F2
 * must equal saves plus refusals.
 */
#include "server/ServerInstallation.h"
#include "shell/Texts.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kChequesEach = 500;

// What one clerk process reported.
struct ClerkReport {
    // The stored count from the "guardados" line.
    int saved = 0;
    int presses = 0;
    // Maps each distinct message text to the count the process reported for it.
    std::map<QString, int> messages;
};

ClerkReport readReport(const QString& output) {
    ClerkReport report;
    // Matches lines such as "guardados 500 intentos 523" or "mensaje 12 <text>" and ignores any
    // other line; a repeated totals line or message text keeps its last value.
    const QRegularExpression totals("^guardados (\\d+) intentos (\\d+)$");
    const QRegularExpression message("^mensaje (\\d+) (.*)$");
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts)) {
        if (const auto m = totals.match(line); m.hasMatch()) {
            report.saved = m.captured(1).toInt();
            report.presses = m.captured(2).toInt();
        } else if (const auto m = message.match(line); m.hasMatch()) {
            report.messages[m.captured(2)] = m.captured(1).toInt();
        }
    }
    return report;
}

// Two clerks, each in a process of its own, save cheques at the same time on the same
// account and prefix with automatic numbering, against the Firebird server.
class TwoClerksTest : public ServerTest<true> {};

TEST_F(TwoClerksTest, ChequesSavedAtOnceNeverShareANumberAndKeepTheBalances) {
    fb::Database db;
    db.connect(server->company());
    // Kept unconverted and passed as the parameter of every query below.
    const Value account = value(db, "select cuba_cod from cuentas_banco where cuba_codcta = '02'");
    // Only cheques whose concept starts with PAGO CAJERO and whose id is nonzero are counted as
    // this test's.
    const QString ours = "from cheques where cuba_cod = ? and prba_pref = 'CH' and cheq_id <> 0 "
                         "and cheq_concepto starting with 'PAGO CAJERO'";

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess clerks[2];
    QElapsedTimer elapsed;
    elapsed.start();
    for (QProcess& clerk : clerks) {
        clerk.setProcessEnvironment(env);
        // Every refusal is a number the other clerk stored meanwhile, so one cheque is
        // refused at most as many times as the other clerk saves: saving without a pause,
        // one clerk may lose the race for the next number many times in a row.
        clerk.start(QUORVAN_CLERK_PROGRAM,
                    {"AUXILIAR", ServerInstallation::kClerkPassword, "02",
                     QString::number(kChequesEach), QString::number(kChequesEach + 1)});
    }
    // The counter is sampled while they work: it never moves backwards.
    const QString counterSql = "select prba_numero from prefijos_bancos where tido_cod = 72 "
                               "and cuba_cod = ? and prba_pref = 'CH'";
    QStringList samples{value(db, counterSql, {account}).toString()};
    int backwards = 0;
    // Ends when both processes have exited or after twenty minutes; the 25 ms waits on each
    // process pace the sampling.
    while (elapsed.elapsed() < 20 * 60 * 1000 && (clerks[0].state() != QProcess::NotRunning ||
                                                  clerks[1].state() != QProcess::NotRunning)) {
        for (QProcess& clerk : clerks)
            clerk.waitForFinished(25);
        const QString now = value(db, counterSql, {account}).toString();
        // The counter is compared as integers because it is zero-padded text, and only changed
        // values are appended, so samples counts moves, not polls.
        if (now.toInt() < samples.last().toInt()) ++backwards;
        if (now != samples.last()) samples << now;
    }
    ClerkReport reports[2];
    for (int i = 0; i < 2; ++i) {
        // Stops the test if a clerk is still running after the twenty-minute limit.
        ASSERT_EQ(clerks[i].state(), QProcess::NotRunning) << "clerk " << i << " did not end";
        const QString output = QString::fromUtf8(clerks[i].readAllStandardOutput());
        EXPECT_EQ(clerks[i].exitCode(), 0)
            << output.toStdString() << clerks[i].readAllStandardError().toStdString();
        reports[i] = readReport(output);
    }
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;

    const int stored = static_cast<int>(value(db, "select count(*) " + ours, {account}).toInt());
    const int numbers =
        static_cast<int>(value(db, "select count(distinct cheq_numero) " + ours, {account}).toInt());
    const QString highest =
        value(db, "select max(cheq_numero) from cheques where cuba_cod = ? and prba_pref = 'CH'",
              {account})
            .toString();
    const QString counter = value(db, counterSql, {account}).toString();
    const int vouchers = static_cast<int>(
        value(db, "select count(*) from comprobante_encabezado where enco_tiporef = 72 and "
                  "enco_idref in (select cheq_id " + ours + ")",
              {account})
            .toInt());
    const int audited = static_cast<int>(
        value(db, "select count(*) from auditoria where tido_cod = 72 and audi_oper = 'I' and "
                  "audi_iddoc in (select cheq_id " + ours + ")",
              {account})
            .toInt());
    const bool balancesKept = balancesEqualTheirRebuild(server->company());

    std::printf("two clerks, %d cheques each, in %.1f s\n", kChequesEach, seconds);
    for (int i = 0; i < 2; ++i) {
        std::printf("clerk %d: %d stored, %d presses of F2\n", i + 1, reports[i].saved,
                    reports[i].presses);
        for (const auto& [text, times] : reports[i].messages)
            std::printf("  %d x %s\n", times, qPrintable(text));
    }
    std::printf("counter sampled %lld times as it moved, %d times backwards\n",
                static_cast<long long>(samples.size()), backwards);
    std::printf("cheques stored %d, distinct numbers %d, highest number %s, counter %s, "
                "vouchers %d, audit rows %d, stored balances %s the rebuilt ones\n",
                stored, numbers, qPrintable(highest), qPrintable(counter), vouchers, audited,
                balancesKept ? "equal" : "DIFFER FROM");

    EXPECT_EQ(stored, 2 * kChequesEach);
    EXPECT_EQ(numbers, stored);
    // The counter holds the next free number padded to six digits, so a highest number of 001000
    // expects 001001.
    EXPECT_EQ(counter, QString::number(highest.toInt() + 1).rightJustified(6, '0'));
    EXPECT_EQ(vouchers, stored);
    EXPECT_EQ(audited, stored);
    EXPECT_TRUE(balancesKept);
    EXPECT_EQ(backwards, 0);
    // A refused clerk reads which number another clerk stored and which one is proposed
    // instead, and presses F2 again.
    const QRegularExpression told("^El número (\\d{6}) ya lo grabó otro usuario; se propone el "
                                  "(\\d{6})\\. Revise el número y grabe de nuevo\\.$");
    for (const ClerkReport& report : reports) {
        EXPECT_EQ(report.saved, kChequesEach);
        int refused = 0;
        // Every message must be a taken-number refusal whose proposed number is above the stored
        // one.
        for (const auto& [text, times] : report.messages) {
            const auto m = told.match(text);
            EXPECT_TRUE(m.hasMatch()) << text.toStdString();
            EXPECT_GT(m.captured(2).toInt(), m.captured(1).toInt()) << text.toStdString();
            refused += times;
        }
        // Each press ends in one save or one refusal, so 500 saved and 23 refused means 523
        // presses.
        EXPECT_EQ(report.presses, report.saved + refused);
    }
}

} // namespace
