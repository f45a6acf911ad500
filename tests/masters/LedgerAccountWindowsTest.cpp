// The chart of accounts as a child window with its new-account, modification and official
// chart windows, driven with the keys.
#include "app/Windows.h"
#include "data/Tfdmcnt.h"
#include "masters/ModalSteps.h"
#include "masters/Tfarticulos.h"
#include "masters/Tfcuentas.h"
#include "masters/Tfmodcuenta.h"
#include "masters/Tfnvacuenta.h"
#include "masters/Tfpuc.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Navigation.h"
#include "support/MdiHost.h"
#include "support/Shots.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// `text` typed over what the field holds, then Enter.
void type(QWidget* field, const QString& text) {
    // Focus only takes effect in the active window, so the field's window is activated first.
    // Ctrl+A then Delete clear the field, so an empty `text` leaves it empty before Enter.
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

class LedgerAccountWindowsTest : public ::testing::Test {
  protected:
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context();
    MdiHost host;
    // The navigator opens windows into the host, through the context the lambda returns at each
    // call.
    Navigator navigator{*ctx.app, [this] { return host.context(); }};

    // Every window registered, as the module starts: the lookups open their windows.
    void SetUp() override { registerWindows(*ctx.app, navigator); }
    AppContext& app() { return *ctx.app; }
    QString value(const QString& sql) { return inst.value(sql).toString(); }
    // Reads the first value of a query as a number, such as the `count(*)` queries below.
    int count(const QString& sql) { return static_cast<int>(inst.value(sql).toInt()); }
    // Adds an access row granting `option` of the CONTABILIDAD module to the user AUXILIAR.
    // Without such a row, option 0 is refused, as the first test shows.
    void grantAccounting(int option) {
        inst.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                  "values ('AUXILIAR', 'CONTABILIDAD', ?, 'S')",
                  {option});
    }
    // The chart as a child window, on the account `codigo`.
    ListaCuentas* chartOn(const QString& codigo) {
        // EXPECT is used rather than ASSERT, so a missing code reports and still returns the list.
        ListaCuentas* lista = host.open<Tfcuentas>(app())->lista();
        EXPECT_TRUE(lista->cuentas().locate("CUEN_COD", {codigo}));
        return lista;
    }
    // F5 on the chart opens the new-account window. The result is nullptr when the window is
    // refused.
    Tfnvacuenta* newAccount() {
        ListaCuentas* lista = chartOn("1");
        press(lista->grid(), Qt::Key_F5);
        return host.opened<Tfnvacuenta>();
    }
    // F4 on the chart opens the modification window on the located account; it must also become
    // the active subwindow.
    Tfmodcuenta* modify(const QString& codigo) {
        ListaCuentas* lista = chartOn(codigo);
        press(lista->grid(), Qt::Key_F4);
        auto* w = host.opened<Tfmodcuenta>();
        EXPECT_NE(w, nullptr);
        EXPECT_EQ(host.area.activeSubWindow(), w);
        return w;
    }
    // Gives `codigo` a movement with a voucher header and one detail line. The consecutive number
    // is fixed at 900, so this is called at most once per test.
    void movementOn(const QString& codigo) {
        inst.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                  "enco_numero, enco_fecha) values (900, 'NB', '01', '900001', '20261201')");
        inst.exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod) "
                  "values (900, 1, ?)",
                  {codigo});
    }
    // Returns and clears the messages, so each check sees only what was said since the previous
    // call.
    QStringList said() {
        QStringList texts = ctx.answers->texts();
        ctx.answers->clear();
        return texts;
    }
};

TEST_F(LedgerAccountWindowsTest, NewAccountNeedsOptionZeroOfAccounting) {
    // No access row was granted, so the window does not open and only the refusal is shown.
    EXPECT_EQ(newAccount(), nullptr);
    EXPECT_EQ(said(),
              QStringList{"Acceso no permitido. comuníquese con el administrador del sistema."});
}

