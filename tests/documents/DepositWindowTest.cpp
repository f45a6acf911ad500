// The deposit window and the cash-box documents window, driven by keys on the demo company:
// its box 1 holds cash of the last four days (1,250,000.00), eight pending cheques and two
// card vouchers; a stored deposit took two more cheques out of it.
#include "app/Windows.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcja.h"
#include "documents/Texts.h"
#include "documents/Tfconsignacion.h"
#include "documents/Tfdocencaja.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/PageCanvas.h"
#include "printing/Tfimprimedocumento.h"
#include "shell/Navigation.h"
#include "support/MdiHost.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class DepositWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        app().printDocument = [this](int tido, QWidget*) {
            printed << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
        };
        app().reviewPosting = [](QWidget*) {};
    }

    AppContext& app() { return *ctx.app; }
    Tfconsignacion* open() { return host.open<Tfconsignacion>(app()); }
    QStringList messages() const { return ctx.answers->texts(); }
    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
    int account(const QString& codcta) {
        return count("select cuba_cod from cuentas_banco where cuba_codcta = ?", {codcta});
    }
    // A payment document put into a box by the cash module.
    void intoBox(int caja, int metodo, const QString& banco, const QString& cuenta,
                 const QString& numero, const QString& monto, const QDate& fecha) {
        inst.exec("insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, "
                  "dpca_cuenta, dpca_numero, dpca_fecha, dpca_monto) values (next value for "
                  "gen_documentos_pago_caja, ?, ?, ?, ?, ?, ?, ?)",
                  {metodo, caja, banco.isEmpty() ? Value() : Value(banco),
                   cuenta.isEmpty() ? Value() : Value(cuenta),
                   numero.isEmpty() ? Value() : Value(numero), fecha, *Decimal::parse(monto)});
    }
    // `count` cheques of one bank and account put into box 1 today, numbered from
    // `prefix` 0000 on.
    void chequesIntoBox(int count, const QString& banco, const QString& cuenta,
                        const QString& prefix, const QString& monto) {
        for (int n = 0; n < count; ++n)
            intoBox(1, 2, banco, cuenta, prefix + QString("%1").arg(n, 4, 10, QChar('0')), monto,
                    QDate::currentDate());
    }
    bool pending(const QString& numero) {
        return count("select count(*) from documentos_pago_caja where dpca_numero = ? and "
                     "dpca_tiposal = 0 and dpca_idsal = 0",
                     {numero}) == 1;
    }

    // The clerk chooses the account by typing its code in the account lookup.
    static void chooseAccount(Tfconsignacion* w, const QString& codcta) {
        w->accountBox()->setFocus();
        QTest::keyClicks(w->accountBox(), codcta);
        QTest::keyClick(w->accountBox(), Qt::Key_Tab);
    }
    static int columnOf(Tfconsignacion* w, const QString& field) {
        for (int c = 0; c < w->grid()->model()->columnCount(); ++c)
            if (w->grid()->gridColumn(c).field == field) return c;
        ADD_FAILURE() << "no column " << field.toStdString();
        return 0;
    }
    // Insert in the grid: a new line.
    static void newLine(Tfconsignacion* w) {
        w->grid()->setFocus();
        QTest::keyClick(w->grid(), Qt::Key_Insert);
    }
    // The clerk goes to the cell of the current line and types into it, then Enter.
    static void typeCell(Tfconsignacion* w, const QString& field, const QString& text) {
        DataGrid* grid = w->grid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(w->lines().recNo(), columnOf(w, field)));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid) << "no editor for " << field.toStdString();
        if (text.size() > 1) QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    static QString cell(Tfconsignacion* w, const QString& field) {
        return w->lines().value(field).toString();
    }
    void chooseInterface() {
        ctx.modal->actions.push_back([](QDialog&) { return int(QDialog::Accepted); });
    }
    // F8 on the grid opens the cash-box documents window over the deposit.
    Tfdocencaja* openBoxDocuments(Tfconsignacion* w) {
        w->grid()->setFocus();
        QTest::keyClick(w->grid(), Qt::Key_F8);
        return host.opened<Tfdocencaja>();
    }
    // A deposit on account 01 with a new line, and its box's documents opened over it.
    std::pair<Tfconsignacion*, Tfdocencaja*> depositOverBox() {
        auto* w = open();
        chooseAccount(w, "01");
        newLine(w);
        return {w, openBoxDocuments(w)};
    }
    // In the cash-box documents window, the row of this number, picked with Enter.
    static void pick(Tfdocencaja* d, const QStringList& numbers) {
        DataSet& docs = d->documents();
        QItemSelection rows;
        for (const QString& n : numbers) {
            ASSERT_TRUE(docs.locate("DPCA_NUMERO", {n})) << n.toStdString();
            rows.select(d->grid()->model()->index(docs.recNo(), 0),
                        d->grid()->model()->index(docs.recNo(), 5));
        }
        d->grid()->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect);
        QTest::keyClick(d->grid(), Qt::Key_Return);
    }
    void backTo(Tfconsignacion* w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.area.setActiveSubWindow(w);
        QApplication::processEvents();
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    MdiHost host;
    QStringList printed;
};

