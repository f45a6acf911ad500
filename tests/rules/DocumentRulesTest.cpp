/*
 * Exercises the server's rules for bank documents by writing rows with plain SQL through a
 * TestInstallation and reading back what the server's triggers and procedures did. The rules
 * covered are how a stored number moves its prefix counter, how duplicate document and note
 * numbers are refused, what the audit table records, and how a transfer's debit note follows it.
 * It also checks that stored monthly balances equal the ones chequeo_saldos_bancos rebuilds, and
 * that annulling or deleting a cheque drops its postings. The helpers only build statements; every
 * expectation is read from the database afterwards.
 */
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The demo company's account 1 ("01") has cheque prefix CH at 004521, debit-note prefix
// ND at 000212 and transfer prefix TR at 000018; account 2 is another active account.
class DocumentRulesTest : public ::testing::Test {
protected:
    // gtest creates a new fixture for every test, so each test gets its own installation handle,
    // and every helper below goes through it.
    TestInstallation inst;

    // Returned as text so that a counter such as 004521 keeps its leading zeros when compared.
    QString counter(int kind, const QString& prefix, int account = 1) {
        return inst
            .value("select prba_numero from prefijos_bancos where tido_cod = ? and cuba_cod = ? "
                   "and prba_pref = ?",
                   {kind, account, prefix})
            .toString();
    }
    // Only id, number, amount, date and account vary; prefix CH, user AUXILIAR and the GMF columns
    // are fixed, so each call is one insert for the server's triggers to act on.
    void cheque(int id, const QString& number, const QString& amount = "1000",
                const QString& date = "2026/12/01", int account = 1) {
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_usuario) values "
                  "(?, ?, 'CH', ?, ?, ?, 4, 4, 'AUXILIAR')",
                  {id, account, number, date, amount});
    }
    // The transfer's own number is its id padded to six digits (id 1 gives 000001); it goes from
    // account 1 to account 2 and carries a debit note of prefix ND with the given number and
    // amount and VAT columns 19 and 190.
    void transfer(int id, const QString& noteNumber, const QString& noteAmount) {
        inst.exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
                  "tras_monto, tras_ctadest, tras_gmfporc, tras_gmfmonto, tras_nota, "
                  "tras_notamonto, tras_notapref, tras_ivaporc2, tras_ivamonto2, tras_usuario) "
                  "values (?, 1, 'TR', ?, '2026/12/02', 5000, 2, 4, 24, ?, ?, 'ND', 19, 190, "
                  "'AUXILIAR')",
                  {id, QString("%1").arg(id, 6, 10, QChar('0')), noteNumber, noteAmount});
    }
    // Concatenates the one-letter operations in audi_id order, so an insert, an annulment and a
    // deletion read as "IAD". It uses its own connection and transaction rather than inst.
    QString audit(int kind, int id) {
        fb::Database db;
        db.connect(inst.company());
        fb::Transaction tra(db);
        QString ops;
        for (const auto& row : fb::selectAll(tra,
                                             "select audi_oper from auditoria where tido_cod = ? "
                                             "and audi_iddoc = ? order by audi_id",
                                             {kind, id}))
            ops += row[0].toString();
        return ops;
    }
};

// The cases run in order on the same data, starting from 004521: 004530 lifts the counter to
// 004531, then the lower, overlong and non-numeric numbers leave it there, and 004531 lifts it to
// 004532.
TEST_F(DocumentRulesTest, StoredNumberMovesTheCounterOnlyForward) {
    struct Case {
        QString number;
        QString counterAfter;
    } cases[] = {
        {"004530", "004531"},   // past the counter: moves it
        {"004500", "004531"},   // below it: leaves it
        {"12345678", "004531"}, // successor does not fit six digits
        {"A-77", "004531"},     // not a plain number
        {"004531", "004532"},   // the proposed number itself
    };
    int id = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        // Ids 1 to 5 keep each cheque a distinct row, so only the number decides how the counter
        // moves.
        cheque(id++, c.number);
        EXPECT_EQ(counter(72, "CH"), c.counterAfter);
    }
}

TEST_F(DocumentRulesTest, TheSameNumberTwiceIsRefusedByTheServer) {
    cheque(1, "004600");
    EXPECT_THROW(cheque(2, "004600"), fb::Error);
    // No expectation is needed because an exception here would fail the test, so the insert shows
    // that a number may repeat on another account.
    cheque(3, "004600", "10", "2026/12/01", 2); // another account
}