TEST_F(LedgerAccountWindowsTest, NewAccountChecksItsCodeInheritsItsParentAndStartsTheNextOne) {
    grantAccounting(0);
    // The parent 110505 is marked as taking third parties, so a new subaccount under it should
    // inherit the flag.
    inst.exec("update cuentas set cuen_tercero = 'S' where cuen_cod = '110505'");
    Tfnvacuenta* w = newAccount();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Nueva cuenta");
    DataSet& ds = w->cuentas();
    EXPECT_EQ(ds.value("CUEN_TIPO").toString(), "N");
    EXPECT_EQ(ds.value("CUEN_AJUSDB").toString(), "S");
    EXPECT_EQ(ds.value("CUEN_BASEMIN").toString(), "0.00");
    EXPECT_FALSE(w->terceros()->isChecked());
    EXPECT_FALSE(w->ajustable()->isChecked());
    EXPECT_FALSE(w->cuentaAjuste()->isEnabled());
    EXPECT_FALSE(w->porcentaje()->isEnabled());

    // 1105 already exists. The code is refused with a message and is not taken into the record.
    type(w->codigo(), "1105");
    EXPECT_EQ(said(), QStringList{"La cuenta 1105 ya existe."});
    EXPECT_TRUE(ds.value("CUEN_COD").isNull());

    // 11050508 is a new code under 110505. It is accepted silently and the parent's flags are
    // copied in.
    type(w->codigo(), "11050508");
    EXPECT_TRUE(said().isEmpty());
    EXPECT_TRUE(w->terceros()->isChecked()); // from 110505
    // F2 saves; with the name still empty, the save stops on this check.
    press(w->codigo(), Qt::Key_F2);
    EXPECT_EQ(said(), QStringList{"Falta ingresar el nombre de la cuenta."});
    type(w->nombre(), "CAJA MENOR SUR");

    // Retention asks for a third party and opens percentage and base; cleared, it empties them.
    press(w->retencion(), Qt::Key_Space);
    EXPECT_TRUE(w->porcentaje()->isEnabled());
    type(w->porcentaje(), "11");
    // The typed "11" is stored with two decimals as "11.00".
    EXPECT_EQ(ds.value("CUEN_PORC").toString(), "11.00");
    press(w->retencion(), Qt::Key_Space);
    EXPECT_FALSE(w->porcentaje()->isEnabled());
    EXPECT_TRUE(ds.value("CUEN_PORC").isNull());

    // The adjustment account by its lookup; the correction account is missing.
    press(w->ajustable(), Qt::Key_Space);
    EXPECT_TRUE(w->cuentaAjuste()->isEnabled());
    QString at;
    // Typing "?23654" in the adjustment field opens the account lookup. The callback records where
    // the lookup landed and chooses that row with Return.
    ctx.modal->actions.push_back(inModal<SeleccionCuentas>([&at](SeleccionCuentas& d) {
        at = d.lista()->cuentas().value("CUEN_COD").toString();
        press(d.lista()->grid(), Qt::Key_Return);
    }));
    type(w->cuentaAjuste(), "?23654");
    EXPECT_EQ(at, "236540");
    EXPECT_EQ(ds.value("CUEN_CTAJUSTE").toString(), "236540");
    press(w->nombre(), Qt::Key_F2);
    EXPECT_EQ(said(),
              QStringList{"Debe ingresar tanto la cuenta de ajuste como la de corrección."});
    // The refused save wrote nothing, so the row does not exist yet.
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod = '11050508'"), 0);
    type(w->cuentaCorreccion(), "236530");
    leaveShot(*w, "nueva-cuenta");
    press(w->nombre(), Qt::Key_F2);
    EXPECT_TRUE(said().isEmpty());
    // The stored row is name, third-party flag S, retention flag N (retention was cleared again),
    // adjustment 236540 and correction 236530, concatenated.
    EXPECT_EQ(value("select cuen_nom || cuen_tercero || cuen_retencion || cuen_ctajuste || "
                    "cuen_ctacorrecion from cuentas where cuen_cod = '11050508'"),
              "CAJA MENOR SURSN236540236530");

    // The next account, with the defaults, the code focused.
    EXPECT_EQ(host.area.activeSubWindow(), w);
    // After a successful save the window stays open on a fresh record: code empty and third-party
    // flag back to N.
    EXPECT_TRUE(ds.value("CUEN_COD").isNull());
    EXPECT_EQ(ds.value("CUEN_TERCERO").toString(), "N");
    EXPECT_FALSE(w->ajustable()->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), w->codigo());
    press(w->codigo(), Qt::Key_F2);
    EXPECT_EQ(said(), QStringList{"Falta ingresar el código de la cuenta."});
    // "Inventario" (F11) opens the articles list over it.
    press(w->codigo(), Qt::Key_F11);
    auto* articulos = host.opened<Tfarticulos>();
    ASSERT_NE(articulos, nullptr);
    EXPECT_EQ(host.area.activeSubWindow(), articulos);
    articulos->close();
    // Escape closes the window. Posting the deferred deletes lets it be destroyed before the host
    // is asked for it again.
    press(w->codigo(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.opened<Tfnvacuenta>(), nullptr);
}