TEST_F(DepositWindowTest, OpensFromItsTargetAsANewDeposit) {
    auto* w = host.openTarget<Tfconsignacion>(app(), Target::DepositEntry);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Consignación");
    EXPECT_EQ(w->size().expandedTo({613, 317}), w->size());
    EXPECT_EQ(w->document().state(), DataSet::State::Insert);
    EXPECT_EQ(w->document().value("CONS_ID").toInt(), 0);
    EXPECT_EQ(w->document().value("CONS_USUARIO").toString(), "AUXILIAR");
    EXPECT_TRUE(w->lines().isEmpty());
    EXPECT_EQ(w->itemCounter(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // A new line: item 1, cash, the first box, the header's date.
    newLine(w);
    EXPECT_EQ(w->lines().state(), DataSet::State::Insert);
    EXPECT_EQ(cell(w, "CODE_ITEM2"), "1");
    EXPECT_EQ(cell(w, "FOPA_ID"), "1");
    EXPECT_EQ(cell(w, "CAJA_ID"), "1");
    EXPECT_EQ(cell(w, "CODE_ANULADO") + cell(w, "CODE_TRANSMIT") + cell(w, "CODE_DEVUELTO"), "NNN");
    EXPECT_EQ(w->lines().value("CODE_FECHA").toDate(), QDate::currentDate());
}

TEST_F(DepositWindowTest, CashIsCutOnceToWhatTheBoxHolds) {
    // Box 2 holds 300 of yesterday and 200 of today: 500 at the end of today.
    intoBox(2, 1, "", "", "", "300", QDate::currentDate().addDays(-1));
    intoBox(2, 1, "", "", "", "200", QDate::currentDate());
    EXPECT_EQ(
        app().dmcja().efectivo_caja(2, QDate::currentDate().addDays(-1), Decimal()).toString(2),
        "300.00");
    EXPECT_EQ(app().dmcja().efectivo_caja(2, QDate::currentDate(), Decimal()).toString(2),
              "500.00");
    EXPECT_EQ(app().dmcja().efectivo_caja(Value(), QDate::currentDate(), Decimal()).toString(2),
              "0.00"); // no box, no cash and no query

    auto* w = open();
    chooseAccount(w, "01");
    newLine(w);
    typeCell(w, "CAJA_ID", "CAJA S");
    EXPECT_EQ(cell(w, "CAJA_ID"), "2");
    typeCell(w, "CODE_MONTO", "800");
    EXPECT_EQ(messages(), QStringList{texts::kCashShort});
    EXPECT_EQ(cell(w, "CODE_MONTO"), "500.00");
    // Typed again on the same line, the amount is taken as typed.
    ctx.answers->clear();
    typeCell(w, "CODE_MONTO", "800");
    EXPECT_EQ(cell(w, "CODE_MONTO"), "800.00");
    EXPECT_TRUE(messages().isEmpty());
    typeCell(w, "CODE_MONTO", "300");

    // A second cash line of the same box counts the first: 200 are left.
    newLine(w);
    typeCell(w, "CAJA_ID", "CAJA S");
    typeCell(w, "CODE_MONTO", "300");
    EXPECT_EQ(messages(), QStringList{texts::kCashShort});
    EXPECT_EQ(cell(w, "CODE_MONTO"), "200.00");

    // With the check off nothing is cut.
    ctx.answers->clear();
    inst.setSetting("CAJA", "EGRESOS", texts::kValidateCash, "NO");
    newLine(w);
    typeCell(w, "CAJA_ID", "CAJA S");
    typeCell(w, "CODE_MONTO", "9000");
    EXPECT_EQ(cell(w, "CODE_MONTO"), "9000.00");
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(DepositWindowTest, ChequeLineTakesItsBoxDocumentOrFollowsTheMethodCheck) {
    const struct {
        const char* name;
        const char* validate;
        const char* numero;
        const char* montoAfter;
        const char* numeroAfter;
        bool refused;
    } cases[] = {
        {"matching, check on", "SI", "000092", "2300000.00", "000092", false},
        {"matching, check off", "NO", "000092", "2300000.00", "000092", false},
        {"no match, check off", "NO", "999999", "15.00", "999999", false},
        {"no match, check on", "SI", "999999", "15.00", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.answers->clear();
        inst.setSetting("BANCOS", "CONSIGNACIONES", texts::kValidateMethods, c.validate);
        auto* w = open();
        newLine(w);
        typeCell(w, "FOPA_ID", "CHEQUE");
        EXPECT_EQ(cell(w, "FOPA_ID"), "2");
        typeCell(w, "CODE_MONTO", "15");
        typeCell(w, "CODE_BANCO", "13");
        typeCell(w, "CODE_CUENTA", "31100245");
        typeCell(w, "CODE_NUMERO", c.numero);
        EXPECT_EQ(cell(w, "CODE_MONTO"), c.montoAfter);
        EXPECT_EQ(cell(w, "CODE_NUMERO"), c.numeroAfter);
        EXPECT_EQ(cell(w, "CODE_BANCO").isEmpty(), c.refused);
        EXPECT_EQ(messages(), c.refused ? QStringList{texts::kNotInBox} : QStringList());
        if (!c.refused && QString(c.numero) == "000092") {
            EXPECT_EQ(w->lines().value("CODE_FECHA").toDate(), QDate::currentDate().addDays(-3));
        }
    }
}

TEST_F(DepositWindowTest, LineChecksHoldTheLineAndTheSave) {
    auto* w = open();
    chooseAccount(w, "01");
    // A cheque without its number stays in edit.
    newLine(w);
    typeCell(w, "FOPA_ID", "CHEQUE");
    typeCell(w, "CODE_MONTO", "100");
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    EXPECT_EQ(messages(), QStringList{texts::kChequeIncomplete});
    EXPECT_EQ(w->lines().recordCount(), 1);
    EXPECT_EQ(w->lines().state(), DataSet::State::Insert);
    // Zero is a number however it is typed.
    ctx.answers->clear();
    typeCell(w, "FOPA_ID", "EFECTIVO");
    typeCell(w, "CODE_MONTO", "0.00");
    QTest::keyClick(w->grid(), Qt::Key_Insert);
    EXPECT_EQ(messages(), QStringList{texts::kLineAmountZero});
    EXPECT_EQ(w->lines().recordCount(), 1);

    // F2 with the only line empty drops it and refuses the deposit.
    ctx.answers->clear();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    EXPECT_EQ(messages(), QStringList{texts::kZeroDocument});
    EXPECT_TRUE(w->lines().isEmpty());
    EXPECT_EQ(count("select count(*) from consigna where cons_numero = '000148'"), 0);
}

TEST_F(DepositWindowTest, LinesKeepTheirNumbersAndAnEmptyNewLineIsDroppedAtSaving) {
    auto* w = open();
    chooseAccount(w, "01");
    for (const char* monto : {"1000", "2000", "3000"}) {
        newLine(w);
        typeCell(w, "CODE_MONTO", monto);
    }
    // The second line goes; the next one is item 4, and a last one is left empty.
    w->lines().locate("CODE_ITEM2", {2});
    w->navigator()->press(DataNavigator::Delete);
    newLine(w);
    typeCell(w, "CODE_MONTO", "4000");
    newLine(w);
    EXPECT_EQ(cell(w, "CODE_ITEM2"), "5");
    chooseInterface();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(printed.size(), 1);
    const int id = printed.front().section(':', 1).toInt();
    EXPECT_EQ(inst.value("select list(code_item2, ',') from (select code_item2 from "
                         "consigna_detalle where cons_id = ? order by code_item2)",
                         {id})
                  .toString(),
              "1,3,4");
    EXPECT_EQ(inst.value("select sum(code_monto) from consigna_detalle where cons_id = ?", {id})
                  .toDecimal()
                  .toString(2),
              "8000.00");
    // The next deposit keeps the account and the prefix, with the next number.
    EXPECT_EQ(w->document().value("CONS_ID").toInt(), 0);
    EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account("01"));
    EXPECT_EQ(w->document().value("PRBA_PREF").toString(), "CN");
    EXPECT_EQ(w->document().value("CONS_NUMERO").toString(), "000149");
    EXPECT_TRUE(w->lines().isEmpty());
}

TEST_F(DepositWindowTest, UnfinishedDepositIsCompletedOrItsDocumentsFreed) {
    const int cuenta = account("02");
    const auto unfinished = [&] {
        inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
                  "values (0, ?, 'CN', '000001', current_date)",
                  {cuenta});
        inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
                  "code_cuenta, code_numero, code_monto, caja_id) values (0, 3, 2, '51', "
                  "'40022111', '771203', 157800, 1)");
    };
    // No: the lines go before the header, and the cheque is back in its box.
    unfinished();
    EXPECT_FALSE(pending("771203"));
    ctx.answers->answer(false);
    auto* first = open();
    EXPECT_EQ(messages(), QStringList{texts::kUnfinishedDeposit});
    EXPECT_EQ(count("select count(*) from consigna where cons_id = 0"), 0);
    EXPECT_TRUE(pending("771203"));
    EXPECT_TRUE(first->lines().isEmpty());

    // Yes: the deposit is completed after its highest line, and saved with its mark.
    unfinished();
    ctx.answers->clear();
    ctx.answers->answer(true);
    auto* w = open();
    ASSERT_EQ(w->lines().recordCount(), 1);
    EXPECT_EQ(w->itemCounter(), 3);
    newLine(w);
    EXPECT_EQ(cell(w, "CODE_ITEM2"), "4");
    typeCell(w, "CODE_MONTO", "1000");
    chooseInterface();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    ASSERT_EQ(printed.size(), 1);
    const int id = printed.front().section(':', 1).toInt();
    EXPECT_GT(id, 0);
    EXPECT_EQ(count("select count(*) from consigna_detalle where cons_id = ?", {id}), 2);
    EXPECT_EQ(count("select dpca_idsal from documentos_pago_caja where dpca_numero = '771203'"),
              id);
}

TEST_F(DepositWindowTest, BoxDocumentsListOnlyPendingNonCashAndFillNewOrEditedLines) {
    auto* w = open();
    chooseAccount(w, "01");
    // No line, no box to look into.
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_F8);
    EXPECT_EQ(messages(), QStringList{texts::kBoxFirst});
    EXPECT_EQ(host.opened<Tfdocencaja>(), nullptr);
    ctx.answers->clear();

    newLine(w);
    Tfdocencaja* d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->windowTitle(), texts::kBoxDocumentsCaption);
    EXPECT_EQ(d->boxLookup()->currentText(), "CAJA OFICINA PRINCIPAL");
    EXPECT_TRUE(app().dm().seleccionCaja.caja.isEmpty());
    // The eight cheques and the two vouchers still in the box; no cash, nothing deposited.
    EXPECT_EQ(d->documents().recordCount(), 10);
    EXPECT_FALSE(d->documents().locate("DPCA_NUMERO", {"098812"}));
    for (int row = 0; row < d->documents().recordCount(); ++row)
        EXPECT_GT(d->documents().valueAt(row, d->documents().fieldIndex("FOPA_ID")).toInt(), 1);
    EXPECT_EQ(d->cashBalance()->text(), "1,250,000.00");
    EXPECT_EQ(d->totalBalance()->text(), "11,808,750.00"); // and 10,558,750.00 listed
    EXPECT_EQ(d->documents().fieldIndex("DPCA_IDSAL"), -1);

    // Picked on the new line: the line takes the cheque, its amount and its date.
    pick(d, {"108876"});
    backTo(w);
    EXPECT_EQ(cell(w, "FOPA_ID"), "2");
    EXPECT_EQ(cell(w, "CODE_BANCO") + "/" + cell(w, "CODE_CUENTA") + "/" + cell(w, "CODE_NUMERO"),
              "07/20033344/108876");
    EXPECT_EQ(cell(w, "CODE_MONTO"), "845300.00");
    EXPECT_EQ(w->lines().value("CODE_FECHA").toDate(), QDate::currentDate().addDays(-4));
    EXPECT_TRUE(app().dm().seleccionCaja.documentos.empty());

    // Picked on a line being edited: the line takes the other document.
    typeCell(w, "CODE_NUMERO", "108876"); // the line is in edit again
    d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    pick(d, {"V-88123"});
    backTo(w);
    EXPECT_EQ(w->lines().recordCount(), 1);
    EXPECT_EQ(cell(w, "FOPA_ID"), "3");
    EXPECT_EQ(cell(w, "CODE_NUMERO"), "V-88123");
    EXPECT_EQ(cell(w, "CODE_MONTO"), "432000.00");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// A box holding more pending documents than one packet of the list: the total balance
