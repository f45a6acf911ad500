/*
 * Drives the bank entry windows for cheques, withdrawals, debit notes, credit notes and transfers
 * the way a clerk would: choosing accounts in lookup boxes, typing into data fields, pressing keys
 * and saving. After each action it checks the document's values, the messages raised and the rows
 * stored in the database. The fixture provides the database instance, a scripted answerer whose
 * queued answers reply to questions and whose messages are read back, and the lists consulted,
 * printed and reviewed, which hold "kind:id" entries. Phases that check messages on their own
 * clear the answerer first. Saves are checked end to end: identifier, number, posting record,
 * balanced voucher, print, and the next document that starts right away.
 */
#include "accounting/Tfcontabiliza.h"
#include "app/Windows.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmter.h"
#include "documents/NotaDebitoGroup.h"
#include "documents/Texts.h"
#include "documents/Tfcheques.h"
#include "documents/Tfnotascredit.h"
#include "documents/Tfnotasdebito.h"
#include "documents/Tfretiros.h"
#include "documents/Tftransferencia.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Navigation.h"
#include "support/EntryWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class EntryWindowTest : public EntryWindowFixture {
  protected:
    template <class Window> Window* openWindow() { return host.open<Window>(app()); }
    // Maps a kind code to its window class. Codes 71 and 77 have no entry window here, so any code
    // outside 72 to 76 records a test failure and yields null.
    EntryWindow* openKind(int tido) {
        switch (tido) {
        case 72:
            return openWindow<Tfcheques>();
        case 73:
            return openWindow<Tfretiros>();
        case 74:
            return openWindow<Tfnotasdebito>();
        case 75:
            return openWindow<Tfnotascredit>();
        case 76:
            return openWindow<Tftransferencia>();
        }
        ADD_FAILURE() << "no window for " << tido;
        return nullptr;
    }

    // The clerk picks the account of this code in a lookup.
    void choose(LookupBox* box, const QString& codcta) {
        // Finds the row by the key that account() gives for the visible code, not by the text
        // shown in the box.
        const int row = box->list()->find(Value(account(codcta)));
        ASSERT_GE(row, 0) << codcta.toStdString();
        box->setCurrentIndex(row);
        // The signal is emitted by hand, after the index already points at the row, so the window
        // reacts as it would to a clerk's pick.
        emit box->activated(row);
    }
    // The clerk types into the field of a column and leaves it.
    void type(EntryWindow* w, const QString& column, const QString& text) {
        DataEdit* edit = w->edit(column);
        ASSERT_NE(edit, nullptr) << column.toStdString();
        edit->setText(text);
        // Marks the text as a clerk's change before commit pushes it into the document. That is
        // where the window's reactions run, such as zero-padding the number and recomputing levy
        // and tax. Each typed value is expected to commit.
        edit->setModified(true);
        EXPECT_TRUE(edit->commit()) << column.toStdString();
    }
    static QString text(EntryWindow* w, const QString& column) {
        // Reads the document's value, not the edit's display. A debit note's tax rate, for
        // example, shows with decimals here but as a whole percentage in its edit.
        return w->document().value(column).toString();
    }
    // The document has a voucher, with amounts, whose debits equal its credits.
    void expectBalancedVoucher(int tido, int id) {
        // Sums one voucher column over every detail line whose header refers to this kind and
        // identifier, joined on enco_consec.
        const auto sum = [&](const QString& column) {
            return inst
                .value("select sum(" + column +
                           ") from comprobante_detalle d join comprobante_encabezado e on "
                           "e.enco_consec = d.enco_consec where e.enco_tiporef = ? and "
                           "e.enco_idref = ?",
                       {tido, id})
                .toDecimal();
        };
        // A positive debit total rules out an empty voucher, which would otherwise pass the
        // equality of debits and credits.
        EXPECT_GT(sum("code_debito"), Decimal()) << tido << ":" << id;
        EXPECT_EQ(sum("code_debito"), sum("code_credito")) << tido << ":" << id;
    }
};

QString taken(const QString& number) {
    return texts::kNumberTakenStart + number + texts::kNumberTakenEnd;
}

TEST_F(EntryWindowTest, EachEntryOpensFromItsTargetWithItsCaptionAndSize) {
    // The navigator reads the host's context through the lambda each time it needs it. After
    // registerWindows, each Target below opens its entry window.
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    const struct {
        Target target;
        const char* caption;
        QSize size;
    } cases[] = {
        {Target::ChequeEntry, "Cheques", {458, 257}},
        {Target::DebitNoteEntry, "Cargos en cuenta", {458, 249}},
        {Target::CreditNoteEntry, "Abonos en cuenta", {458, 211}},
        {Target::TransferEntry, "Transferencias", {451, 370}},
        {Target::WithdrawalEntry, "Retiros", {458, 380}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_TRUE(navigator.available(c.target));
        ASSERT_EQ(navigator.openGranted(c.target), Navigator::Result::Opened);
        auto* w = qobject_cast<EntryWindow*>(host.area.activeSubWindow());
        ASSERT_NE(w, nullptr);
        // The window opened by the navigator is kept in host.windows beside the ones opened
        // through openWindow.
        host.windows.emplace_back(w);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // The kind's size, grown where the toolkit's fonts need more for the controls.
        EXPECT_EQ(w->size().expandedTo(c.size), w->size());
        EXPECT_EQ(w->document().state(), DataSet::State::Insert);
        // A new document is in insert state with identifier 0, since none has been taken yet, the
        // user AUXILIAR and today's date.
        EXPECT_EQ(text(w, w->kind().document().idColumn), "0");
        EXPECT_EQ(text(w, w->kind().document().userColumn), "AUXILIAR");
        EXPECT_EQ(w->document().value(w->kind().document().dateColumn).toDate(),
                  QDate::currentDate());
    }
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(EntryWindowTest, NumbersAreCompletedAndCheckedForDuplicates) {
    auto* w = openWindow<Tfcheques>();
    // Choosing account 01 fills the account number, the cheque prefix, that prefix's next number
    // and the levy rate, all from the fixture's data.
    choose(w->accountBox(), "01");
    EXPECT_EQ(w->accountNumber()->text(), "0123456789");
    EXPECT_EQ(text(w, "PRBA_PREF"), "CH");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "004521");
    EXPECT_EQ(text(w, "CHEQ_GMFPORC"), "4.00");
    EXPECT_FALSE(w->edit("CHEQ_NUMERO")->isReadOnly());
    // Row 901 takes 000124 on the same account and prefix, so typing 124 later meets a duplicate.
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto) values (901, ?, 'CH', '000124', current_date, 10)",
              {account("01")});

    // Typed numbers are left-padded with zeros to six digits: 15 becomes 000015 and an empty field
    // becomes 000000, while seven digits stay as typed.
    type(w, "CHEQ_NUMERO", "15");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000015");
    type(w, "CHEQ_NUMERO", "");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000000");
    type(w, "CHEQ_NUMERO", "1234567");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "1234567");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // A taken number: declining to consult it leaves "000000".
    ctx.answers->answer(false);
    // 124 pads to 000124, which row 901 holds, so the clerk is told and asked. The number then
    // drops to 000000, not back to the 1234567 typed before.
    type(w, "CHEQ_NUMERO", "124");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000000");
    EXPECT_EQ(messages(), QStringList{taken("000124")});
    EXPECT_TRUE(consulted.isEmpty());

    // Consulting it opens its consultation and restores the proposed number.
    ctx.answers->clear();
    ctx.answers->answer(true);
    type(w, "CHEQ_NUMERO", "000124");
    // consulted records the kind and identifier of the opened consultation, here cheque 901.
    EXPECT_EQ(consulted, QStringList{"72:901"});
    // The number goes back to 004521, the counter proposed when account 01 was chosen, and not to
    // the typed one.
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "004521");

    // An automatic prefix proposes its number read-only.
    choose(w->accountBox(), "02");
    // Account 02's prefix starts at 000001 and its number field turns read-only, while 01's stayed
    // editable.
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000001");
    EXPECT_TRUE(w->edit("CHEQ_NUMERO")->isReadOnly());
}

