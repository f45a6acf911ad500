// Annulment and deletion of the bank documents as the server carries them out for every
// clerk, whatever program asks: the clerk annuls with "update ... set <flag> = 'S' where
// <id> = ? and <flag> = 'N'" and writes the reason in the same transaction; the
// administrator deletes. Documents go into the demo account 01 (CUBA_COD 1), dated today.
// The demo box 1 holds, pending, the cheque 000092 (bank 13, account 31100245,
// 2,300,000.00); the demo deposit 000147 holds the cheque 098812 (bank 07, account
// 20033310) in its line 1.
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

const char* const kReactivation = "Un documento anulado no se puede reactivar.";
const char* const kLaterReason = "La razón solo se registra al anular o eliminar el documento.";
const char* const kHeldDeposit =
    "La consignación tiene cheques devueltos. Anule primero la devolución.";

// One kind of document: its table, columns, prefix of account 01, posting procedure, and
// the statements that store one with identifier %1 and number %2.
struct Kind {
    // The document type code, used as tido_cod in auditoria and interfaz_bancos, as erro_tipodoc
    // in errores and as the posting reference.
    int code;
    // flag is the column holding 'S' or 'N'; prefix selects the row of account 01 in
    // interfaz_bancos; posting names the procedure that returns the voucher id idc.
    QString table, id, flag, prefix, posting;
    // In these statements %1 and %2 are replaced as plain text by storePosted, not bound as
    // parameters.
    QStringList store;
};

// Built once on the first call. Tests index this list by position (1 is cheques, 6 is returns),
// and the expected dependents array follows the same order, 71 to 77.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> all = {
        {71,
         "consigna",
         "cons_id",
         "cons_anulado",
         "CN",
         "contabil_consigna",
         {"insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha, "
          "cons_usuario) values (%1, 1, 'CN', '%2', current_date, 'AUXILIAR')",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, code_cuenta, "
          "code_numero, code_monto, caja_id) values (%1, 1, 2, '13', '31100245', '000092', "
          "2300000, 1)",
          "insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto, caja_id) "
          "values (%1, 2, 1, 100000, 1)"}},
        {72,
         "cheques",
         "cheq_id",
         "cheq_anulado",
         "CH",
         "contabil_cheque",
         {"insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
          "cheq_monto, cheq_gmfporc, cheq_gmfmonto, terc_nit, cheq_usuario) values (%1, 1, "
          "'CH', '%2', current_date, 1000, 4, 4, '900456789', 'AUXILIAR')"}},
        {73,
         "retiros",
         "reti_id",
         "reti_anulado",
         "RT",
         "contabil_retiro",
         {"insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
          "reti_monto, reti_gmfporc, reti_gmfmonto, reti_gennota, reti_notapref, reti_nota, "
          "reti_notamonto, reti_ivaporc, reti_ivamonto, terc_nit, reti_usuario) values (%1, 1, "
          "'RT', '%2', current_date, 3000, 4, 14, 'S', 'ND', '7%2', 500, 19, 95, '900456789', "
          "'AUXILIAR')"}},
        {74,
         "notas_debito",
         "ndbc_id",
         "ndbc_anulado",
         "ND",
         "contabil_notadbbc",
         {"insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
          "ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, ndbc_gmfporc, ndbc_gmfmonto, ndbc_usuario) "
          "values (%1, 1, 'ND', '%2', current_date, 1000, 19, 190, 4, 4, 'AUXILIAR')"}},
        {75,
         "notas_credito",
         "ncbc_id",
         "ncbc_anulado",
         "NC",
         "contabil_notacrbc",
         {"insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
          "ncbc_monto, ncbc_usuario) values (%1, 1, 'NC', '%2', current_date, 1000, 'AUXILIAR')"}},
        {76,
         "traslados",
         "tras_id",
         "tras_anulado",
         "TR",
         "contabil_trascuenta",
         {"insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
          "tras_monto, tras_ctadest, tras_gmfporc, tras_gmfmonto, tras_gennota, tras_notapref, "
          "tras_nota, tras_notamonto, tras_ivaporc2, tras_ivamonto2, tras_usuario) values (%1, "
          "1, 'TR', '%2', current_date, 5000, 2, 4, 24, 'S', 'ND', '8%2', 1000, 19, 190, "
          "'AUXILIAR')"}},
        {77,
         "devolucion_cheques",
         "dvch_id",
         "dvch_anulado",
         "DV",
         "contabil_devolcheq",
         {"insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
          "dvch_fecha, dvch_banco, dvch_cuenta, dvch_nroch, dvch_monto, caja_id, dvch_usuario) "
          "values (%1, 1, 'DV', '%2', current_date, '07', '20033310', '098812', 1, 1, "
          "'AUXILIAR')"}},
    };
    return all;
}

