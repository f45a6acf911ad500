/*
 * Drives the numbering window and the payment methods window: each test opens one from the menu,
 * edits its rows through the DataSet or the keys, and checks what F2 stores with direct queries on
 * the installation. Prefix rows are shown by the document kind chosen in the window's combo, yet
 * edits made under several kinds stay pending and are saved or refused together by one F2. A
 * refused save leaves the window open with its changes. A saved one closes it, which shows in the
 * MDI area only after deferred deletes are flushed.
 */
#include "masters/MastersTestSupport.h"

#include "masters/TFConsecut.h"
#include "platform/DataGrid.h"
#include "platform/GridFind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qv;
using namespace qv::test;

namespace {

class PrefixWindowsTest : public MastersTest {
  protected:
    // Opens the context for ADMIN instead of the AUXILIAR clerk that MastersTest uses by default;
    // setOption only touches AUXILIAR's rows, and these tests never call it.
    PrefixWindowsTest() : MastersTest("ADMIN") {}
    // Takes the list by value and sorts the copy, so offered prefixes compare whatever order the
    // window returns them in.
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }
    // The stored counter of one prefix row, read straight from prefijos_bancos by kind, bank
    // account code and prefix, as text so it compares with the string the test wrote.
    QString counter(int kind, int account, const QString& prefix) {
        return inst
            .value("select prba_numero from prefijos_bancos where tido_cod = ? and cuba_cod = ? "
                   "and prba_pref = ?",
                   {kind, account, prefix})
            .toString();
    }
};

TEST_F(PrefixWindowsTest, OpensOnTheFirstKindAndAnEmptyPrefixRowVanishes) {
    trigger({"&Mantenimiento", "&Numeración"});
    auto* w = active<TFConsecut>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Registro de consecutivos");
    EXPECT_EQ(w->documento()->currentIndex(), 0);
    // 'first 1' with no order by takes whichever module kind the server returns first; the combo
    // is expected to list that same kind at index 0.
    const QString first =
        inst.value("select first 1 tido_nomlargo from tipo_documento where tido_modulo = "
                   "'BANCOS'")
            .toString();
    EXPECT_EQ(w->documento()->currentText(), first);
    DataSet& p = w->prefijos();
    // Kept to show that the save below adds no row.
    const int shown = p.recordCount();
    ASSERT_GT(shown, 0);
    for (const QString& kind : column(p, "TIDO_COD"))
        EXPECT_EQ(kind, "71");

    // The new row takes automatic numbering and the selected kind, 71. With only a counter set and
    // no prefix, F2 raises no message and the count stays as before, so the empty row is dropped
    // rather than stored or refused.
    w->navigator()->press(DataNavigator::Insert);
    EXPECT_EQ(p.value("PRBA_AUTO").toString(), "S");
    EXPECT_EQ(p.value("TIDO_COD").toInt(), 71);
    p.setValue("PRBA_NUMERO", Value(QString("1")));
    press(w->grid(), Qt::Key_F2);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('|').toStdString();
    EXPECT_EQ(inst.value("select count(*) from prefijos_bancos where tido_cod = 71").toInt(),
              shown);
}

