/*
 * Tests the accounts list window: its columns and balance footers, being read again on activation,
 * searching by criterion, ordering by a header click, the thousand-row limit, deleting, access
 * options and its keys. The fixture empties the deposits before the base setup. Each test inserts
 * banks, accounts and cheques straight into the database, so the only balances are those cheques.
 * Searches go through the window's radio, text field and button, and results are read as the
 * CUBA_CODCTA column of the list's dataset.
 */
#include "masters/MastersTestSupport.h"

#include "data/Tfdmbnc.h"
#include "masters/Texts.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfcuentasbnco.h"
#include "masters/Tfmodcuentabnco.h"
#include "platform/DataGrid.h"
#include "shell/Texts.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qv;
using namespace qv::test;

namespace {

class AccountsListTest : public MastersTest {
protected:
    // The balances summed here are those of the documents each test stores: the demo's
    // stored deposit goes first.
    void SetUp() override {
        // Deposits are removed before the base SetUp, so balance sums start from nothing but the
        // cheques a test adds.
        inst.exec("delete from consigna");
        MastersTest::SetUp();
    }

    Tfcuentasbnco* openList() {
        trigger({"&Cuentas", "&Busqueda de cuentas"});
        return active<Tfcuentasbnco>();
    }

    // A bank and an account of it, straight into the database.
    void addAccount(int bank, const QString& bankName, const QString& code, const QString& number) {
        // The bank is inserted only when missing, so accounts can share one, as bank 60 does in
        // the delete test; the account key comes from the generator.
        if (inst.value("select count(*) from bancos where banc_cod = ?", {bank}).toInt() == 0)
            inst.exec("insert into bancos (banc_cod, banc_nombre) values (?, ?)", {bank, bankName});
        inst.exec("insert into cuentas_banco (cuba_cod, banc_cod, cuba_codctA, cuba_numero, "
                  "cuba_titular) values (next value for gen_cuenta_banco, ?, ?, ?, 'TITULAR')",
                  {bank, code, number});
    }
    int accountId(const QString& code) {
        return int(inst.value("select cuba_cod from cuentas_banco where cuba_codcta = ?", {code})
                       .toInt());
    }
    // A cheque of `amount` dated today on the account.
    void addCheque(const QString& code, const QString& number, const QString& amount) {
        // cheq_id is one past the largest stored (1 on an empty table). The amount is parsed into
        // a Decimal and the date is today, so the cheque counts in today's balance and the final
        // one.
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto, cheq_gmfporc, cheq_gmfmonto, cheq_usuario) values "
                  "((select coalesce(max(cheq_id), 0) + 1 from cheques), ?, 'CH', ?, "
                  "current_date, ?, 0, 0, 'AUXILIAR')",
                  {accountId(code), number, *Decimal::parse(amount.toStdString().c_str())});
    }
    void search(Tfcuentasbnco* w, Tfcuentasbnco::Criterio by, const QString& text) {
        w->criterio(by)->click();
        w->texto()->setText(text);
        w->buscarButton()->click();
    }
    int columnOf(Tfcuentasbnco* w, const QString& field) {
        for (int c = 0; c < w->grid()->dataModel()->columnCount(); ++c)
            if (w->grid()->gridColumn(c).field == field) return c;
        return -1;
    }
};