TEST_F(LedgerAccountWindowsTest, AnAccountTheServerRefusesStaysForCorrection) {
    grantAccounting(0);
    Tfnvacuenta* w = newAccount();
    ASSERT_NE(w, nullptr);
    // The server refuses this code because its parent account does not exist. The message it
    // returns is passed on to the clerk.
    type(w->codigo(), "99999999");
    type(w->nombre(), "CUENTA DE PRUEBA");
    press(w->nombre(), Qt::Key_F2);
    const QStringList refused = said();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains("No existe la cuenta padre 999999."))
        << refused[0].toStdString();
    // After the refusal, both typed fields are kept so the clerk can correct the code and save
    // again.
    EXPECT_EQ(w->codigo()->text(), "99999999");
    EXPECT_EQ(w->nombre()->text(), "CUENTA DE PRUEBA");

    type(w->codigo(), "11050509");
    press(w->nombre(), Qt::Key_F2);
    EXPECT_TRUE(said().isEmpty());
    EXPECT_EQ(value("select cuen_nom from cuentas where cuen_cod = '11050509'"),
              "CUENTA DE PRUEBA");
    // Only the corrected code was stored; the refused one left no row behind.
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod = '99999999'"), 0);
    EXPECT_TRUE(w->cuentas().value("CUEN_COD").isNull());
}