TEST_F(PrefixWindowsTest, EditsOfSeveralKindsGoTogetherAndARefusalKeepsTheWindow) {
    trigger({"&Mantenimiento", "&Numeración"});
    auto* w = active<TFConsecut>();
    ASSERT_NE(w, nullptr);
    DataSet& p = w->prefijos();
    ASSERT_TRUE(p.locate("CUBA_COD;PRBA_PREF", {1, QString("CN")}));
    p.setValue("PRBA_ACTIVO", Value(QString("N")));
    // post writes to the DataSet only; the server keeps 'S' until an F2 succeeds, as the check
    // after the refused save shows.
    ASSERT_TRUE(p.post());
    // Switching the combo to kind 72 must keep the pending kind 71 edit while showing only kind 72
    // rows.
    w->documento()->setCurrentIndex(w->documento()->findText(
        inst.value("select tido_nomlargo from tipo_documento where tido_cod = 72").toString()));
    for (const QString& kind : column(p, "TIDO_COD"))
        EXPECT_EQ(kind, "72");
    // A counter that is not a number is refused here, and so is the same prefix twice on
    // the server.
    ASSERT_TRUE(p.locate("CUBA_COD;PRBA_PREF", {1, QString("CHA")}));
    // '12A' holds a non-digit, so post refuses it at once with the message, and the row stays in
    // edit for the next values.
    p.setValue("PRBA_NUMERO", Value(QString("12A")));
    EXPECT_FALSE(p.post());
    EXPECT_EQ(ctx.answers->texts(), QStringList{"El número debe tener de uno a seis dígitos."});
    p.setValue("PRBA_NUMERO", Value(QString("1300")));
    // CH is accepted locally but repeats a prefix on the server, so F2 fails as a whole: the
    // window stays, changes remain, and even the kind 71 edit is not written.
    p.setValue("PRBA_PREF", Value(QString("CH")));
    press(w->grid(), Qt::Key_F2);
    EXPECT_EQ(active<TFConsecut>(), w); // refused: the window and its rows stay
    EXPECT_TRUE(p.hasChanges());
    EXPECT_EQ(inst.value("select prba_activo from prefijos_bancos where tido_cod = 71 and "
                         "cuba_cod = 1 and prba_pref = 'CN'")
                  .toString(),
              "S");
    // With CHA back, the same F2 stores both kinds; the window closes and leaves the MDI area once
    // its deferred delete runs.
    p.setValue("PRBA_PREF", Value(QString("CHA")));
    press(w->grid(), Qt::Key_F2);
    flushDeletes();
    EXPECT_EQ(active<TFConsecut>(), nullptr);
    EXPECT_EQ(counter(72, 1, "CHA"), "1300");
    EXPECT_EQ(inst.value("select prba_activo from prefijos_bancos where tido_cod = 71 and "
                         "cuba_cod = 1 and prba_pref = 'CN'")
                  .toString(),
              "N");
}

// Ctrl+F in the grid: a number found in its column, the next whole prefix, a text no row
// holds; the dialog comes back with what was asked last.
TEST_F(PrefixWindowsTest, FindDialogGoesToTheRowsHoldingTheText) {
    trigger({"&Mantenimiento", "&Numeración"});
    auto* w = active<TFConsecut>();
    ASSERT_NE(w, nullptr);
    w->documento()->setCurrentIndex(w->documento()->findText(
        inst.value("select tido_nomlargo from tipo_documento where tido_cod = 72").toString()));
    DataSet& p = w->prefijos();
    DataGrid* grid = w->grid();
    // Column 2 is the counter column, so the dialog opens on it; the checks inside are what a
    // first opening shows.
    grid->setCurrentIndex(grid->model()->index(0, 2)); // "Número"
    const QString cuentaUno =
        inst.value("select cuba_cod from cuentas_banco where cuba_codcta = '01'").toString();
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<GridFindDialog&>(d);
        EXPECT_EQ(f.windowTitle(), "Buscar");
        EXPECT_EQ(f.columna()->currentText(), "Número");
        EXPECT_TRUE(f.parte()->isChecked());
        EXPECT_EQ(f.focusWidget(), f.texto());
        // With 'part' checked, 1250 matches inside the zero-padded 001250 of the CHA row of the
        // account whose code is 01; a match moves the DataSet and writes no result text.
        type(f.texto(), "1250"); // part of 001250
        EXPECT_EQ(p.value("PRBA_PREF").toString(), "CHA");
        EXPECT_EQ(p.value("CUBA_COD").toString(), cuentaUno);
        EXPECT_TRUE(f.resultado()->text().isEmpty());

        // Up moves the column combo one item back, from Número to Prefijo.
        press(f.columna(), Qt::Key_Up); // "Prefijo"
        EXPECT_EQ(f.columna()->currentText(), "Prefijo");
        // Selecting all first makes the typed text replace the earlier one instead of being
        // appended.
        f.texto()->selectAll();
        type(f.texto(), "ch");
        EXPECT_EQ(p.value("PRBA_PREF").toString(), "CH"); // part of CH and of CHA: the next row
        const QString cuentaCh = p.value("CUBA_COD").toString();
        EXPECT_NE(cuentaCh, cuentaUno);
        // Space ticks 'whole' and Return searches onward from the current row, skipping CHA, which
        // only contains the text; the dialog stays open after a find.
        press(f.todo(), Qt::Key_Space);
        press(f.todo(), Qt::Key_Return);
        EXPECT_EQ(p.value("PRBA_PREF").toString(), "CH"); // the whole CH of the next account
        EXPECT_NE(p.value("CUBA_COD").toString(), cuentaCh);
        EXPECT_TRUE(f.isVisible());

        // A failed search reports in the dialog and leaves the current row where it was.
        const int fila = p.recNo();
        f.texto()->selectAll();
        type(f.texto(), "ZZ");
        EXPECT_EQ(f.resultado()->text(), "No se encontró el dato buscado.");
        EXPECT_EQ(p.recNo(), fila);
        press(f.texto(), Qt::Key_Escape);
    }));
    // The queued steps run inside the dialog Ctrl+F opens; an empty queue afterwards shows they
    // ran.
    press(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ctx.modal->actions.empty());
    EXPECT_EQ(active<TFConsecut>(), w); // Esc closed the dialog, not the window
    // On close the grid's current column follows the dialog's last column, Prefijo, which is grid
    // column 1.
    EXPECT_EQ(grid->currentIndex().column(), 1);

    // Opened again, the dialog keeps the last column, text and whole-match choice.
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<GridFindDialog&>(d);
        EXPECT_EQ(f.columna()->currentText(), "Prefijo");
        EXPECT_EQ(f.texto()->text(), "ZZ");
        EXPECT_TRUE(f.todo()->isChecked());
        press(f.texto(), Qt::Key_Escape);
    }));
    press(grid, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(ctx.modal->actions.empty());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('|').toStdString();
}

