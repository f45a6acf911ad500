/*
 * Checks the database's bank-balance logic against totals the test works out for itself from the
 * document tables. The fixture inserts cheques, credit and debit notes, transfers, deposits with
 * lines, withdrawals and returned cheques, then compares two things. computed() sums each
 * account's debits and credits per calendar month from the documents' own rows. stored() reads the
 * same per-month totals from saldos_banco. recalculate() runs the repair procedure on a separate
 * attachment and returns how many months it changed. The tests cover the movements each document
 * gives, the negative-balance projection, month listings and summaries, repair of hand-damaged
 * months, and a rolled-back repair.
 */
#include "platform/Decimal.h"
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <QRandomGenerator>

#include <cstdio>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <utility>

using namespace qv;
using namespace qv::test;

namespace {

using Month = std::tuple<int, int, int>;  // account, year, month
using Sums = std::pair<Decimal, Decimal>; // debits, credits
using Balances = std::map<Month, Sums>;

// A null column counts as a zero Decimal. computed() relies on this for the null placeholders it
// selects for kinds that have no tax or no levy column, so those rows add nothing.
Decimal amount(const Value& v) {
    return v.isNull() ? Decimal() : v.toDecimal();
}

// gtest builds a new fixture for each test, so inst and the cached attachment db_ last for one
// test only.
class BalancesTest : public ::testing::Test {
  protected:
    TestInstallation inst;

    // One attachment for the whole test: attaching is most of the cost of a statement.
    fb::Database& db() {
        // Connects on first use only; every later rows() and exec() call in the same test reuses
        // this attachment.
        if (!db_.isConnected()) db_.connect(inst.company());
        return db_;
    }
    std::vector<std::vector<Value>> rows(const QString& sql,
                                         const std::vector<Value>& params = {}) {
        // Each call opens a fresh transaction, so it sees everything committed before it,
        // including rows written by inst.exec() and repairs committed by recalculate() on its own
        // attachment; nothing here commits it.
        fb::Transaction tra(db());
        return fb::selectAll(tra, sql, params);
    }
    // Runs a statement as the database owner, committed.
    void exec(const QString& sql, const std::vector<Value>& params = {}) {
        fb::Transaction tra(db());
        // The commit comes before the transaction leaves scope so that later rows() transactions
        // and other attachments see the change.
        tra.execute(sql, params);
        tra.commit();
    }

