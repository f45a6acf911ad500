// The lookups of the chart of accounts and of the projects and centres, driven with the
// keys.
#include "accounting/Tfcontabiliza.h"
#include "app/Windows.h"
#include "data/Tfdmcnt.h"
#include "db/PostingSupport.h"
#include "masters/ModalSteps.h"
#include "masters/Tfcentros.h"
#include "masters/Tfcuentas.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/GridFind.h"
#include "shell/Navigation.h"
#include "support/MdiHost.h"
#include "support/Shots.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Fetches every row, then walks from the first row to eof. The cursor is left past the last row,
// so a caller that needs a current record must locate it again.
QStringList column(DataSet& ds, const QString& field) {
    QStringList values;
    ds.fetchAll();
    for (ds.first(); !ds.eof(); ds.next())
        values << ds.value(field).toString();
    return values;
}

// Each test gets a fresh installation and a Navigator with every window registered. Its child
// context is empty, so windows are not placed in an MDI area by it.
class ChartWindowsTest : public ::testing::Test {
  protected:
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context();
    std::unique_ptr<Navigator> navigator;

    void SetUp() override {
        navigator = std::make_unique<Navigator>(*ctx.app, [] { return ChildContext{}; });
        registerWindows(*ctx.app, *navigator);
    }
    AppContext& app() { return *ctx.app; }
    // The count is narrowed to `int` so it compares directly with literal counts.
    int count(const QString& sql) { return static_cast<int>(inst.value(sql).toInt()); }
    // Grants user AUXILIAR the given option of the CONTABILIDAD module, bound as a parameter.
    void grantAccounting(int option) {
        inst.exec("insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, acus_si) "
                  "values ('AUXILIAR', 'CONTABILIDAD', ?, 'S')",
                  {option});
    }
    // The search of the chart with the keys: column, text, position, "&Buscar".
    static void search(ListaCuentas& w, bool byCode, const QString& text, bool anywhere) {
        (byCode ? w.porCodigo() : w.porNombre())->click();
        // Keys typed over the selected text replace it, so there is no Backspace here as there is
        // in the article search.
        w.texto()->setFocus();
        w.texto()->selectAll();
        QTest::keyClicks(w.texto(), text);
        // As in the article search, the "anywhere" box is clicked only when it differs, since a
        // click toggles it.
        if (w.cualquierPosicion()->isChecked() != anywhere) w.cualquierPosicion()->click();
        // Space presses the focused button the way the keyboard does, rather than calling click().
        press(w.buscarButton(), Qt::Key_Space);
    }
};