TEST_F(DocumentRulesTest, AuditRecordsStoringAnnullingAndDeleting) {
    cheque(7, "004700");
    inst.exec("update cheques set cheq_concepto = 'otro' where cheq_id = 7");
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 7");
    inst.exec("update cheques set cheq_concepto = 'anulado' where cheq_id = 7");
    inst.exec("delete from cheques where cheq_id = 7");
    // Neither cheq_concepto change, before or after the annulment, adds an entry; only the insert,
    // the annulment and the deletion are recorded.
    EXPECT_EQ(audit(72, 7), "IAD");
    EXPECT_EQ(inst.value("select audi_usuario from auditoria where audi_iddoc = 7 and "
                         "audi_oper = 'I'").toString(),
              "AUXILIAR");
}

TEST_F(DocumentRulesTest, UnfinishedDocumentIsStoredWhenItReceivesItsIdentifier) {
    // Id 0 marks an unfinished cheque: it gets no audit entry and leaves the counter at 004521.
    // Once its id becomes 12, the insert entry appears under 12 and the counter moves one past
    // 004800.
    cheque(0, "004800");
    EXPECT_EQ(audit(72, 0), "");
    EXPECT_EQ(counter(72, "CH"), "004521");
    inst.exec("update cheques set cheq_id = 12 where cheq_id = 0");
    EXPECT_EQ(audit(72, 12), "I");
    EXPECT_EQ(counter(72, "CH"), "004801");
}

TEST_F(DocumentRulesTest, TransferCarriesItsDebitNoteThroughItsLife) {
    transfer(1, "000212", "1000");
    // The note is derived from the transfer: origin kind 76 and id 1, number 000212, amount 1000,
    // VAT 190 from tras_ivamonto2, no GMF, and the transfer's account.
    EXPECT_EQ(inst.value("select count(*) from notas_debito where ndbc_origen_tipo = 76 and "
                         "ndbc_origen_id = 1 and ndbc_numero = '000212' and ndbc_monto = 1000 "
                         "and ndbc_ivamonto = 190 and ndbc_gmfmonto = 0 and cuba_cod = 1")
                  .toInt(),
              1);
    // Using 000212 moves the ND counter of kind 74 one past it.
    EXPECT_EQ(counter(74, "ND"), "000213");
    // Annulling the transfer annuls its note; deleting the transfer below removes the note
    // entirely.
    inst.exec("update traslados set tras_anulado = 'S' where tras_id = 1");
    EXPECT_EQ(inst.value("select ndbc_anulado from notas_debito where ndbc_origen_id = 1")
                  .toString(),
              "S");
    inst.exec("delete from traslados where tras_id = 1");
    EXPECT_EQ(inst.value("select count(*) from notas_debito").toInt(), 0);
}

TEST_F(DocumentRulesTest, TransferWithoutNoteAmountCreatesNoNote) {
    // An empty note number with amount 0 stores the transfer alone.
    transfer(1, "", "0");
    EXPECT_EQ(inst.value("select count(*) from notas_debito").toInt(), 0);
}

TEST_F(DocumentRulesTest, TakenNoteNumberRefusesTheWholeTransfer) {
    transfer(1, "000212", "1000");
    try {
        transfer(2, "000212", "500");
        FAIL() << "a second note with the same number was stored";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.exceptionMessage(), "La nota débito ND 000212 ya existe en la cuenta.");
    }
    // The note's refusal also undoes the second transfer, so only transfer 1 is left.
    EXPECT_EQ(inst.value("select count(*) from traslados").toInt(), 1);
}