    // What the documents move, computed here from the seven tables' own rows.
    Balances computed() {
        // Keys are (account, year, month) tuples and the map orders them, so begin() is the lowest
        // account's earliest month; the recalculation test relies on this.
        Balances out;
        // Buckets a movement by its document's calendar month: account 2 dated 2026/10/05 adds to
        // key {2, 2026, 10}. The side a document does not move is passed as a zero Decimal, so
        // both sums stay plain totals.
        const auto add = [&](const Value& account, const Value& date, Decimal debit,
                             Decimal credit) {
            const QDate d = date.toDate();
            auto& s = out[{static_cast<int>(account.toInt()), d.year(), d.month()}];
            s.first += debit;
            s.second += credit;
        };
        // A deposit's amount is the sum of its detail lines, keyed by cons_id. These lines are
        // read without any filter; only the consigna query below decides which deposits count. A
        // deposit with no lines reads a zero entry and adds nothing.
        std::map<int64_t, Decimal> lines;
        for (const auto& r : rows("select cons_id, code_monto from consigna_detalle"))
            lines[r[0].toInt()] += amount(r[1]);
        for (const auto& r : rows("select cons_id, cuba_cod, cons_fecha from consigna "
                                  "where cons_id <> 0 and cons_anulado is distinct from 'S'"))
            add(r[1], r[2], lines[r[0].toInt()], {});
        // Credits of the kinds that take money out: amount, tax, levy.
        const char* outgoing[] = {
            "select cuba_cod, cheq_fecha, cheq_monto, null, cheq_gmfmonto from cheques "
            "where cheq_id <> 0 and cheq_anulado is distinct from 'S'",
            "select cuba_cod, reti_fecha, reti_monto, null, reti_gmfmonto from retiros "
            "where reti_id <> 0 and reti_anulado is distinct from 'S'",
            "select cuba_cod, ndbc_fecha, ndbc_monto, ndbc_ivamonto, ndbc_gmfmonto from "
            "notas_debito where ndbc_id <> 0 and ndbc_anulado is distinct from 'S'",
            "select cuba_cod, tras_fecha, tras_monto, null, tras_gmfmonto from traslados "
            "where tras_id <> 0 and tras_anulado is distinct from 'S'",
            "select cuba_cod, dvch_fecha, dvch_monto, null, null from devolucion_cheques "
            "where dvch_id <> 0 and dvch_anulado is distinct from 'S'",
        };
        // Each outgoing document credits its account with amount plus tax plus levy. Debit note
        // 505 (300, 57, 1.2) credits 358.20 in total, which is the sum of the three rows the first
        // test expects from it.
        for (const char* sql : outgoing)
            for (const auto& r : rows(sql))
                add(r[0], r[1], {}, amount(r[2]) + amount(r[3]) + amount(r[4]));
        // Credit notes are the one single-account kind that debits its account.
        for (const auto& r : rows("select cuba_cod, ncbc_fecha, ncbc_monto from notas_credito "
                                  "where ncbc_id <> 0 and ncbc_anulado is distinct from 'S'"))
            add(r[0], r[1], amount(r[2]), {});
        // A second pass over transfers debits the destination account with the amount only; the
        // levy was already credited to the source above. Transfer 507 therefore gives account 2 a
        // credit of 5020 and account 3 a debit of 5000.
        for (const auto& r : rows("select tras_ctadest, tras_fecha, tras_monto from traslados "
                                  "where tras_id <> 0 and tras_anulado is distinct from 'S'"))
            add(r[0], r[1], amount(r[2]), {});
        // Drops months whose debits and credits are both zero, as stored()'s having clause does. A
        // month emptied by annulments or moves then compares equal whether or not saldos_banco
        // still holds a zero row for it.
        std::erase_if(out, [](const auto& m) {
            return m.second.first == Decimal() && m.second.second == Decimal();
        });
        return out;
    }

    Balances stored() {
        Balances out;
        // Groups by account, year and month so that several stored rows for one month add up, and
        // leaves out groups that are zero on both sides.
        for (const auto& r : rows("select cuba_cod, saba_ano, saba_mes, sum(saba_debitos), "
                                  "sum(saba_creditos) from saldos_banco group by 1, 2, 3 "
                                  "having sum(saba_debitos) <> 0 or sum(saba_creditos) <> 0"))
            out[{static_cast<int>(r[0].toInt()), static_cast<int>(r[1].toInt()),
                 static_cast<int>(r[2].toInt())}] = {r[3].toDecimal(), r[4].toDecimal()};
        return out;
    }

    // A random amount of money, 1.00 to 89,999.99.
    static QString money(QRandomGenerator& rng) {
        // bounded(1, 90000) excludes its upper end, giving whole units from 1 to 89999; cents run
        // 0 to 99, padded to two digits, so 5 and 7 give "5.07". The text is passed as a statement
        // parameter.
        return QString("%1.%2").arg(rng.bounded(1, 90000)).arg(rng.bounded(100), 2, 10, QChar('0'));
    }