TEST_F(LedgerAccountWindowsTest, PucFillsTheNewAccountFromTheChosenRow) {
    grantAccounting(0);
    Tfnvacuenta* w = newAccount();
    ASSERT_NE(w, nullptr);
    // The typed code is replaced by the chart row chosen below.
    type(w->codigo(), "11050507");
    // F5 on the code opens the official chart. It is searched by code for 1524, the cursor moves
    // two rows down and Return takes that row, 152410.
    ctx.modal->actions.push_back(inModal<Tfpuc>([](Tfpuc& p) {
        EXPECT_EQ(p.windowTitle(), "Plan Unico de Cuentas");
        p.porCodigo()->click();
        QTest::keyClicks(p.texto(), "1524");
        press(p.buscarButton(), Qt::Key_Space);
        EXPECT_EQ(p.puc().value("PUC_COD").toString(), "1524");
        press(p.grid(), Qt::Key_Down);
        press(p.grid(), Qt::Key_Down);
        press(p.grid(), Qt::Key_Return);
    }));
    press(w->codigo(), Qt::Key_F5);
    DataSet& ds = w->cuentas();
    EXPECT_TRUE(said().isEmpty());
    // The chosen row fills code, name, adjustment and correction accounts and flags. Its
    // adjustment account also checks "ajustable" and enables that field.
    EXPECT_EQ(ds.value("CUEN_COD").toString(), "152410");
    EXPECT_EQ(ds.value("CUEN_NOM").toString(), "EQUIPOS");
    EXPECT_EQ(ds.value("CUEN_CTAJUSTE").toString(), "152499");
    EXPECT_EQ(ds.value("CUEN_CTACORRECION").toString(), "470568");
    EXPECT_EQ(ds.value("CUEN_AJUSDB").toString(), "S");
    EXPECT_EQ(ds.value("CUEN_CENTRO").toString(), "N");
    EXPECT_TRUE(w->ajustable()->isChecked());
    EXPECT_TRUE(w->cuentaAjuste()->isEnabled());
    // A row chosen for a code that exists is refused as a typed one.
    ctx.modal->actions.push_back(inModal<Tfpuc>([](Tfpuc& p) {
        p.porCodigo()->click();
        QTest::keyClicks(p.texto(), "110505");
        press(p.buscarButton(), Qt::Key_Space);
        press(p.grid(), Qt::Key_Return);
    }));
    press(w->codigo(), Qt::Key_F5);
    EXPECT_EQ(said(), QStringList{"La cuenta 110505 ya existe."});
    // The code is refused as a typed one would be, while the name is still taken from the chosen
    // row.
    EXPECT_TRUE(ds.value("CUEN_COD").isNull());
    EXPECT_EQ(ds.value("CUEN_NOM").toString(), "CAJA GENERAL");
}

TEST_F(LedgerAccountWindowsTest, PucCreatesTheSelectedRowsInSelectionOrderAllOrNone) {
    // The official chart is opened as a top-level window here, not from a new-account window.
    Tfpuc p(app(), nullptr);
    p.show();
    QApplication::setActiveWindow(&p);
    p.porCodigo()->click();
    QTest::keyClicks(p.texto(), "4705");
    press(p.buscarButton(), Qt::Key_Space);
    ASSERT_EQ(p.puc().value("PUC_COD").toString(), "4705");
    press(p.grid(), Qt::Key_Down); // 470510
    // Ctrl+Down moves the cursor without selecting, and Ctrl+Space toggles the selection of the
    // current row.
    press(p.grid(), Qt::Key_Down, Qt::ControlModifier);
    press(p.grid(), Qt::Key_Down, Qt::ControlModifier);
    press(p.grid(), Qt::Key_Space, Qt::ControlModifier); // 470568
    press(p.grid(), Qt::Key_Up, Qt::ControlModifier);
    press(p.grid(), Qt::Key_Space, Qt::ControlModifier); // 470515
    // The selection keeps the order the rows were chosen in, not the order they appear in the
    // chart.
    EXPECT_EQ(p.seleccionadas(), (QStringList{"470510", "470568", "470515"}));
    leaveShot(p, "puc-seleccionadas");

    // One row gone from the chart meanwhile: nothing is created and the window stays.
    inst.exec("delete from puc where puc_cod = '470515'");
    press(p.grid(), Qt::Key_F11);
    EXPECT_EQ(said().size(), 1);
    // One missing row stops the whole creation. No account under 47 was written and the window
    // stays open.
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod starting with '47'"), 0);
    EXPECT_TRUE(p.isVisible());

    inst.exec("insert into puc (tipu_cod, puc_cod, puc_nom, puc_terc, puc_reten) "
              "values (1, '470515', 'PATRIMONIO', 'N', 'N')");
    press(p.grid(), Qt::Key_F11);
    EXPECT_TRUE(said().isEmpty());
    // Five accounts are written: the three chosen plus 4705 and 47 above them.
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod starting with '47'"), 5);
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod in "
                    "('47', '4705', '470510', '470515', '470568')"),
              5);
    EXPECT_FALSE(p.isVisible());
    // After creating the accounts the window closes with a Rejected result.
    EXPECT_EQ(p.result(), QDialog::Rejected);
}