// The cases show how the starting row is chosen. An exact code, 1105, opens on itself. The prefix
// 11050 opens on the first code starting with it, 110505. A prefix that no code starts with, 1106,
// opens on the next code, 1110. Empty text opens on the first code, "1".
TEST_F(ChartWindowsTest, SelectionOpensOnTheFirstCodeBeginningWithTheTextOrTheNextOne) {
    const struct {
        const char* texto;
        const char* current;
    } cases[] = {{"1105", "1105"}, {"11050", "110505"}, {"1106", "1110"}, {"", "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texto);
        QString at;
        // The action is queued before `elija`, because that call blocks in the modal dialog and
        // the action runs while the dialog is shown.
        ctx.modal->actions.push_back(inModal<SeleccionCuentas>([&at](SeleccionCuentas& d) {
            ListaCuentas& w = *d.lista();
            EXPECT_TRUE(w.seleccion());
            EXPECT_TRUE(w.modificarButton()->isHidden());
            EXPECT_TRUE(w.nuevaButton()->isHidden());
            EXPECT_TRUE(w.eliminarButton()->isHidden());
            at = w.cuentas().value("CUEN_COD").toString();
            press(w.grid(), Qt::Key_F3); // nothing in selection mode
            // Down then Return picks the row after the starting one, so the chosen code must sort
            // after `at`.
            press(w.grid(), Qt::Key_Down);
            press(w.grid(), Qt::Key_Return);
        }));
        const QString chosen = Tfcuentas::elija(app(), nullptr, c.texto);
        EXPECT_EQ(at, c.current);
        EXPECT_FALSE(chosen.isEmpty());
        EXPECT_GT(chosen, at);
        // After the lookup, its search text, account and modal flag must be clear, so the next
        // call starts from a clean state.
        EXPECT_TRUE(app().dmcnt().busqueda.isEmpty());
        EXPECT_TRUE(app().dmcnt().cuenta.isEmpty());
        EXPECT_FALSE(app().dm().seleccionModal);
    }
    // Esc chooses nothing.
    ctx.modal->actions.push_back(inModal<SeleccionCuentas>(
        [](SeleccionCuentas& d) { press(d.lista()->grid(), Qt::Key_Escape); }));
    // Esc in the lookup makes `elija` return an empty string.
    EXPECT_EQ(Tfcuentas::elija(app(), nullptr, "1105"), "");
}

// "From" searches by name list names at or after the text in order, so "VENTA DE MERCANCIAS"
// appears even though it does not contain CAJA. "Holding" searches list only names that contain
// the text. Quotes and semicolons are matched as plain text.
TEST_F(ChartWindowsTest, SearchByNameFromTheTextOrHoldingItAndQuotesHarmNothing) {
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110520', 'CAJA''S; CHICA')");
    MdiHost host;
    ListaCuentas& w = *host.open<Tfcuentas>(app())->lista();
    EXPECT_FALSE(w.seleccion());
    EXPECT_FALSE(w.eliminarButton()->isHidden());

    search(w, false, "caja", false);
    const QStringList bound = column(w.cuentas(), "CUEN_NOM");
    ASSERT_FALSE(bound.isEmpty());
    EXPECT_TRUE(std::is_sorted(bound.begin(), bound.end()));
    for (const QString& name : bound)
        EXPECT_GE(name, "CAJA") << name.toStdString();
    EXPECT_TRUE(bound.contains("VENTA DE MERCANCIAS"));

    search(w, false, "CAJA", true);
    const QStringList held = column(w.cuentas(), "CUEN_NOM");
    ASSERT_FALSE(held.isEmpty());
    for (const QString& name : held)
        EXPECT_TRUE(name.contains("CAJA")) << name.toStdString();
    EXPECT_TRUE(held.contains("CAJA GENERAL"));

    search(w, false, "CAJA'S;", true);
    // The text with a quote and semicolon matches exactly the one inserted name.
    EXPECT_EQ(column(w.cuentas(), "CUEN_NOM"), QStringList{"CAJA'S; CHICA"});
    search(w, true, "'; delete from cuentas", true);
    EXPECT_TRUE(column(w.cuentas(), "CUEN_COD").isEmpty());
    // The delete statement typed as a code finds nothing, and more than 100 accounts remain.
    EXPECT_GT(count("select count(*) from cuentas"), 100);
    EXPECT_TRUE(ctx.answers->texts().isEmpty()) << ctx.answers->texts().join('|').toStdString();
}

// Ctrl+F opens the grid's find dialog. Return in it moves the list to the match, and Esc closes
// only that dialog.
TEST_F(ChartWindowsTest, CtrlFFindsANameInTheGridAndEscClosesOnlyTheFindDialog) {
    MdiHost host;
    ListaCuentas& w = *host.open<Tfcuentas>(app())->lista();
    ASSERT_EQ(w.cuentas().value("CUEN_COD").toString(), "1");
    ctx.modal->actions.push_back(inModal<GridFindDialog>([](GridFindDialog& f) {
        f.columna()->setCurrentIndex(f.columna()->findText("Nombre"));
        QTest::keyClicks(f.texto(), "caja general");
        f.todo()->setChecked(true);
        press(f.texto(), Qt::Key_Return);
        press(f.texto(), Qt::Key_Escape);
    }));
    press(w.grid(), Qt::Key_F, Qt::ControlModifier);
    // An empty queue proves the find dialog was shown and its action ran.
    EXPECT_TRUE(ctx.modal->actions.empty());
    EXPECT_EQ(w.cuentas().value("CUEN_NOM").toString(), "CAJA GENERAL");
    EXPECT_TRUE(w.isVisible());
}

// There are three outcomes. 110520 has a voucher line, so it is refused before any question.
// 110525 is free, so it is asked about and deleted. 110530 is asked about, but then the server
// refuses because a payment form points to it. That gives four texts in all.
TEST_F(ChartWindowsTest, DeleteStopsOnMovementsAsksAndLetsTheServerRefuse) {
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110520', 'CAJA AUXILIAR')");
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110525', 'CAJA EVENTOS')");
    inst.exec("insert into cuentas (cuen_cod, cuen_nom) values ('110530', 'CAJA FERIAS')");
    inst.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
              "enco_numero, enco_fecha) values (900, 'NB', '01', '900001', '20261201')");
    inst.exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod) values (900, "
              "1, '110520')");
    inst.exec("update formas_pago set fopa_ctaconta = '110530' where fopa_id = 1");
    MdiHost host;
    ListaCuentas& w = *host.open<Tfcuentas>(app())->lista();
    search(w, true, "1105", false);
    for (const char* code : {"110520", "110525", "110530"}) {
        ASSERT_TRUE(w.cuentas().locate("CUEN_COD", {QString(code)}));
        // An answer is queued before each F3, because the question, when it comes, is modal.
        ctx.answers->answer(true);
        press(w.grid(), Qt::Key_F3);
    }
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod in ('110520', '110530')"), 2);
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod = '110525'"), 0);
    const QStringList said = ctx.answers->texts();
    ASSERT_EQ(said.size(), 4) << said.join('|').toStdString();
    EXPECT_EQ(said[0], "La cuenta '110520' ya tiene movimientos y no puede ser eliminada.");
    EXPECT_EQ(said[1], "Desea borrar definitivamente la cuenta 110525 ?");
    EXPECT_EQ(said[2], "Desea borrar definitivamente la cuenta 110530 ?");
    EXPECT_TRUE(said[3].contains("No puede borrar la cuenta 110530: la usan formas de pago."))
        << said[3].toStdString();
    EXPECT_FALSE(column(w.cuentas(), "CUEN_COD").contains("110525"));
}

