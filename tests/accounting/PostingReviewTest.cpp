/*
 * Tests the posting review window Tfcontabiliza, its line rules, retention rounding, saving, and
 * the template search Tfbuscplantilla. The fixture opens a context at construction. postCheque
 * builds an interface, stores a cheque and posts it, keeping the record identifier, and review()
 * names that cheque in dm().solicitudRevision before it builds the window, which loads the record
 * and clears the request. shown() reads the grid and stored() reads the server; both sort their
 * lines, so a test compares them without regard to order. Dialogs and questions are scripted
 * through ctx.modal and ctx.answers.
 */
#include "accounting/Texts.h"
#include "accounting/Tfbuscplantilla.h"
#include "accounting/Tfcontabiliza.h"
#include "db/PostingSupport.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Tfprincipal.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString Supplier = "900456789"; // PAPELERIA EL CONDOR LTDA, payables 220505
const QString Bank = "11100501";
const QString Fees = "53050501";    // asks for nothing
const QString Retention = "236540"; // retention account, asks for a third party

// The parse result is dereferenced directly; callers pass fixed decimal literals.
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

// Two decimals, so amounts compare as texts such as "150000.00" or "0.00".
QString amount(const Value& v) {
    return v.toDecimal().toString(2);
}

class PostingReviewTest : public ::testing::Test {
  protected:
    TestInstallation inst;
    PostingCompany co{inst};
    // Built after inst, on which it depends, because of declaration order.
    TestInstallation::Context ctx = inst.context();
    // Both stay 0 until postCheque runs.
    int cheque = 0;
    int record = 0;

    // A cheque of 150,000.00 to the supplier, posted committed by an interface that writes
    // the bank's credit and the supplier's debit, and the additional lines given.
    void postCheque(const std::vector<Additional>& additional = {}) {
        const int inter = co.createInterface(72, Sources{"B", "N", "B", "C"}, true, additional);
        cheque = co.store({.kind = 72, .amount = "150000.00", .nit = Supplier});
        const PostingResult r = co.post(72, cheque, inter);
        // A failed ASSERT here returns only from postCheque, leaving `record` at 0 for the calling
        // test.
        ASSERT_GT(r.record, 0);
        record = r.record;
    }

    std::unique_ptr<Tfcontabiliza> review() {
        // The request must be set before construction, since the window reads it while being
        // built.
        ctx.app->dm().solicitudRevision = {72, cheque};
        return std::make_unique<Tfcontabiliza>(*ctx.app);
    }

    // A new line with an account and the given fields, stored; false when refused.
    static bool addLine(Tfcontabiliza& w, const std::vector<std::pair<QString, Value>>& fields) {
        // Returns the result of post(); on refusal the line stays in Insert state, and the caller
        // must cancel it.
        DataSet& l = *w.lineas();
        l.append();
        for (const auto& [field, value] : fields)
            l.setValue(field, value);
        return l.post();
    }

    // The lines as the grid shows them.
    static std::vector<PostedLine> shown(Tfcontabiliza& w) {
        const DataSetModel& m = *w.grid()->dataModel();
        const DataSet& l = *w.lineas();
        // Cells are read by the dataset's field index, so the grid's column order and titles do
        // not matter here.
        auto at = [&](int r, const char* f) { return m.rows().value(r, l.fieldIndex(f)); };
        std::vector<PostedLine> out;
        for (int r = 0; r < m.rowCount(); ++r)
            out.push_back({at(r, "CNDE_CUENTA").toString(), amount(at(r, "CNDE_DEBITOS")),
                           amount(at(r, "CNDE_CREDITOS")), at(r, "CNDE_TERC").toString(),
                           at(r, "CNDE_PROY").toString(), at(r, "CNDE_CENTRO").toString()});
        // Sorted to match stored(), because the grid and the server may hold the lines in
        // different orders.
        std::sort(out.begin(), out.end());
        return out;
    }

    std::vector<PostedLine> stored() {
        auto lines = co.postingLines(record);
        std::sort(lines.begin(), lines.end());
        return lines;
    }
};