TEST_F(EntryWindowTest, AccountWithoutPrefixKeepsThePreviousPrefixAndNumber) {
    // Deactivating account 02's cheque prefix leaves 02 with no active prefix to propose.
    inst.exec("update prefijos_bancos set prba_activo = 'N' where tido_cod = 72 and cuba_cod = ?",
              {account("02")});
    auto* w = openWindow<Tfcheques>();
    choose(w->accountBox(), "01");
    type(w, "CHEQ_NUMERO", "4530");
    choose(w->accountBox(), "02");
    EXPECT_EQ(messages(), QStringList{texts::kNoPrefix});
    EXPECT_EQ(text(w, "PRBA_PREF"), "CH");
    // The typed 4530 survives the change as 004530 under CH, but the account number does switch to
    // 02's.
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "004530");
    EXPECT_EQ(w->accountNumber()->text(), "20845671234");
}

TEST_F(EntryWindowTest, LevyAndTaxFollowTheirKindsComputations) {
    struct Step {
        const char* column;
        const char* typed;
    };
    struct Expect {
        const char* column;
        const char* value;
    };
    // Each case opens a fresh window of its kind on account 01, types its steps in order and reads
    // the values it expects. For a cheque the levy is amount × rate per thousand, rounded once to
    // the even unit: 625 gives 2.5 and goes to 2.00, 875 gives 3.5 and goes to 4.00, and rate 10
    // on 1000 gives 10.00.
    const struct Case {
        const char* name;
        int tido;
        // Order matters for debit notes. The amount recomputes the tax and then the levy on amount
        // plus tax, so 1000 at 19% gives tax 190 and levy 1190 × 4 ‰ = 4.76, which rounds to 5. A
        // later tax rate leaves the levy alone: 10000 keeps 48 (from 11900) after 16% makes the
        // tax 1600, where 11600 would give 46.
        std::vector<Step> steps;
        // A levy rate typed after a 16% tax on 1000 takes the tax in: 1160 × 10 ‰ = 11.6, which
        // rounds to 12. For transfers the note amount joins the levy base but its tax does not. So
        // 1625 × 4 ‰ = 6.5 goes to 6 by the even rule, while the note's tax is 625 × 19% = 118.75,
        // which rounds to 119. A levy typed as 9 survives a later note tax rate.
        std::vector<Expect> expected;
    } cases[] = {
        {"cheque, half down to even", 72, {{"CHEQ_MONTO", "625"}}, {{"CHEQ_GMFMONTO", "2.00"}}},
        {"cheque, half up to even", 72, {{"CHEQ_MONTO", "875"}}, {{"CHEQ_GMFMONTO", "4.00"}}},
        {"cheque, just above the half",
         72,
         {{"CHEQ_MONTO", "625.01"}},
         {{"CHEQ_GMFMONTO", "3.00"}}},
        {"cheque, rate typed",
         72,
         {{"CHEQ_MONTO", "1000"}, {"CHEQ_GMFPORC", "10"}},
         {{"CHEQ_GMFMONTO", "10.00"}}},
        {"debit note, amount recomputes tax then levy",
         74,
         {{"NDBC_IVAPORC", "19"}, {"NDBC_MONTO", "1000"}},
         {{"NDBC_IVAMONTO", "190.00"}, {"NDBC_GMFMONTO", "5.00"}}},
        {"debit note, tax rate leaves the levy",
         74,
         {{"NDBC_IVAPORC", "19"}, {"NDBC_MONTO", "10000"}, {"NDBC_IVAPORC", "16"}},
         {{"NDBC_IVAMONTO", "1600.00"}, {"NDBC_GMFMONTO", "48.00"}}},
        {"debit note, levy rate takes the tax in",
         74,
         {{"NDBC_IVAPORC", "16"}, {"NDBC_MONTO", "1000"}, {"NDBC_GMFPORC", "10"}},
         {{"NDBC_GMFMONTO", "12.00"}}},
        {"transfer, note amount in the levy, not its tax",
         76,
         {{"TRAS_MONTO", "1000"}, {"TRAS_IVAPORC2", "19"}, {"TRAS_NOTAMONTO", "625"}},
         {{"TRAS_IVAMONTO2", "119.00"}, {"TRAS_GMFMONTO", "6.00"}}},
        {"transfer, note tax rate leaves the levy",
         76,
         {{"TRAS_MONTO", "1000"},
          {"TRAS_NOTAMONTO", "500"},
          {"TRAS_GMFMONTO", "9"},
          {"TRAS_IVAPORC2", "19"}},
         {{"TRAS_IVAMONTO2", "95.00"}, {"TRAS_GMFMONTO", "9.00"}}},
        {"withdrawal, amount and note amount",
         73,
         {{"RETI_NOTAMONTO", "250"}, {"RETI_IVAPORC", "19"}, {"RETI_MONTO", "1000"}},
         {{"RETI_IVAMONTO", "48.00"}, {"RETI_GMFMONTO", "5.00"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The withdrawal case gives a note tax of 250 × 19% = 47.5, which goes to the even 48, and
        // a levy of 1250 × 4 ‰ = 5.
        EntryWindow* w = openKind(c.tido);
        choose(w->accountBox(), "01");
        for (const Step& s : c.steps)
            type(w, s.column, s.typed);
        for (const Expect& e : c.expected)
            EXPECT_EQ(text(w, e.column), e.value) << e.column;
        // A debit note's tax rate reads as a percentage outside editing.
        if (c.tido == 74) {
            EXPECT_EQ(w->edit("NDBC_IVAPORC")->text(),
                      text(w, "NDBC_IVAPORC").section('.', 0, 0) + "%");
        }
        // Discards this case's document before the next case opens its own window.
        w->cancelDocument();
    }
    // Credit notes carry neither levy nor tax.
    EntryWindow* credit = openKind(75);
    // Only date, number, concept and amount are editable fields, so no levy or tax field exists to
    // fill.
    EXPECT_EQ(credit->findChildren<DataEdit*>().size(), 4u); // date, number, concept, amount
}

TEST_F(EntryWindowTest, SavingNeedsTheHeaderAndAnAmountAboveZero) {
    auto* w = openWindow<Tfnotascredit>();
    w->save();
    // With no account chosen, the save stops at the missing header.
    EXPECT_EQ(messages(), QStringList{texts::kHeaderRequired});

    ctx.answers->clear();
    choose(w->accountBox(), "02");
    w->save();
    EXPECT_EQ(messages(), QStringList{texts::kZeroDocument});
    // With account 02 chosen but no amount, the zero document is refused before any identifier is
    // taken.
    EXPECT_EQ(text(w, "NCBC_ID"), "0"); // no identifier was taken

    // A zero typed in the amount is refused at the field, and the document is not saved.
    ctx.answers->clear();
    DataEdit* monto = w->edit("NCBC_MONTO");
    monto->setFocus();
    // Real keys go to the focused edit, and Return commits the text as a clerk's entry would.
    QTest::keyClicks(monto, "0");
    QTest::keyClick(monto, Qt::Key_Return);
    EXPECT_EQ(messages(), QStringList{texts::kAmountNotPositive});
    EXPECT_TRUE(w->document().value("NCBC_MONTO").isNull());

    ctx.answers->clear();
    monto->selectAll();
    // After selectAll, the keys replace the refused text with 125.
    QTest::keyClicks(monto, "125");
    QTest::keyClick(monto, Qt::Key_Return);
    w->save();
    EXPECT_FALSE(messages().contains(texts::kZeroDocument));
    // The save stores the note under account 02 with its prefix's first number and a positive
    // identifier.
    EXPECT_EQ(count("select count(*) from notas_credito where cuba_cod = ? and ncbc_numero = "
                    "'000001' and ncbc_id > 0",
                    {account("02")}),
              1);
}

TEST_F(EntryWindowTest, NoToTheUnfinishedDocumentDeletesItsRowsWithIdentifierZero) {
    // Each case plants a row with identifier 0 on account 01, the mark of an unfinished document,
    // and answers no to the question asked when the window opens. The transfer row also needs a
    // destination, taken from account 02.
    const struct {
        int tido;
        QString insert;
        QString question;
    } cases[] = {
        {72,
         "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha) "
         "values (0, ?, 'CH', '000777', current_date)",
         texts::kUnfinishedCheque},
        {74,
         "insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha) "
         "values (0, ?, 'ND', '000777', current_date)",
         texts::kUnfinishedNote},
        {75,
         "insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha) "
         "values (0, ?, 'NC', '000777', current_date)",
         texts::kUnfinishedNote},
        {76,
         "insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
         "tras_ctadest) values (0, ?, 'TR', '000777', current_date, "
         "(select cuba_cod from cuentas_banco where cuba_codcta = '02'))",
         texts::kUnfinishedTransfer},
        {73,
         "insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha) "
         "values (0, ?, 'RT', '000777', current_date)",
         texts::kUnfinishedWithdrawal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tido);
        // documentKind supplies the table, identifier column and number column used to build the
        // queries below.
        const DocumentKind& kind = documentKind(c.tido);
        inst.exec(c.insert, {account("01")});
        ctx.answers->clear();
        ctx.answers->answer(false);
        EntryWindow* w = openKind(c.tido);
        EXPECT_EQ(messages(), QStringList{c.question});
        // The declined row is deleted, so no row with identifier 0 remains in the kind's table.
        EXPECT_EQ(count("select count(*) from " + kind.table + " where " + kind.idColumn + " = 0"),
                  0);
        EXPECT_EQ(w->document().state(), DataSet::State::Insert);
        // The number stays empty while no account has been chosen in the new document.
        EXPECT_EQ(text(w, kind.numberColumn), "");
    }
}

TEST_F(EntryWindowTest, YesOpensTheStoredRowWithoutItsPrefixesUntilTheAccountIsChosen) {
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto, terc_nit) values (0, ?, 'CH', '000777', current_date, 300, "
              "'900456789')",
              {account("02")});
    // Answering yes to the unfinished-cheque question loads the stored row 0 for editing.
    ctx.answers->answer(true);
    auto* w = openWindow<Tfcheques>();
    EXPECT_EQ(w->document().state(), DataSet::State::Edit);
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000777");
    // The stored row holds account 02, yet the account number and prefix list stay empty until the
    // account is chosen again.
    EXPECT_EQ(w->accountNumber()->text(), "");
    EXPECT_EQ(w->prefixBox()->count(), 0);

    choose(w->accountBox(), "02"); // the account it already holds
    EXPECT_EQ(w->accountNumber()->text(), "20845671234");
    EXPECT_EQ(w->prefixBox()->count(), 1);
    const QString counter =
        inst.value("select prba_numero from prefijos_bancos where tido_cod = 72 and cuba_cod = ?",
                   {account("02")})
            .toString();
    // Choosing the account proposes the prefix's current counter from prefijos_bancos in place of
    // the stored 000777.
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), counter);

    ctx.answers->answer(true); // saved without a beneficiary
    w->save();
    // Saving replaces identifier 0 with a real one: no row 0 remains, and the cheque with its 300
    // sits under the proposed number.
    EXPECT_EQ(count("select count(*) from cheques where cheq_id = 0"), 0);
    EXPECT_EQ(count("select count(*) from cheques where cheq_id > 0 and cheq_numero = ? "
                    "and cheq_monto = 300",
                    {counter}),
              1);
}