class AnnulmentRulesTest : public ::testing::Test {
  protected:
    TestInstallation inst;

    // Stores a document of `kind` with identifier `id` and posts it to its voucher.
    void storePosted(const Kind& kind, int id) {
        fb::Database db;
        db.connect(inst.company("AUXILIAR"));
        fb::Transaction tra(db);
        // The number is the id left-padded with zeros to five places: 501 becomes "00501". The
        // retiro and traslado notes prefix it, so their note numbers become "700501" and "800501".
        const QString number = QString::number(id).rightJustified(5, '0');
        for (const QString& sql : kind.store)
            tra.execute(QString(sql).replace("%1", QString::number(id)).replace("%2", number));
        const Value interfaz = fb::selectValue(
            tra,
            "select min(inba_id) from interfaz_bancos where tido_cod = ? and cuba_cod = 1 "
            "and pref_pre = ?",
            {kind.code, kind.prefix});
        // The posting procedure is selected from with the document id and the interfaz row, and
        // must return a positive voucher id before that voucher is posted.
        const auto posted = fb::selectAll(
            tra, QString("select idc from %1(?, ?)").arg(kind.posting), {id, interfaz});
        ASSERT_FALSE(posted.empty());
        ASSERT_GT(posted.front()[0].toInt(), 0);
        // Only after this call does the document count two postings and change the stored
        // balances, as the main test asserts before undoing it.
        tra.execute("execute procedure contabiliza_pendiente(?)", {posted.front()[0]});
        // A complaint of an earlier posting, which a deleted document takes along.
        tra.execute("insert into errores (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena) "
                    "values (?, ?, 9, 'queja anterior')",
                    {kind.code, id});
        // Nothing is committed when an ASSERT above fails and returns early.
        tra.commit();
    }

    // What the window does in one transaction: the statement and, when it changed a row,
    // the reason of the audit row `oper`. Answers the rows the statement changed.
    int64_t act(const QString& user, const QString& sql, int kind, int id, const QString& oper,
                const QString& reason) {
        fb::Database db;
        db.connect(inst.company(user));
        fb::Transaction tra(db);
        fb::Statement st(tra, sql);
        // The statement's only parameter is the document id.
        st.execute({id});
        const int64_t changed = st.affectedRows();
        // When no row changed, the transaction is rolled back and no reason is written, so an
        // annulment that finds nothing records nothing.
        if (changed == 0) {
            tra.rollback();
            return 0;
        }
        // The audit row itself comes from the server during the statement; the client only fills
        // in its reason, and it must do so inside this same transaction.
        tra.execute("update auditoria set audi_razon = ? where tido_cod = ? and audi_iddoc = ? "
                    "and audi_oper = ?",
                    {reason, kind, id, oper});
        tra.commit();
        return changed;
    }
    int64_t annul(const Kind& k, int id, const QString& reason) {
        // The "and flag = 'N'" guard makes a second annulment change zero rows, which the
        // reactivation test relies on.
        return act(
            "AUXILIAR",
            QString("update %1 set %2 = 'S' where %3 = ? and %2 = 'N'").arg(k.table, k.flag, k.id),
            k.code, id, "A", reason);
    }
    int64_t remove(const Kind& k, int id, const QString& reason) {
        // Deletion runs as ADMIN with no flag guard, so it removes live and annulled documents
        // alike.
        return act("ADMIN", QString("delete from %1 where %2 = ?").arg(k.table, k.id), k.code, id,
                   "D", reason);
    }