// The two generated lines are the bank's credit and the supplier's debit, both 150,000.00, so the
// footers balance.
TEST_F(PostingReviewTest, OpensTheRequestedRecordAndClearsTheRequest) {
    postCheque();
    auto w = review();
    EXPECT_EQ(ctx.app->dm().solicitudRevision.tido, 0);
    EXPECT_EQ(ctx.app->dm().solicitudRevision.id, 0);
    EXPECT_EQ(w->windowTitle(), "Contabilización");
    // 751 × 365, grown where the fonts need more to show every column.
    EXPECT_EQ(w->size().expandedTo(QSize(751, 365)), w->size());
    EXPECT_EQ(w->encabezado()->value("CNTB_ID").toInt(), record);
    EXPECT_EQ(w->encabezado()->value("CNTB_TIPOCOMP").toString().trimmed(), "NB");
    EXPECT_EQ(w->conceptoEdit()->text(), "PAGO FACTURA 889");
    EXPECT_EQ(shown(*w), stored());
    EXPECT_EQ(w->ultimoItem(), 2);

    QStringList titles;
    for (int c = 0; c < w->grid()->dataModel()->columnCount(); ++c)
        titles << w->grid()->gridColumn(c).title;
    EXPECT_EQ(titles, (QStringList{"Cuenta", "Tercero", "Centro", "Subc", "Concepto", "Ref.",
                                   "Categoría", "Base", "Porc.", "Débito", "Crédito"}));
    EXPECT_EQ(w->grid()->dataModel()->footerText(Tfcontabiliza::ColDebito), "150,000.00");
    EXPECT_EQ(w->grid()->dataModel()->footerText(Tfcontabiliza::ColCredito), "150,000.00");

    // The name boxes follow the current line.
    ASSERT_TRUE(w->lineas()->locate("CNDE_CUENTA", {"220505"}));
    EXPECT_EQ(w->nombreCuenta()->text(), "PROVEEDORES NACIONALES");
    EXPECT_EQ(w->nombreTercero()->text(), "PAPELERIA EL CONDOR LTDA");

    // New lines number on from the highest, even when one is discarded.
    DataSet& l = *w->lineas();
    l.append();
    // With items 1 and 2 stored, the next is 3; after cancelling it the next is 4, so a discarded
    // number is not reused.
    EXPECT_EQ(l.value("CNDE_ITEM").toInt(), 3);
    EXPECT_TRUE(w->nombreCuenta()->text().isEmpty());
    EXPECT_TRUE(w->nombreTercero()->text().isEmpty());
    l.cancel();
    l.append();
    EXPECT_EQ(l.value("CNDE_ITEM").toInt(), 4);
}

// Credits are cut to 100,000 against a debit of 150,000, leaving a difference of 50,000 for the
// suggestion to fill.
TEST_F(PostingReviewTest, SuggestingTheAmountBalancesTheRecord) {
    postCheque();
    co.exec("update contabilizacion_det set cnde_creditos = 100000 where cntb_id = ? and "
            "cnde_creditos > 0",
            {record});
    auto w = review();
    DataSet& l = *w->lineas();

    // A line that already has a debit keeps it.
    ASSERT_TRUE(l.locate("CNDE_CUENTA", {"220505"}));
    w->sugerirValor();
    EXPECT_EQ(l.state(), DataSet::State::Browse);
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "150000.00");
    EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), "0.00");

    l.append();
    w->sugerirValor();
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "0.00");
    EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), "50000.00");

    // With more credits than debits the amount goes to the debit.
    l.setValue("CNDE_CREDITOS", Value());
    l.setValue("CNDE_CUENTA", Fees);
    // Credits are now 100,000 + 80,000 = 180,000 against 150,000 of debit, so the next suggestion
    // is a debit of 30,000.
    l.setValue("CNDE_CREDITOS", dec("80000"));
    ASSERT_TRUE(l.post());
    l.append();
    w->sugerirValor();
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "30000.00");
    EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), "0.00");
}