TEST_F(EntryWindowTest, SavingAgainAfterARefusedApplyKeepsTheIdentifierAndTakesAFreeNumber) {
    // A before-insert trigger refuses any cheque of 1499 with a custom exception, a refusal
    // unrelated to the number. Firebird needs usage on the exception granted for it to be raised.
    inst.exec("create exception e_cheque_prueba 'El banco no recibe cheques de ese monto.'");
    inst.exec("grant usage on exception e_cheque_prueba to public");
    inst.exec("create trigger cheques_prueba for cheques before insert as begin "
              "if (new.cheq_monto = 1499) then exception e_cheque_prueba; end");
    auto* w = openWindow<Tfcheques>();
    choose(w->accountBox(), "02");
    type(w, "TERC_NIT", "900456789");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000001");

    // A refusal that has nothing to do with the number keeps it.
    type(w, "CHEQ_MONTO", "1499");
    w->save();
    // The server's message reaches the clerk unchanged. The document stays in edit with the
    // nonzero identifier it already took and keeps 000001.
    EXPECT_EQ(messages(), QStringList{"El banco no recibe cheques de ese monto."});
    EXPECT_EQ(w->document().state(), DataSet::State::Edit);
    const QString first = text(w, "CHEQ_ID");
    EXPECT_NE(first, "0");
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000001");

    // Another clerk stores the same number meanwhile: the duplicate is refused, the clerk
    // is told so, and the number becomes the prefix's counter, which that cheque moved on.
    ctx.answers->clear();
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto) values (902, ?, 'CH', '000001', current_date, 10)",
              {account("02")});
    // 1500 passes the trigger, so the only refusal left is the duplicate number.
    type(w, "CHEQ_MONTO", "1500");
    w->save();
    // Exactly one message is raised, and it is an error, not a question.
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages.front().kind, ScriptedAnswerer::Kind::Error);
    EXPECT_EQ(messages(), QStringList{"El número 000001 ya lo grabó otro usuario; se propone el "
                                      "000002. Revise el número y grabe de nuevo."});
    EXPECT_EQ(text(w, "CHEQ_ID"), first);
    // The identifier is kept and the number moves to 000002. Nothing prints, since nothing was
    // stored.
    EXPECT_EQ(text(w, "CHEQ_NUMERO"), "000002");
    EXPECT_TRUE(printed.isEmpty());

    ctx.answers->clear();
    w->save();
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    // The helper is read as a scalar query here and returns the identifier stored with 000002,
    // which must be the one kept across the refusals.
    EXPECT_EQ(count("select cheq_id from cheques where cheq_numero = '000002' and cuba_cod = ?",
                    {account("02")}),
              first.toInt());
    EXPECT_EQ(printed, QStringList{"72:" + first});
    // One print for this cheque, and account 02 now holds two cheques: row 902 and this one.
    EXPECT_EQ(count("select count(*) from cheques where cuba_cod = ?", {account("02")}), 2);
}