    int count(const QString& sql, const std::vector<Value>& params) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
    int postings(int kind, int id) {
        // Adds the rows in contabilizacion to those in comprobante_encabezado. The kind is bound
        // as a string for cntb_tiporef and as an int for enco_tiporef, and rdb$database supplies
        // the single row.
        return count("select (select count(*) from contabilizacion where cntb_tiporef = ? and "
                     "cntb_idref = ?) + (select count(*) from comprobante_encabezado where "
                     "enco_tiporef = ? and enco_idref = ?) from rdb$database",
                     {QString::number(kind), id, kind, id});
    }
    // The operations audited for a document, in order: "IAD".
    QString audit(int kind, int id) {
        fb::Database db;
        db.connect(inst.company());
        fb::Transaction tra(db);
        QString ops;
        // The operation letters are joined in audi_id order, so an insert followed by an annulment
        // gives "IA".
        for (const auto& row :
             fb::selectAll(tra,
                           "select audi_oper from auditoria where tido_cod = ? and "
                           "audi_iddoc = ? order by audi_id",
                           {kind, id}))
            ops += row[0].toString();
        return ops;
    }
    // "user|reason|seconds ago" of the audit row `oper` of a document.
    QString auditRow(int kind, int id, const QString& oper) {
        fb::Database db;
        db.connect(inst.company());
        fb::Transaction tra(db);
        const auto rows = fb::selectAll(
            tra,
            "select audi_usuario, audi_razon, datediff(second from audi_hora to "
            "current_timestamp) from auditoria where tido_cod = ? and audi_iddoc = ? and "
            "audi_oper = ?",
            {kind, id, oper});
        // Anything other than exactly one row gives "N rows", so a missing or duplicated audit row
        // fails the comparison visibly.
        if (rows.size() != 1) return QString("%1 rows").arg(rows.size());
        const int ago = static_cast<int>(rows.front()[2].toInt());
        // Any age from 0 to 119 seconds prints as "now", which checks that the audit time is
        // current without depending on the exact clock.
        return rows.front()[0].toString().trimmed() + "|" + rows.front()[1].toString() + "|" +
               (ago >= 0 && ago < 120 ? "now" : QString::number(ago));
    }
    // What a document leaves on the rows that depend on it: its deposit lines and the box
    // document they took, its accompanying debit note (with its own audit), the deposit line
    // a return holds.
    QString dependents(const Kind& kind, int id) {
        switch (kind.code) {
        case 71: {
            // Each deposit line contributes its code_anulado in item order: "NN" while live, "SS"
            // once annulled, and nothing once the deposit and its lines are deleted.
            QString lines;
            fb::Database db;
            db.connect(inst.company());
            fb::Transaction tra(db);
            for (const auto& r : fb::selectAll(tra,
                                               "select code_anulado from consigna_detalle "
                                               "where cons_id = ? order by code_item2",
                                               {id}))
                lines += r[0].toString();
            const auto box = fb::selectAll(tra, "select dpca_tiposal, dpca_idsal from "
                                                "documentos_pago_caja where dpca_numero = "
                                                "'000092'");
            // The box cheque 000092 shows which document took it. When that is the document itself
            // it prints "doc", so the text does not depend on the id; "0/0" means the cheque is
            // back in the box. front() assumes that box row exists.
            return "lines " + lines + " box " + box.front()[0].toString() + "/" +
                   (box.front()[1].toInt() == id ? "doc" : box.front()[1].toString());
        }
        case 73:
        case 76: {
            // The accompanying debit note is found through its origin. max() yields null once the
            // note is gone; otherwise the result is its flag and its own audit, for example "note
            // S IA".
            const auto note = inst.value("select max(ndbc_id) from notas_debito where "
                                         "ndbc_origen_tipo = ? and ndbc_origen_id = ?",
                                         {kind.code, id});
            if (note.isNull()) return "note gone";
            return "note " +
                   inst.value("select ndbc_anulado from notas_debito where ndbc_id = ?", {note})
                       .toString() +
                   " " + audit(74, static_cast<int>(note.toInt()));
        }
        case 77:
            // The deposit line holding cheque 098812 shows "S" while a live return holds it and
            // "N" once the return is annulled or deleted.
            return "line " + inst.value("select code_devuelto from consigna_detalle where "
                                        "code_numero = '098812'")
                                 .toString();
        default:
            // Kinds with no dependent rows give an empty string, which matches the empty entries
            // of the expected table.
            return "";
        }
    }
};