TEST_F(PostingReviewTest, BaseAndPercentageComputeTheRetention) {
    postCheque();
    // The retention account gets a minimum base of 100,000 and a default percentage of 2.5.
    inst.exec("update cuentas set cuen_basemin = 100000, cuen_porc = 2.5 where cuen_cod = ?",
              {Retention});
    auto w = review();
    DataSet& l = *w->lineas();
    struct Case {
        const char* name;
        Value typedPercentage;
        const char* base;
        const char* percentage; // "" for empty
        const char* debit;
        const char* credit;
    };
    // 80,000 is below the minimum, so no percentage is set and both amounts stay 0. 100,000 × 2.5%
    // = 2,500 debit, and a typed 3% gives 3,000. A negative base puts the amount on the credit
    // side: −200,000 × 11% → 22,000 credit.
    const std::vector<Case> cases{
        {"below the minimum", {}, "80000", "", "0.00", "0.00"},
        {"at the minimum", {}, "100000", "2.5000", "2500.00", "0.00"},
        {"typed percentage kept", dec("3"), "100000", "3.0000", "3000.00", "0.00"},
        {"negative base credits", dec("11"), "-200000", "11.0000", "0.00", "22000.00"},
        {"large base", dec("3.5"), "1000000", "3.5000", "35000.00", "0.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        l.append();
        l.setValue("CNDE_CUENTA", Retention);
        l.setValue("CNDE_PORC", c.typedPercentage);
        l.setValue("CNDE_BASE", dec(c.base));
        EXPECT_EQ(l.value("CNDE_PORC").isNull() ? QString()
                                                : l.value("CNDE_PORC").toDecimal().toString(4),
                  c.percentage);
        EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), c.debit);
        EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), c.credit);
        // Each case's line is cancelled so the next case starts from a new line.
        l.cancel();
    }
    EXPECT_TRUE(ctx.answers->messages.empty());
}

// The posting procedures round a retention to whole units, halves to the even unit; the
// review rounds the same way, so that editing one line of a retention pair leaves it
// balanced with the other as the server wrote it.
TEST_F(PostingReviewTest, RetentionIsWholeUnitsHalvesToEvenAsThePostingComputesIt) {
    struct Case {
        const char* base;
        const char* percentage;
        const char* amount;
    };
    // 1,000,100 × 2.5% = 25,002.5 goes down to the even 25,002; 1,000,140 gives 25,003.5 and goes
    // up to 25,004. 1,000,100.04 gives 25,002.501, just over the half, so 25,003. 0.30 × 5% =
    // 0.015 becomes 0.
    const Case cases[] = {
        {"1000000.00", "3.5", "35000.00"},
        {"200000.00", "11", "22000.00"},
        {"1000100.00", "2.5", "25002.00"},   // 25,002.5: to the even unit below
        {"1000140.00", "2.5", "25004.00"},   // 25,003.5: to the even unit above
        {"1000100.04", "2.5", "25003.00"},   // just over the half
        {"0.30", "5", "0.00"},               // 0.015
        {"1234567.89", "0.966", "11926.00"}, // 11,925.92681...
    };
    // Compared at four decimals so that any fraction left after rounding would show.
    for (const auto& c : cases)
        EXPECT_EQ(Tfcontabiliza::retencion(dec(c.base), dec(c.percentage)).toString(4),
                  dec(c.amount).toString(4))
            << c.base << " × " << c.percentage;
}

// Typing one side clears the other: credit 4 empties debit 10, then debit 7 empties credit 4.
TEST_F(PostingReviewTest, ADebitAndACreditExcludeEachOther) {
    postCheque();
    auto w = review();
    DataSet& l = *w->lineas();
    l.append();
    l.setValue("CNDE_CUENTA", Fees);
    l.setValue("CNDE_DEBITOS", dec("10"));
    l.setValue("CNDE_CREDITOS", dec("4"));
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "0.00");
    EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), "4.00");
    l.setValue("CNDE_DEBITOS", dec("7"));
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "7.00");
    EXPECT_EQ(amount(l.value("CNDE_CREDITOS")), "0.00");
}

TEST_F(PostingReviewTest, TheLineRulesCheckWhatIsTyped) {
    postCheque();
    auto w = review();
    DataSet& l = *w->lineas();
    l.append();

    // An unknown account is refused, leaving the field null, and shows the first message checked
    // at the end of the test.
    l.setValue("CNDE_CUENTA", "999999");
    EXPECT_TRUE(l.value("CNDE_CUENTA").isNull());
    l.setValue("CNDE_CUENTA", Retention);
    EXPECT_EQ(w->nombreCuenta()->text(), "RETENCION COMPRAS 2.5%");
    // A value that starts with "?" is kept as typed and not checked.
    l.setValue("CNDE_CUENTA", "?2365"); // kept for the lookup
    EXPECT_EQ(l.value("CNDE_CUENTA").toString(), "?2365");

    // An unknown third party is refused with kThirdPartyMissing.
    l.setValue("CNDE_TERC", "123");
    EXPECT_TRUE(l.value("CNDE_TERC").isNull());
    l.setValue("CNDE_TERC", Supplier);
    EXPECT_EQ(w->nombreTercero()->text(), "PAPELERIA EL CONDOR LTDA");

    // Project 01 with centre 09 is not a known pair, so both are emptied with kCentrePairMissing;
    // project 02 with centre 01 is accepted.
    l.setValue("CNDE_PROY", "01");
    l.setValue("CNDE_CENTRO", "09");
    EXPECT_TRUE(l.value("CNDE_PROY").isNull());
    EXPECT_TRUE(l.value("CNDE_CENTRO").isNull());
    l.setValue("CNDE_PROY", "02");
    l.setValue("CNDE_CENTRO", "01");
    EXPECT_EQ(l.value("CNDE_PROY").toString(), "02");
    EXPECT_EQ(l.value("CNDE_CENTRO").toString(), "01");

    EXPECT_EQ(ctx.answers->texts(),
              (QStringList{"La cuenta especificada no existe.", texts::kThirdPartyMissing,
                           texts::kCentrePairMissing}));
}