TEST_F(LedgerAccountWindowsTest, PucReadsTheChartTypeOfTheSetting) {
    // Two rows share the code 1105 under different chart types, 4 and 5, so each setting can be
    // told apart by the name it shows.
    inst.exec("insert into puc (tipu_cod, puc_cod, puc_nom, puc_terc, puc_reten) "
              "values (4, '1105', 'CAJA SERVICIOS', 'N', 'N')");
    inst.exec("insert into puc (tipu_cod, puc_cod, puc_nom, puc_terc, puc_reten) "
              "values (5, '1105', 'CAJA OTROS', 'N', 'N')");
    const struct {
        const char* setting;
        QStringList names;
    } cases[] = {{"SERVICIOS PUBLICOS", {"CAJA SERVICIOS"}}, {"", {"CAJA OTROS"}}};
    // For each setting, the chart is read from first to end of file. The names must match exactly,
    // so rows of other types must not appear.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        inst.exec("update configuracion set conf_valor = ? where conf_propiedad = "
                  "'TIPO DE PUC A UTILIZAR'",
                  {QString(c.setting)});
        Tfpuc p(app(), nullptr);
        QStringList names;
        for (p.puc().first(); !p.puc().eof(); p.puc().next())
            names << p.puc().value("PUC_NOM").toString();
        EXPECT_EQ(names, c.names);
    }
}

TEST_F(LedgerAccountWindowsTest, SubaccountsTakeTheChangedFlagsOnlyWhenAsked) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        // The flags of 2365 and its subaccounts are reset at the start of each round, so the
        // second round starts like the first.
        inst.exec("update cuentas set cuen_tercero = 'N', cuen_retencion = 'N' "
                  "where cuen_cod starting with '2365'");
        // Baseline of retention accounts outside 2365, which must not change whichever answer is
        // given.
        const int others = count("select count(*) from cuentas where cuen_retencion = 'S' and "
                                 "cuen_cod not starting with '2365'");
        Tfmodcuenta* w = modify("2365");
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->codigo()->isEnabled());
        // Turning retention on also checks third parties.
        press(w->retencion(), Qt::Key_Space);
        EXPECT_TRUE(w->terceros()->isChecked());
        // The answer to the coming question is set before F2 triggers it.
        ctx.answers->answer(yes);
        press(w->nombre(), Qt::Key_F2);
        EXPECT_EQ(said(), QStringList{"Desea aplicar el cambio a las subcuentas?"});
        EXPECT_EQ(
            value("select cuen_tercero || cuen_retencion from cuentas where cuen_cod = '2365'"),
            "SS");
        EXPECT_EQ(count("select count(*) from cuentas where cuen_cod starting with '2365' and "
                        "cuen_cod <> '2365' and cuen_retencion = 'S' and cuen_tercero = 'S'"),
                  yes ? 6 : 0);
        EXPECT_EQ(count("select count(*) from cuentas where cuen_retencion = 'S' and "
                        "cuen_cod not starting with '2365'"),
                  others);
        // Back to editing, the flags remembered anew: saving again asks nothing.
        EXPECT_EQ(w->cuentas().state(), DataSet::State::Edit);
        // The flags were remembered anew after the save, so saving again finds no change and asks
        // nothing.
        press(w->nombre(), Qt::Key_F2);
        EXPECT_TRUE(said().isEmpty());
        press(w->nombre(), Qt::Key_Escape);
        // The window is closed and destroyed so the next round's `modify` opens a fresh one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(LedgerAccountWindowsTest, MovingChecksStoresAndGuardsEveryAccountThatBecomesCurrent) {
    // 236515 gets a movement, so becoming current there should lock its flags.
    movementOn("236515");
    Tfmodcuenta* w = modify("236505");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->retencion()->isEnabled());
    // F5 moves to the next account and F4 to the previous one. Each move re-applies the checks and
    // the locks to the account that becomes current.
    press(w->nombre(), Qt::Key_F5);
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), "236515");
    // 236515 has a movement, so its retention, third-party and cost-centre boxes are disabled.
    EXPECT_FALSE(w->retencion()->isEnabled());
    EXPECT_FALSE(w->terceros()->isEnabled());
    EXPECT_FALSE(w->centros()->isEnabled());
    press(w->nombre(), Qt::Key_F5);
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), "236520");
    EXPECT_TRUE(w->retencion()->isEnabled());
    // Percentage and base follow the account's retention flag.
    EXPECT_TRUE(w->porcentaje()->isEnabled());

    // A name left empty, or an adjustment account without its correction, stops the move.
    type(w->nombre(), "");
    press(w->nombre(), Qt::Key_F5);
    // The move is refused with a message and the current account stays 236520.
    EXPECT_EQ(said(), QStringList{"Falta ingresar el nombre de la cuenta."});
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), "236520");
    type(w->nombre(), "COMISIONES");
    press(w->ajustable(), Qt::Key_Space);
    type(w->cuentaAjuste(), "236540");
    press(w->nombre(), Qt::Key_F4);
    EXPECT_EQ(said(),
              QStringList{"Debe ingresar tanto la cuenta de ajuste como la de corrección."});
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), "236520");
    // The refused move stored nothing; the stored name is still the original one.
    EXPECT_EQ(value("select cuen_nom from cuentas where cuen_cod = '236520'"),
              "RETENCION COMISIONES 11%");
    // Cleared, "Aj&ustable:" empties the adjustment account; the move stores the name.
    press(w->ajustable(), Qt::Key_Space);
    // Clearing "ajustable" empties the adjustment account, which lets the next move pass the
    // adjustment check.
    EXPECT_TRUE(w->cuentas().value("CUEN_CTAJUSTE").isNull());
    press(w->nombre(), Qt::Key_F4);
    EXPECT_TRUE(said().isEmpty());
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), "236515");
    EXPECT_FALSE(w->retencion()->isEnabled());
    // The move stored the new name, and the adjustment account is empty ('-' from coalesce).
    EXPECT_EQ(value("select cuen_nom || coalesce(cuen_ctajuste, '-') from cuentas "
                    "where cuen_cod = '236520'"),
              "COMISIONES-");
}