TEST_F(AnnulmentRulesTest, EveryKindAnnulledOrDeletedUndoesWhatItDidAndIsAudited) {
    // std::map iterates in enum order, Annul, DeleteLive, DeleteAnnulled, which fixes which ids
    // each operation uses.
    enum Op { Annul, DeleteLive, DeleteAnnulled };
    struct Expect {
        const char* audit;
        const char* dependents[7]; // by kind, 71 to 77
    };
    // Each dependents array is indexed like kinds(). After a deletion the deposit shows no lines
    // ("lines  box 0/0"), while the return's line is "N" after every operation.
    const std::map<Op, Expect> expected = {
        {Annul, {"IA", {"lines SS box 0/0", "", "note S IA", "", "", "note S IA", "line N"}}},
        {DeleteLive, {"ID", {"lines  box 0/0", "", "note gone", "", "", "note gone", "line N"}}},
        {DeleteAnnulled,
         {"IAD", {"lines  box 0/0", "", "note gone", "", "", "note gone", "line N"}}},
    };
    int id = 500;
    for (const auto& [op, expect] : expected) {
        for (size_t k = 0; k < kinds().size(); ++k) {
            const Kind& kind = kinds()[k];
            SCOPED_TRACE(QString("kind %1, %2")
                             .arg(kind.code)
                             .arg(op == Annul        ? "annul"
                                  : op == DeleteLive ? "delete live"
                                                     : "delete annulled")
                             .toStdString());
            // Three operations over seven kinds give fresh ids 501 to 521, so no document is
            // reused between cases.
            ++id;
            const auto balancesBefore = storedBalances(inst.company());
            storePosted(kind, id);
            ASSERT_EQ(postings(kind.code, id), 2);
            // Storing must change the balances; otherwise the equality checked after the undo
            // would prove nothing.
            ASSERT_NE(storedBalances(inst.company()), balancesBefore);
            if (kind.code == 71) {
                ASSERT_EQ(dependents(kind, id), "lines NN box 71/doc");
            }
            if (kind.code == 77) {
                ASSERT_EQ(dependents(kind, id), "line S");
            }

            // DeleteAnnulled annuls first and then deletes, giving the audit "IAD".
            if (op != DeleteLive) {
                EXPECT_EQ(annul(kind, id, "mal digitado"), 1);
            }
            if (op != Annul) {
                EXPECT_EQ(remove(kind, id, "duplicado"), 1);
            }

            EXPECT_EQ(storedBalances(inst.company()), balancesBefore);
            EXPECT_EQ(postings(kind.code, id), 0);
            EXPECT_EQ(audit(kind.code, id), expect.audit);
            if (op != DeleteLive) {
                EXPECT_EQ(auditRow(kind.code, id, "A"), "AUXILIAR|mal digitado|now");
            }
            if (op != Annul) {
                EXPECT_EQ(auditRow(kind.code, id, "D"), "ADMIN|duplicado|now");
                // A deletion also removes the earlier complaint that storePosted left in errores.
                EXPECT_EQ(count("select count(*) from errores where erro_tipodoc = ? and "
                                "erro_iddoc = ?",
                                {kind.code, id}),
                          0);
            }
            EXPECT_EQ(dependents(kind, id), expect.dependents[k]);
        }
    }
    // After all 21 documents, the stored balances must still equal the balances rebuilt from the
    // movements.
    EXPECT_TRUE(balancesEqualTheirRebuild(inst.company()));
}