// counts them all, fetched or not.
TEST_F(DepositWindowTest, TotalBalanceCountsThePendingDocumentsBeyondTheFirstPacket) {
    inst.exec("execute block as declare n integer = 0; begin while (n < 1200) do begin "
              "insert into documentos_pago_caja (dpca_id, fopa_id, caja_id, dpca_banco, "
              "dpca_cuenta, dpca_numero, dpca_fecha, dpca_monto) values (next value for "
              "gen_documentos_pago_caja, 2, 1, '97', '770000', 'P' || :n, current_date, 1000); "
              "n = n + 1; end end");
    auto* w = open();
    newLine(w);
    Tfdocencaja* d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    EXPECT_LT(d->documents().recordCount(), 1210); // the first packet
    EXPECT_EQ(d->cashBalance()->text(), "1,250,000.00");
    EXPECT_EQ(d->totalBalance()->text(), "13,008,750.00"); // 10,558,750.00 + 1,200,000.00 listed
}

TEST_F(DepositWindowTest, RestrictedModeListsMethodsAboveTwoOfTheDepositsBox) {
    auto* w = open();
    newLine(w);
    app().dm().seleccionCaja.formaPago = "3";
    Tfdocencaja* d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->restricted());
    EXPECT_FALSE(d->boxLookup()->isEnabled());
    EXPECT_FALSE(d->totalBalance()->isVisibleTo(d));
    EXPECT_EQ(d->documents().recordCount(), 2);
    EXPECT_TRUE(app().dm().seleccionCaja.formaPago.isEmpty());
    QTest::keyClick(d->grid(), Qt::Key_Escape);
    backTo(w);
    EXPECT_EQ(cell(w, "FOPA_ID"), "1"); // nothing chosen
}

