/*
 * Exercises the bank account masters, the new account, edit account and banks windows, through the
 * main window's menus with a test installation behind them. The fixture opens windows by menu
 * path, picks lookup items as a click would, and reads one column of an account's stored row. Each
 * test types into the widgets and then checks cuentas_banco or bancos. The cases cover saving with
 * F2 while a field is still being typed, discarding with Esc, server refusals that keep or close a
 * window, checks on ledger account fields, access options, and a list that is read again when
 * reactivated.
 */
#include "masters/MastersTestSupport.h"

#include "data/Texts.h"
#include "masters/Texts.h"
#include "masters/Tfbancos.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfcuentasbnco.h"
#include "masters/Tfmodcuentabnco.h"
#include "platform/DataGrid.h"
#include "platform/DataWidgets.h"
#include "shell/Texts.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace qv;
using namespace qv::test;

namespace {

// The holder a new account gets by default, compared with both the field and the stored row.
const QString kCompany = QStringLiteral("Comercializadora Andina S.A.S.");

class AccountWindowsTest : public MastersTest {
protected:
    // Option 0 is granted first because the new account entry tests it; callers check the result
    // for null.
    Tfcrearcuentas* openNew() {
        setOption(0, true);
        trigger({"&Cuentas", "&Nueva cuenta"});
        return active<Tfcrearcuentas>();
    }
    // Reaches the edit window only through the list. It returns null when the list does not open
    // or the code is not found; otherwise it clicks modify and returns the window that comes up.
    Tfmodcuentabnco* openEdit(const QString& code) {
        trigger({"&Cuentas", "&Busqueda de cuentas"});
        auto* list = active<Tfcuentasbnco>();
        if (!list || !list->cuentas().locate("CUBA_CODCTA", {code})) return nullptr;
        list->modificarButton()->click();
        return active<Tfmodcuentabnco>();
    }
    // Chooses the item whose text is `text` in a lookup box, as a click in its list does.
    static void choose(LookupBox* box, const QString& text) {
        // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice,
        // so the signal is emitted by hand for the box to act on it. The ASSERT stops the helper
        // when the text is not an item.
        const int item = box->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // findChildren searches recursively, so labels inside group boxes are included.
    static QStringList labels(QWidget* w) {
        QStringList out;
        for (QLabel* l : w->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // The column name is spliced into the SQL while the code is bound, so callers pass only column
    // names of cuentas_banco.
    Value stored(const QString& column, const QString& code) {
        return inst.value("select " + column + " from cuentas_banco where cuba_codcta = ?", {code});
    }
};

TEST_F(AccountWindowsTest, NewAccountProposesTheCompanyAsHolderAndStaysForTheNext) {
    Tfcrearcuentas* w = openNew();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Crear Cuentas");
    // Its size, grown where the fonts need more, placed by the rule.
    EXPECT_EQ(w->size().expandedTo(QSize(340, 325)), w->size());
    // The check above passes only if the window is at least 340 by 325; placed gives the position
    // the placing rule assigns to that size.
    EXPECT_EQ(w->geometry(), placed(w->size()));
    const QStringList shown = labels(w);
    // "Titlar:" is compared as the window shows it.
    for (const char* label : {"Codigo:", "Banco:", "No Cuenta:", "Titlar:", "Sucursal:",
                              "Porcentaje GMF:", "/ 1000", "Agencia:", "Cuenta contable:",
                              "Cuenta GMF:", "Cuenta IVA:"})
        EXPECT_TRUE(shown.contains(label)) << label;
    EXPECT_EQ(w->findChild<QGroupBox*>()->title(), "Contabilización");
    EXPECT_EQ(w->titular()->text(), kCompany);
    EXPECT_EQ(w->cuentas().value("CUBA_ESTADO").toString(), "N");

    type(w->codigo(), "N1");
    EXPECT_EQ(QApplication::focusWidget(), w->banco()); // Enter moves on
    choose(w->banco(), "BANCO DE OCCIDENTE");
    type(w->numero(), "777-1");
    type(w->sucursal(), "UNICENTRO");
    type(w->gmf(), "4");
    choose(w->agencia(), "Sucursal Medellín");
    type(w->cuentaContable(), "11100501");
    w->cuentaGmf()->setFocus();
    QTest::keyClicks(w->cuentaGmf(), "53050505"); // still in the field when F2 is pressed
    // F2 saves without leaving the field, so the typed ledger account has to be taken from the
    // editor before the row is sent.
    press(w->cuentaGmf(), Qt::Key_F2);

    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    // cuba_cod comes from a generator and is past 4; 23 and 2 are the keys of the bank and branch
    // chosen by name.
    EXPECT_GT(stored("cuba_cod", "N1").toInt(), 4);
    EXPECT_EQ(stored("banc_cod", "N1").toInt(), 23);
    EXPECT_EQ(stored("cuba_numero", "N1").toString(), "777-1");
    EXPECT_EQ(stored("cuba_titular", "N1").toString(), kCompany);
    EXPECT_EQ(stored("cuba_sucursal", "N1").toString(), "UNICENTRO");
    EXPECT_EQ(stored("cuba_gmfpor", "N1").toDecimal(), *Decimal::parse("4"));
    EXPECT_EQ(stored("sucu_id", "N1").toInt(), 2);
    EXPECT_EQ(stored("cuba_ctaconta", "N1").toString(), "11100501");
    EXPECT_EQ(stored("cuba_ctagmf", "N1").toString(), "53050505");
    EXPECT_EQ(stored("cuba_estado", "N1").toString(), "N");

    // The window stays open with the next account started.
    EXPECT_EQ(active<Tfcrearcuentas>(), w);
    // After a save the window starts the next account: empty code, the company as holder again,
    // and CUBA_COD 0 until that account is saved.
    EXPECT_EQ(w->codigo()->text(), "");
    EXPECT_EQ(w->titular()->text(), kCompany);
    EXPECT_EQ(w->cuentas().value("CUBA_COD").toInt(), 0);
    type(w->codigo(), "N2");
    choose(w->banco(), "BBVA COLOMBIA");
    w->grabarButton()->click();
    EXPECT_EQ(stored("banc_cod", "N2").toInt(), 13);
    // The second save gets its own generated key.
    EXPECT_NE(stored("cuba_cod", "N2").toInt(), stored("cuba_cod", "N1").toInt());

    // Esc discards the row started.
    type(w->codigo(), "N3");
    // Esc drops the unsaved N3 row and closes the window; flushDeletes runs the deferred deletions
    // so openTitles no longer lists it.
    press(w->numero(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(openTitles().isEmpty());
    // Six rows: the demo's four plus N1 and N2, and none for N3.
    EXPECT_EQ(inst.value("select count(*) from cuentas_banco").toInt(), 6);
}

TEST_F(AccountWindowsTest, SavedNewAccountAppearsInTheListWhenItIsActivatedAgain) {
    setOption(0, true);
    trigger({"&Cuentas", "&Busqueda de cuentas"});
    auto* list = active<Tfcuentasbnco>();
    ASSERT_NE(list, nullptr);
    // F5 on the list opens a new account window, allowed because option 0 is granted.
    press(list->grid(), Qt::Key_F5);
    auto* w = active<Tfcrearcuentas>();
    ASSERT_NE(w, nullptr);
    type(w->codigo(), "05");
    choose(w->banco(), "BANCOLOMBIA");
    press(w->codigo(), Qt::Key_F2);
    // The list is not read again while the new window is active; only reactivating it adds 05,
    // with the company as holder.
    EXPECT_EQ(column(list->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03", "04"}));
    principal->mdiArea()->setActiveSubWindow(list);
    EXPECT_EQ(column(list->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03", "04", "05"}));
    ASSERT_TRUE(list->cuentas().locate("CUBA_CODCTA", {"05"}));
    EXPECT_EQ(list->cuentas().value("CUBA_TITULAR").toString(), kCompany);
}

TEST_F(AccountWindowsTest, RefusedNewAccountStaysAsTypedForCorrection) {
    Tfcrearcuentas* w = openNew();
    ASSERT_NE(w, nullptr);
    // Required fields first, then a code already taken, refused by the server.
    press(w->codigo(), Qt::Key_F2);
    // With nothing typed, F2 gives one required-field message and stores nothing.
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_TRUE(ctx.answers->texts().front().startsWith(texts::kRequiredPrefix));
    ctx.answers->clear();
    type(w->codigo(), "01");
    choose(w->banco(), "BANCOLOMBIA");
    type(w->numero(), "555");
    // Code 01 already exists, so the server refuses the insert; the message names the Cuentas
    // table and the typed values stay for correction.
    press(w->numero(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kDuplicateRecord + "Cuentas"});
    EXPECT_EQ(w->codigo()->text(), "01");
    EXPECT_EQ(w->numero()->text(), "555");

    ctx.answers->clear();
    w->codigo()->clear();
    // Only the code changes. The bank and number typed before are stored with it, the count
    // becomes the demo's four plus this one, and the code clears for the next account.
    type(w->codigo(), "06");
    press(w->codigo(), Qt::Key_F2);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_EQ(stored("cuba_numero", "06").toString(), "555");
    EXPECT_EQ(inst.value("select count(*) from cuentas_banco").toInt(), 5);
    EXPECT_EQ(w->codigo()->text(), "");
}

TEST_F(AccountWindowsTest, LedgerAccountFieldsAcceptOnlyAccountsThatReceiveMovements) {
    Tfcrearcuentas* w = openNew();
    ASSERT_NE(w, nullptr);
    // Each case gives the text typed, the value the field and record hold afterwards, and the
    // messages expected; a refused account is cleared from both.
    struct Case {
        QString typed;
        QString kept;
        QStringList messages;
    } cases[] = {
        {"11100501", "11100501", {}},
        {"999999", "", {texts::kAccountMissing}},
        {"1105", "", {texts::kAccountBelowMinimum}},
        {"110505", "", {texts::kAccountHasAuxiliaries}},
        {"?BAN", "?BAN", {}}, // left for the chart of accounts lookup
    };
    // Every case runs on each of the three ledger fields, and clearing between cases keeps values
    // from carrying over.
    for (DataEdit* field : {w->cuentaContable(), w->cuentaGmf(), w->cuentaIva()})
        for (const Case& c : cases) {
            SCOPED_TRACE((field->fieldName() + " " + c.typed).toStdString());
            ctx.answers->clear();
            field->clear();
            type(field, c.typed);
            EXPECT_EQ(ctx.answers->texts(), c.messages);
            EXPECT_EQ(field->text(), c.kept);
            // The record column is named by the field's fieldName, so widget and record are
            // checked together.
            EXPECT_EQ(w->cuentas().value(field->fieldName()).toString(), c.kept);
        }
}

TEST_F(AccountWindowsTest, EditWindowStoresChangesAndMarksTheAccountInactive) {
    Tfmodcuentabnco* w = openEdit("02");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Modificar Cuenta");
    // Its size, grown where the fonts need more, placed by the rule.
    EXPECT_EQ(w->size().expandedTo(QSize(361, 320)), w->size());
    // The size check above needs at least 361 by 320.
    EXPECT_EQ(w->geometry(), placed(w->size()));
    EXPECT_TRUE(labels(w).contains("Titular:"));
    // Unlike the new account window, this one has no button that opens the banks.
    EXPECT_EQ(w->findChildren<QToolButton*>().size(), 0); // no bank button
    EXPECT_EQ(w->inactiva()->text(), "Cuenta Inactiva");
    // The code identifies the row being edited and cannot be changed.
    EXPECT_FALSE(w->codigo()->isEnabled());
    EXPECT_EQ(w->codigo()->text(), "02");
    EXPECT_EQ(w->banco()->currentText(), "BANCOLOMBIA");
    EXPECT_FALSE(w->inactiva()->isChecked());

    w->titular()->clear();
    type(w->titular(), "NUEVO TITULAR");
    // Checking inactive stores cuba_estado as S. After F2 the edit window closes, and the list is
    // read again with the new holder and bank name.
    w->inactiva()->click();
    choose(w->banco(), "BANCO DE OCCIDENTE");
    press(w->titular(), Qt::Key_F2);
    flushDeletes();
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_EQ(stored("cuba_titular", "02").toString(), "NUEVO TITULAR");
    EXPECT_EQ(stored("cuba_estado", "02").toString(), "S");
    EXPECT_EQ(stored("banc_cod", "02").toInt(), 23);
    EXPECT_EQ(openTitles(), QStringList{"Resumen cuentas"});
    auto* list = active<Tfcuentasbnco>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->cuentas().locate("CUBA_CODCTA", {"02"}));
    EXPECT_EQ(list->cuentas().value("CUBA_TITULAR").toString(), "NUEVO TITULAR");
    EXPECT_EQ(list->cuentas().value("BANC_NOMBRE").toString(), "BANCO DE OCCIDENTE");

    // Esc discards.
    list->modificarButton()->click();
    // A new edit window reads the stored state, so the box starts checked; the changes made here
    // are dropped by Esc.
    auto* again = active<Tfmodcuentabnco>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->inactiva()->isChecked());
    again->inactiva()->click();
    type(again->titular(), "OTRO");
    press(again->titular(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(stored("cuba_titular", "02").toString(), "NUEVO TITULAR");
    EXPECT_EQ(stored("cuba_estado", "02").toString(), "S");
}

TEST_F(AccountWindowsTest, BanksWindowSendsItsRowsOnF2AndDiscardsThemOnEsc) {
    trigger({"&Mantenimiento", "&Bancos"});
    auto* w = active<Tfbancos>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Bancos");
    EXPECT_EQ(w->geometry(), placed({421, 264}));
    // Column titles come from the grid's model, and the codes are in ascending order.
    DataSetModel* model = w->grid()->dataModel();
    QStringList titles;
    for (int c = 0; c < model->columnCount(); ++c)
        titles << model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"Código", "Nombre", "NIT"}));
    EXPECT_EQ(column(w->bancos(), "BANC_COD"), (QStringList{"1", "7", "13", "23", "51"}));

    // Insert adds a row whose number recNo gives, and its first two cells are set through the
    // model.
    w->navigator()->press(DataNavigator::Insert);
    const int row = w->bancos().recNo();
    ASSERT_TRUE(model->setData(model->index(row, 0), "90", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(row, 1), "BANCO NUEVO", Qt::EditRole));
    // The last cell is still being typed when F2 is pressed.
    w->grid()->setCurrentIndex(model->index(row, 2));
    // The NIT cell is open in an editor when F2 is pressed, so saving must commit the editor's
    // text. After a clean save the window closes.
    w->grid()->edit(model->index(row, 2));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "900-1");
    QTest::keyClick(editor, Qt::Key_F2);
    flushDeletes();
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_TRUE(openTitles().isEmpty());
    EXPECT_EQ(inst.value("select banc_nombre || '/' || banc_nit from bancos where banc_cod = 90")
                  .toString(),
              "BANCO NUEVO/900-1");

    // Marking bank 90 deleted and then pressing Esc leaves the row in the database.
    trigger({"&Mantenimiento", "&Bancos"});
    w = active<Tfbancos>();
    ASSERT_NE(w, nullptr);
    w->bancos().locate("BANC_COD", {90});
    w->navigator()->press(DataNavigator::Delete);
    press(w->grid(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(inst.value("select count(*) from bancos where banc_cod = 90").toInt(), 1);
}

TEST_F(AccountWindowsTest, BanksWindowClosesAfterARefusalOfTheServer) {
    trigger({"&Mantenimiento", "&Bancos"});
    auto* w = active<Tfbancos>();
    ASSERT_NE(w, nullptr);
    // The server refuses the delete because account 02 refers to bank 7. The message is shown and
    // the window closes anyway, with the bank still stored.
    w->bancos().locate("BANC_COD", {7}); // account 02 is at this bank
    w->navigator()->press(DataNavigator::Delete);
    w->grabarButton()->click();
    flushDeletes();
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kForeignKeyPrefix + "Bancos" +
                                                texts::kForeignKeySuffix});
    EXPECT_TRUE(openTitles().isEmpty());
    EXPECT_EQ(inst.value("select count(*) from bancos where banc_cod = 7").toInt(), 1);
}

TEST_F(AccountWindowsTest, BankButtonOpensTheBanksWithoutAccessTestAndTheListFollows) {
    // Option 80 is refused, yet the button opens the banks window with no message. After the new
    // bank is saved, the account window is active again and its bank box offers code 91.
    setOption(80, false);
    Tfcrearcuentas* w = openNew();
    ASSERT_NE(w, nullptr);
    w->bancosButton()->click();
    auto* banks = active<Tfbancos>();
    ASSERT_NE(banks, nullptr);
    EXPECT_TRUE(ctx.answers->messages.empty());
    banks->navigator()->press(DataNavigator::Insert);
    DataSetModel* model = banks->grid()->dataModel();
    const int row = banks->bancos().recNo();
    ASSERT_TRUE(model->setData(model->index(row, 0), "91", Qt::EditRole));
    ASSERT_TRUE(model->setData(model->index(row, 1), "AAA BANCO", Qt::EditRole));
    press(banks->grid(), Qt::Key_F2);
    flushDeletes();
    ASSERT_EQ(active<Tfcrearcuentas>(), w);
    choose(w->banco(), "AAA BANCO");
    EXPECT_EQ(w->cuentas().value("BANC_COD").toInt(), 91);

    // The menu entry still tests option 80.
    trigger({"&Mantenimiento", "&Bancos"});
    // The same refusal through the menu leaves only the account window open.
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(openTitles(), QStringList{"Crear Cuentas"});
}

} // namespace