// Two sessions of the same clerk store cheques of one account and prefix at once. The
// second waits for the first, then moves the counter and the month's balance on from
// what the first left, whether that month's row existed before or was new to both.
TEST_F(DocumentRulesTest, TwoSessionsStoringAtOnceBothMoveTheCounterAndTheBalance) {
    const QString insert =
        "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
        "cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_usuario) values "
        "(?, 1, 'CH', ?, ?, ?, 4, 4, 'AUXILIAR')";
    // Two connections under the same user stand for the two sessions; in each case the first
    // commits while the second is storing.
    fb::Database first, second;
    first.connect(inst.company("AUXILIAR"));
    second.connect(inst.company("AUXILIAR"));
    {
        fb::Transaction tra(first); // the month of the first case has its row already
        // Cheque 10 gives November 2026 its balance row before the cases run, while January 2027
        // has none.
        tra.execute(insert, {10, "004600", "2026/11/20", "10"});
        tra.commit();
    }
    const struct Case {
        const char* date;
        int firstId;
        const char* firstNumber;
        const char* secondNumber;
        const char* counterAfter;
    } cases[] = {{"2026/11/21", 11, "004610", "004611", "004612"},
                 {"2027/01/04", 13, "004621", "004620", "004622"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        fb::Transaction a(first);
        a.execute(insert, {c.firstId, QString(c.firstNumber), QString(c.date), "1000"});
        // An empty returned text means the second session's transaction also committed, which the
        // count of two cheques then confirms.
        const QString refusal = commitWhileAnotherRuns(a, [&] {
            fb::Transaction b(second);
            b.execute(insert, {c.firstId + 1, QString(c.secondNumber), QString(c.date), "2000"});
            b.commit();
        });
        EXPECT_EQ(refusal, "") << "the second session was refused";
        EXPECT_EQ(counter(72, "CH"), c.counterAfter);
        EXPECT_EQ(inst.value("select count(*) from cheques where cheq_id in (?, ?)",
                             {c.firstId, c.firstId + 1})
                      .toInt(),
                  2);
    }
    // The balances kept by the triggers must survive the rebuild procedure unchanged, so neither
    // concurrent store lost an amount.
    const auto stored = storedBalances(inst.company());
    inst.exec("execute procedure chequeo_saldos_bancos");
    EXPECT_EQ(stored, storedBalances(inst.company()));
}

TEST_F(DocumentRulesTest, StoredBalancesEqualTheRebuiltOnesAfterAnyMix) {
    fb::Database db;
    db.connect(inst.company("AUXILIAR"));
    // The fixed seed makes the sixty documents, accounts, dates and amounts the same on every run.
    QRandomGenerator rng(20261212);
    const QStringList dates = {"2026/10/15", "2026/11/03", "2026/11/30", "2026/12/01"};
    auto date = [&] { return dates[rng.bounded(dates.size())]; };
    // Gives 1 to 89999 with zero-padded cents, for example 123.05.
    auto amount = [&] { return QString("%1.%2").arg(rng.bounded(1, 90000)).arg(rng.bounded(100), 2, 10, QChar('0')); };
    for (int i = 1; i <= 60; ++i) {
        fb::Transaction tra(db);
        // The upper bound is exclusive, so the account is 1, 2 or 3; the numbers 900001 to 900060
        // never repeat.
        const int account = rng.bounded(1, 4);
        const QString number = QString("%1").arg(900000 + i);
        // The kinds cycle so that cheques get ids 5, 10, 15…, credit notes 1, 6, 11…, debit notes
        // 2, 7, 12…, transfers 3, 8, 13… and deposits 4, 9, 14…. Every id used in the changes
        // below belongs to the matching sequence.
        switch (i % 5) {
        case 0:
            tra.execute("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, "
                        "cheq_fecha, cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
                        "(?, ?, 'CH', ?, ?, ?, 4, ?)",
                        {i, account, number, date(), amount(), amount()});
            break;
        case 1:
            tra.execute("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                        "ncbc_fecha, ncbc_monto) values (?, ?, 'NC', ?, ?, ?)",
                        {i, account, number, date(), amount()});
            break;
        case 2:
            tra.execute("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, "
                        "ndbc_fecha, ndbc_monto, ndbc_ivamonto, ndbc_gmfmonto) values "
                        "(?, ?, 'ND', ?, ?, ?, ?, ?)",
                        {i, account, number, date(), amount(), amount(), amount()});
            break;
        case 3:
            tra.execute("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, "
                        "tras_fecha, tras_monto, tras_ctadest, tras_gmfmonto) values "
                        "(?, ?, 'TR', ?, ?, ?, ?, ?)",
                        {i, account, number, date(), amount(), account % 3 + 1, amount()});
            break;
        case 4:
            tra.execute("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, "
                        "cons_fecha) values (?, ?, 'CO', ?, ?)",
                        {i, account, number, date()});
            for (int line = 1; line <= 3; ++line)
                tra.execute("insert into consigna_detalle (cons_id, code_item2, fopa_id, "
                            "code_monto) values (?, ?, 1, ?)",
                            {i, line, amount()});
            break;
        }
        tra.commit();
    }
    // Changes of every sort on the stored documents.
    const QStringList changes = {
        "update cheques set cheq_monto = cheq_monto + 13.37 where mod(cheq_id, 2) = 0",
        "update cheques set cheq_fecha = '2026/09/30' where cheq_id = 10",
        "update cheques set cuba_cod = 2 where cheq_id = 15",
        "update notas_debito set ndbc_anulado = 'S' where ndbc_id = 12",
        "update traslados set tras_ctadest = 1, cuba_cod = 3 where tras_id = 13",
        "update traslados set tras_anulado = 'S' where tras_id = 18",
        "update consigna_detalle set code_monto = 1 where cons_id = 4 and code_item2 = 2",
        "delete from consigna_detalle where cons_id = 9 and code_item2 = 1",
        "update consigna_detalle set cons_id = 14, code_item2 = 4 where cons_id = 19 and code_item2 = 3",
        "update consigna set cons_anulado = 'S' where cons_id = 24",
        "delete from consigna where cons_id = 29",
        "update consigna set cons_fecha = '2026/01/05' where cons_id = 34",
        "delete from cheques where cheq_id = 20",
        "delete from notas_credito where ncbc_id = 21",
        "update notas_credito set ncbc_monto = null where ncbc_id = 26",
    };
    // Each change commits on its own, so the balance triggers act on every change separately.
    for (const QString& sql : changes) {
        fb::Transaction tra(db);
        tra.execute(sql);
        tra.commit();
    }
    const auto before = storedBalances(inst.company());
    // A non-empty result shows there are balances to compare.
    ASSERT_FALSE(before.empty());
    inst.exec("execute procedure chequeo_saldos_bancos");
    EXPECT_EQ(before, storedBalances(inst.company()));
}

} // namespace