TEST_F(AnnulmentRulesTest, AnAnnulledDocumentOfAnyKindIsNeverMadeLiveAgain) {
    // The ids run from 601 to 607, one per kind.
    int id = 600;
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.code);
        storePosted(kind, ++id);
        ASSERT_EQ(annul(kind, id, "error"), 1);
        const auto balances = storedBalances(inst.company());
        // Setting the flag back to 'N' is refused, and the checks that follow confirm that the
        // flag, the balances and the audit did not move.
        EXPECT_EQ(
            inst.refusal(
                QString("update %1 set %2 = 'N' where %3 = ?").arg(kind.table, kind.flag, kind.id),
                {id}),
            kReactivation);
        EXPECT_EQ(
            inst.value(
                    QString("select %1 from %2 where %3 = ?").arg(kind.flag, kind.table, kind.id),
                    {id})
                .toString(),
            "S");
        EXPECT_EQ(storedBalances(inst.company()), balances);
        EXPECT_EQ(audit(kind.code, id), "IA");
        // Annulling it again changes no row and records nothing.
        EXPECT_EQ(annul(kind, id, "otra vez"), 0);
        EXPECT_EQ(audit(kind.code, id), "IA");
    }
}

// Before the lock date nothing is annulled or deleted, whoever asks: the refusal is the
// lock date's own, and the document keeps its flag, posting, voucher and audit.
TEST_F(AnnulmentRulesTest, ADocumentBeforeTheLockDateIsNeitherAnnulledNorDeleted) {
    // Index 1 of kinds() is cheques.
    const Kind& cheque = kinds()[1];
    storePosted(cheque, 700);
    // The documents are dated today, so a lock date of tomorrow places them before it. The setting
    // takes yyyyMMdd, while the refusal shows yyyy/MM/dd.
    const QString tomorrow = QDate::currentDate().addDays(1).toString("yyyyMMdd");
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", tomorrow);
    const QString refusal =
        "La compañía esta bloqueada a: " + QDate::currentDate().addDays(1).toString("yyyy/MM/dd");
    for (const QString& sql : {QString("update cheques set cheq_anulado = 'S' where cheq_id = 700"),
                               QString("delete from cheques where cheq_id = 700")}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(inst.refusal(sql), refusal);
        EXPECT_EQ(inst.value("select cheq_anulado from cheques where cheq_id = 700").toString(),
                  "N");
        EXPECT_EQ(postings(72, 700), 2);
        EXPECT_EQ(audit(72, 700), "I");
    }
    // Once annulled, the lock date also keeps it from being deleted.
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", "20000101");
    ASSERT_EQ(annul(cheque, 700, "error"), 1);
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", tomorrow);
    EXPECT_EQ(inst.refusal("delete from cheques where cheq_id = 700"), refusal);
    EXPECT_EQ(audit(72, 700), "IA");
}

// A deposit whose cheque a live return holds is neither annulled nor deleted; once the
// return is annulled (which gives the line back) it is.
TEST_F(AnnulmentRulesTest, ADepositHeldByALiveReturnWaitsForTheReturnsAnnulment) {
    // Index 6 of kinds() is returns. Storing this return marks the deposit 000147 line that holds
    // cheque 098812 as returned.
    const Kind& devolucion = kinds()[6];
    storePosted(devolucion, 800);
    const QString deposit = "(select cons_id from consigna where cons_numero = '000147')";
    for (const QString& sql : {"update consigna set cons_anulado = 'S' where cons_id = " + deposit,
                               "delete from consigna where cons_id = " + deposit}) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(inst.refusal(sql), kHeldDeposit);
        // After each refusal, all three lines of the deposit are still live.
        EXPECT_EQ(count("select count(*) from consigna_detalle where cons_id = " + deposit +
                            " and code_anulado = 'N'",
                        {}),
                  3);
    }
    ASSERT_EQ(annul(devolucion, 800, "cheque pagado"), 1);
    EXPECT_EQ(inst.value("select code_devuelto from consigna_detalle where code_numero = "
                         "'098812'")
                  .toString(),
              "N");
    // An empty refusal means the update went through, as the following count of three annulled
    // lines confirms. It runs through inst.refusal, not act, so no reason is written.
    EXPECT_EQ(inst.refusal("update consigna set cons_anulado = 'S' where cons_id = " + deposit),
              "");
    EXPECT_EQ(count("select count(*) from consigna_detalle where cons_id = " + deposit +
                        " and code_anulado = 'S'",
                    {}),
              3);
    // The box's cheques the deposit took are back in the box.
    EXPECT_EQ(count("select count(*) from documentos_pago_caja where dpca_numero in ('098812', "
                    "'000017') and dpca_tiposal = 0 and dpca_idsal = 0",
                    {}),
              2);
}