// A double-quote mark in third party, concept or reference copies that field from the last stored
// line.
TEST_F(PostingReviewTest, DittoMarksRepeatTheLastStoredLine) {
    postCheque();
    auto w = review();
    DataSet& l = *w->lineas();
    ASSERT_TRUE(addLine(*w, {{"CNDE_CUENTA", "220505"},
                             {"CNDE_TERC", Supplier},
                             {"CNDE_CONC", "ANTICIPO"},
                             {"CNDE_REF", "R-17"},
                             {"CNDE_DEBITOS", dec("5")}}));
    l.append();
    l.setValue("CNDE_CUENTA", Fees);
    l.setValue("CNDE_TERC", "\"");
    l.setValue("CNDE_CONC", "\"");
    l.setValue("CNDE_REF", "\"");
    EXPECT_EQ(l.value("CNDE_TERC").toString(), Supplier);
    EXPECT_EQ(l.value("CNDE_CONC").toString(), "ANTICIPO");
    EXPECT_EQ(l.value("CNDE_REF").toString(), "R-17");
}

// Leaving the third party, concept and reference columns fills the supplier, the header's concept
// and the header's reference, but only once the line has an account.
TEST_F(PostingReviewTest, LeavingAColumnFillsItsDefault) {
    postCheque();
    auto w = review();
    DataSet& l = *w->lineas();
    DataGrid& g = *w->grid();
    ASSERT_TRUE(
        addLine(*w, {{"CNDE_CUENTA", Fees}, {"CNDE_TERC", Supplier}, {"CNDE_DEBITOS", dec("5")}}));
    w->encabezado()->setValue("CNTB_REF", "CH-9");
    l.append();
    const int row = l.recNo();
    // Makes `from` current and then `to`, so the grid registers leaving `from`.
    auto visit = [&](int from, int to) {
        g.setCurrentIndex(g.dataModel()->index(row, from));
        g.setCurrentIndex(g.dataModel()->index(row, to));
    };
    // Without an account nothing is filled.
    visit(Tfcontabiliza::ColConcepto, Tfcontabiliza::ColRef);
    EXPECT_TRUE(l.value("CNDE_CONC").isNull());

    l.setValue("CNDE_CUENTA", "220505"); // asks for a third party
    visit(Tfcontabiliza::ColTercero, Tfcontabiliza::ColProyecto);
    visit(Tfcontabiliza::ColConcepto, Tfcontabiliza::ColRef);
    visit(Tfcontabiliza::ColRef, Tfcontabiliza::ColCategoria);
    EXPECT_EQ(l.value("CNDE_TERC").toString(), Supplier);
    EXPECT_EQ(l.value("CNDE_CONC").toString(), "PAGO FACTURA 889");
    EXPECT_EQ(l.value("CNDE_REF").toString(), "CH-9");
}