TEST_F(LedgerAccountWindowsTest, MovingPastEitherEndBeeps) {
    const QString primera = value("select min(cuen_cod) from cuentas");
    const QString ultima = value("select max(cuen_cod) from cuentas");
    Tfmodcuenta* w = modify(primera);
    ASSERT_NE(w, nullptr);
    // F4 on the first account has nowhere to go: it beeps, stays put and keeps editing.
    press(w->nombre(), Qt::Key_F4);
    EXPECT_EQ(ctx.answers->beeps, 1);
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), primera);
    EXPECT_EQ(w->cuentas().state(), DataSet::State::Edit);
    press(w->nombre(), Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    w = modify(ultima);
    ASSERT_NE(w, nullptr);
    press(w->nombre(), Qt::Key_F5);
    // The beep count accumulates over the test, so the second beep comes from F5 on the last
    // account.
    EXPECT_EQ(ctx.answers->beeps, 2);
    EXPECT_EQ(w->cuentas().value("CUEN_COD").toString(), ultima);
    press(w->nombre(), Qt::Key_F4);
    EXPECT_EQ(ctx.answers->beeps, 2);
    // F4 from the last account moves normally, without a further beep.
    EXPECT_NE(w->cuentas().value("CUEN_COD").toString(), ultima);
}

TEST_F(LedgerAccountWindowsTest, TheChartIsReadAgainEachTimeItIsActivated) {
    ListaCuentas* lista = chartOn("1105");
    auto* chart = host.opened<Tfcuentas>();
    // The row is inserted behind the window, so the open dataset does not see it yet.
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110520', 'CAJA NUEVA')");
    EXPECT_FALSE(lista->cuentas().locate("CUEN_COD", {QString("110520")}));
    // The cursor is put back on 1105 after the failed search, so the reread can be seen to keep
    // the position.
    lista->cuentas().locate("CUEN_COD", {QString("1105")});
    auto* other = host.open<Tfcuentas>(app());
    EXPECT_EQ(host.area.activeSubWindow(), other);
    // Activating the chart again rereads it. The cursor stays on 1105, the new row becomes
    // findable and the grid takes the focus.
    host.area.setActiveSubWindow(chart);
    EXPECT_EQ(lista->cuentas().value("CUEN_COD").toString(), "1105");
    EXPECT_TRUE(lista->cuentas().locate("CUEN_COD", {QString("110520")}));
    EXPECT_EQ(QApplication::focusWidget(), lista->grid());
}