// Locating project 02 shows its centres 01 and 02. Shift+F12 moves the focus to the centres grid.
// Return there stores both the project and the centre in `dmcnt()`.
TEST_F(ChartWindowsTest, EnterOnACentreHandsBackBothCodes) {
    ctx.modal->actions.push_back(inModal<Tfcentros>([](Tfcentros& w) {
        ASSERT_TRUE(w.proyectos().locate("PROY_COD", {QString("02")}));
        EXPECT_EQ(column(w.centros(), "CENT_COD"), (QStringList{"01", "02"}));
        press(w.proyectosGrid(), Qt::Key_F12, Qt::ShiftModifier);
        EXPECT_TRUE(w.centrosGrid()->hasFocus());
        press(w.centrosGrid(), Qt::Key_Down);
        QTest::keyClick(w.centrosGrid(), Qt::Key_Return);
    }));
    EXPECT_TRUE(Tfcentros::elija(app(), nullptr));
    EXPECT_EQ(app().dmcnt().proyecto, "02");
    EXPECT_EQ(app().dmcnt().centro, "02");
    // Esc chooses nothing.
    ctx.modal->actions.push_back(
        inModal<Tfcentros>([](Tfcentros& w) { press(w.proyectosGrid(), Qt::Key_Escape); }));
    // Esc returns false and leaves the project empty.
    EXPECT_FALSE(Tfcentros::elija(app(), nullptr));
    EXPECT_TRUE(app().dmcnt().proyecto.isEmpty());
}