// Each case tries to store one new line. A refused line keeps its refusal message, stays in Insert
// and keeps the grid on it until cancelled. The "?5305" account is stored without the checks.
TEST_F(PostingReviewTest, StoringALineChecksItsAccount) {
    postCheque();
    auto w = review();
    DataSet& l = *w->lineas();
    using Fields = std::vector<std::pair<QString, Value>>;
    struct Case {
        const char* name;
        Fields fields;
        QString refusal; // empty: stored
    };
    const Value nit(Supplier);
    // 220505 and the retention account need a third party, the retention account also needs a base
    // and a percentage, 512010 needs a centre, and any account needs an amount.
    const std::vector<Case> cases{
        {"third party",
         {{"CNDE_CUENTA", "220505"}, {"CNDE_DEBITOS", dec("5")}},
         texts::kLineNeedsNit},
        {"retention without third party",
         {{"CNDE_CUENTA", Retention}, {"CNDE_BASE", dec("50000")}, {"CNDE_PORC", dec("2")}},
         texts::kLineNeedsNit},
        {"retention without base",
         {{"CNDE_CUENTA", Retention}, {"CNDE_TERC", nit}},
         texts::kLineNeedsBase},
        {"retention without percentage",
         {{"CNDE_CUENTA", Retention},
          {"CNDE_TERC", nit},
          {"CNDE_BASE", dec("50000")},
          {"CNDE_DEBITOS", dec("5")}},
         texts::kLineNeedsPercentage},
        {"centre",
         {{"CNDE_CUENTA", "512010"}, {"CNDE_TERC", nit}, {"CNDE_DEBITOS", dec("5")}},
         texts::kLineNeedsCentre},
        {"amounts",
         {{"CNDE_CUENTA", Fees}},
         "Debe indicar un valor débito o crédito para la cuenta 53050501 o eliminar el registro "
         "completo."},
        {"amount without account", {{"CNDE_DEBITOS", dec("5")}}, texts::kLineNeedsAccount},
        {"account outside the cache", {{"CNDE_CUENTA", "?5305"}}, {}},
        {"complete",
         {{"CNDE_CUENTA", "512010"},
          {"CNDE_TERC", nit},
          {"CNDE_PROY", "01"},
          {"CNDE_CENTRO", "01"},
          {"CNDE_DEBITOS", dec("5")}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.answers->clear();
        const int before = l.recordCount();
        const bool stored = addLine(*w, c.fields);
        EXPECT_EQ(stored, c.refusal.isEmpty());
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(ctx.answers->messages.empty());
            EXPECT_EQ(l.recordCount(), before + 1);
            continue;
        }
        EXPECT_EQ(ctx.answers->texts(), QStringList{c.refusal});
        // The line stays in editing: the grid cannot leave it.
        EXPECT_EQ(l.state(), DataSet::State::Insert);
        const int at = l.recNo();
        // The move to row 0 is refused while the line is refused, so the current record stays put.
        l.setRecNo(0);
        EXPECT_EQ(l.recNo(), at);
        l.cancel();
    }
    // A line with neither account nor amounts disappears.
    const int before = l.recordCount();
    l.append();
    l.setValue("CNDE_CONC", "NADA");
    EXPECT_TRUE(l.post());
    EXPECT_EQ(l.recordCount(), before);
}

TEST_F(PostingReviewTest, AnUnbalancedRecordIsSavedOnlyWhenTheSettingAllowsIt) {
    postCheque();
    // Credits of 149,999.99 against debits of 150,000 leave the record 0.01 out of balance.
    co.exec("update contabilizacion_det set cnde_creditos = 149999.99 where cntb_id = ? and "
            "cnde_creditos > 0",
            {record});
    // Each setting gets its own window, built after the setting is written.
    for (const QString setting : {"NO", "SI"}) {
        SCOPED_TRACE(setting.toStdString());
        inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", setting);
        ctx.answers->clear();
        auto w = review();
        w->encabezado()->setValue("CNTB_REF", "REVISADO " + setting);
        const bool saved = w->grabar();
        const QString ref =
            co.value("select cntb_ref from contabilizacion where cntb_id = ?", {record}).toString();
        if (setting == "NO") {
            EXPECT_FALSE(saved);
            EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kUnbalanced});
            EXPECT_NE(ref, "REVISADO NO");
            EXPECT_NE(w->result(), QDialog::Accepted);
            EXPECT_NE(w->lineas()->state(), DataSet::State::Browse);
            // Nothing left unsaved is lost without asking.
            ctx.answers->answer(true);
            w->reject();
        } else {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(ctx.answers->messages.empty());
            EXPECT_EQ(ref, "REVISADO SI");
            EXPECT_EQ(w->result(), QDialog::Accepted);
        }
    }
}

