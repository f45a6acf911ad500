/*
 * Checks the bank-document tables on a test installation. It checks three things: that each kind
 * refuses a repeated number, that storing a document writes the expected movimiento_banco rows,
 * and that resumen_saldos_banco sums the stored movements over a date range. The fixture clears
 * the demo deposits before every test, so only the documents a test stores count. Its store helper
 * builds an insert from a DocumentKind's table and column names, so one loop can cover every kind.
 */
#include "DataTestSupport.h"

#include "data/DocumentKinds.h"

#include <firebird/Interface.h>

#include <gtest/gtest.h>

#include <array>
#include <map>

using namespace qv;
using namespace qv::test;

namespace {

// The movements and balances read here are those of the documents each test stores: the
// demo's stored deposit goes first.
void withoutDemoDocuments(TestInstallation& inst) {
    // Runs from SetUp for the fixture's installation, and again for each fresh installation in the
    // movement test, so neither test sees the demo deposit among its rows.
    inst.exec("delete from consigna");
}

// Each test gets its own installation, and accounts 01 and 02 are looked up once on it.
class DocumentTablesTest : public ::testing::Test {
protected:
    void SetUp() override { withoutDemoDocuments(inst); }

    TestInstallation inst;
    // Members initialise in declaration order, so inst must stay declared above acc01 and acc02,
    // which query it.
    int acc01 = accountId(inst, "01");
    int acc02 = accountId(inst, "02");