// The reason goes into the audit row in the transaction that annulled or deleted the
// document; no one writes it later, and the clerk writes nothing else of the audit.
TEST_F(AnnulmentRulesTest, TheReasonIsWrittenOnlyByTheTransactionThatAnnulled) {
    const Kind& cheque = kinds()[1];
    storePosted(cheque, 900);
    ASSERT_EQ(annul(cheque, 900, "primera razón"), 1);
    fb::Database db;
    // All cases use one AUXILIAR connection, each in its own transaction.
    db.connect(inst.company("AUXILIAR"));
    const struct Case {
        const char* sql;
        const char* refusal;
    } cases[] = {
        {"update auditoria set audi_razon = 'otra' where tido_cod = 72 and audi_iddoc = 900 and "
         "audi_oper = 'A'",
         kLaterReason},
        {"update auditoria set audi_razon = 'otra' where tido_cod = 72 and audi_iddoc = 900 and "
         "audi_oper = 'I'",
         kLaterReason},
        {"update auditoria set audi_usuario = 'OTRO' where tido_cod = 72 and audi_iddoc = 900",
         "no permission"},
        {"update auditoria set audi_transaccion = current_transaction where audi_iddoc = 900",
         "no permission"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        fb::Transaction tra(db);
        expectRefusal(tra, {c.sql}, c.refusal);
    }
    // The first reason survives every attempt.
    EXPECT_EQ(auditRow(72, 900, "A"), "AUXILIAR|primera razón|now");
}

// Two clerks annul the same document at once, each with its reason: one annuls it, the
// other changes nothing (or is refused) and records nothing.
TEST_F(AnnulmentRulesTest, OfTwoClerksAnnullingOneDocumentOneAnnulsAndOnlyItsReasonStays) {
    const Kind& cheque = kinds()[1];
    storePosted(cheque, 950);
    const QString sql = "update cheques set cheq_anulado = 'S' where cheq_id = ? and "
                        "cheq_anulado = 'N'";
    // The two connections are separate users, so the two annulments run in separate transactions.
    fb::Database first, second;
    first.connect(inst.company("AUXILIAR"));
    second.connect(inst.company("ADMIN"));
    fb::Transaction a(first);
    {
        fb::Statement st(a, sql);
        st.execute({950});
        ASSERT_EQ(st.affectedRows(), 1);
    }
    // The first clerk has annulled and written its reason but has not committed yet.
    a.execute("update auditoria set audi_razon = 'de la primera' where tido_cod = 72 and "
              "audi_iddoc = 950 and audi_oper = 'A'");
    // The count starts at -1, so it stays -1 if the second statement never reports one.
    int64_t changedBySecond = -1;
    // Transaction a commits while the second clerk's update runs. The second clerk commits only if
    // its update changed a row, so a refused or empty attempt records nothing.
    commitWhileAnotherRuns(a, [&] {
        fb::Transaction b(second);
        fb::Statement st(b, sql);
        st.execute({950});
        changedBySecond = st.affectedRows();
        if (changedBySecond > 0) b.commit();
    });
    // The second clerk may change zero rows or be refused, but never annuls a second time.
    EXPECT_NE(changedBySecond, 1);
    EXPECT_EQ(audit(72, 950), "IA");
    // The audit keeps only the first clerk's annulment and its reason.
    EXPECT_EQ(auditRow(72, 950, "A"), "AUXILIAR|de la primera|now");
}

} // namespace