// Saving deletes the cheque's voucher and its detail lines. Completing the record again then
// builds the voucher from the reviewed lines.
TEST_F(PostingReviewTest, SavingDeletesTheVoucherSoItIsBuiltFromTheReviewedLines) {
    postCheque();
    co.complete(record);
    ASSERT_EQ(co.voucherCount(72, cheque), 1);
    // The voucher's number, used after saving to check that its detail lines are gone too.
    const Value consec = co.value(
        "select enco_consec from comprobante_encabezado where enco_tiporef = 72 and enco_idref = ?",
        {cheque});

    auto w = review();
    DataSet& l = *w->lineas();
    ASSERT_TRUE(l.locate("CNDE_CUENTA", {Bank}));
    // A bank credit of 151,000 against the supplier's 150,000 debit plus a fees debit of 1,000
    // keeps the record balanced.
    l.setValue("CNDE_CREDITOS", dec("151000"));
    ASSERT_TRUE(addLine(*w, {{"CNDE_CUENTA", Fees}, {"CNDE_DEBITOS", dec("1000")}}));
    ASSERT_TRUE(w->grabar());
    EXPECT_EQ(co.voucherCount(72, cheque), 0);
    EXPECT_EQ(co.value("select count(*) from comprobante_detalle where enco_consec = ?", {consec})
                  .toInt(),
              0);
    const std::vector<PostedLine> reviewed{{Bank, "0.00", "151000.00"},
                                           {"220505", "150000.00", "0.00", Supplier},
                                           {Fees, "1000.00", "0.00"}};
    EXPECT_EQ(stored(), reviewed);
    co.complete(record);
    auto voucher = co.voucherLines(72, cheque);
    std::sort(voucher.begin(), voucher.end());
    EXPECT_EQ(voucher, stored());
}

TEST_F(PostingReviewTest, AServerRefusalKeepsTheRecordAndTheVoucher) {
    postCheque();
    co.complete(record);
    // The trigger refuses every detail line inserted, so saving fails on the server.
    inst.exec("create trigger tr_rechazo for contabilizacion_det before insert as begin "
              "exception e_general 'Movimiento rechazado.'; end");
    // The setting is on so that the balance check does not stop the save before it reaches the
    // server.
    inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    auto w = review();
    ASSERT_TRUE(addLine(*w, {{"CNDE_CUENTA", Fees}, {"CNDE_DEBITOS", dec("1000")}}));
    EXPECT_FALSE(w->grabar());
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Error);
    EXPECT_TRUE(ctx.answers->messages[0].text.contains("Movimiento rechazado."));
    // After the refusal the old voucher and the two stored lines remain, while the window keeps
    // its three lines unsaved and stays open.
    EXPECT_EQ(co.voucherCount(72, cheque), 1);
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_EQ(w->lineas()->recordCount(), 3);
    EXPECT_NE(w->lineas()->state(), DataSet::State::Browse);
    EXPECT_NE(w->result(), QDialog::Accepted);
}

TEST_F(PostingReviewTest, ClosingAsksBeforeLosingChanges) {
    postCheque();
    auto w = review();
    w->show();
    // With no change the window closes without asking.
    w->reject(); // nothing changed: no question
    EXPECT_TRUE(ctx.answers->messages.empty());
    EXPECT_FALSE(w->isVisible());

    w = review();
    w->show();
    DataSet& l = *w->lineas();
    ASSERT_TRUE(l.locate("CNDE_CUENTA", {Bank}));
    l.setValue("CNDE_CONC", "CAMBIADO");
    ASSERT_TRUE(l.post());
    // Answering no to the discard question keeps the window open with the change; answering yes
    // closes it and drops the changes, so the grid again matches the server.
    ctx.answers->answer(false);
    w->reject();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(l.value("CNDE_CONC").toString(), "CAMBIADO");
    ctx.answers->answer(true);
    w->reject();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ctx.answers->texts(), QStringList(2, texts::kLoseUnsavedLines));
    EXPECT_FALSE(l.hasChanges());
    EXPECT_EQ(stored(), shown(*w));
}