    // Documents 1 to `count` on the demo's accounts 1 to 3, dated by `date`: document i is
    // of the kind i % 7 (0 cheque, 1 credit note, 2 debit note, 3 transfer, 4 deposit of
    // three lines, 5 withdrawal, 6 returned cheque), each with its levy and tax.
    void generate(QRandomGenerator& rng, int count, const std::function<QString()>& date) {
        // Ids start at 1, so no generated document has the id 0 that computed() leaves out. Each i
        // is used once, so an id names exactly one document in one table, which the last test
        // finds again through id % 7.
        for (int i = 1; i <= count; ++i) {
            // Upper bound excluded: the account is 1, 2 or 3.
            const int account = rng.bounded(1, 4);
            // Document numbers are 800001 upward; i = 5 gives "800005".
            const QString number = QString::number(800000 + i);
            // With 42 documents, each of the seven kinds gets six.
            switch (i % 7) {
            case 0:
                // The levy amount is drawn independently of the cheque amount and the 4 stored as
                // its percentage; computed() reads only the amount columns.
                exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, "
                     "cheq_fecha, cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
                     "(?, ?, 'CH', ?, ?, ?, 4, ?)",
                     {i, account, number, date(), money(rng), money(rng)});
                break;
            case 1:
                exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                     "ncbc_fecha, ncbc_monto) values (?, ?, 'NC', ?, ?, ?)",
                     {i, account, number, date(), money(rng)});
                break;
            case 2:
                exec("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, "
                     "ndbc_fecha, ndbc_monto, ndbc_ivamonto, ndbc_gmfmonto) values "
                     "(?, ?, 'ND', ?, ?, ?, ?, ?)",
                     {i, account, number, date(), money(rng), money(rng), money(rng)});
                break;
            case 3:
                // account % 3 + 1 maps 1 to 2, 2 to 3 and 3 to 1, so the destination always
                // differs from the source.
                exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, "
                     "tras_fecha, tras_monto, tras_ctadest, tras_gmfmonto) values "
                     "(?, ?, 'TR', ?, ?, ?, ?, ?)",
                     {i, account, number, date(), money(rng), account % 3 + 1, money(rng)});
                break;
            case 4:
                exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, "
                     "cons_fecha) values (?, ?, 'CN', ?, ?)",
                     {i, account, number, date()});
                // Lines are numbered 1 to 3 in code_item2; the last test deletes one of them by
                // drawing a number from that range.
                for (int line = 1; line <= 3; ++line)
                    exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, "
                         "code_monto) values (?, ?, 1, ?)",
                         {i, line, money(rng)});
                break;
            case 5:
                exec("insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, "
                     "reti_fecha, reti_monto, reti_gmfmonto) values (?, ?, 'RT', ?, ?, ?, ?)",
                     {i, account, number, date(), money(rng), money(rng)});
                break;
            case 6:
                // Stores the last six characters of the number as the returned cheque's document
                // number.
                exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, "
                     "dvch_numdoc, dvch_fecha, dvch_monto) values (?, ?, 'DV', ?, ?, ?)",
                     {i, account, number.right(6), date(), money(rng)});
                break;
            }
        }
    }

    // Works on its own attachment, given by inst.company("AUXILIAR"), inside a transaction that
    // reserves SALDOS_BANCO. It runs chequeo_saldos_bancos and returns the first column of its
    // result as the count of months changed, which is how the tests read it.
    int recalculate() {
        fb::Database db;
        db.connect(inst.company("AUXILIAR"));
        fb::Transaction tra(db, fb::TransactionOptions::reserving({"SALDOS_BANCO"}));
        int changed = 0;
        {
            fb::Statement st(tra, "execute procedure chequeo_saldos_bancos");
            changed = static_cast<int>(st.execute().at(0).toInt());
        }
        // Committing makes the repair visible to stored() on the fixture's own attachment.
        tra.commit();
        return changed;
    }

  private:
    fb::Database db_;
};