// The clerk types a new row into an editable grid: a click on the navigator's insert
// button next to it, then each cell typed and written with Enter.
void typeRow(DataGrid* grid, const QStringList& cells) {
    // The navigator that is a sibling of the grid is its own; with more than one match, the last
    // one found wins.
    QWidget* window = grid->window();
    DataNavigator* navigator = nullptr;
    for (DataNavigator* n : window->findChildren<DataNavigator*>())
        if (n->parentWidget() == grid->parentWidget()) navigator = n;
    ASSERT_NE(navigator, nullptr);
    QTest::mouseClick(navigator->button(DataNavigator::Insert), Qt::LeftButton);
    // Insert leaves the new row current, and each cell is typed in that row.
    const int row = grid->currentIndex().row();
    for (int c = 0; c < cells.size(); ++c) {
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, c));
        // The first key typed on the grid opens the cell's editor and takes the focus. The rest of
        // the text goes to that editor, which the assert checks is not the grid. With no cells,
        // only the empty row is inserted.
        QTest::keyClicks(grid, cells[c].left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, cells[c].mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The cell is written as the loop runs on.
        QCoreApplication::processEvents();
    }
}

void deleteRow(DataGrid* grid) {
    // Clicks Delete on every navigator that is a sibling of the grid, while `typeRow` clicks only
    // one.
    for (DataNavigator* n : grid->window()->findChildren<DataNavigator*>())
        if (n->parentWidget() == grid->parentWidget())
            QTest::mouseClick(n->button(DataNavigator::Delete), Qt::LeftButton);
}