TEST_F(LedgerAccountWindowsTest, TheChosenAccountWaitsForTheOwnerOfTheChildWindow) {
    auto* owner = host.open<Tfcuentas>(app());
    ChildContext owned = host.context();
    owned.owner = owner;
    // `busqueda` is set before the chart opens. The chart starts on that account and then empties
    // `busqueda`.
    app().dmcnt().busqueda = "1110";
    auto* chart = new Tfcuentas(app(), owned);
    chart->open();
    EXPECT_FALSE(chart->lista()->nuevaButton()->isHidden());
    EXPECT_EQ(chart->lista()->cuentas().value("CUEN_COD").toString(), "1110");
    EXPECT_TRUE(app().dmcnt().busqueda.isEmpty());
    // Return chooses the current account. After the deferred deletes, the account is left in
    // `cuenta` and the owner is the active subwindow again.
    press(chart->lista()->grid(), Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(app().dmcnt().cuenta, "1110");
    EXPECT_EQ(host.area.activeSubWindow(), owner);
}

// Two clerks: a movement stored by another between the check and the delete is caught by
// the server.
TEST(LedgerAccountTwoConnectionsTest, AMovementStoredWhileTheQuestionIsOpenKeepsTheAccount) {
    TestInstallation inst;
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110520', 'CAJA AUXILIAR')");
    // This context has its own live connection, so the rows `inst` inserts while the question is
    // open come from another session.
    std::unique_ptr<AppContext> app = inst.liveContext();
    MdiHost host;
    ListaCuentas* lista = host.open<Tfcuentas>(*app)->lista();
    ASSERT_TRUE(lista->cuentas().locate("CUEN_COD", {QString("110520")}));

    QStringList boxes;
    // The callback polls every 10 ms until a modal box is active, since it only appears once F3 is
    // being handled. For the question with a Yes button, it stores a movement on the account
    // before answering yes, then waits for the next box. Any other box is closed with Return.
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return void(QTimer::singleShot(10, answer));
        boxes << box->text();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            inst.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                      "enco_numero, enco_fecha) values (900, 'NB', '01', '900001', '20261201')");
            inst.exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod) "
                      "values (900, 1, '110520')");
            QTest::keyClick(yes, Qt::Key_Space);
            QTimer::singleShot(10, answer);
            return;
        }
        QTest::keyClick(box, Qt::Key_Return);
    };
    QTimer::singleShot(10, answer);
    press(lista->grid(), Qt::Key_F3);
    // Exactly two boxes are expected: the delete question and the server's refusal.
    ASSERT_EQ(boxes.size(), 2) << boxes.join('|').toStdString();
    EXPECT_EQ(boxes[0], "Desea borrar definitivamente la cuenta 110520 ?");
    EXPECT_TRUE(
        boxes[1].contains("La cuenta '110520' ya tiene movimientos y no puede ser eliminada."))
        << boxes[1].toStdString();
    // The server refused the delete, so the account is still there.
    EXPECT_EQ(inst.value("select count(*) from cuentas where cuen_cod = '110520'").toInt(), 1);
}

} // namespace