// One document of each kind, stored in a month of its own, and the movements it gives.
TEST_F(BalancesTest, EachKindMovesItsAccountsAsTheTableSays) {
    // kind is the tido_cod and id is the document id that movimiento_banco is filtered on.
    struct Case {
        const char* what;
        QStringList sql;
        int kind;
        int id;
        // account, TIPOID, TIPO, debit, credit; in account and TIPOID order
        std::vector<std::tuple<int, int, QString, QString, QString>> movements;
    };
    // Every case books on account 2 in October 2026, under its own id. Expected rows follow the
    // query's order of account, TIPOID and debit; for example, the transfer's account-2 rows come
    // before its account-3 row.
    const Case cases[] = {
        {"deposit: the sum of its lines",
         {"insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) values "
          "(501, 2, 'CN', '700001', '2026/10/05')",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) values "
          "(501, 1, 1, 100)",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) values "
          "(501, 2, 1, 50.25)"},
         71,
         501,
         {{2, 71, "CONSIGNA", "150.25", "0.00"}}},
        {"cheque with levy",
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
          "(502, 2, 'CH', '12345678901', '2026/10/05', 1000, 4, 4)"},
         72,
         502,
         {{2, 72, "CHEQUE", "0.00", "1000.00"}, {2, 79, "GMF", "0.00", "4.00"}}},
        {"cheque without levy",
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
          "(503, 2, 'CH', '700003', '2026/10/05', 300, 0, 0)"},
         72,
         503,
         {{2, 72, "CHEQUE", "0.00", "300.00"}}},
        {"withdrawal with levy",
         {"insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
          "reti_monto, reti_gmfmonto) values (504, 2, 'RT', '700004', '2026/10/06', 500, 2)"},
         73,
         504,
         {{2, 73, "RETIRO", "0.00", "500.00"}, {2, 79, "GMF", "0.00", "2.00"}}},
        {"debit note with tax and levy",
         {"insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
          "ndbc_monto, ndbc_ivamonto, ndbc_gmfmonto) values "
          "(505, 2, 'ND', '700005', '2026/10/06', 300, 57, 1.2)"},
         74,
         505,
         {{2, 74, "NOTA DB", "0.00", "300.00"},
          {2, 78, "IVA", "0.00", "57.00"},
          {2, 79, "GMF", "0.00", "1.20"}}},
        {"credit note",
         {"insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
          "ncbc_monto) values (506, 2, 'NC', '700006', '2026/10/07', 800)"},
         75,
         506,
         {{2, 75, "NOTA CR", "800.00", "0.00"}}},
        {"transfer: both accounts",
         {"insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
          "tras_monto, tras_ctadest, tras_gmfmonto) values "
          "(507, 2, 'TR', '700007', '2026/10/07', 5000, 3, 20)"},
         76,
         507,
         {{2, 76, "TRASLADO", "0.00", "5000.00"},
          {2, 79, "GMF", "0.00", "20.00"},
          {3, 76, "TRASLADO", "5000.00", "0.00"}}},
        {"returned cheque",
         {"insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
          "dvch_fecha, dvch_monto) values (508, 2, 'DV', '700008', '2026/10/08', 700)"},
         77,
         508,
         {{2, 77, "DEVCHEQ", "0.00", "700.00"}}},
        {"annulled cheque: a zero row, no levy",
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_anulado) values "
          "(509, 2, 'CH', '700009', '2026/10/08', 900, 4, 3.6, 'S')"},
         72,
         509,
         {{2, 72, "CHEQUE", "0.00", "0.00"}}},
        {"a row with identifier 0 is no document",
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
          "(0, 2, 'CH', '700010', '2026/10/08', 900, 4, 3.6)"},
         72,
         0,
         {}},
    };
    // Cases run one after another in the same database. Each one reads only its own kind and id,
    // so the rows inserted by earlier cases do not show up in later ones.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& sql : c.sql)
            inst.exec(sql);
        std::vector<std::tuple<int, int, QString, QString, QString>> got;
        // The query's ordering is what lets the whole vector be compared with the expected list in
        // one step.
        for (const auto& r : rows("select cuba_cod, tipoid, tipo, debito, credito from "
                                  "movimiento_banco where tido_cod = ? and id = ? "
                                  "order by cuba_cod, tipoid, debito",
                                  {c.kind, c.id}))
            got.emplace_back(static_cast<int>(r[0].toInt()), static_cast<int>(r[1].toInt()),
                             r[2].toString().trimmed(), r[3].toDecimal().toString(),
                             r[4].toDecimal().toString());
        // An annulled cheque must still give one all-zero row, while a row with id 0 must give no
        // row at all.
        EXPECT_EQ(got, c.movements);
    }
}

