#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kRounds = 20;
constexpr int kCheques = 200;
constexpr int kBox = 1;
constexpr int kWait = 2 * 60 * 1000;
const QString kAlreadyDeposited = QStringLiteral("El documento de pago ya fue consignado.");

// One clerk process at the deposit window, given orders one a line.
class DepositClerk {
  public:
    DepositClerk(const QProcessEnvironment& env, const QString& codcta) {
        process_.setProcessEnvironment(env);
        process_.start(QUORVAN_DEPOSIT_PROGRAM,
                       {"AUXILIAR", ServerInstallation::kClerkPassword, codcta});
    }
    ~DepositClerk() {
        if (process_.state() == QProcess::NotRunning) return;
        send("fin");
        if (!process_.waitForFinished(kWait)) process_.kill();
    }
    // Written through at once: the order reaches the clerk before another clerk is given his.
    void send(const QString& order) {
        process_.write((order + "\n").toUtf8());
        process_.waitForBytesWritten(kWait);
    }
    // The answer to the last order sent; empty when the clerk ended or did not answer.
    QString answer() {
        QElapsedTimer waited;
        waited.start();
        while (!process_.canReadLine() && waited.elapsed() < kWait)
            if (!process_.waitForReadyRead(kWait) && process_.state() == QProcess::NotRunning)
                break;
        if (!process_.canReadLine())
            return "sin respuesta: " + QString::fromUtf8(process_.readAllStandardError());
        return QString::fromUtf8(process_.readLine()).trimmed();
    }
    QString ask(const QString& order) {
        send(order);
        return answer();
    }

  private:
    QProcess process_;
};

// Two clerks, each in a process of its own at the deposit window of an account of its own,
// build a deposit of the same pending cheques of a box and press F2 at the same time.
class TwoClerksDepositTest : public ServerTest<true> {
  protected:
    // The round's cheques, of a bank of their own, put into the box by the cash module.
    void intoBox(fb::Database& db, const QString& banco) {
        fb::Transaction tra(db);
        fb::Statement insert(tra, "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, "
                                  "dpca_banco, dpca_cuenta, dpca_numero, dpca_fecha, dpca_monto) "
                                  "values (next value for gen_documentos_pago_caja, 2, ?, ?, "
                                  "'440011', ?, current_date, ?)");
        for (int n = 1; n <= kCheques; ++n)
            insert.execute({kBox, banco, QString("%1%2").arg(banco).arg(n, 4, 10, QChar('0')),
                            Decimal::fromInt(1000 + n)});
        tra.commit();
    }
    // The round's documents out in deposit `consigna`, and those out in exactly one live line.
    int outIn(fb::Database& db, const QString& banco, int consigna) {
        return static_cast<int>(
            value(db,
                  "select count(*) from documentos_pago_caja where dpca_banco = ? and "
                  "dpca_tiposal = 71 and dpca_idsal = ?",
                  {banco, consigna})
                .toInt());
    }
    int inOneLiveLine(fb::Database& db, const QString& banco) {
        return static_cast<int>(
            value(db,
                  "select count(*) from documentos_pago_caja p where p.dpca_banco = ? and "
                  "(select count(*) from consigna_detalle d join consigna c on c.cons_id = "
                  "d.cons_id where d.caja_id = p.caja_id and d.fopa_id = p.fopa_id and "
                  "d.code_banco = p.dpca_banco and d.code_cuenta = p.dpca_cuenta and "
                  "d.code_numero = p.dpca_numero and d.code_anulado is distinct from 'S' "
                  "and c.cons_anulado is distinct from 'S' and c.cons_id = p.dpca_idsal) = 1",
                  {banco})
                .toInt());
    }
    int pending(fb::Database& db, const QString& banco) {
        return static_cast<int>(
            value(db,
                  "select count(*) from documentos_pago_caja where dpca_banco = ? and "
                  "dpca_tiposal = 0 and dpca_idsal = 0",
                  {banco})
                .toInt());
    }
};