TEST_F(PostingReviewTest, KeysSuggestCancelTheLineAndClose) {
    postCheque();
    auto w = review();
    w->show();
    // Key events need an active window and a focused grid.
    QApplication::setActiveWindow(w.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    w->grid()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w->grid());
    DataSet& l = *w->lineas();
    l.append();
    l.setValue("CNDE_CUENTA", Fees);
    l.setValue("CNDE_CREDITOS", dec("25"));
    ASSERT_TRUE(l.post());
    l.append();
    // The stored credit of 25 is the only imbalance, so F5 suggests a debit of 25 on the new line,
    // while Shift+F5 is ignored.
    QTest::keyClick(w->grid(), Qt::Key_F5, Qt::ShiftModifier); // ignored with a modifier
    EXPECT_TRUE(l.value("CNDE_DEBITOS").isNull());
    QTest::keyClick(w->grid(), Qt::Key_F5);
    EXPECT_EQ(amount(l.value("CNDE_DEBITOS")), "25.00");
    QTest::keyClick(w->grid(), Qt::Key_Escape); // cancels the line being edited
    // The first Escape cancels only the appended line, leaving two generated lines plus the stored
    // one.
    EXPECT_EQ(l.recordCount(), 3);
    EXPECT_TRUE(w->isVisible());
    // The second Escape closes the window, after the queued yes answers the question about the
    // unsaved line.
    ctx.answers->answer(true); // the stored line was not saved
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kLoseUnsavedLines});
}

// ------------------------------------------------------------------------------ templates

TEST(TemplateSearchQuery, ComposesTheConditionsThatAreSet) {
    struct Case {
        const char* tipo;
        const char* prefijo;
        const char* concepto;
        const char* referencia;
        const char* sql;
    };
    // "__" stands for all kinds and adds no kind condition, and empty texts add none either.
    // Concept and reference match with % on both sides, and a quote is doubled.
    const Case cases[] = {
        {"__", "01", "ARR", "",
         "select * from plantilla_encabezado where prco_pref = '01' and plan_concepto like "
         "'%ARR%' order by tico_cod, prco_pref"},
        {"__", "", "", "", "select * from plantilla_encabezado order by tico_cod, prco_pref"},
        {"CE", "", "", "",
         "select * from plantilla_encabezado where tico_cod = 'CE' order by tico_cod, prco_pref"},
        {"NB", "02", "GMF", "X1",
         "select * from plantilla_encabezado where tico_cod = 'NB' and prco_pref = '02' and "
         "plan_concepto like '%GMF%' and plan_refer like '%X1%' order by tico_cod, prco_pref"},
        {"__", "", "", "O'B",
         "select * from plantilla_encabezado where plan_refer like '%O''B%' order by tico_cod, "
         "prco_pref"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tfbuscplantilla::consulta(c.tipo, c.prefijo, c.concepto, c.referencia), c.sql);
}

TEST_F(PostingReviewTest, TheTemplateSearchFiltersAndChooses) {
    // The kind passed with a trailing blank still preselects CE in the kind box.
    Tfbuscplantilla w(*ctx.app, "CE ");
    EXPECT_EQ(w.windowTitle(), "Búsqueda de plantillas");
    EXPECT_EQ(w.size(), QSize(553, 351));
    EXPECT_EQ(w.tipoBox()->itemText(0), "Todos");
    EXPECT_EQ(w.tipoBox()->currentData().toString(), "CE");
    EXPECT_EQ(w.plantillas()->recordCount(), 2); // the demo's disbursement templates

    w.tipoBox()->setCurrentIndex(0);
    w.conceptoEdit()->setText("BANCO");
    w.buscarButton()->click();
    ASSERT_EQ(w.plantillas()->recordCount(), 1);
    EXPECT_EQ(w.plantillas()->value("PLAN_ID").toInt(), 3);

    // Return accepts the current row, and Escape rejects with no template chosen.
    QTest::keyClick(&w, Qt::Key_Return);
    EXPECT_EQ(w.plantillaElegida(), 3);
    EXPECT_EQ(w.result(), QDialog::Accepted);

    Tfbuscplantilla none(*ctx.app, "CI");
    QTest::keyClick(&none, Qt::Key_Escape);
    EXPECT_FALSE(none.plantillaElegida().has_value());
    EXPECT_EQ(none.result(), QDialog::Rejected);
}

TEST_F(PostingReviewTest, TheTemplateSearchSitsOverTheMainWindow) {
    Tfprincipal principal(*ctx.app);
    principal.resize(1200, 900);
    Tfbuscplantilla w(*ctx.app, "CE", &principal);
    const QSize client = principal.clientSize();
    const QPoint origin = principal.mapToGlobal(QPoint(0, principal.height() - client.height()));
    // The window's offset from the main window's client origin is half of each client dimension
    // less a fixed amount, rounded half up.
    EXPECT_EQ(w.pos() - origin,
              QPoint(halfUp(client.width() - 633), halfUp(client.height() - 431)));
}

TEST_F(PostingReviewTest, ATemplateAddsItsLinesToTheGeneratedOnes) {
    // The interface writes one extra fees line, so the record has three generated lines.
    postCheque({{Fees, "0", "1000.00", true}});
    auto w = review();
    DataSet& l = *w->lineas();
    const std::vector<PostedLine> generated = stored();
    ASSERT_EQ(generated.size(), 3u);
    // The clerk changes one generated line, deletes another and adds one.
    ASSERT_TRUE(l.locate("CNDE_CUENTA", {Bank}));
    l.setValue("CNDE_CREDITOS", dec("1"));
    ASSERT_TRUE(l.post());
    ASSERT_TRUE(l.locate("CNDE_CUENTA", {Fees}));
    ASSERT_TRUE(l.remove());
    ASSERT_TRUE(addLine(*w, {{"CNDE_CUENTA", Fees}, {"CNDE_DEBITOS", dec("9")}}));

    QString preset;
    int listed = 0;
    // Checks that the search opens on the record's voucher type NB with one template listed, then
    // widens to all kinds and picks template 2.
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto& search = dynamic_cast<Tfbuscplantilla&>(d);
        preset = search.tipoBox()->currentData().toString();
        listed = search.plantillas()->recordCount();
        search.tipoBox()->setCurrentIndex(0);
        search.buscar();
        EXPECT_TRUE(search.plantillas()->locate("PLAN_ID", {2}));
        search.seleccionar();
        return search.result();
    });
    // Answers yes to the question about replacing lines.
    ctx.answers->answer(true);
    w->traerPlantilla();
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::Tfbuscplantilla"});
    EXPECT_EQ(preset, "NB");
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kTemplateReplacesLines});

    std::vector<PostedLine> expected = generated;
    expected.push_back({"511030", "2000000.00", "0.00", "79456123", "01", "02"});
    expected.push_back({"236515", "0.00", "220000.00", "79456123"});
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(shown(*w), expected);
    // The header's concept is taken from the template.
    EXPECT_EQ(w->encabezado()->value("CNTB_CONCEPTO").toString(), "RETENCION HONORARIOS 11%");
    EXPECT_EQ(l.state(), DataSet::State::Browse);

    // Saved, the record holds exactly those lines.
    inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    ASSERT_TRUE(w->grabar());
    EXPECT_EQ(stored(), expected);
}

