#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kCheques = 60;

class ServerPrefixWhileSavingTest : public ServerTest<true> {
  protected:
    Value value(fb::Database& db, const QString& sql, const std::vector<Value>& params = {}) {
        fb::Transaction tra(db);
        return fb::selectValue(tra, sql, params);
    }
};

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
    for (QProcess* p : {&cheques, &prefixes}) {
        ASSERT_TRUE(p->waitForFinished(10 * 60 * 1000));
        EXPECT_EQ(p->exitCode(), 0)
            << p->readAllStandardOutput().toStdString() << p->readAllStandardError().toStdString();
    }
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
