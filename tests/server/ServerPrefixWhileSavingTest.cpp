#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kCheques = 60;

class ServerPrefixWhileSavingTest : public ServerTest<true> {};

// One clerk saves cheques on account 02's prefix CH while another, in the prefix window,
// clears that prefix's "Activo" on the row it read before the counter moved: the save
// writes "Activo" alone, so the counter stays where the cheques left it.
TEST_F(ServerPrefixWhileSavingTest, ActiveFlagSavedMeanwhileLeavesTheCounterAsMoved) {
    fb::Database db;
    db.connect(server->company());
    const Value account = value(db, "select cuba_cod from cuentas_banco where cuba_codcta = '02'");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");

    QProcess prefixes, cheques;
    for (QProcess* p : {&prefixes, &cheques})
        p->setProcessEnvironment(env);
    prefixes.start(QUORVAN_PREFIX_PROGRAM, {"AUXILIAR", ServerInstallation::kClerkPassword, "02"});
    ASSERT_TRUE(prefixes.waitForStarted());
    // The prefix window has read the rows before the cheques start.
    QThread::sleep(3);
    cheques.start(QUORVAN_CLERK_PROGRAM, {"AUXILIAR", ServerInstallation::kClerkPassword, "02",
                                          QString::number(kCheques)});
    for (QProcess* p : {&cheques, &prefixes})
        ASSERT_TRUE(p->waitForFinished(10 * 60 * 1000));
    const QString prefixOutput = prefixes.readAllStandardOutput();
    EXPECT_EQ(prefixes.exitCode(), 0) << prefixOutput.toStdString();
    // Once "Activo" is cleared the cheque window offers the prefix no more: the clerk saved
    // some cheques, perhaps not all, and was stopped by nothing but the missing prefix.
    const QString chequeOutput = cheques.readAllStandardOutput();
    const QRegularExpressionMatch saved =
        QRegularExpression("^guardados (\\d+) ").match(chequeOutput);
    ASSERT_TRUE(saved.hasMatch()) << chequeOutput.toStdString();
    EXPECT_GE(saved.captured(1).toInt(), 1);
    for (const QString& line : chequeOutput.split('\n', Qt::SkipEmptyParts))
        if (line.startsWith("mensaje "))
            EXPECT_TRUE(line.contains("prefijo", Qt::CaseInsensitive)) << line.toStdString();
    const QString highest =
        value(db, "select max(cheq_numero) from cheques where cuba_cod = ? and prba_pref = 'CH'",
              {account})
            .toString();
    const QString where = " from prefijos_bancos where tido_cod = 72 and cuba_cod = ? and "
                          "prba_pref = 'CH'";
    EXPECT_EQ(value(db, "select prba_numero" + where, {account}).toString(),
              QString::number(highest.toInt() + 1).rightJustified(6, '0'));
    EXPECT_EQ(value(db, "select prba_activo" + where, {account}).toString(), "N");
}

} // namespace