// The first day from a date on at whose end the balance is below zero once an amount is
// taken out on that date: the documents before the date make its opening, whether in its
// month or earlier; those on and after it run from there; an annulled one counts nothing.
TEST_F(BalancesTest, ProjectionFindsTheFirstDayBelowZero) {
    // Account 2 must start with no movements, so the day-end balances listed below are exact.
    ASSERT_EQ(rows("select count(*) from movimiento_banco where cuba_cod = 2").at(0).at(0).toInt(),
              0);
    // At the end of each day: Aug 10 1000, Sep 5 300, Sep 20 500, Oct 15 50.
    exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
         "ncbc_monto) values (801, 2, 'NC', '800801', '2026/08/10', 1000)");
    exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
         "cheq_monto, cheq_gmfmonto) values (802, 2, 'CH', '800802', '2026/09/05', 700, 0)");
    // Annulled cheque 803: if it counted, its 5000 would push every day from Sep 1 on below zero.
    exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
         "cheq_monto, cheq_gmfmonto, cheq_anulado) values "
         "(803, 2, 'CH', '800803', '2026/09/01', 5000, 0, 'S')");
    exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
         "ncbc_monto) values (804, 2, 'NC', '800804', '2026/09/20', 200)");
    exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
         "cheq_monto, cheq_gmfmonto) values (805, 2, 'CH', '800805', '2026/10/15', 600, 0)");
    exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
         "ncbc_monto) values (806, 2, 'NC', '800806', '2026/10/15', 150)");
    // Worked case: from 2026/09/10, taking 250. The opening is 1000 - 700 = 300, Sep 20 ends at
    // 500 - 250 = 250, and Oct 15 ends at 50 - 250 = -200, so the expected day is 2026/10/15.
    const struct Case {
        const char* from;
        int amount;
        const char* negative; // null: never below zero
    } cases[] = {
        {"2026/08/01", 0, nullptr},
        {"2026/08/01", 60, "2026/08/01"},  // nothing yet on the day it is taken out
        {"2026/09/10", 400, "2026/09/10"}, // 300 before it
        {"2026/09/10", 250, "2026/10/15"},
        {"2026/09/20", 250, "2026/10/15"}, // the day's own credit comes in first
        {"2026/09/20", 501, "2026/09/20"}, // 500 less it at the day's end
        {"2026/10/16", 50, nullptr},
        {"2026/10/16", 51, "2026/10/16"},
        {"2026/07/01", 0, nullptr},
    };
    for (const Case& c : cases) {
        // The procedure returns the first negative day; an empty result stands for "never below
        // zero".
        const auto found = rows("select fecha from proyeccion_negativa_banco(2, ?, ?)",
                                {QDate::fromString(c.from, "yyyy/MM/dd"), c.amount});
        // The date is formatted in the same yyyy/MM/dd form as the expected strings, and an empty
        // QString stands for no row.
        const QString day =
            found.empty() ? QString() : found.at(0).at(0).toDate().toString("yyyy/MM/dd");
        EXPECT_EQ(day, c.negative ? QString(c.negative) : QString())
            << "from " << c.from << " taking " << c.amount;
    }
}

// The month's movements: ordered, annulled ones left out, the running balance from the
// opening, a cheque number longer than six characters shown whole; the summary agrees.
TEST_F(BalancesTest, MonthMovementsRunFromTheOpeningAndAgreeWithTheSummary) {
    // Its twelve-digit number must appear whole in the listing, and the cheque also brings a levy
    // row of 4.
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
              "(701, 2, 'CH', '123456789012', '2026/10/20', 1000, 4, 4)");
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (702, 2, 'NC', '700702', '2026/10/02', 3000)");
    // Annulled, so its number 700703 must not appear among the month's movements.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto, ncbc_anulado) values "
              "(703, 2, 'NC', '700703', '2026/10/03', 99, 'S')");
    // Dated Sep 30, so its 40 belongs in the October opening and not in the month's rows.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (704, 2, 'NC', '700704', '2026/09/30', 40)");
    const Decimal opening =
        rows("select saldo from saldo_cuenta_banco(2, '2026/10/01')").at(0).at(0).toDecimal();
    const auto movements = rows("select fecha, tipoid, numero, debito, credito, saldo from "
                                "movimiento_banco_mes(2, '2026/10/01', '2026/10/31')");
    // Each row adds its debit minus its credit to the running balance, which must match the saldo
    // column on that row. If the opening were 40, the Oct 2 note would bring it to 3040, and the
    // Oct 20 cheque and its levy would bring it to 2036.
    Decimal running = opening, debits, credits;
    QDate last;
    QStringList numbers;
    for (const auto& m : movements) {
        EXPECT_GE(m[0].toDate(), last);
        last = m[0].toDate();
        numbers << m[2].toString();
        running += m[3].toDecimal() - m[4].toDecimal();
        debits += m[3].toDecimal();
        credits += m[4].toDecimal();
        EXPECT_EQ(m[5].toDecimal(), running);
    }
    EXPECT_TRUE(numbers.contains("123456789012"));
    EXPECT_FALSE(numbers.contains("700703"));
    const auto summary = rows("select saldo_inicial, debitos, creditos, saldo_final from "
                              "resumen_saldos_banco('2026/10/01', '2026/10/31', 'N') "
                              "where cuba_cod = 2");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0][0].toDecimal(), opening);
    EXPECT_EQ(summary[0][1].toDecimal(), debits);
    EXPECT_EQ(summary[0][2].toDecimal(), credits);
    EXPECT_EQ(summary[0][3].toDecimal(), running);
    // November has no documents of its own here, so it must open exactly on October's closing.
    const auto next = rows("select saldo_inicial from resumen_saldos_banco('2026/11/01', "
                           "'2026/11/30', 'N') where cuba_cod = 2");
    EXPECT_EQ(next.at(0).at(0).toDecimal(), running);
}