// F2 in a grid being typed in saves; a change the server refuses keeps the window open with
// its text for correction; without option 20 nothing is saved and the window closes.
TEST_F(ChartWindowsTest, CentresSaveWithF2AndStayOpenOnARefusal) {
    // Option 20 is granted first so that the first two runs may save.
    grantAccounting(20);
    bool open = false;
    ctx.modal->actions.push_back(inModal<Tfcentros>([&open](Tfcentros& w) {
        // Centre 01-02 is named by the prefixes.
        ASSERT_TRUE(w.proyectos().locate("PROY_COD", {QString("01")}));
        ASSERT_TRUE(w.centros().locate("CENT_COD", {QString("02")}));
        leaveShot(w, "centros");
        // The grid's delete is sent to the server only when F2 saves. The server refuses it
        // because prefixes use the centre, so the window stays open and project 01 keeps both of
        // its centres.
        deleteRow(w.centrosGrid());
        press(w.centrosGrid(), Qt::Key_F2);
        open = w.isVisible();
        press(w.centrosGrid(), Qt::Key_Escape);
    }));
    EXPECT_FALSE(Tfcentros::elija(app(), nullptr));
    EXPECT_TRUE(open);
    ASSERT_EQ(ctx.answers->texts().size(), 1);
    EXPECT_TRUE(ctx.answers->texts()[0].contains("No puede borrar el centro de costo 01-02: lo "
                                                 "usan prefijos."))
        << ctx.answers->texts()[0].toStdString();
    EXPECT_EQ(count("select count(*) from centros where proy_cod = '01'"), 2);

    // A new project with a centre, typed with the keys; F2 with the cell still being typed.
    bool closed = false;
    ctx.modal->actions.push_back(inModal<Tfcentros>([&closed](Tfcentros& w) {
        typeRow(w.proyectosGrid(), {"04", "MANTENIMIENTO"});
        typeRow(w.centrosGrid(), {"01"});
        // The second column of the new centre row is the name, typed like a clerk and left in its
        // editor.
        w.centrosGrid()->setCurrentIndex(
            w.centrosGrid()->model()->index(w.centrosGrid()->currentIndex().row(), 1));
        QTest::keyClicks(w.centrosGrid(), "T");
        QTest::keyClicks(QApplication::focusWidget(), "ALLER");
        // F2 reaches the open editor, yet the save still stores "TALLER", the text not yet
        // committed with Enter.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        closed = !w.isVisible();
        // When the save leaves the window open, it is rejected so that the modal run still ends.
        if (!closed) w.reject();
    }));
    Tfcentros::elija(app(), nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(inst.value("select cent_nom from centros where proy_cod = '04' and cent_cod = '01'")
                  .toString(),
              "TALLER");
    EXPECT_EQ(inst.value("select proy_nom from proyectos where proy_cod = '04'").toString(),
              "MANTENIMIENTO");

    // Without option 20.
    inst.exec("delete from acceso_usuario where acus_modulo = 'CONTABILIDAD' and acus_opcion = 20");
    ctx.modal->actions.push_back(inModal<Tfcentros>([&closed](Tfcentros& w) {
        typeRow(w.proyectosGrid(), {"05", "OTRO"});
        // Without option 20, F2 warns and closes the window, and project 05 is never written.
        press(w.proyectosGrid(), Qt::Key_F2);
        closed = !w.isVisible();
        if (!closed) w.reject();
    }));
    Tfcentros::elija(app(), nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ctx.answers->texts().last(), "Acceso no permitido. NO se grabarán los cambios.");
    EXPECT_EQ(count("select count(*) from proyectos where proy_cod = '05'"), 0);
}

// Concept PROV is used by a voucher line, so deleting it is refused on saving, the window stays
// open and the row remains. In the second run an empty row is added beside ARRE, and only ARRE is
// stored.
TEST_F(ChartWindowsTest, CategoriesSaveWithF2AndStayOpenOnARefusal) {
    inst.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
              "enco_numero, enco_fecha) values (900, 'NB', '01', '900001', '20261201')");
    inst.exec("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, conc_cod) "
              "values (900, 1, '11050501', 'PROV')");
    bool open = false;
    ctx.modal->actions.push_back(inModal<Tfconceptos>([&open](Tfconceptos& w) {
        ASSERT_TRUE(w.conceptos().locate("CONC_COD", {QString("PROV")}));
        deleteRow(w.grid());
        press(w.grid(), Qt::Key_F2);
        open = w.isVisible();
        press(w.grid(), Qt::Key_Escape);
    }));
    // The window is built on the stack and run through the modal runner, which executes the queued
    // action.
    Tfconceptos first(app(), nullptr);
    app().modal().run(first);
    EXPECT_TRUE(open);
    ASSERT_EQ(ctx.answers->texts().size(), 1);
    EXPECT_TRUE(ctx.answers->texts()[0].contains("No puede borrar el concepto PROV"))
        << ctx.answers->texts()[0].toStdString();
    EXPECT_EQ(count("select count(*) from concepto_contable where conc_cod = 'PROV'"), 1);

    bool closed = false;
    ctx.modal->actions.push_back(inModal<Tfconceptos>([&closed](Tfconceptos& w) {
        typeRow(w.grid(), {"ARRE", "ARRENDAMIENTOS"});
        typeRow(w.grid(), {});
        press(w.grid(), Qt::Key_F2);
        closed = !w.isVisible();
        if (!closed) w.reject();
    }));
    Tfconceptos second(app(), nullptr);
    app().modal().run(second);
    EXPECT_TRUE(closed);
    EXPECT_EQ(
        inst.value("select conc_nombre from concepto_contable where conc_cod = 'ARRE'").toString(),
        "ARRENDAMIENTOS");
    // The row left without code is dropped.
    EXPECT_EQ(
        count("select count(*) from concepto_contable where conc_cod is null or conc_cod = ''"), 0);
}