TEST_F(DepositWindowTest, ManyDocumentsPickedAtOnceBecomeOneLineEach) {
    chequesIntoBox(200, "99", "555000", "C", "1000");
    auto [w, d] = depositOverBox();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->documents().recordCount(), 210);
    // On one of them, "todos los de este banco", reached with Tab, then Enter.
    ASSERT_TRUE(d->documents().locate("DPCA_NUMERO", {"C0117"}));
    d->grid()->setFocus();
    for (int i = 0; i < 10 && QApplication::focusWidget() != d->sameBankButton(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), d->sameBankButton());
    QTest::keyClick(d->sameBankButton(), Qt::Key_Space);
    EXPECT_EQ(d->grid()->selectionModel()->selectedRows().size(), 200);
    QTest::keyClick(d->grid(), Qt::Key_Return);
    backTo(w);
    EXPECT_EQ(w->lines().recordCount(), 200);
    EXPECT_EQ(w->grid()->dataModel()->sum(columnOf(w, "CODE_MONTO")).toString(2), "200000.00");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    chooseInterface();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from documentos_pago_caja where dpca_banco = '99' and "
                    "dpca_tiposal = 71"),
              200);
}

// Two deposits hold the same cheque: the one saved first takes it; the other is refused by
// the server and stays in its window, whole, for the clerk to mend.
TEST_F(DepositWindowTest, ChequeAlreadyDepositedRefusesTheOtherDepositAndKeepsIt) {
    auto* first = open();
    auto* second = open();
    for (auto* w : {first, second}) {
        chooseAccount(w, "02");
        newLine(w);
        typeCell(w, "FOPA_ID", "CHEQUE");
        typeCell(w, "CODE_BANCO", "13");
        typeCell(w, "CODE_CUENTA", "31100245");
        typeCell(w, "CODE_NUMERO", "000092");
        EXPECT_EQ(cell(w, "CODE_MONTO"), "2300000.00");
    }
    chooseInterface();
    host.area.setActiveSubWindow(first);
    first->grid()->setFocus();
    QTest::keyClick(first->grid(), Qt::Key_F2);
    ASSERT_EQ(printed.size(), 1);
    EXPECT_FALSE(pending("000092"));

    ctx.answers->clear();
    chooseInterface();
    host.area.setActiveSubWindow(second);
    second->grid()->setFocus();
    QTest::keyClick(second->grid(), Qt::Key_F2);
    // Its number was taken too: the next one is proposed, and F2 again meets the cheque.
    EXPECT_EQ(messages().size(), 1);
    EXPECT_EQ(second->document().value("CONS_NUMERO").toString(), "000002");
    ctx.answers->clear();
    chooseInterface();
    QTest::keyClick(second->grid(), Qt::Key_F2);
    EXPECT_EQ(printed.size(), 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains("El documento de pago ya fue consignado."))
        << messages().front().toStdString();
    EXPECT_EQ(second->lines().recordCount(), 1);
    EXPECT_EQ(cell(second, "CODE_NUMERO"), "000092");
    EXPECT_EQ(count("select count(*) from consigna where cons_id = ?",
                    {second->document().value("CONS_ID")}),
              0);
    EXPECT_EQ(count("select count(*) from consigna c where not exists (select 1 from "
                    "consigna_detalle d where d.cons_id = c.cons_id)"),
              0);
}