TEST_F(AccountsListTest, ListsEveryAccountWithItsBalancesAndTheirSums) {
    // The 150000 cheque on 02 makes its balance negative, shown with thousands separators.
    addCheque("02", "000777", "150000.00");
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Resumen cuentas");
    EXPECT_EQ(w->geometry(), placed({728, 364}));
    QStringList titles;
    for (int c = 0; c < w->grid()->dataModel()->columnCount(); ++c)
        titles << w->grid()->dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    EXPECT_EQ(titles, (QStringList{"Cod", "No. cuenta", "Banco", "Titular", "Saldo Hoy",
                                   "Saldo final"}));
    EXPECT_TRUE(w->criterio(Tfcuentasbnco::Criterio::Codigo)->isChecked());

    // The inactive account 04 is listed too, in code order.
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03", "04"}));
    DataSetModel* model = w->grid()->dataModel();
    // Row 1 is 02 in code order; no other account has movements, so the footer sums equal that
    // row.
    EXPECT_EQ(model->text(1, columnOf(w, "SALDO_FINAL")), "-150,000.00");
    EXPECT_EQ(model->footerText(columnOf(w, "SALDO_FINAL")), "-150,000.00");
    EXPECT_EQ(model->footerText(columnOf(w, "SALDO_ULTIMO")), "-150,000.00");
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(AccountsListTest, ListIsReadAgainWhenTheWindowIsActivated) {
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // The list keeps what it read while another window is active; M1 and the cheque on 03 appear
    // only after reactivation.
    trigger({"&Mantenimiento", "&Bancos"}); // another window becomes the active one
    addAccount(60, "MUNDIAL", "M1", "900");
    addCheque("03", "000001", "2500.50");
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA").size(), 4);
    principal->mdiArea()->setActiveSubWindow(w);
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03", "04", "M1"}));
    EXPECT_EQ(w->grid()->dataModel()->footerText(columnOf(w, "SALDO_FINAL")), "-2,500.50");
}

TEST_F(AccountsListTest, SearchListsTheRowsFromTheTypedValueOnInTheCriterionsOrder) {
    addAccount(60, "MUNDIAL", "M1", "900");
    addAccount(61, "ZETA", "Z1", "100");
    addAccount(62, "LLOYDS", "L1", "500");
    // A search lists, in the criterion's order, the rows at or after the typed text. By bank, "M"
    // gives MUNDIAL and ZETA but not LLOYDS, and empty text lists all in bank name order. By code,
    // "03" gives 03, 04, L1, M1, Z1. By number, every stored number sorts before "999", so that
    // search lists none.
    struct Case {
        Tfcuentasbnco::Criterio by;
        QString text;
        QStringList codes;
    } cases[] = {
        {Tfcuentasbnco::Criterio::Banco, "M", {"M1", "Z1"}},
        {Tfcuentasbnco::Criterio::Banco, "", {"03", "01", "02", "04", "L1", "M1", "Z1"}},
        {Tfcuentasbnco::Criterio::Codigo, "03", {"03", "04", "L1", "M1", "Z1"}},
        {Tfcuentasbnco::Criterio::Numero, "4", {"03", "L1", "M1"}},
        {Tfcuentasbnco::Criterio::Numero, "999", {}},
    };
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        search(w, c.by, c.text);
        EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), c.codes);
    }
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(AccountsListTest, TypedSearchTextIsQuoted) {
    addAccount(70, "O'BRIEN TRUST", "OB", "O'1");
    addAccount(71, "PACIFICO", "PA", "P-2");
    const int accounts = int(inst.value("select count(*) from cuentas_banco").toInt());
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // A quote in the typed text is compared as text: O'BRIEN and PACIFICO sort at or after it, as
    // do O'1 and P-2 by number.
    search(w, Tfcuentasbnco::Criterio::Banco, "O'BRIEN");
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"OB", "PA"}));
    search(w, Tfcuentasbnco::Criterio::Numero, "O'1");
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"OB", "PA"}));

    // These texts hold quotes and SQL statements. Each search must leave the dataset active, show
    // no message and change no row.
    const QString hostile[] = {"x'; delete from cuentas_banco; --",
                               "'') or 1=1; update bancos set banc_nombre = 'X'; --",
                               "\"; drop table bancos; '"};
    for (const QString& text : hostile)
        for (auto by : {Tfcuentasbnco::Criterio::Codigo, Tfcuentasbnco::Criterio::Banco,
                        Tfcuentasbnco::Criterio::Numero}) {
            SCOPED_TRACE(text.toStdString());
            search(w, by, text);
            EXPECT_TRUE(w->cuentas().isActive());
        }
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_EQ(inst.value("select count(*) from cuentas_banco").toInt(), accounts);
    EXPECT_EQ(inst.value("select count(*) from bancos where banc_nombre = 'X'").toInt(), 0);
}