// The chart-type setting maps COMERCIAL to 1, SERVICIOS PUBLICOS to 4 and an empty value to 5.
// Creating accounts from a selection is all or nothing.
TEST_F(ChartWindowsTest, ChartTypeOfTheSettingAndASelectionCreatedAllOrNothing) {
    const struct {
        const char* valor;
        int tipo;
    } types[] = {{"COMERCIAL", 1}, {"SERVICIOS PUBLICOS", 4}, {"", 5}};
    for (const auto& t : types) {
        inst.setSetting("CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR", t.valor);
        EXPECT_EQ(app().dmcnt().tipo_puc(), t.tipo) << t.valor;
    }
    inst.setSetting("CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR", "COMERCIAL");
    for (const char* row :
         {"'8', 'CUENTAS DE ORDEN'", "'81', 'DERECHOS CONTINGENTES'", "'8120', 'LITIGIOS'",
          "'812005', 'EJECUTIVOS'", "'812010', 'ORDINARIOS'", "'8125', 'PROMESAS'"})
        inst.exec(QString("update or insert into puc (tipu_cod, puc_cod, puc_nom) values (1, %1) "
                          "matching (tipu_cod, puc_cod)")
                      .arg(row));
    // Three rows whose parents are missing; then a selection holding a code the chart lacks.
    EXPECT_THROW(app().dmcnt().cree_cuentas_puc({"812005", "8125", "812099"}), fb::Error);
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod starting with '8'"), 0);
    app().dmcnt().cree_cuentas_puc({"812005", "812010", "8125"});
    // The three codes bring their missing parents 8, 81 and 8120, which makes six accounts.
    EXPECT_EQ(count("select count(*) from cuentas where cuen_cod starting with '8'"), 6);
}

// The posting review: "?1105" in a line's account opens the chart on 1105 and the choice
// lands in the line; a lookup closed without a choice leaves the typed text; "?" in the
// centre opens the centres window, whose choice fills both fields.
TEST_F(ChartWindowsTest, ReviewTakesTheLinesAccountAndCentreFromTheLookups) {
    PostingCompany co{inst};
    const int inter = co.createInterface(72, Sources{"B", "N", "B", "C"}, true);
    const int cheque = co.store({.kind = 72, .amount = "150000.00", .nit = "900456789"});
    ASSERT_GT(co.post(72, cheque, inter).record, 0);
    // The review request is set before the window is built, and the window is built on this
    // cheque's posting.
    app().dm().solicitudRevision = {72, cheque};
    Tfcontabiliza w(app());
    DataSet& l = *w.lineas();
    ASSERT_FALSE(l.isEmpty());
    l.first();
    // The first line is put in edit, so the values set next are handled by the window's field
    // handling.
    l.edit();

    QString at;
    ctx.modal->actions.push_back(inModal<SeleccionCuentas>([&at](SeleccionCuentas& d) {
        ListaCuentas& c = *d.lista();
        EXPECT_TRUE(c.eliminarButton()->isHidden());
        at = c.cuentas().value("CUEN_COD").toString();
        press(c.grid(), Qt::Key_Down);
        press(c.grid(), Qt::Key_Down);
        press(c.grid(), Qt::Key_Return);
    }));
    // "?1105" opens the chart on 1105. Two Downs then Return store 11050501 in place of the typed
    // text.
    l.setValue("CNDE_CUENTA", Value(QString("?1105")));
    EXPECT_EQ(at, "1105");
    EXPECT_EQ(l.value("CNDE_CUENTA").toString(), "11050501");

    ctx.modal->actions.push_back(inModal<SeleccionCuentas>(
        [](SeleccionCuentas& d) { press(d.lista()->grid(), Qt::Key_Escape); }));
    l.setValue("CNDE_CUENTA", Value(QString("?9999")));
    // A lookup closed with Esc keeps "?9999" as it was typed.
    EXPECT_EQ(l.value("CNDE_CUENTA").toString(), "?9999");
    l.setValue("CNDE_CUENTA", Value(QString("613505")));

    ctx.modal->actions.push_back(inModal<Tfcentros>([](Tfcentros& c) {
        ASSERT_TRUE(c.proyectos().locate("PROY_COD", {QString("02")}));
        ASSERT_TRUE(c.centros().locate("CENT_COD", {QString("02")}));
        press(c.centrosGrid(), Qt::Key_Return);
    }));
    // A "?" in the centre field opens the centres window, and the choice fills both the project
    // and centre fields.
    l.setValue("CNDE_CENTRO", Value(QString("?")));
    EXPECT_EQ(l.value("CNDE_PROY").toString(), "02");
    EXPECT_EQ(l.value("CNDE_CENTRO").toString(), "02");
    // Three modal windows were shown: two chart lookups and the centres window.
    EXPECT_EQ(ctx.modal->shown.size(), 3);
}