TEST_F(EntryWindowTest, AccountListFollowsTheBranchFilter) {
    // Collects the texts shown in the account box, in list order.
    auto codes = [](EntryWindow* w) {
        QStringList out;
        for (int i = 0; i < w->accountBox()->count(); ++i)
            out << w->accountBox()->itemText(i);
        return out;
    };
    auto* w = openWindow<Tfcheques>();
    // Unfiltered, the three active accounts are listed.
    EXPECT_EQ(codes(w), (QStringList{"01", "02", "03"}));

    // Turns on the branch filter and sets the current branch to 1, then checks a newly opened
    // window.
    inst.setSetting("BANCOS", "DOCUMENTOS", texts::kFilterByBranch, "SI");
    const int branch = 1;
    app().dm().sucursalActual = branch;
    QStringList expected;
    // The expected codes come straight from the database over a separate connection: every account
    // of branch 1, ordered by code.
    fb::Database db;
    db.connect(inst.company());
    fb::Transaction tra(db);
    for (const auto& row : fb::selectAll(tra,
                                         "select cuba_codcta from cuentas_banco where "
                                         "sucu_id = ? order by cuba_codcta",
                                         {branch}))
        expected << row.at(0).toString();
    ASSERT_EQ(expected, (QStringList{"01", "02", "04"})); // 04 is inactive
    auto* filtered = openWindow<Tfcheques>();
    // The filtered list must equal branch 1's accounts exactly, which drops 03.
    EXPECT_EQ(codes(filtered), expected);
}

TEST_F(EntryWindowTest, TransferRefusesTheOriginAsDestinationOnlyWhenTheDestinationChanges) {
    auto* w = openWindow<Tftransferencia>();
    // A transfer's number field is disabled from the start, unlike the other kinds' number fields.
    EXPECT_FALSE(w->edit("TRAS_NUMERO")->isEnabled());
    choose(w->accountBox(), "01");
    choose(w->destinationBox(), "02");
    EXPECT_EQ(w->destinationNumber()->text(), "20845671234");
    // Picking the origin account 01 as destination is refused. The destination column and its
    // account number are cleared.
    choose(w->destinationBox(), "01");
    EXPECT_EQ(messages(), QStringList{texts::kSameAccounts});
    EXPECT_TRUE(w->document().value("TRAS_CTADEST").isNull());
    EXPECT_EQ(w->destinationNumber()->text(), "");

    ctx.answers->clear();
    choose(w->destinationBox(), "02");
    // Changing the origin to match the destination raises no refusal, and both columns end up
    // holding account 02.
    choose(w->accountBox(), "02");
    EXPECT_EQ(w->document().value("TRAS_CTADEST").toInt(), account("02"));
    EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account("02"));
    EXPECT_FALSE(messages().contains(texts::kSameAccounts));
}

TEST_F(EntryWindowTest, DebitNoteGroupTakesTheAccountsNotePrefixAndItsCheckIsTheNoteFlag) {
    auto* w = openWindow<Tfretiros>();
    NotaDebitoGroup* nota = w->nota();
    EXPECT_TRUE(nota->check()->isChecked());
    // A withdrawal starts with the note ticked, and the tick is stored as S in RETI_GENNOTA.
    EXPECT_EQ(text(w, "RETI_GENNOTA"), "S");
    EXPECT_TRUE(w->edit("RETI_NOTAMONTO")->isEnabled());
    choose(w->accountBox(), "01");
    // Choosing 01 fills the note's debit-note prefix and its read-only number from the account,
    // beside the withdrawal's own number.
    EXPECT_EQ(text(w, "RETI_NOTAPREF"), "ND");
    EXPECT_EQ(text(w, "RETI_NOTA"), "000212");
    EXPECT_TRUE(w->edit("RETI_NOTA")->isReadOnly());
    EXPECT_EQ(text(w, "RETI_NUMERO"), "000035");

    nota->check()->setFocus();
    QTest::keyClick(nota->check(), Qt::Key_Space); // clear: no note, its fields disabled
    EXPECT_EQ(text(w, "RETI_GENNOTA"), "N");
    EXPECT_FALSE(w->edit("RETI_NOTAMONTO")->isEnabled());
    EXPECT_FALSE(nota->prefixBox()->isEnabled());
    // Unticking keeps the proposed note number even though the note's fields are disabled.
    EXPECT_EQ(text(w, "RETI_NOTA"), "000212");
    QTest::keyClick(nota->check(), Qt::Key_Space); // ticked again: enabled
    EXPECT_EQ(text(w, "RETI_GENNOTA"), "S");
    EXPECT_TRUE(w->edit("RETI_NOTAMONTO")->isEnabled());
}