TEST_F(PrefixWindowsTest, PaymentMethodPrefixesFollowCardAccountAndDeposit) {
    trigger({"&Mantenimiento", "&Formas de pago"});
    auto* w = active<Tfformaspago>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Formas de pago");
    DataSet& f = w->formas();
    // The card method deposited: the suite's active card-deposit prefixes, whatever account.
    ASSERT_TRUE(f.locate("FOPA_ID", {5}));
    EXPECT_EQ(sorted(w->prefijosOfrecidos()), (QStringList{"TC", "TJ"}));
    // Changing the bank account to 3 must leave the two card prefixes as they were.
    f.setValue("FOPA_CTABCO", Value(3));
    EXPECT_EQ(sorted(w->prefijosOfrecidos()), (QStringList{"TC", "TJ"}));
    // Deposited without card: the account's active deposit prefixes.
    ASSERT_TRUE(f.locate("FOPA_ID", {3}));
    // Clearing the card field turns method 3 into a plain deposit, so only its account's CN is
    // offered.
    f.setValue("FOPA_TARJETA", Value());
    EXPECT_EQ(w->prefijosOfrecidos(), QStringList{"CN"});
    // Not deposited: none, whatever account is chosen.
    ASSERT_TRUE(f.locate("FOPA_ID", {4}));
    // Method 4 stays without prefixes even after account 1 is set.
    f.setValue("FOPA_CTABCO", Value(1));
    EXPECT_TRUE(w->prefijosOfrecidos().isEmpty());
    // A new method is not deposited; an invalid ledger account is emptied.
    w->navigator()->press(DataNavigator::Insert);
    EXPECT_EQ(f.value("FOPA_CONSIGNA").toString(), "N");
    f.setValue("FOPA_ID", Value(9));
    f.setValue("FOPA_NOM", Value(QString("BONO")));
    f.setValue("FOPA_CTACONTA", Value(QString("99999999")));
    // 99999999 names no ledger account, so the window empties the field as soon as it is set.
    EXPECT_TRUE(f.value("FOPA_CTACONTA").isNull());
    // A method that deposit lines name stays, and the window with it.
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (900, 1, 'CN', '000900', '2026/12/01')");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) values "
              "(900, 1, 4, 100)");
    // Method 9 is posted to the DataSet but not stored; the F2 below carries it together with the
    // removal.
    ASSERT_TRUE(f.post());
    ASSERT_TRUE(f.locate("FOPA_ID", {4}));
    ASSERT_TRUE(f.remove());
    ctx.answers->clear();
    // The server refuses to drop method 4 since a deposit line names it, and the whole save fails:
    // the window stays, the last message carries the refusal, and method 9 is not stored either.
    press(w->grid(), Qt::Key_F2);
    EXPECT_EQ(active<Tfformaspago>(), w);
    ASSERT_FALSE(ctx.answers->texts().isEmpty());
    EXPECT_TRUE(ctx.answers->texts().back().contains("No puede borrar la forma de pago"))
        << ctx.answers->texts().join('|').toStdString();
    EXPECT_EQ(inst.value("select count(*) from formas_pago where fopa_id = 9").toInt(), 0);
}

} // namespace