// Template 9's second line uses 220505 without a third party, so loading stops there.
TEST_F(PostingReviewTest, ATemplateStopsAtALineThatFailsItsChecks) {
    postCheque();
    inst.exec("insert into plantilla_encabezado (plan_id, tico_cod, prco_pref, plan_concepto) "
              "values (9, 'NB', '01', 'PRUEBA')");
    const char* lines[][3] = {
        {"1", "53050501", "100"}, {"2", "220505", "50"}, {"3", "53050501", "7"}};
    for (const auto& line : lines)
        inst.exec("insert into plantilla_detalle (plan_id, plde_item, cuen_cod, plde_debitos) "
                  "values (9, ?, ?, ?)",
                  {QString(line[0]).toInt(), line[1], dec(line[2])});
    auto w = review();
    DataSet& l = *w->lineas();

    // Declining the question leaves the lines alone.
    auto choose = [&](QDialog& d) {
        auto& search = dynamic_cast<Tfbuscplantilla&>(d);
        EXPECT_TRUE(search.plantillas()->locate("PLAN_ID", {9}));
        search.seleccionar();
        return search.result();
    };
    ctx.modal->actions.push_back(choose);
    // A no to the question leaves the lines as stored.
    ctx.answers->answer(false);
    w->traerPlantilla();
    EXPECT_EQ(shown(*w), stored());

    ctx.modal->actions.push_back(choose);
    ctx.answers->answer(true);
    w->traerPlantilla();
    EXPECT_EQ(ctx.answers->texts(),
              (QStringList{texts::kTemplateReplacesLines, texts::kTemplateReplacesLines,
                           texts::kLineNeedsNit}));
    // Four lines: the two generated ones, the template's first line, and the failing second line,
    // left in Insert for the clerk to complete.
    EXPECT_EQ(l.recordCount(), 4);
    EXPECT_EQ(l.state(), DataSet::State::Insert);
    EXPECT_EQ(l.value("CNDE_CUENTA").toString(), "220505");
}

} // namespace