// Unticking "Generar Nota débito" means no note: the levy leaves the note's amount out and
// the server creates no note; ticked, both count it.
TEST_F(EntryWindowTest, AnUntickedNoteIsNeitherCreatedNorInTheLevy) {
    for (const bool ticked : {false, true}) {
        SCOPED_TRACE(ticked ? "ticked" : "clear");
        auto* w = openWindow<Tfretiros>();
        choose(w->accountBox(), "01");
        type(w, "TERC_NIT", "900456789");
        type(w, "RETI_MONTO", "100000");
        type(w, "RETI_NOTAMONTO", "50000");
        // Ticked, the levy base includes the note amount: 150,000 × 4 ‰ = 600.
        EXPECT_EQ(text(w, "RETI_GMFMONTO"), "600.00");
        if (!ticked) {
            w->nota()->check()->setFocus();
            QTest::keyClick(w->nota()->check(), Qt::Key_Space);
            EXPECT_EQ(text(w, "RETI_GMFMONTO"), "400.00"); // 100,000 × 4 ‰
        }
        const QString number = text(w, "RETI_NUMERO");
        w->save();
        // The saved withdrawal is found by account and the number read before saving.
        const int id = count("select reti_id from retiros where cuba_cod = ? and reti_numero = ?",
                             {account("01"), number});
        ASSERT_GT(id, 0);
        EXPECT_EQ(count("select count(*) from notas_debito where ndbc_origen_tipo = 73 and "
                        "ndbc_origen_id = ?",
                        {id}),
                  ticked ? 1 : 0);
        // The stored levy matches the one on screen: 600 when ticked, 400 when clear.
        EXPECT_EQ(count("select reti_gmfmonto from retiros where reti_id = ?", {id}),
                  ticked ? 600 : 400);
        w->cancelDocument();
    }
}

// Another origin account never keeps the note prefix and number of the previous one.
TEST_F(EntryWindowTest, ChangingTheAccountClearsTheNotesPrefixAndNumber) {
    // Account 02 loses its debit-note prefixes, so after 01 there is no note prefix to propose for
    // 02.
    inst.exec("delete from prefijos_bancos where tido_cod = 74 and cuba_cod = ?", {account("02")});
    auto* w = openWindow<Tftransferencia>();
    choose(w->accountBox(), "01");
    EXPECT_EQ(text(w, "TRAS_NOTAPREF"), "ND");
    EXPECT_EQ(text(w, "TRAS_NOTA"), "000212");
    choose(w->accountBox(), "02");
    EXPECT_EQ(messages(), QStringList{texts::kNoPrefix});
    // Both note columns become null and the note's prefix list empties, instead of keeping 01's ND
    // and 000212.
    EXPECT_TRUE(w->document().value("TRAS_NOTAPREF").isNull());
    EXPECT_TRUE(w->document().value("TRAS_NOTA").isNull());
    EXPECT_EQ(w->nota()->prefixBox()->count(), 0);
}

// Amounts are typed as money: refused at the field with what to type, and a levy that
// cannot be computed empties its field and holds the save.
TEST_F(EntryWindowTest, MoneyFieldsRefuseBadAmountsAndAFailedLevyHoldsTheSave) {
    auto* w = openWindow<Tfcheques>();
    choose(w->accountBox(), "01");
    DataEdit* monto = w->edit("CHEQ_MONTO");
    const struct Case {
        const char* typed;
        QString refusal;
    } bad[] = {{"1500,50", widgettexts::kMoneyFormat},
               {"-500", widgettexts::kMoneyNegative},
               {"240,000,000,000,000", widgettexts::kMoneyTooLarge}};
    // Each bad amount is typed by keys and committed with Return: a misplaced comma, a negative
    // and an oversized value. Each is refused with its own message and leaves the amount null.
    for (const auto& c : bad) {
        SCOPED_TRACE(c.typed);
        ctx.answers->clear();
        monto->setFocus();
        monto->selectAll();
        QTest::keyClicks(monto, c.typed);
        QTest::keyClick(monto, Qt::Key_Return);
        EXPECT_EQ(messages(), QStringList{c.refusal});
        EXPECT_TRUE(w->document().value("CHEQ_MONTO").isNull());
    }

    ctx.answers->clear();
    monto->selectAll();
    QTest::keyClicks(monto, "9,999,999,999,999");
    QTest::keyClick(monto, Qt::Key_Return);
    // The large amount is accepted: 9,999,999,999,999 × 4 ‰ = 39,999,999,999.996, rounded to
    // 40000000000.00.
    EXPECT_EQ(text(w, "CHEQ_GMFMONTO"), "40000000000.00");
    DataEdit* tasa = w->edit("CHEQ_GMFPORC");
    tasa->setFocus();
    tasa->selectAll();
    QTest::keyClicks(tasa, "2000");
    // A rate of 2000 per thousand on that amount gives about 2 × 10^13. The levy is reported as
    // not computed and its field is emptied.
    QTest::keyClick(tasa, Qt::Key_Return);
    const QString notComputed = texts::kNotComputed + texts::kLevyName + texts::kNotComputedEnd;
    EXPECT_EQ(messages(), QStringList{notComputed});
    EXPECT_TRUE(w->document().value("CHEQ_GMFMONTO").isNull());

    ctx.answers->clear();
    w->save();
    EXPECT_EQ(messages(), QStringList{notComputed});
    // The save is held by the missing levy before an identifier is taken.
    EXPECT_EQ(text(w, "CHEQ_ID"), "0"); // nothing was saved

    // A levy typed by the clerk lets the cheque be saved.
    ctx.answers->clear();
    DataEdit* gmf = w->edit("CHEQ_GMFMONTO");
    gmf->setFocus();
    QTest::keyClicks(gmf, "1000");
    QTest::keyClick(gmf, Qt::Key_Return);
    // Account 01 has several cheque interfaces, so one is chosen by name.
    chooseInterface("CHEQUE A PROVEEDOR CUENTA 01");
    ctx.answers->answer(true); // saved without a beneficiary
    w->save();
    EXPECT_FALSE(messages().contains(notComputed));
    // One print shows the cheque was saved.
    EXPECT_EQ(printed.size(), 1);
}

