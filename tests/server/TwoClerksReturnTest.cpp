/*
 * Races two returned-cheque clerk processes over the same deposited cheques and checks that each
 * cheque is returned by exactly one live return. deposit() writes one deposit of kCheques lines
 * straight into the database. race() then sends both clerks the same cheque, presses F2 on both
 * with the first sender alternating, and re-presses for the loser while it is told the number was
 * taken, tallying its messages in refusals. The test then annuls the even-numbered returns and
 * races those cheques again. Finally it checks that the deposit refuses annulment and deletion
 * while returns hold it, and that the balances equal their rebuild.
 */
#include "server/Orders.h"
#include "server/ServerInstallation.h"
#include "support/TestInstallation.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

using namespace qv;
using namespace qv::test;

namespace {

constexpr int kCheques = 50;
const QString kBank = QStringLiteral("61");
const QString kChequeAccount = QStringLiteral("440011");
// These server texts are compared verbatim, the refusal and held-deposit ones with EXPECT_EQ and
// the taken-number fragment with contains(), so any change in the server's wording fails the test.
const QString kNotReturnable = QStringLiteral("No existe el cheque o ya fue devuelto.");
const QString kNumberTaken = QStringLiteral("ya lo grabó otro usuario");
const QString kHeldDeposit =
    QStringLiteral("La consignación tiene cheques devueltos. Anule primero la devolución.");

// Writes the prefix 61 literally, not from kBank, followed by a four-digit zero-padded index, so n
// = 7 gives 610007.
QString chequeNumber(int n) { return QString("61%1").arg(n, 4, 10, QChar('0')); }

// Two clerks, each in a process of its own at the returned-cheque window of the same
// account, type the same deposited cheque and press F2 at the same time, cheque after cheque.
class TwoClerksReturnTest : public ServerTest<true> {
  protected:
    // One stored deposit into account 01 of the round's cheques.
    int deposit(fb::Database& db) {
        fb::Transaction tra(db);
        // The procedure's single output column becomes the new deposit's id.
        const int id = static_cast<int>(
            fb::Statement(tra, "execute procedure cambie_id_consigna").execute().at(0).toInt());
        // The header takes its account key from the row of account 01 by insert-select, so the
        // deposit belongs to the account the clerks open.
        tra.execute("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, "
                    "cons_concepto, cons_usuario) select ?, cuba_cod, 'CN', '090001', current_date, "
                    "'CHEQUES A DEVOLVER', 'AUXILIAR' from cuentas_banco where cuba_codcta = '01'",
                    {id});
        fb::Statement line(tra, "insert into consigna_detalle (cons_id, code_item2, fopa_id, "
                                "code_banco, code_cuenta, code_numero, code_fecha, code_monto) "
                                "values (?, ?, 2, ?, ?, ?, current_date, ?)");
        // Item numbers run from 1 to kCheques with amounts 1000 + n, so cheque 7 is item 7 of
        // 1007, which race() expects the window to show as "monto 1007.00".
        for (int n = 1; n <= kCheques; ++n)
            line.execute({id, n, kBank, kChequeAccount, chequeNumber(n), Decimal::fromInt(1000 + n)});
        tra.commit();
        return id;
    }

    // Both clerks type the cheque; F2 together, each clerk in turn a moment first. Returns
    // the winner; the loser's message is counted in `refusals`.
    int race(OrderedClerk (&clerks)[2], int n, int round) {
        const QString order = QString("cheque %1 %2 %3").arg(kBank, kChequeAccount, chequeNumber(n));
        for (OrderedClerk& clerk : clerks)
            clerk.send(order);
        for (OrderedClerk& clerk : clerks)
            EXPECT_EQ(clerk.answer(), QString("monto %1.00").arg(1000 + n));
        // With an even round clerk 0 sends first, and with an odd round clerk 1 does; round 3
        // gives indices 1 then 0.
        for (int i = 0; i < 2; ++i)
            clerks[(round + i) % 2].send("grabar");
        // Both answers are read only after both presses, so neither press waits on the other
        // clerk's answer.
        QString said[2] = {clerks[0].answer(), clerks[1].answer()};
        // Clerk 1 counts as the winner whenever clerk 0 did not save; the next expectation fails
        // if neither saved.
        const int winner = said[0].startsWith("guardada ") ? 0 : 1;
        const int loser = 1 - winner;
        EXPECT_TRUE(said[winner].startsWith("guardada ")) << said[winner].toStdString();
        // Told that the winner took the number the window proposed, the loser reads the next
        // one and presses F2 again, as a clerk does.
        for (int press = 0; press < 3 && said[loser].contains(kNumberTaken); ++press) {
            // section(' ', 1) keeps everything after the first word, so each key is the message
            // without "rechazada". At most three taken-number refusals are re-pressed before the
            // final answer must be the not-returnable refusal.
            ++refusals[said[loser].section(' ', 1)];
            said[loser] = clerks[loser].ask("grabar");
        }
        EXPECT_EQ(said[loser], "rechazada " + kNotReturnable);
        ++refusals[said[loser].section(' ', 1)];
        return winner;
    }