    // Stores a document of any kind with only what every kind requires (a transfer goes
    // to the other account).
    void store(const DocumentKind& kind, int id, int account, const QString& prefix,
               const QString& number, const QDate& date = QDate(2024, 2, 10)) {
        // Only the id, account, prefix, number and date are supplied; amounts keep the table
        // defaults until a test updates them.
        QString columns = kind.idColumn + ", cuba_cod, prba_pref, " + kind.numberColumn + ", " +
                          kind.dateColumn;
        QString values = "?, ?, ?, ?, ?";
        std::vector<Value> params{id, account, prefix, number, date};
        // A transfer also needs tras_ctadest; storing with acc01 sends it to acc02, and storing
        // with any other account sends it to acc01.
        if (kind.code == tido::kTraslado) {
            columns += ", tras_ctadest";
            values += ", ?";
            params.push_back(account == acc01 ? acc02 : acc01);
        }
        inst.exec("insert into " + kind.table + " (" + columns + ") values (" + values + ")",
                  params);
    }
};

// The kinds run one after another on the same installation, but each kind has its own table, so
// the counts do not mix.
TEST_F(DocumentTablesTest, ServerRefusesTheSameNumberTwiceInEveryKind) {
    for (const DocumentKind& kind : documentKinds()) {
        SCOPED_TRACE(kind.table.toStdString());
        // The uniqueness covers account, prefix and number together; the id differs (1 and 2), so
        // only that triple can make the second insert fail.
        store(kind, 1, acc01, "P1", "000001");
        try {
            store(kind, 2, acc01, "P1", "000001");
            ADD_FAILURE() << "a second document with the same number was stored";
        } catch (const fb::Error& e) {
            // Any other server error also lands here, but it fails this expectation and prints the
            // server text.
            EXPECT_TRUE(e.hasCode(isc_unique_key_violation)) << e.text().toStdString();
        }
        // The same number under another prefix or in another account is another document.
        EXPECT_NO_THROW(store(kind, 3, acc01, "P2", "000001"));
        EXPECT_NO_THROW(store(kind, 4, acc02, "P1", "000001"));
        // Ids 1, 3 and 4 are stored and id 2 was refused, so the table must hold exactly 3 rows.
        EXPECT_EQ(inst.value("select count(*) from " + kind.table).toInt(), 3);
    }
}

// One movimiento_banco row as the test reads it: amounts are compared as their two-decimal text
// and the annulled flag as S or N. The defaulted == lets whole vectors be compared with EXPECT_EQ.
struct Movement {
    QString account;
    int tipoid;
    QString debit;
    QString credit;
    QString annulled;
    bool operator==(const Movement&) const = default;
};

// Lets gtest print a differing Movement in a failure message.
std::ostream& operator<<(std::ostream& os, const Movement& m) {
    return os << m.account.toStdString() << " " << m.tipoid << " " << m.debit.toStdString()
              << " " << m.credit.toStdString() << " " << m.annulled.toStdString();
}

// Each case lists the inserts for one document and the rows expected back, in the query's order of
// account code then tipoid. A deposit sums its detail lines into one row: 100000 + 50000.50 gives
// one debit of 150000.50. The levy amount gets its own row under tipoid 79, and the debit-note tax
// gets one under 78. An annulled cheque still writes its row, but with both amounts zero and the
// flag S. A transfer credits 01 and debits 02 for 500000, and the levy of 2000 stays on 01.
TEST_F(DocumentTablesTest, EachKindMovesItsAccountsAsStated) {
    const struct {
        const char* name;
        int kind;
        std::vector<QString> statements; // :a is account 01, :b account 02
        std::vector<Movement> rows;
    } cases[] = {
        {"deposit with two lines", 71,
         {"insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
          "values (10, :a, 'CN', '000001', '2024-02-10')",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
          "values (10, 1, 1, 100000)",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
          "values (10, 2, 2, 50000.50)"},
         {{"01", 71, "150000.50", "0.00", "N"}}},
        {"cheque with levy", 72,
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfmonto) values (10, :a, 'CH', '000001', '2024-02-10', 625000, 2500)"},
         {{"01", 72, "0.00", "625000.00", "N"}, {"01", 79, "0.00", "2500.00", "N"}}},
        {"cheque without levy", 72,
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfmonto) values (10, :a, 'CH', '000001', '2024-02-10', 625000, 0)"},
         {{"01", 72, "0.00", "625000.00", "N"}}},
        {"annulled cheque", 72,
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfmonto, cheq_anulado) values (10, :a, 'CH', '000001', "
          "'2024-02-10', 625000, 2500, 'S')"},
         {{"01", 72, "0.00", "0.00", "S"}}},
        {"withdrawal with levy", 73,
         {"insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
          "reti_monto, reti_gmfmonto) values (10, :a, 'RT', '000001', '2024-02-10', 300000, 1200)"},
         {{"01", 73, "0.00", "300000.00", "N"}, {"01", 79, "0.00", "1200.00", "N"}}},
        {"debit note with tax and levy", 74,
         {"insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
          "ndbc_monto, ndbc_ivamonto, ndbc_gmfmonto) values (10, :a, 'ND', '000001', "
          "'2024-02-10', 10000, 1900, 48)"},
         {{"01", 74, "0.00", "10000.00", "N"},
          {"01", 78, "0.00", "1900.00", "N"},
          {"01", 79, "0.00", "48.00", "N"}}},
        {"credit note", 75,
         {"insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
          "ncbc_monto) values (10, :a, 'NC', '000001', '2024-02-10', 80000)"},
         {{"01", 75, "80000.00", "0.00", "N"}}},
        {"transfer with levy", 76,
         {"insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
          "tras_monto, tras_ctadest, tras_gmfmonto) values (10, :a, 'TR', '000001', "
          "'2024-02-10', 500000, :b, 2000)"},
         {{"01", 76, "0.00", "500000.00", "N"},
          {"01", 79, "0.00", "2000.00", "N"},
          {"02", 76, "500000.00", "0.00", "N"}}},
        {"returned cheque", 77,
         {"insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
          "dvch_fecha, dvch_monto) values (10, :a, 'DV', '000001', '2024-02-10', 45000)"},
         {{"01", 77, "0.00", "45000.00", "N"}}},
    };
    for (const auto& c : cases) {
        // A new installation per case keeps one case's movements out of the next case's rows.
        TestInstallation fresh;
        withoutDemoDocuments(fresh);
        const int a = accountId(fresh, "01");
        const int b = accountId(fresh, "02");
        for (QString sql : c.statements)
            fresh.exec(sql.replace(":a", QString::number(a)).replace(":b", QString::number(b)));
        std::vector<Movement> rows;
        for (const auto& r : companyRows(
                 fresh,
                 "select c.cuba_codcta, m.tipoid, m.debito, m.credito, m.anulado, m.fecha, "
                 "m.tido_cod, m.id from movimiento_banco m join cuentas_banco c on c.cuba_cod = "
                 "m.cuba_cod order by c.cuba_codcta, m.tipoid")) {
            rows.push_back({r[0].toString(), static_cast<int>(r[1].toInt()), r[2].toString(),
                            r[3].toString(), r[4].toString()});
            // Every row also carries the document's date, its kind code and its id, which is 10 in
            // every case.
            EXPECT_EQ(r[5].toDate(), QDate(2024, 2, 10)) << c.name;
            EXPECT_EQ(r[6].toInt(), c.kind) << c.name;
            EXPECT_EQ(r[7].toInt(), 10) << c.name;
        }
        EXPECT_EQ(rows, c.rows) << c.name;
    }
}