TEST_F(AccountsListTest, ClickingATitleAsksTheServerForThatOrder) {
    addAccount(60, "AAA PRIMERO", "Z9", "1");
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // The header click asks for a new order: AAA PRIMERO comes first and the command text holds
    // the order by.
    emit w->grid()->horizontalHeader()->sectionClicked(columnOf(w, "BANC_NOMBRE"));
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"Z9", "03", "01", "02", "04"}));
    EXPECT_TRUE(w->cuentas().commandText().contains("order by banc_nombre"));
}

TEST_F(AccountsListTest, MoreThanOnePacketOfAccountsListsAndSumsTheFirstThousand) {
    // 1100 accounts A00 to K99, after the four of the demo company in code order.
    inst.exec("execute block as declare i integer = 0; begin "
              "while (i < 1100) do begin "
              "insert into cuentas_banco (cuba_cod, banc_cod, cuba_codcta, cuba_numero) values "
              "(next value for gen_cuenta_banco, 7, ascii_char(65 + :i / 100) || "
              "lpad(mod(:i, 100), 2, '0'), 'N' || :i); i = i + 1; end end");
    addCheque("A00", "000001", "10.00"); // the fifth row
    addCheque("K50", "000002", "99.00"); // beyond the first thousand
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    DataSet& ds = w->cuentas();
    // The loop makes i/100 choose the letter from 65 and the remainder two digits, so i 0 is A00,
    // i 1050 K50 and i 1099 K99. Only 1000 rows load and canFetchMore is false. The four demo
    // accounts come first, so row 999 is i 995, J95, and the footer holds A00's -10 but not K50's.
    EXPECT_EQ(ds.recordCount(), 1000);
    DataSetModel* model = w->grid()->dataModel();
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_EQ(model->rowCount(), 1000);
    EXPECT_EQ(model->text(999, columnOf(w, "CUBA_CODCTA")), "J95");
    EXPECT_EQ(model->footerText(columnOf(w, "SALDO_FINAL")), "-10.00");

    // In the order of another criterion the first thousand are others.
    search(w, Tfcuentasbnco::Criterio::Codigo, "B");
    // From B on in code order, the thousand rows are B00 to K99 (i 100 to 1099), so A00 drops out
    // and K50's -99.00 is the sum.
    EXPECT_EQ(ds.recordCount(), 1000);
    EXPECT_EQ(model->text(0, columnOf(w, "CUBA_CODCTA")), "B00");
    EXPECT_EQ(model->footerText(columnOf(w, "SALDO_FINAL")), "-99.00");
}

TEST_F(AccountsListTest, AccountWithoutMovementsIsDeletedAfterConfirmation) {
    // Option 2 is what F3 tests before deleting.
    setOption(2, true);
    addAccount(60, "MUNDIAL", "M1", "900");
    addAccount(60, "MUNDIAL", "M2", "901");
    addCheque("M2", "000001", "1.00");
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // The cases run in order on one window. M1 with a no stays. M2 with a yes has a cheque, so a
    // second message refuses it. M1 with a yes is deleted, and the list is read again without it.
    struct Case {
        QString code;
        bool yes;
        QStringList messages;
        QStringList codes;
    } cases[] = {
        {"M1", false, {"Esta seguro de borrar la cuenta M1?"}, {"01", "02", "03", "04", "M1", "M2"}},
        {"M2", true,
         {"Esta seguro de borrar la cuenta M2?",
          "No puede borrar la cuenta ya que tiene movimientos registrados."},
         {"01", "02", "03", "04", "M1", "M2"}},
        {"M1", true, {"Esta seguro de borrar la cuenta M1?"}, {"01", "02", "03", "04", "M2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        ctx.answers->clear();
        ctx.answers->answer(c.yes);
        ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {c.code}));
        press(w->grid(), Qt::Key_F3);
        EXPECT_EQ(ctx.answers->texts(), c.messages);
        EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), c.codes);
    }
    // The refused M2 is still stored.
    EXPECT_EQ(inst.value("select count(*) from cuentas_banco where cuba_codcta = 'M2'").toInt(), 1);
}