// The server refuses the 300th line of a deposit, whose cheque another deposit took out
// meanwhile: nothing of the deposit is stored (header, lines, marks, balances, counter,
// voucher) and the window keeps every line; without that line the deposit goes through.
TEST_F(DepositWindowTest, DepositRefusedAtItsLastLineStoresNothingAndKeepsItsLines) {
    chequesIntoBox(300, "98", "660000", "D", "500");
    auto [w, d] = depositOverBox();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(d->documents().locate("DPCA_BANCO", {"98"}));
    d->sameBankButton()->setFocus();
    QTest::keyClick(d->sameBankButton(), Qt::Key_Space);
    QTest::keyClick(d->grid(), Qt::Key_Return);
    backTo(w);
    ASSERT_EQ(w->lines().recordCount(), 300);
    ASSERT_TRUE(w->lines().locate("CODE_ITEM2", {300}));
    const QString last = cell(w, "CODE_NUMERO");
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (next value for gen_consigna, ?, 'CN', 'OTRA', current_date)",
              {account("02")});
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, caja_id, code_banco, "
              "code_cuenta, code_numero, code_monto) select cons_id, 1, 2, 1, '98', '660000', ?, "
              "500 from consigna where cons_numero = 'OTRA'",
              {last});

    const auto balances = storedBalances(inst.company());
    const int headers = count("select count(*) from consigna");
    const int stored = count("select count(*) from consigna_detalle");
    const QString counterSql = "select prba_numero from prefijos_bancos where tido_cod = 71 and "
                               "cuba_cod = ? and prba_pref = 'CN'";
    const QString counter = inst.value(counterSql, {account("01")}).toString();
    const QString pendingSql = "select count(*) from documentos_pago_caja where dpca_banco = "
                               "'98' and dpca_tiposal = 0 and dpca_idsal = 0";
    ASSERT_EQ(count(pendingSql), 299);
    ctx.answers->clear();
    chooseInterface();
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages().front().contains("El documento de pago ya fue consignado."))
        << messages().front().toStdString();
    EXPECT_TRUE(printed.isEmpty());
    const Value id = w->document().value("CONS_ID");
    EXPECT_GT(id.toInt(), 0);
    EXPECT_EQ(count("select count(*) from consigna"), headers);
    EXPECT_EQ(count("select count(*) from consigna where cons_id = ?", {id}), 0);
    EXPECT_EQ(count("select count(*) from consigna_detalle"), stored);
    EXPECT_EQ(count(pendingSql), 299);
    EXPECT_EQ(storedBalances(inst.company()), balances);
    EXPECT_EQ(inst.value(counterSql, {account("01")}).toString(), counter);
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 71 and "
                    "enco_idref = ?",
                    {id}),
              0);
    EXPECT_EQ(w->lines().recordCount(), 300);
    EXPECT_EQ(w->grid()->dataModel()->sum(columnOf(w, "CODE_MONTO")).toString(2), "150000.00");

    // The clerk deletes the refused line and saves again.
    ctx.answers->clear();
    ASSERT_TRUE(w->lines().locate("CODE_ITEM2", {300}));
    w->navigator()->press(DataNavigator::Delete);
    chooseInterface();
    w->grid()->setFocus();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.front(), "71:" + id.toString());
    EXPECT_EQ(count(pendingSql), 0);
    EXPECT_EQ(count("select count(*) from documentos_pago_caja where dpca_banco = '98' and "
                    "dpca_tiposal = 71 and dpca_idsal = ?",
                    {id}),
              299);
}