// End to end: a cheque's posting reviewed with the keys, its line taking the account from
// "?1105" and the centre from the centres window, then stored; its voucher carries both.
TEST_F(ChartWindowsTest, AReviewedChequesVoucherCarriesTheAccountAndCentreChosenInTheLookups) {
    PostingCompany co{inst};
    const int inter = co.createInterface(72, Sources{"B", "N", "B", "C"}, true);
    const int cheque = co.store({.kind = 72, .amount = "150000.00", .nit = "900456789"});
    const int record = co.post(72, cheque, inter).record;
    ASSERT_GT(record, 0);
    app().dm().solicitudRevision = {72, cheque};
    Tfcontabiliza w(app());
    w.show();
    QApplication::setActiveWindow(&w);
    DataGrid* grid = w.grid();
    DataSet& l = *w.lineas();
    ASSERT_FALSE(l.isEmpty());
    l.first();
    // The clerk types into a cell of the first line and Enter.
    const auto typeCell = [grid](int column, const QString& text) {
        QApplication::setActiveWindow(grid->window());
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(0, column));
        QTest::keyClicks(grid, text.left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_NE(editor, grid);
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    };

    QString at;
    ctx.modal->actions.push_back(inModal<SeleccionCuentas>([&at](SeleccionCuentas& d) {
        ListaCuentas& c = *d.lista();
        at = c.cuentas().value("CUEN_COD").toString();
        press(c.grid(), Qt::Key_Down);
        press(c.grid(), Qt::Key_Down);
        press(c.grid(), Qt::Key_Return);
    }));
    typeCell(Tfcontabiliza::ColCuenta, "?1105");
    EXPECT_EQ(at, "1105");
    ASSERT_EQ(l.value("CNDE_CUENTA").toString(), "11050501");

    ctx.modal->actions.push_back(inModal<Tfcentros>([](Tfcentros& c) {
        ASSERT_TRUE(c.proyectos().locate("PROY_COD", {QString("02")}));
        ASSERT_TRUE(c.centros().locate("CENT_COD", {QString("02")}));
        press(c.centrosGrid(), Qt::Key_Return);
    }));
    typeCell(Tfcontabiliza::ColCentro, "?");
    EXPECT_EQ(l.value("CNDE_PROY").toString(), "02");
    EXPECT_EQ(l.value("CNDE_CENTRO").toString(), "02");
    // An empty queue shows that both lookups were opened and answered.
    EXPECT_TRUE(ctx.modal->actions.empty());

    // F2 must accept the review; on failure the messages shown are printed.
    press(grid, Qt::Key_F2);
    EXPECT_EQ(w.result(), QDialog::Accepted) << ctx.answers->texts().join('|').toStdString();
    // Once the posting is completed, the voucher must carry one line with the chosen account. The
    // same line must also carry project 02 and centre 02.
    co.complete(record);
    const QString voucher = "select count(*) from comprobante_detalle d join "
                            "comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                            "e.enco_tiporef = 72 and e.enco_idref = ? and d.cuen_cod = '11050501'";
    EXPECT_EQ(inst.value(voucher, {cheque}).toInt(), 1);
    EXPECT_EQ(
        inst.value(voucher + " and d.proy_cod = '02' and d.cent_cod = '02'", {cheque}).toInt(), 1);
}

} // namespace