TEST_F(EntryWindowTest, DateIsCheckedAgainstTheLockDateAndMayBeDisabled) {
    // The lock date is stored as the text 20200101.
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", "20200101");
    auto* w = openWindow<Tfnotasdebito>();
    EXPECT_FALSE(w->edit("NDBC_FECHA")->isReadOnly());
    type(w, "NDBC_FECHA", "2019/12/31");
    EXPECT_EQ(messages(), QStringList{texts::kCompanyLocked + "2020/01/01"});
    // A date before the lock is refused with a message naming the lock date, and the field goes
    // back to today.
    EXPECT_EQ(w->document().value("NDBC_FECHA").toDate(), QDate::currentDate());

    inst.setSetting("BANCOS", "DOCUMENTOS", texts::kDateDisabled, "SI");
    // With the date-disabled setting on, a newly opened debit note's date is read-only.
    EXPECT_TRUE(openWindow<Tfnotasdebito>()->edit("NDBC_FECHA")->isReadOnly());
}

TEST_F(EntryWindowTest, ThirdPartyNamesTheBeneficiary) {
    auto* w = openWindow<Tfcheques>();
    type(w, "TERC_NIT", "900456789");
    // A known NIT fills the beneficiary name.
    EXPECT_EQ(text(w, "CHEQ_BENEF"), "PAPELERIA EL CONDOR LTDA");
    type(w, "TERC_NIT", "111");
    EXPECT_EQ(messages(), QStringList{texts::kNitMissing});
    // An unknown NIT is refused and the beneficiary cleared.
    EXPECT_TRUE(w->document().value("CHEQ_BENEF").isNull());

    // A choice of the third-party search opened for this window arrives when the window
    // becomes active again.
    auto* other = openWindow<Tfnotascredit>();
    host.area.setActiveSubWindow(other);
    // After solicite(w), seleccion is set while another window is active. Activating w then takes
    // that NIT, fills the beneficiary and empties seleccion.
    app().dmter().solicite(w);
    app().dmter().seleccion = "830112233";
    host.area.setActiveSubWindow(w);
    EXPECT_EQ(text(w, "TERC_NIT"), "830112233");
    EXPECT_EQ(text(w, "CHEQ_BENEF"), "TRANSPORTES LA SABANA S.A.S.");
    EXPECT_TRUE(app().dmter().seleccion.isEmpty());
}

TEST_F(EntryWindowTest, EscDiscardsTheDocumentAndAltLeavesTheKeysAlone) {
    auto* w = openWindow<Tfnotascredit>();
    choose(w->accountBox(), "02");
    type(w, "NCBC_MONTO", "100");
    QWidget* field = w->edit("NCBC_CONCEPTO");
    field->setFocus();
    QTest::keyClick(field, Qt::Key_F2, Qt::AltModifier);
    QTest::keyClick(field, Qt::Key_Escape, Qt::AltModifier);
    // Alt+F2 and Alt+Escape reach the focused field, but the window stays open and nothing is
    // stored.
    EXPECT_FALSE(host.windows.back().isNull());
    EXPECT_EQ(count("select count(*) from notas_credito"), 0);

    QTest::keyClick(field, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Plain Escape discards the document and closes the window. The stored pointer reads null once
    // deferred deletions are processed.
    EXPECT_TRUE(host.windows.back().isNull());
    EXPECT_EQ(count("select count(*) from notas_credito"), 0);
}

// The whole save of each kind: interface, identifier, apply, posting, review when asked
// for, voucher, print, and the next document.
TEST_F(EntryWindowTest, EachKindSavesPostsAndStartsTheNextDocument) {
    struct Step {
        const char* column;
        const char* typed;
    };
    const struct Case {
        int tido;
        const char* interfaceName; // chosen among several; empty when there is one
        std::vector<Step> steps;
        const char* number;
        const char* nextNumber; // empty: the next document starts without an account
        bool reviewed;
    } cases[] = {
        {72,
         "CHEQUE A PROVEEDOR CUENTA 01",
         {{"TERC_NIT", "900456789"},
          {"CHEQ_CONCEPTO", "PAGO FACTURA 889"},
          {"CHEQ_MONTO", "250000"}},
         "004521",
         "004522",
         false},
        {74,
         "",
         {{"NDBC_CONCEPTO", "COMISION"}, {"NDBC_IVAPORC", "19"}, {"NDBC_MONTO", "10000"}},
         "000212",
         "000213",
         true},
        {75,
         "",
         {{"NCBC_CONCEPTO", "INTERESES"}, {"NCBC_MONTO", "3000"}},
         "000097",
         "000098",
         false},
        {76, "", {{"TRAS_CONCEPTO", "TRASLADO"}, {"TRAS_MONTO", "500000"}}, "000018", "", false},
        {73,
         "",
         {{"TERC_NIT", "900456789"},
          {"RETI_CONCEPTO", "RETIRO CAJA"},
          {"RETI_MONTO", "80000"},
          {"RETI_NOTAMONTO", "2000"},
          {"RETI_IVAPORC", "19"}},
         "000035",
         "000036",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tido);
        const DocumentKind& kind = documentKind(c.tido);
        printed.clear();
        reviewed.clear();
        ctx.answers->clear();
        EntryWindow* w = openKind(c.tido);
        choose(w->accountBox(), "01");
        if (auto* transfer = qobject_cast<Tftransferencia*>(w))
            choose(transfer->destinationBox(), "02");
        for (const Step& s : c.steps)
            type(w, s.column, s.typed);
        // Only the cheque case picks among several interfaces, so only it names one.
        if (*c.interfaceName) chooseInterface(c.interfaceName);
        w->save();
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        // Every save goes through with no messages and no queued modal action left unused.
        EXPECT_TRUE(ctx.modal->actions.empty());

        // The saved identifier is found by account and the case's number, the first one the prefix
        // proposed.
        const int id = count("select " + kind.idColumn + " from " + kind.table +
                                 " where cuba_cod = ? and " + kind.numberColumn + " = ?",
                             {account("01"), QString(c.number)});
        ASSERT_GT(id, 0);
        EXPECT_EQ(printed, QStringList{QString("%1:%2").arg(c.tido).arg(id)});
        // An accompanying note asks for its own review; see the note's own test.
        EXPECT_EQ(reviewed.filter(QRegularExpression(QString("^%1:").arg(c.tido))),
                  c.reviewed ? QStringList{QString("%1:%2").arg(c.tido).arg(id)} : QStringList{});
        expectBalancedVoucher(c.tido, id);

        // The next document.
        EXPECT_EQ(w->document().state(), DataSet::State::Insert);
        EXPECT_EQ(text(w, kind.idColumn), "0");
        if (*c.nextNumber) {
            EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account("01"));
            EXPECT_EQ(text(w, "PRBA_PREF"), w->prefixBox()->currentText());
            EXPECT_EQ(text(w, kind.numberColumn), c.nextNumber);
        } else {
            EXPECT_TRUE(w->document().value("CUBA_COD").isNull());
            EXPECT_TRUE(w->document().value("PRBA_PREF").isNull());
            EXPECT_EQ(w->accountNumber()->text(), "");
        }
    }
    // The withdrawal's note became a debit note of its own.
    // The withdrawal's note became a debit note of its own, numbered after the debit note
    // saved before it.
    EXPECT_EQ(count("select count(*) from notas_debito where ndbc_origen_tipo = 73 and "
                    "ndbc_numero = '000213' and ndbc_monto = 2000 and ndbc_ivamonto = 380"),
              1);
}