TEST_F(DepositWindowTest, AccountsPrefixesAndMethodsCreatedMeanwhileAppearWhenActivated) {
    auto* w = open();
    chooseAccount(w, "01");
    auto* other = open();
    inst.exec("insert into cuentas_banco (cuba_cod, banc_cod, cuba_codcta, cuba_numero, "
              "cuba_titular) values (next value for gen_cuenta_banco, 7, '09', '99', 'NUEVA')");
    inst.exec("insert into formas_pago (fopa_id, fopa_nom) values (9, 'BONO')");
    inst.exec("insert into prefijos_bancos (tido_cod, cuba_cod, prba_pref, prba_numero) values "
              "(71, ?, 'CX', '000001')",
              {account("01")});
    EXPECT_LT(w->accountBox()->list()->find(account("09")), 0);
    EXPECT_LT(w->prefixBox()->findText("CX"), 0);
    host.area.setActiveSubWindow(other);
    host.area.setActiveSubWindow(w);
    EXPECT_GE(w->accountBox()->list()->find(account("09")), 0);
    EXPECT_TRUE(w->methods().locate("FOPA_ID", {9}));
    // The new prefix is offered; the deposit keeps its prefix and number.
    EXPECT_GE(w->prefixBox()->findText("CX"), 0);
    EXPECT_EQ(w->prefixBox()->currentText(), "CN");
    EXPECT_EQ(w->document().value("PRBA_PREF").toString(), "CN");
    EXPECT_EQ(w->document().value("CONS_NUMERO").toString(), "000148");
    // Chosen, it brings its own counter.
    w->prefixBox()->setFocus();
    QTest::keyClicks(w->prefixBox(), "CX");
    QTest::keyClick(w->prefixBox(), Qt::Key_Tab);
    EXPECT_EQ(w->document().value("PRBA_PREF").toString(), "CX");
    EXPECT_EQ(w->document().value("CONS_NUMERO").toString(), "000001");
    EXPECT_EQ(messages(), QStringList{texts::kNoInterface}) << messages().join('|').toStdString();
}