// Saves, edits into another month or account, annulments, deletions, deposit lines added
// and removed, then hand damage to the stored rows: the recalculation makes the stored
// balances what the documents say, and a second run finds nothing to change.
TEST_F(BalancesTest, RecalculationMendsExactlyTheDamagedMonths) {
    // A fresh seed each run; SCOPED_TRACE prints it with any failure, so the same documents can be
    // generated again.
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator rng(seed);
    const QStringList dates = {"2026/09/15", "2026/10/03", "2026/10/31", "2026/11/01",
                               "2026/12/02"};
    // 42 documents spread over five fixed days, chosen so that some fall on either side of a month
    // boundary (Oct 31 and Nov 1).
    generate(rng, 42, [&] { return dates[rng.bounded(dates.size())]; });
    // Each id reaches its table through i % 7: 10 % 7 = 3 is a transfer, and 4, 11 and 18 are
    // deposits. The transfer update swaps source and destination, because SQL reads both
    // right-hand sides from the old row.
    for (const char* sql : {
             "update cheques set cheq_fecha = '2026/11/20' where cheq_id = 7",
             "update cheques set cuba_cod = 3 where cheq_id = 14",
             "update notas_debito set ndbc_anulado = 'S' where ndbc_id = 9",
             "update traslados set cuba_cod = tras_ctadest, tras_ctadest = cuba_cod where tras_id "
             "= 10",
             "update traslados set tras_anulado = 'S' where tras_id = 17",
             "delete from notas_credito where ncbc_id = 8",
             "update retiros set reti_fecha = '2026/09/01' where reti_id = 12",
             "delete from devolucion_cheques where dvch_id = 13",
             "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
             "values (4, 9, 1, 12.34)",
             "delete from consigna_detalle where cons_id = 11 and code_item2 = 2",
             "update consigna set cons_anulado = 'S' where cons_id = 18",
         })
        inst.exec(sql);
    // The stored rows must already agree after the edits, and the repair must then find nothing to
    // change.
    const Balances documents = computed();
    ASSERT_EQ(stored(), documents) << "the triggers kept the stored balances";
    EXPECT_EQ(recalculate(), 0);

    // Hand damage: a month changed, a month deleted, a stray month.
    ASSERT_FALSE(documents.empty());
    // The smallest key, which gets 1000 added to its debits.
    const auto [first, sums] = *documents.begin();
    const auto [account, year, month] = first;
    inst.exec("update saldos_banco set saba_debitos = saba_debitos + 1000 where cuba_cod = ? "
              "and saba_ano = ? and saba_mes = ?",
              {account, year, month});
    // The next key, whose stored row is deleted outright.
    const auto [second, sums2] = *std::next(documents.begin());
    inst.exec("delete from saldos_banco where cuba_cod = ? and saba_ano = ? and saba_mes = ?",
              {std::get<0>(second), std::get<1>(second), std::get<2>(second)});
    // A month for account 2 in 1999 that no document is dated in, so its stored 5 has nothing
    // behind it.
    inst.exec("insert into saldos_banco (cuba_cod, saba_ano, saba_mes, saba_debitos, "
              "saba_creditos, saba_usuario) values (2, 1999, 7, 5, 0, 'OTRO')");
    // The differences view must list exactly the three damaged months, and no others.
    std::vector<Month> listed;
    for (const auto& r : rows("select cuba_cod, ano, mes from diferencias_saldos_banco"))
        listed.emplace_back(static_cast<int>(r[0].toInt()), static_cast<int>(r[1].toInt()),
                            static_cast<int>(r[2].toInt()));
    std::sort(listed.begin(), listed.end());
    std::vector<Month> damaged = {first, second, {2, 1999, 7}};
    std::sort(damaged.begin(), damaged.end());
    EXPECT_EQ(listed, damaged);

    // One change for each damaged month: the altered month is restored, the deleted one is rebuilt
    // and the stray one is cleared. After that, a second run finds nothing.
    EXPECT_EQ(recalculate(), 3);
    EXPECT_EQ(stored(), documents);
    EXPECT_EQ(recalculate(), 0);
}