TEST_F(EntryWindowTest, AReviewedChequeGetsItsVoucherFromTheReviewedLines) {
    // The interface that asks for review is chosen first; then, in the real review window,
    // the clerk splits the bank line before saving.
    chooseInterface("CHEQUE GASTOS DE PAPELERIA");
    // reviewPosting is replaced so that the real review window runs through the fixture's modal
    // runner, where the queued action plays the clerk.
    app().reviewPosting = [this](QWidget* parent) {
        Tfcontabiliza window(app(), parent);
        app().modal().run(window);
    };
    ctx.modal->actions.push_back([this](QDialog& dialog) {
        // While the clerk reviews, another connection already sees the cheque and its
        // posting record; the voucher comes only after the review.
        const int stored = count("select cheq_id from cheques where cheq_numero = '004521' and "
                                 "cuba_cod = ?",
                                 {account("01")});
        EXPECT_GT(stored, 0);
        EXPECT_EQ(count("select count(*) from contabilizacion where cntb_tiporef = '72' and "
                        "cntb_idref = ?",
                        {stored}),
                  1);
        EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 72 "
                        "and enco_idref = ?",
                        {stored}),
                  0);
        // The dialog is the Tfcontabiliza run above, and its lines data set is edited directly.
        auto& review = dynamic_cast<Tfcontabiliza&>(dialog);
        DataSet& lines = *review.lineas();
        EXPECT_TRUE(lines.locate("CNDE_CUENTA", {"11100501"}));
        // The bank line on 11100501 is raised to a 121,000 credit, and a new 1,000 debit on
        // 53050501 offsets the extra 1,000 against the 120,000 expense.
        lines.setValue("CNDE_CREDITOS", Decimal::fromInt(121000));
        EXPECT_TRUE(lines.post());
        lines.append();
        lines.setValue("CNDE_CUENTA", "53050501");
        lines.setValue("CNDE_DEBITOS", Decimal::fromInt(1000));
        EXPECT_TRUE(lines.post());
        // review.grabar() must succeed before the dialog is accepted as the clerk's OK.
        EXPECT_TRUE(review.grabar());
        return int(QDialog::Accepted);
    });
    EntryWindow* w = openKind(72);
    choose(w->accountBox(), "01");
    type(w, "CHEQ_CONCEPTO", "RESMAS DE PAPEL");
    type(w, "CHEQ_MONTO", "120000");
    ctx.answers->answer(true); // saved without a beneficiary
    w->save();
    // The queued action was used up, so the review did run.
    EXPECT_TRUE(ctx.modal->actions.empty());
    // The only message left is the no-beneficiary question, answered yes.
    EXPECT_EQ(messages(), QStringList{"El cheque no tiene beneficiario. ¿Desea grabarlo así?"});
    const int id = count("select cheq_id from cheques where cheq_numero = '004521' and cuba_cod = ?",
                         {account("01")});
    ASSERT_GT(id, 0);
    fb::Database db;
    db.connect(inst.company());
    fb::Transaction tra(db);
    // Voucher lines are read over a separate connection, ordered by account, each as account,
    // debit and credit. Debits 121,480 equal credits 121,480.
    QStringList voucher;
    for (const auto& row : fb::selectAll(
             tra, "select d.cuen_cod, d.code_debito, d.code_credito from comprobante_detalle d "
                  "join comprobante_encabezado e on e.enco_consec = d.enco_consec "
                  "where e.enco_tiporef = 72 and e.enco_idref = ? order by d.cuen_cod",
             {id}))
        voucher << row[0].toString() + " " + row[1].toString() + " " + row[2].toString();
    // The levy of 4 per thousand keeps its own pair of lines.
    EXPECT_EQ(voucher, (QStringList{"11100501 0.00 480.00", "11100501 0.00 121000.00",
                                    "519530 120000.00 0.00", "53050501 1000.00 0.00",
                                    "53050505 480.00 0.00"}));
}