TEST_F(DepositWindowTest, EscAsksOnlyWhenLinesAreUnsaved) {
    auto* w = open();
    QPointer<Tfconsignacion> kept = w;
    newLine(w);
    typeCell(w, "CODE_MONTO", "1000");
    ctx.answers->answer(false);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    EXPECT_EQ(messages(), QStringList{texts::kCancelUnsaved});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(kept.isNull());
    EXPECT_EQ(w->lines().recordCount(), 1);

    ctx.answers->answer(true);
    QTest::keyClick(w->grid(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull());
}

// The whole road on the demo: two cheques picked with F8 and a cash line, F2, the voucher,
// the print, and the next deposit; the cheques are no longer in the box.
TEST_F(DepositWindowTest, TwoChequesAndCashAreDepositedPostedAndPrinted) {
    std::optional<PageDocument> drawn;
    app().printDocument = [&](int tido, QWidget*) {
        printed << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
        Tfimprimedocumento print(app(), tido);
        print.output = [&](const PageDocument& doc, const OutputOptions&) { drawn = doc; };
        print.imprimir();
    };
    inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    auto* w = open();
    chooseAccount(w, "01");
    newLine(w);
    Tfdocencaja* d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    pick(d, {"000451", "120034"});
    backTo(w);
    ASSERT_EQ(w->lines().recordCount(), 2);
    newLine(w);
    typeCell(w, "CODE_MONTO", "250000");
    chooseInterface();
    QTest::keyClick(w->grid(), Qt::Key_F2);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(printed.size(), 1);
    const int id = printed.front().section(':', 1).toInt();

    // The voucher debits the bank the total and credits each line.
    const auto amounts = [&](const QString& side) {
        QStringList out;
        fb::Transaction tra(app().dm().Quorvan());
        for (const auto& row : fb::selectAll(
                 tra, "select d." + side +
                          " from comprobante_detalle d join comprobante_encabezado e "
                          "on e.enco_consec = d.enco_consec where e.enco_tiporef = 71 and "
                          "e.enco_idref = " +
                          QString::number(id) + " and d." + side + " > 0 order by d." + side))
            out << row.at(0).toDecimal().toString(2);
        return out;
    };
    EXPECT_EQ(amounts("code_debito"), QStringList{"4900000.00"});
    EXPECT_EQ(amounts("code_credito"), (QStringList{"250000.00", "1250000.00", "3400000.00"}));

    // The print draws one detail row per line.
    ASSERT_TRUE(drawn.has_value());
    int rows = 0;
    for (const auto& page : drawn->pages)
        for (const DrawOp& op : page)
            if (op.text == "CHEQUE" || op.text == "EFECTIVO") ++rows;
    EXPECT_EQ(rows, 3);

    // The next deposit on the same account and prefix.
    EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account("01"));
    EXPECT_EQ(w->document().value("PRBA_PREF").toString(), "CN");
    EXPECT_EQ(w->document().value("CONS_NUMERO").toString(), "000149");

    // Both cheques left the box's list.
    newLine(w);
    d = openBoxDocuments(w);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->documents().recordCount(), 8);
    EXPECT_FALSE(d->documents().locate("DPCA_NUMERO", {"000451"}));
    EXPECT_FALSE(d->documents().locate("DPCA_NUMERO", {"120034"}));
    EXPECT_EQ(d->cashBalance()->text(), "1,000,000.00");
}

} // namespace