// A generated company: documents of every kind over fifteen months, then annulled, moved to
// another month or account and deleted at random. For every account and month, the
// summary, the opening, the month's movements and the stored balances all tell what the
// documents' own rows say.
TEST_F(BalancesTest, EveryMonthOfAGeneratedCompanyAgreesWithItsDocuments) {
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Also printed to standard output, so the seed is visible even when the test passes.
    std::printf("semilla %u\n", seed);
    QRandomGenerator rng(seed);
    // Fifteen months, from January 2024 to March 2025.
    const QDate from(2024, 1, 1), to(2025, 3, 31);
    const int count = 140;
    generate(rng, count,
             [&] { return from.addDays(rng.bounded(from.daysTo(to) + 1)).toString("yyyy/MM/dd"); });
    struct Table {
        const char* name;
        const char* id;
        const char* date;
        const char* annulled;
    };
    // By the kind's place in generate().
    const Table tables[] = {
        {"cheques", "cheq_id", "cheq_fecha", "cheq_anulado"},
        {"notas_credito", "ncbc_id", "ncbc_fecha", "ncbc_anulado"},
        {"notas_debito", "ndbc_id", "ndbc_fecha", "ndbc_anulado"},
        {"traslados", "tras_id", "tras_fecha", "tras_anulado"},
        {"consigna", "cons_id", "cons_fecha", "cons_anulado"},
        {"retiros", "reti_id", "reti_fecha", "reti_anulado"},
        {"devolucion_cheques", "dvch_id", "dvch_fecha", "dvch_anulado"},
    };
    // The same id may be drawn more than once, so each change works on whatever earlier changes
    // left behind. An update or delete on a row already deleted matches no rows and changes
    // nothing.
    for (int change = 0; change < 40; ++change) {
        const int id = rng.bounded(1, count + 1);
        const Table& t = tables[id % 7];
        const QString where = QString(" where %1 = %2").arg(t.id).arg(id);
        switch (rng.bounded(4)) {
        case 0:
            exec(QString("update %1 set %2 = 'S'").arg(t.name, t.annulled) + where);
            break;
        case 1:
            // Moves the document to a random day inside the same fifteen months.
            exec(QString("update %1 set %2 = ?").arg(t.name, t.date) + where,
                 {from.addDays(rng.bounded(from.daysTo(to) + 1)).toString("yyyy/MM/dd")});
            break;
        case 2:
            // A transfer swaps its two accounts. Other kinds rotate their account through
            // mod(cuba_cod, 3) + 1, so 3 becomes 1.
            exec(id % 7 == 3
                     ? QString("update traslados set cuba_cod = tras_ctadest, "
                               "tras_ctadest = cuba_cod") +
                           where
                     : QString("update %1 set cuba_cod = mod(cuba_cod, 3) + 1").arg(t.name) +
                           where);
            break;
        case 3:
            // A deposit loses one line; the other kinds are deleted whole.
            exec(id % 7 == 4 ? QString("delete from consigna_detalle where cons_id = %1 "
                                       "and code_item2 = %2")
                                   .arg(id)
                                   .arg(rng.bounded(1, 4))
                             : QString("delete from %1").arg(t.name) + where);
            break;
        }
    }
    const Balances documents = computed();
    EXPECT_EQ(stored(), documents);
    EXPECT_EQ(recalculate(), 0);

    // Takes every account in cuentas_banco, so accounts without any documents are checked as well
    // and must show zeros.
    std::vector<int> accounts;
    for (const auto& r : rows("select cuba_cod from cuentas_banco order by cuba_cod"))
        accounts.push_back(static_cast<int>(r[0].toInt()));
    for (int account : accounts) {
        // The documents' balance before the first month looked at.
        Decimal opening;
        // Compares months as year * 12 + month: December 2023 is 24288, which is below January
        // 2024's 24289.
        for (const auto& [month, sums] : documents)
            if (std::get<0>(month) == account &&
                std::get<1>(month) * 12 + std::get<2>(month) < from.year() * 12 + from.month())
                opening += sums.first - sums.second;
        // Runs from the month before the range to the month after it, so months with no documents
        // are checked as well.
        for (QDate first = from.addMonths(-1); first <= to.addMonths(1);
             first = first.addMonths(1)) {
            // The month's last day: a first of 2024-02-01 gives 2024-02-29.
            const QDate last = first.addMonths(1).addDays(-1);
            SCOPED_TRACE(
                QString("cuenta %1 %2").arg(account).arg(first.toString("yyyy/MM")).toStdString());
            const auto it = documents.find({account, first.year(), first.month()});
            // A month with no documents has zero sums.
            const Sums month = it == documents.end() ? Sums{} : it->second;
            const auto summary = rows("select saldo_inicial, debitos, creditos, saldo_final "
                                      "from resumen_saldos_banco(?, ?, 'S') where cuba_cod = ?",
                                      {first, last, account});
            // There must be exactly one summary row for the account, even in a month with no
            // movements.
            ASSERT_EQ(summary.size(), 1u);
            EXPECT_EQ(summary[0][0].toDecimal(), opening);
            EXPECT_EQ(rows("select saldo from saldo_cuenta_banco(?, ?)", {account, first})
                          .at(0)
                          .at(0)
                          .toDecimal(),
                      opening);
            EXPECT_EQ(summary[0][1].toDecimal(), month.first);
            EXPECT_EQ(summary[0][2].toDecimal(), month.second);
            const Decimal closing = opening + month.first - month.second;
            EXPECT_EQ(summary[0][3].toDecimal(), closing);
            // The listing must run from the opening to the closing, row by row, and its debit and
            // credit totals must match the month's sums.
            Decimal debits, credits, running = opening;
            for (const auto& m : rows("select debito, credito, saldo from "
                                      "movimiento_banco_mes(?, ?, ?)",
                                      {account, first, last})) {
                debits += m[0].toDecimal();
                credits += m[1].toDecimal();
                running += m[0].toDecimal() - m[1].toDecimal();
                EXPECT_EQ(m[2].toDecimal(), running);
            }
            EXPECT_EQ(debits, month.first);
            EXPECT_EQ(credits, month.second);
            EXPECT_EQ(running, closing);
            // The next month opens on this closing.
            opening = closing;
        }
    }
}

// A recalculation that fails leaves the stored rows as they were.
TEST_F(BalancesTest, AnInterruptedRecalculationChangesNothing) {
    // Damages account 1's stored credits by 7 so that the stored rows differ from the documents.
    inst.exec("update saldos_banco set saba_creditos = saba_creditos + 7 where cuba_cod = 1");
    const Balances before = stored();
    {
        fb::Database db;
        db.connect(inst.company("AUXILIAR"));
        fb::Transaction tra(db, fb::TransactionOptions::reserving({"SALDOS_BANCO"}));
        // The repair runs in full but is rolled back, standing in for a run that fails before it
        // commits.
        tra.execute("execute procedure chequeo_saldos_bancos");
        tra.rollback();
    }
    // The stored rows must still hold the damage exactly as before, so they must still differ from
    // the documents.
    EXPECT_EQ(stored(), before);
    EXPECT_NE(stored(), computed());
}

} // namespace