TEST_F(TwoClerksDepositTest, SameChequesDepositedAtOnceGoOutOnceAndComeBackOnAnnulment) {
    fb::Database db;
    db.connect(server->company());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString count = QString::number(kCheques);
    DepositClerk clerks[2] = {{env, "01"}, {env, "02"}};

    QElapsedTimer elapsed;
    elapsed.start();
    int wins[2] = {0, 0};
    int lonelyHeaders = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const QString banco = QString::number(60 + round);
        intoBox(db, banco);
        for (DepositClerk& clerk : clerks)
            clerk.send("deposito " + banco);
        for (DepositClerk& clerk : clerks)
            ASSERT_EQ(clerk.answer(), "lineas " + count);

        // F2 together, each clerk in turn a moment first.
        for (int i = 0; i < 2; ++i)
            clerks[(round + i) % 2].send("grabar");
        const QString said[2] = {clerks[0].answer(), clerks[1].answer()};
        const int winner = said[0].startsWith("guardada ") ? 0 : 1;
        const int loser = 1 - winner;
        ASSERT_TRUE(said[winner].startsWith("guardada ")) << said[winner].toStdString();
        ++wins[winner];
        const int deposit = said[winner].section(' ', 1).toInt();
        // The loser read the server's refusal and still holds its deposit, whole.
        EXPECT_TRUE(said[loser].startsWith("rechazada " + count + " "))
            << said[loser].toStdString();
        EXPECT_TRUE(said[loser].contains(kAlreadyDeposited)) << said[loser].toStdString();
        EXPECT_EQ(outIn(db, banco, deposit), kCheques);
        EXPECT_EQ(inOneLiveLine(db, banco), kCheques);
        lonelyHeaders += static_cast<int>(
            value(db, "select count(*) from consigna c where not exists (select 1 from "
                      "consigna_detalle d where d.cons_id = c.cons_id)")
                .toInt());

        // The winner annulled: the cheques are back in the box, and the loser's window lists
        // them and stores its deposit with them.
        {
            fb::Transaction tra(db);
            tra.execute("update consigna set cons_anulado = 'S' where cons_id = " +
                        QString::number(deposit));
            tra.commit();
        }
        EXPECT_EQ(pending(db, banco), kCheques);
        EXPECT_EQ(clerks[loser].ask("caja " + banco), "pendientes " + count);
        const QString retry = clerks[loser].ask("grabar");
        ASSERT_TRUE(retry.startsWith("guardada ")) << retry.toStdString();
        const int second = retry.section(' ', 1).toInt();
        EXPECT_NE(second, deposit);
        EXPECT_EQ(outIn(db, banco, second), kCheques);
        EXPECT_EQ(inOneLiveLine(db, banco), kCheques);
    }
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;

    const auto balances = storedBalances(server->company());
    {
        fb::Transaction tra(db);
        tra.execute("execute procedure chequeo_saldos_bancos");
        tra.commit();
    }
    const bool balancesKept = balances == storedBalances(server->company());
    const int live = static_cast<int>(
        value(db, "select count(*) from consigna where cons_anulado is distinct from 'S' and "
                  "cons_id in (select cons_id from consigna_detalle "
                  "where code_banco between '60' and '79')")
            .toInt());

    std::printf("two clerks, %d rounds of one deposit of the same %d cheques each, in %.1f s\n",
                kRounds, kCheques, seconds);
    std::printf("won by clerk 1: %d, by clerk 2: %d; every loser refused with \"%s\" and its "
                "deposit kept, stored again after the winner's annulment\n",
                wins[0], wins[1], qPrintable(kAlreadyDeposited));
    std::printf("live deposits of the rounds %d, headers without lines %d, stored balances %s "
                "the rebuilt ones\n",
                live, lonelyHeaders, balancesKept ? "equal" : "DIFFER FROM");
    EXPECT_EQ(lonelyHeaders, 0);
    EXPECT_EQ(live, kRounds);
    EXPECT_TRUE(balancesKept);
}

} // namespace