namespace {

// The fixture is visible here because all unnamed namespaces in a file are one namespace.
// Annulment and deletion are each tried on a fresh cheque, which must hold exactly one posting row
// and one voucher header before the change and none after it.
TEST_F(DocumentRulesTest, AnnulledOrDeletedDocumentKeepsNoPostingOrVoucher) {
    // The lowest interface row for kind 72, account 1 and prefix CH is what contabil_cheque is
    // given.
    const int interfaz = static_cast<int>(
        inst.value("select min(inba_id) from interfaz_bancos where tido_cod = 72 and "
                   "cuba_cod = 1 and pref_pre = 'CH'").toInt());
    // The posting table keeps the kind as the text '72', while the voucher table keeps it as a
    // number.
    auto postings = [&](int id) {
        return inst
            .value("select (select count(*) from contabilizacion where cntb_tiporef = '72' and "
                   "cntb_idref = ?) + (select count(*) from comprobante_encabezado where "
                   "enco_tiporef = 72 and enco_idref = ?) from rdb$database",
                   {id, id})
            .toInt();
    };
    for (const char* end : {"update cheques set cheq_anulado = 'S' where cheq_id = ?",
                            "delete from cheques where cheq_id = ?"}) {
        SCOPED_TRACE(end);
        // The static persists across the loop, giving ids 41 and 42 and cheque numbers 005041 and
        // 005042.
        static int id = 40;
        ++id;
        cheque(id, QString("0050%1").arg(id));
        // The cheque is given a third party before it is posted.
        inst.exec("update cheques set terc_nit = '900456789' where cheq_id = ?", {id});
        int record = 0;
        {
            // The record is produced and committed on a separate connection, so that
            // contabiliza_pendiente, run through inst, can see it.
            fb::Database db;
            db.connect(inst.company());
            fb::Transaction tra(db);
            record = static_cast<int>(
                fb::selectValue(tra, "select idc from contabil_cheque(?, ?)", {id, interfaz})
                    .toInt());
            tra.commit();
        }
        ASSERT_GT(record, 0);
        inst.exec("execute procedure contabiliza_pendiente(?)", {record});
        // One posting row plus one voucher header.
        ASSERT_EQ(postings(id), 2);
        inst.exec(end, {id});
        EXPECT_EQ(postings(id), 0);
    }
}

} // namespace