TEST_F(AccountsListTest, AccessOptionsGuardTheListItsDeleteAndItsNewAccount) {
    // Option 1 refused: the window refuses itself, whoever opens it.
    setOption(1, false);
    // abrir tests option 1 itself, so both a direct call and the menu are refused and no window
    // opens.
    EXPECT_EQ(Tfcuentasbnco::abrir(app(), {}), nullptr);
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    ctx.answers->clear();
    trigger({"&Cuentas", "&Busqueda de cuentas"});
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    EXPECT_TRUE(openTitles().isEmpty());

    // Granted: F3 and F5 test options 2 and 0, refused for this clerk.
    setOption(1, true);
    ctx.answers->clear();
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // Both keys are refused, the list stays the only window and no account is deleted.
    press(w->grid(), Qt::Key_F3);
    press(w->grid(), Qt::Key_F5);
    EXPECT_EQ(ctx.answers->texts(), (QStringList{texts::kAccessRefused, texts::kAccessRefused}));
    EXPECT_EQ(openTitles(), QStringList{"Resumen cuentas"});
    EXPECT_EQ(inst.value("select count(*) from cuentas_banco").toInt(), 4);

    setOption(0, true);
    ctx.answers->clear();
    // Once option 0 is granted, the new button opens the account window beside the list.
    w->nuevaButton()->click();
    EXPECT_TRUE(ctx.answers->messages.empty());
    EXPECT_EQ(openTitles(), (QStringList{"Resumen cuentas", "Crear Cuentas"}));
}

TEST_F(AccountsListTest, KeysOfTheList) {
    Tfcuentasbnco* w = openList();
    ASSERT_NE(w, nullptr);
    // Shift+F12 moves focus to the search text.
    press(w->grid(), Qt::Key_F12, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w->texto());

    // Alt alone leaves the keys to the menus.
    press(w->grid(), Qt::Key_F4, Qt::AltModifier);
    // Alt+F4 opens no edit window.
    EXPECT_EQ(openTitles(), QStringList{"Resumen cuentas"});

    ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"03"}));
    // F4 edits the current row, and dmbnc's cuentaModificar holds that row's cuba_cod as text.
    press(w->grid(), Qt::Key_F4);
    auto* edit = active<Tfmodcuentabnco>();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->cuentas().value("CUBA_CODCTA").toString(), "03");
    EXPECT_EQ(app().dmbnc().cuentaModificar,
              QString::number(inst.value("select cuba_cod from cuentas_banco where "
                                         "cuba_codcta = '03'").toInt()));
    press(edit->titular(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_EQ(openTitles(), QStringList{"Resumen cuentas"});

    // A double click edits the row clicked.
    const QModelIndex row = w->grid()->dataModel()->index(1, 0);
    // Row 1 in code order is account 02.
    w->grid()->setCurrentIndex(row);
    emit w->grid()->doubleClicked(row);
    ASSERT_NE(active<Tfmodcuentabnco>(), nullptr);
    EXPECT_EQ(active<Tfmodcuentabnco>()->cuentas().value("CUBA_CODCTA").toString(), "02");

    principal->mdiArea()->setActiveSubWindow(w);
    // Esc on the list closes it; flushDeletes finishes the deferred deletions before the titles
    // are read.
    press(w->grid(), Qt::Key_Escape);
    flushDeletes();
    EXPECT_TRUE(openTitles().isEmpty()); // the edit window went with the list that owned it
}

} // namespace