TEST_F(EntryWindowTest, TheAccompanyingNoteIsPostedWhenItsPrefixHasExactlyOneInterface) {
    // The shared tail of the queries on account 01's interfaces for kind 74 and prefix ND. Each
    // case prepends an insert…select, a delete or nothing.
    const QString notePrefixInterfaces =
        "from interfaz_bancos where tido_cod = 74 and pref_pre = 'ND' and cuba_cod = ?";
    const struct Case {
        const char* change; // made to the note prefix's interfaces before saving
        int interfaces;
    } cases[] = {
        {"", 1},
        {"insert into interfaz_bancos (inba_id, tido_cod, pref_pre, inba_nombre, inba_banco, "
         "inba_iva, inba_gmf, inba_ctabase, tico_cod, prco_pre, inba_confirmar, inba_base, "
         "cuba_cod, inba_usuario) select next value for gen_interbanco, tido_cod, pref_pre, "
         "'OTRA NOTA', inba_banco, inba_iva, inba_gmf, inba_ctabase, tico_cod, prco_pre, "
         "inba_confirmar, inba_base, cuba_cod, inba_usuario ",
         2},
        {"delete ", 0},
    };
    // The cases change the same data in sequence. The second copies the single interface under
    // another name to make two, and the third deletes both to leave none. The count check confirms
    // each step.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interfaces);
        ctx.answers->clear();
        if (*c.change) inst.exec(c.change + notePrefixInterfaces, {account("01")});
        ASSERT_EQ(count("select count(*) " + notePrefixInterfaces, {account("01")}), c.interfaces);
        reviewed.clear();
        auto* w = openWindow<Tftransferencia>();
        choose(w->accountBox(), "01");
        choose(w->destinationBox(), "02");
        type(w, "TRAS_CONCEPTO", "TRASLADO");
        type(w, "TRAS_MONTO", "500000");
        type(w, "TRAS_NOTAMONTO", "2000");
        type(w, "TRAS_IVAPORC2", "19");
        // The number is read before saving because the window moves on to the next document
        // afterwards.
        const QString transfer = text(w, "TRAS_NUMERO");
        w->save();
        const int id = count("select tras_id from traslados where cuba_cod = ? and tras_numero = ?",
                             {account("01"), transfer});
        ASSERT_GT(id, 0);
        // The note is derived from the transfer: 2000, with a 19% tax of 380.
        const int note = count("select ndbc_id from notas_debito where ndbc_origen_tipo = 76 and "
                               "ndbc_origen_id = ? and ndbc_monto = 2000 and ndbc_ivamonto = 380",
                               {id});
        ASSERT_GT(note, 0);
        const QStringList noteReview{QString("74:%1").arg(note)};
        const int records = count("select count(*) from contabilizacion where cntb_tiporef = '74' "
                                  "and cntb_idref = ?",
                                  {note});
        if (c.interfaces == 1) {
            // The demo's debit-note interface asks for review, as it does for a note typed
            // in its own window.
            EXPECT_EQ(reviewed.filter("74:"), noteReview);
            EXPECT_EQ(records, 1);
            expectBalancedVoucher(74, note);
            // Both posting records were written by the transaction that stored the transfer.
            EXPECT_EQ(count("select count(distinct d.rdb$record_version) from contabilizacion_det "
                            "d join contabilizacion c on c.cntb_id = d.cntb_id where "
                            "(c.cntb_tiporef = '74' and c.cntb_idref = ?) or "
                            "(c.cntb_tiporef = '76' and c.cntb_idref = ?)",
                            {note, id}),
                      1);
        } else {
            // The clerk reads why; the note waits for its posting from its consultation.
            EXPECT_TRUE(reviewed.filter("74:").isEmpty());
            EXPECT_EQ(records, 0);
            // Exactly one message names the unposted note, and its ending tells why: no interface
            // or several.
            EXPECT_EQ(messages().filter(texts::kNoteNotPosted).size(), 1);
            EXPECT_TRUE(messages()
                            .filter(texts::kNoteNotPosted)
                            .front()
                            .endsWith(c.interfaces == 0 ? texts::kNoteNoInterface
                                                        : texts::kNoteSeveralInterfaces));
        }
        // The transfer itself is always posted.
        EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 76 and "
                        "enco_idref = ?",
                        {id}),
                  1);
    }
}

TEST_F(EntryWindowTest, AnInterruptedPostingLeavesTheStoredDocumentForPostingLater) {
    // The voucher breaks off half-way through its lines, and then the posting record does.
    inst.exec("create exception e_interrumpido 'Se interrumpió la grabación.'");
    inst.exec("grant usage on exception e_interrumpido to public");
    inst.exec("create table interrupcion (tabla varchar(31))");
    inst.exec("grant select on interrupcion to public");
    // Each case names a table and its item column. Its trigger raises the exception at the second
    // line's insert, but only while that table's name sits in interrupcion.
    const struct Case {
        const char* table;
        const char* item; // the line whose insert fails
    } cases[] = {{"comprobante_detalle", "code_item"}, {"contabilizacion_det", "cnde_item"}};
    // Both faults are in place before anything is posted; each case switches its own on.
    for (const Case& c : cases)
        inst.exec(QString("create trigger interrumpe_%1 for %1 before insert as begin "
                          "if (new.%2 = 2 and exists (select 1 from interrupcion where tabla = "
                          "'%1')) then exception e_interrumpido; end")
                      .arg(c.table, c.item));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // Switches on only this case's fault. The delete further down switches it off again before
        // the next case.
        inst.exec("insert into interrupcion values (?)", {QString(c.table)});
        ctx.answers->clear();
        printed.clear();
        auto* w = openWindow<Tfcheques>();
        choose(w->accountBox(), "02");
        type(w, "TERC_NIT", "900456789");
        type(w, "CHEQ_CONCEPTO", "PAGO");
        type(w, "CHEQ_MONTO", "150000");
        const QString number = text(w, "CHEQ_NUMERO");
        w->save();
        // The save reports the server's message.
        EXPECT_EQ(messages(), QStringList{"Se interrumpió la grabación."});
        // The cheque is stored and the sequence went on; the refused posting was undone
        // whole: neither the posting record nor the voucher remains, wherever it broke.
        const int id = count("select cheq_id from cheques where cuba_cod = ? and cheq_numero = ?",
                             {account("02"), number});
        ASSERT_GT(id, 0);
        EXPECT_EQ(printed, QStringList{QString("72:%1").arg(id)});
        // The cheque is still stored and printed, and the window has moved on to a new document
        // with identifier 0.
        EXPECT_EQ(text(w, "CHEQ_ID"), "0");
        EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 72 and "
                        "enco_idref = ?",
                        {id}),
                  0);
        const int record = count("select cntb_id from contabilizacion where cntb_tiporef = '72' "
                                 "and cntb_idref = ?",
                                 {id});
        EXPECT_EQ(record, 0);

        // Posted again once the fault is gone, the cheque gets its whole voucher.
        inst.exec("delete from interrupcion");
        const int interfaz = count("select inba_id from interfaz_bancos where tido_cod = 72 and "
                                   "cuba_cod = ?",
                                   {account("02")});
        // Posts again with account 02's cheque interface. The result is used as the new posting
        // record's cntb_id.
        const int posted = app().dmbnc().contabilice_documento(72, id, interfaz, {});
        ASSERT_GT(posted, 0);
        const int lines =
            count("select count(*) from contabilizacion_det where cntb_id = ?", {posted});
        // The voucher must have exactly as many detail lines as the posting record, at least two.
        EXPECT_GE(lines, 2);
        EXPECT_EQ(count("select count(*) from comprobante_detalle d join comprobante_encabezado e "
                        "on e.enco_consec = d.enco_consec where e.enco_tiporef = 72 and "
                        "e.enco_idref = ?",
                        {id}),
                  lines);
        // w is closed before the next case opens its own cheque window.
        w->close();
    }
}

} // namespace