    // Cheques returned by exactly one live return, and lines marked returned, of the deposit.
    int returnedOnce(fb::Database& db, int deposit) {
        return static_cast<int>(
            value(db,
                  "select count(*) from consigna_detalle d where d.cons_id = ? and "
                  "(select count(*) from devolucion_cheques r where r.cons_id = d.cons_id and "
                  "r.code_item2 = d.code_item2 and r.dvch_anulado is distinct from 'S') = 1",
                  {deposit})
                .toInt());
    }
    int marked(fb::Database& db, int deposit) {
        return static_cast<int>(value(db,
                                      "select count(*) from consigna_detalle where cons_id = ? "
                                      "and code_devuelto = 'S'",
                                      {deposit})
                                    .toInt());
    }

    // Shared by both phases of the test, so its totals cover the first races and the repeated
    // ones.
    std::map<QString, int> refusals;
};

TEST_F(TwoClerksReturnTest, EachChequeIsReturnedOnceAndAgainAfterItsReturnIsAnnulled) {
    fb::Database db;
    db.connect(server->company());
    const int consigna = deposit(db);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", config.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QStringList args{"AUXILIAR", ServerInstallation::kClerkPassword, "01"};
    OrderedClerk clerks[2] = {{env, QUORVAN_RETURN_PROGRAM, args},
                              {env, QUORVAN_RETURN_PROGRAM, args}};

    QElapsedTimer elapsed;
    elapsed.start();
    int wins[2] = {0, 0};
    for (int n = 1; n <= kCheques; ++n) {
        SCOPED_TRACE(n);
        // The cheque number doubles as the round, so the first sender alternates from one cheque
        // to the next.
        ++wins[race(clerks, n, n)];
    }
    EXPECT_EQ(returnedOnce(db, consigna), kCheques);
    EXPECT_EQ(marked(db, consigna), kCheques);
    EXPECT_EQ(value(db, "select count(*) from devolucion_cheques where dvch_banco = ?", {kBank})
                  .toInt(),
              kCheques);
    // Once every cheque has been returned, the window lists none of the bank's cheques.
    EXPECT_EQ(clerks[0].ask("listados " + kBank), "listados 0");

    // Half the returns annulled: their cheques are listed again and return again, once.
    {
        fb::Transaction tra(db);
        // Annuls the returns of the even cheque numbers, for example 610002, which is 25 of the
        // 50.
        tra.execute("update devolucion_cheques set dvch_anulado = 'S' where dvch_banco = ? and "
                    "mod(cast(dvch_nroch as integer), 2) = 0",
                    {kBank});
        tra.commit();
    }
    EXPECT_EQ(marked(db, consigna), kCheques / 2);
    EXPECT_EQ(clerks[1].ask("listados " + kBank), QString("listados %1").arg(kCheques / 2));
    for (int n = 2; n <= kCheques; n += 2) {
        SCOPED_TRACE(n);
        // Passing n / 2 as the round keeps the first sender alternating over the even cheques:
        // cheque 2 gives round 1 and cheque 4 gives round 2.
        ++wins[race(clerks, n, n / 2)];
    }
    const double seconds = static_cast<double>(elapsed.elapsed()) / 1000.0;
    EXPECT_EQ(returnedOnce(db, consigna), kCheques);
    EXPECT_EQ(marked(db, consigna), kCheques);
    EXPECT_EQ(clerks[0].ask("listados " + kBank), "listados 0");

    // The deposit a live return holds is neither annulled nor deleted.
    QString held[2];
    const QString statements[2] = {"update consigna set cons_anulado = 'S' where cons_id = ?",
                                   "delete from consigna where cons_id = ?"};
    // Each statement runs in its own transaction, which is never committed; the message of a user
    // exception is kept, and any other error's text.
    for (int i = 0; i < 2; ++i) {
        fb::Transaction tra(db);
        try {
            tra.execute(statements[i], {consigna});
        } catch (const fb::Error& e) {
            held[i] = e.isUserException() ? e.exceptionMessage() : e.text();
        }
    }
    EXPECT_EQ(held[0], kHeldDeposit);
    EXPECT_EQ(held[1], kHeldDeposit);

    const bool balancesKept = balancesEqualTheirRebuild(server->company());

    std::printf("two clerks returned the same %d cheques at once, then the %d whose returns were "
                "annulled, in %.1f s\n",
                kCheques, kCheques / 2, seconds);
    int numbersTaken = 0;
    for (const auto& [text, times] : refusals)
        if (text.contains(kNumberTaken)) numbersTaken += times;
    std::printf("won by clerk 1: %d, by clerk 2: %d; the loser was told %d times that the "
                "number was taken and pressed F2 again, then refused %d times with \"%s\"\n",
                wins[0], wins[1], numbersTaken, refusals[kNotReturnable],
                qPrintable(kNotReturnable));
    std::printf("cheques returned by exactly one live return %d, lines marked %d; stored "
                "balances %s the rebuilt ones\n",
                returnedOnce(db, consigna), marked(db, consigna),
                balancesKept ? "equal" : "DIFFER FROM");
    // Each race ends in exactly one not-returnable refusal: 50 in the first phase and 25 after the
    // annulment, 75 in all.
    EXPECT_EQ(refusals[kNotReturnable], kCheques + kCheques / 2);
    EXPECT_TRUE(balancesKept);
}

} // namespace