// Stored on account 01: a credit note of 100000 on 15 January, a cheque of 30000 with a levy of
// 120 on 10 February, a transfer of 10000 to 02 on 20 February, and a debit note of 1000 on 5
// March. For 1–29 February, account 01 opens at 100000 and is credited 30000 + 120 + 10000 =
// 40120, ending at 59880. Its last balance, 58880, also takes off the March note. For 15–25
// February the opening is 100000 − 30120 = 69880, and only the transfer is credited. With S as the
// third argument, account 04 is listed as well.
TEST_F(DocumentTablesTest, BalanceSummaryOverStoredDocuments) {
    const auto kind = [](int code) -> const DocumentKind& { return documentKind(code); };
    store(kind(75), 1, acc01, "NC", "000001", QDate(2024, 1, 15));
    inst.exec("update notas_credito set ncbc_monto = 100000 where ncbc_id = 1");
    store(kind(72), 1, acc01, "CH", "000001", QDate(2024, 2, 10));
    inst.exec("update cheques set cheq_monto = 30000, cheq_gmfmonto = 120 where cheq_id = 1");
    store(kind(76), 1, acc01, "TR", "000001", QDate(2024, 2, 20));
    inst.exec("update traslados set tras_monto = 10000 where tras_id = 1");
    store(kind(74), 1, acc01, "ND", "000001", QDate(2024, 3, 5));
    inst.exec("update notas_debito set ndbc_monto = 1000 where ndbc_id = 1");
    // An annulled cheque moves nothing.
    store(kind(72), 2, acc01, "CH", "000002", QDate(2024, 2, 12));
    inst.exec("update cheques set cheq_monto = 99999, cheq_anulado = 'S' where cheq_id = 2");
    // The summary is read only after this procedure has run over the stored documents.
    inst.exec("execute procedure chequeo_saldos_bancos");

    const struct {
        const char* from;
        const char* to;
        const char* inactive;
        // per account code: initial, debits, credits, final, last
        std::map<QString, std::array<QString, 5>> rows;
    } cases[] = {
        {"2024/02/01", "2024/02/29", "N",
         {{"01", {"100000.00", "0.00", "40120.00", "59880.00", "58880.00"}},
          {"02", {"0.00", "10000.00", "0.00", "10000.00", "10000.00"}},
          {"03", {"0.00", "0.00", "0.00", "0.00", "0.00"}}}},
        {"2024/02/15", "2024/02/25", "S",
         {{"01", {"69880.00", "0.00", "10000.00", "59880.00", "58880.00"}},
          {"02", {"0.00", "10000.00", "0.00", "10000.00", "10000.00"}},
          {"03", {"0.00", "0.00", "0.00", "0.00", "0.00"}},
          {"04", {"0.00", "0.00", "0.00", "0.00", "0.00"}}}},
        {"2024/01/01", "2024/03/31", "N",
         {{"01", {"0.00", "100000.00", "41120.00", "58880.00", "58880.00"}},
          {"02", {"0.00", "10000.00", "0.00", "10000.00", "10000.00"}},
          {"03", {"0.00", "0.00", "0.00", "0.00", "0.00"}}}},
    };
    for (const auto& c : cases) {
        std::map<QString, std::array<QString, 5>> rows;
        for (const auto& r : companyRows(
                 inst, QString("select cuba_codcta, saldo_inicial, debitos, creditos, "
                               "saldo_final, saldo_ultimo from resumen_saldos_banco('%1', '%2', "
                               "'%3')")
                           .arg(c.from, c.to, c.inactive)))
            rows[r[0].toString()] = {r[1].toString(), r[2].toString(), r[3].toString(),
                                     r[4].toString(), r[5].toString()};
        EXPECT_EQ(rows, c.rows) << c.from << "-" << c.to;
    }
}

} // namespace
