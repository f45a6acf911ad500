/*
 * Exercises the third-party maintenance window with its search panel, the new and modify
 * third-party dialogs, and the third-party lookup opened from cheque and returned-cheque
 * documents. Windows open through the menu or keys on the search grid (F5 new, F4 modify, F3
 * delete), and each dialog's steps are queued with inModal before the key that opens it. Results
 * are checked on the search's DataSet, on the messages gathered by ctx.answers and on direct
 * queries against the installation. A '?' typed into a document's NIT field opens the same window
 * in selection mode, where Enter hands the chosen NIT back to the document that asked.
 */
#include "masters/MastersTestSupport.h"

#include "data/Tfdmter.h"
#include "documents/Tfcheques.h"
#include "documents/Tfdevoluciondecheque.h"
#include "masters/Tfnvotercero.h"
#include "masters/Tfterceros.h"
#include "platform/DataGrid.h"
#include "platform/DataSetRows.h"
#include "platform/DataWidgets.h"

#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qv;
using namespace qv::test;

namespace {

class ThirdPartyWindowsTest : public MastersTest {
  protected:
    // Returns null when the active sub-window after the menu entry is not Tfterceros, so each
    // caller asserts on it.
    BusquedaTerceros* openMaintenance() {
        trigger({"&Mantenimiento", "&Terceros"});
        auto* w = active<Tfterceros>();
        return w ? w->busqueda() : nullptr;
    }
    // Order matters: the column radio is clicked first, the old text is selected so the typed text
    // replaces it, the anywhere box is clicked only when its state differs because a click toggles
    // it, and the search button runs last with all three set.
    static void search(BusquedaTerceros* b, const QString& text, bool anywhere,
                       BusquedaTerceros::Columna by = BusquedaTerceros::Columna::Nombre) {
        b->columna(by)->click();
        b->texto()->setFocus();
        b->texto()->selectAll();
        QTest::keyClicks(b->texto(), text);
        if (b->cualquierPosicion()->isChecked() != anywhere) b->cualquierPosicion()->click();
        b->buscarButton()->click();
    }
    // A lookup box's item chosen with the keys: focused, then typed to.
    static void choose(LookupBox* box, const QString& text) {
        // findText gives -1 for a missing item, and the assertion then returns from this void
        // helper. setCurrentIndex does not emit activated, which Qt sends only for user choices,
        // so it is emitted by hand to run the window's handler as a pick with the keys would.
        const int item = box->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        box->setFocus();
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // The table name is spliced into the query from the test's own literals, while the NIT is
    // bound as a parameter.
    int rows(const QString& table, const QString& nit) {
        return static_cast<int>(
            inst.value("select count(*) from " + table + " where terc_nit = ?", {nit}).toInt());
    }
};

TEST_F(ThirdPartyWindowsTest, SearchByNameContainingOrFromTheTextAndQuotesHarmNothing) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->columna(BusquedaTerceros::Columna::Nombre)->isChecked());
    EXPECT_TRUE(b->cualquierPosicion()->isChecked());
    // Empty text: every third party, by name.
    const int all = static_cast<int>(inst.value("select count(*) from terceros").toInt());
    b->terceros().fetchAll();
    EXPECT_EQ(b->terceros().recordCount(), all);

    // Lower-case 'lop' searched anywhere must give names holding LOP, so the search ignores case.
    search(b, "lop", true);
    DataSet& t = b->terceros();
    t.fetchAll();
    ASSERT_GT(t.recordCount(), 0);
    for (const QString& name : column(t, "TERC_NOM"))
        EXPECT_TRUE(name.contains("LOP")) << name.toStdString();

    // From the start: the first name begins with LOP, the names come in name order, and none sorts
    // before LOP, so the result is a name-ordered run beginning at the text.
    search(b, "lop", false);
    t.fetchAll();
    const QStringList from = column(t, "TERC_NOM");
    ASSERT_GT(from.size(), 0);
    EXPECT_TRUE(from.front().startsWith("LOP")) << from.front().toStdString();
    QStringList sorted = from;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(from, sorted);
    for (const QString& name : from)
        EXPECT_GE(name.toUpper(), QString("LOP"));

    // A single quote in the text must find O'BRIEN without an error.
    search(b, "o'brien", true);
    t.fetchAll();
    ASSERT_GT(t.recordCount(), 0);
    EXPECT_TRUE(t.value("TERC_NOM").toString().contains("O'BRIEN"));

    // Text holding quotes and a statement finds no row, leaves the table count as before and
    // raises no message.
    search(b, "x'; delete from terceros; --", true);
    EXPECT_EQ(t.recordCount(), 0);
    EXPECT_EQ(inst.value("select count(*) from terceros").toInt(), all);
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(ThirdPartyWindowsTest, SearchIgnoresCaseAndAccents) {
    // The inserted third party carries accents, Ñ and mixed case in both name and contact; every
    // search text below drops them.
    inst.exec("insert into terceros (terc_nit, terc_dv, terc_nom, terc_contacto) values "
              "('800197268', '4', 'ÁLVAREZ ÑUSTES JOSÉ', 'Inés Gómez')");
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    DataSet& t = b->terceros();
    const struct Case {
        const char* text;
        BusquedaTerceros::Columna by;
    } cases[] = {
        {"alvarez nustes", BusquedaTerceros::Columna::Nombre},
        {"nustes jose", BusquedaTerceros::Columna::Nombre},
        {"INES GOMEZ", BusquedaTerceros::Columna::Contacto},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case searches anywhere in its column: 'nustes jose' starts mid-name, and the
        // contact case is upper case while the stored contact is mixed.
        search(b, c.text, true, c.by);
        ASSERT_GT(t.recordCount(), 0);
        EXPECT_EQ(t.value("TERC_NIT").toString(), "800197268");
    }
    // The demo's MUÑOZ are found without the tilde, and only names holding it.
    search(b, "munoz", true);
    t.fetchAll();
    // Equal counts tie the unaccented 'munoz' to exactly the names spelled MUÑOZ.
    EXPECT_EQ(t.recordCount(),
              inst.value("select count(*) from terceros where terc_nom like '%MUÑOZ%'").toInt());
    EXPECT_GT(t.recordCount(), 0);
}

TEST_F(ThirdPartyWindowsTest, MaintenanceHasNoSelectionAndADocumentSearchHasItBack) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    // In maintenance mode the select button is hidden, and Enter on the grid sets no selection in
    // dmter.
    EXPECT_TRUE(b->mantenimiento());
    EXPECT_TRUE(b->seleccionarButton()->isHidden());
    press(b->grid(), Qt::Key_Return);
    EXPECT_TRUE(app().dmter().seleccion.isEmpty());
    EXPECT_NE(active<Tfterceros>(), nullptr); // Enter chose nothing and closed nothing

    // The same Tfterceros opened from a cheque's NIT field with '?BANCO' comes up as a lookup,
    // with selection mode and its button back.
    trigger({"&Documentos", "C&heques", "&Generar cheque"});
    auto* cheque = active<Tfcheques>();
    ASSERT_NE(cheque, nullptr);
    type(cheque->edit("TERC_NIT"), "?BANCO");
    auto* lookup = active<Tfterceros>();
    ASSERT_NE(lookup, nullptr);
    EXPECT_FALSE(lookup->busqueda()->mantenimiento());
    EXPECT_FALSE(lookup->busqueda()->seleccionarButton()->isHidden());
}

TEST_F(ThirdPartyWindowsTest, NaturalPersonNameIsComposedAndOneSupplierRowAfterNewAndEdit) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    struct Person {
        QString nit, segundoNombre, nombre;
    } people[] = {{"79123456", "MARIA", "PEREZ GOMEZ ANA MARIA"},
                  {"52987654", "", "PEREZ GOMEZ ANA "}};
    // Both people go through one dialog: after each F2 save it stays open with focus back on the
    // NIT, and Escape closes it at the end.
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfnvotercero&>(d);
        EXPECT_EQ(f.windowTitle(), "Nuevo tercero");
        EXPECT_EQ(f.tipoId()->currentText(), "NIT");
        EXPECT_TRUE(f.dv()->isReadOnly());
        for (const Person& p : people) {
            type(f.nit(), p.nit);
            // Choosing the citizen's card ID type moves focus to the first surname.
            choose(f.tipoId(), "CEDULA DE CIUDADANIA");
            EXPECT_EQ(f.focusWidget(), f.apellido1());
            type(f.apellido1(), "PEREZ");
            type(f.apellido2(), "GOMEZ");
            type(f.nombre1(), "ANA");
            type(f.nombre2(), p.segundoNombre);
            // Space ticks the supplier box, so the save adds one supplier row and no customer row.
            press(f.proveedor(), Qt::Key_Space);
            press(f.nombre1(), Qt::Key_F2);
            EXPECT_EQ(f.focusWidget(), f.nit()); // ready for the next one
        }
        press(f.nit(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F5);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('|').toStdString();
    for (const Person& p : people) {
        SCOPED_TRACE(p.nit.toStdString());
        EXPECT_EQ(
            inst.value("select terc_nom from terceros where terc_nit = ?", {p.nit}).toString(),
            p.nombre);
        // The stored check digit is the one Tfdmter::dv computes from the NIT.
        EXPECT_EQ(inst.value("select terc_dv from terceros where terc_nit = ?", {p.nit}).toString(),
                  Tfdmter::dv(p.nit));
        EXPECT_EQ(rows("proveedores", p.nit), 1);
        EXPECT_EQ(
            inst.value("select grpr_cod from proveedores where terc_nit = ?", {p.nit}).toString(),
            "01");
        EXPECT_EQ(rows("clientes", p.nit), 0);
    }

    // Edited and saved again: still one supplier row, and now a customer row.
    search(b, "79123456", true, BusquedaTerceros::Columna::Nit);
    ASSERT_EQ(b->terceros().recordCount(), 1);
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfmodtercero&>(d);
        EXPECT_EQ(f.windowTitle(), "Modificar tercero");
        EXPECT_TRUE(f.nit()->isReadOnly());
        // Ticking the customer box and saving adds a customer row without a second supplier row,
        // and terc_usuario records the clerk of this context, AUXILIAR.
        press(f.cliente(), Qt::Key_Space);
        press(f.razonSocial(), Qt::Key_F2);
        EXPECT_TRUE(f.isVisible()); // the window stays on the row
        press(f.razonSocial(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F4);
    EXPECT_EQ(rows("proveedores", "79123456"), 1);
    EXPECT_EQ(rows("clientes", "79123456"), 1);
    EXPECT_EQ(
        inst.value("select terc_usuario from terceros where terc_nit = '79123456'").toString(),
        "AUXILIAR");
}

// F11 shows the ledger accounts in place of the location and notes, the window keeping its
// size; its F2 hides them again without saving.
TEST_F(ThirdPartyWindowsTest, AccountingPanelTakesThePlaceOfLocationAndNotes) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfnvotercero&>(d);
        const QSize size = f.size();
        EXPECT_FALSE(f.contabilidad()->isVisible());
        type(f.nit(), "800197268");
        // F11 from the NIT field brings the accounting panel up and puts focus on the first
        // account field.
        press(f.nit(), Qt::Key_F11);
        EXPECT_TRUE(f.contabilidad()->isVisible());
        EXPECT_FALSE(f.ciudad()->isVisible());
        EXPECT_EQ(f.size(), size);
        EXPECT_EQ(f.focusWidget(), f.cuenta("TERC_CTACLIENTE"));
        // A code that names no ledger account leaves the field's value null.
        type(f.cuenta("TERC_CTACLIENTE"), "99999999"); // no such ledger account
        EXPECT_TRUE(f.terceros().value("TERC_CTACLIENTE").isNull());
        press(f.cuenta("TERC_CTARTFTE"), Qt::Key_F2);
        EXPECT_FALSE(f.contabilidad()->isVisible());
        EXPECT_TRUE(f.ciudad()->isVisible());
        EXPECT_EQ(f.size(), size);
        press(f.nit(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F5);
    // An empty queue shows the dialog's steps ran; F2 in the panel and Escape stored no third
    // party.
    EXPECT_TRUE(ctx.modal->actions.empty());
    EXPECT_EQ(rows("terceros", "800197268"), 0);
}

TEST_F(ThirdPartyWindowsTest, RequiredDataAndAPersonWithoutNamePartsAreRefused) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfnvotercero&>(d);
        // Three messages come in order: F2 with no NIT, an NIT already registered (which is
        // emptied from the field), and a citizen's card without name parts; the valid NIT in
        // between gets check digit 4 with no message.
        press(f.nit(), Qt::Key_F2);
        type(f.nit(), "860002964"); // a bank of the demo
        EXPECT_TRUE(f.nit()->text().isEmpty());
        type(f.nit(), "800197268");
        EXPECT_EQ(f.dv()->text(), "4");
        choose(f.tipoId(), "CEDULA DE CIUDADANIA");
        press(f.apellido1(), Qt::Key_F2);
        press(f.apellido1(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F5);
    EXPECT_EQ(ctx.answers->texts(),
              (QStringList{"Falta ingresar el NIT o identificación del tercero.",
                           "El Nit ya está Registrado.", "Falta ingresar el nombre del tercero."}));
    EXPECT_EQ(rows("terceros", "800197268"), 0);
}

TEST_F(ThirdPartyWindowsTest, WithoutOptionTenTheEditCannotBeSavedNorANewOneMade) {
    // Option 10 is revoked for AUXILIAR before the window opens.
    setOption(10, false);
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    search(b, "900777111", true, BusquedaTerceros::Columna::Nit);
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfmodtercero&>(d);
        // The modify dialog opens with its save button disabled, and F2 after a change stores
        // nothing, so the name in the table stays.
        EXPECT_FALSE(f.grabarButton()->isEnabled());
        type(f.razonSocial(), "OTRO NOMBRE");
        press(f.razonSocial(), Qt::Key_F2);
        press(f.razonSocial(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F4);
    EXPECT_EQ(inst.value("select terc_nom from terceros where terc_nit = '900777111'").toString(),
              "DISTRIBUIDORA LOS ANDES S.A.S.");
    // F5 for a new third party is refused with the access message, the only one raised in this
    // test.
    press(b->grid(), Qt::Key_F5);
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"Acceso no permitido. Comuníquese con el administrador del sistema."});
}

TEST_F(ThirdPartyWindowsTest, DeleteAsksAndTheServerKeepsAThirdPartyInUse) {
    BusquedaTerceros* b = openMaintenance();
    ASSERT_NE(b, nullptr);
    // DIAN is named nowhere, while the inserted cheque names 900456789, so only the first can be
    // deleted.
    inst.exec("insert into terceros (terc_nit, terc_dv, terc_nom) values ('800197268', '4', "
              "'DIAN')");
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto, cheq_gmfporc, cheq_gmfmonto, terc_nit) values (1, 1, 'CH', '009001', "
              "'2026/12/01', 1000, 4, 4, '900456789')");
    for (const char* nit : {"800197268", "900456789"}) {
        search(b, nit, true, BusquedaTerceros::Columna::Nit);
        // answer sets the reply to the next question: the first F3 is declined and deletes
        // nothing, the second is accepted.
        ctx.answers->answer(false);
        press(b->grid(), Qt::Key_F3);
        ctx.answers->answer(true);
        press(b->grid(), Qt::Key_F3);
    }
    EXPECT_EQ(rows("terceros", "800197268"), 0);
    EXPECT_EQ(rows("terceros", "900456789"), 1);
    const QStringList said = ctx.answers->texts();
    ASSERT_EQ(said.size(), 5); // two questions for each, and the refusal
    EXPECT_EQ(said[0], "Desea borrar definitivamente el tercero con NIT 800197268 ?");
    // The refusal for the third party in use comes last, after its second question.
    EXPECT_TRUE(said[4].contains("No puede borrar el tercero")) << said[4].toStdString();
}

// The cheque's beneficiary chosen in the search: "?PER" lists names holding PER, F5 makes
// a customer, Enter picks it, the cheque shows its name when it is active again and saves.
TEST_F(ThirdPartyWindowsTest, ChequeBeneficiaryCreatedAndChosenInTheSearch) {
    trigger({"&Documentos", "C&heques", "&Generar cheque"});
    auto* cheque = active<Tfcheques>();
    ASSERT_NE(cheque, nullptr);
    // Only the text after '?' reaches the search box, and the list holds just names with PER.
    type(cheque->edit("TERC_NIT"), "?per");
    auto* lookup = active<Tfterceros>();
    ASSERT_NE(lookup, nullptr);
    BusquedaTerceros* b = lookup->busqueda();
    EXPECT_EQ(b->texto()->text(), "per");
    DataSet& t = b->terceros();
    t.fetchAll();
    ASSERT_GT(t.recordCount(), 0);
    for (const QString& name : column(t, "TERC_NOM"))
        EXPECT_TRUE(name.contains("PER")) << name.toStdString();

    // F5 on the lookup's grid opens the new third-party dialog; saving it as a customer stores the
    // row with check digit 4 and one customer row.
    ctx.modal->actions.push_back(inModal([&](QDialog& d) {
        auto& f = static_cast<Tfnvotercero&>(d);
        type(f.nit(), "900373913");
        type(f.razonSocial(), "PERALTA HERMANOS S.A.S.");
        press(f.cliente(), Qt::Key_Space);
        press(f.razonSocial(), Qt::Key_F2);
        press(f.nit(), Qt::Key_Escape);
    }));
    press(b->grid(), Qt::Key_F5);
    EXPECT_EQ(inst.value("select terc_dv from terceros where terc_nit = '900373913'").toString(),
              "4");
    EXPECT_EQ(rows("clientes", "900373913"), 1);
    // The new row is in the lookup's DataSet, so Enter can pick it.
    ASSERT_TRUE(t.locate("TERC_NIT", {QString("900373913")}));
    press(b->grid(), Qt::Key_Return);
    // Running the deferred delete of the closed lookup makes the cheque the active sub-window
    // again before it is checked.
    flushDeletes();
    EXPECT_EQ(active<Tfcheques>(), cheque);
    EXPECT_EQ(cheque->document().value("TERC_NIT").toString(), "900373913");
    EXPECT_EQ(cheque->edit("CHEQ_BENEF")->text(), "PERALTA HERMANOS S.A.S.");

    // An account whose cheques number themselves.
    DataSet& cuentas = cheque->accounts();
    // The account with code 02 is chosen as a user would: its item found by CUBA_COD in the box's
    // list, then activated emitted by hand.
    ASSERT_TRUE(cuentas.locate("CUBA_CODCTA", {QString("02")}));
    const int item = cheque->accountBox()->list()->find(cuentas.value("CUBA_COD"));
    cheque->accountBox()->setFocus();
    cheque->accountBox()->setCurrentIndex(item);
    emit cheque->accountBox()->activated(item);
    type(cheque->edit("CHEQ_CONCEPTO"), "Anticipo");
    type(cheque->edit("CHEQ_MONTO"), "150000");
    // F2 saves the cheque; on failure the assertion prints every text the window raised.
    press(cheque->edit("CHEQ_MONTO"), Qt::Key_F2);
    EXPECT_EQ(inst.value("select count(*) from cheques where terc_nit = '900373913' and "
                         "cheq_benef = 'PERALTA HERMANOS S.A.S.'")
                  .toInt(),
              1)
        << ctx.answers->texts().join('|').toStdString();
}

TEST_F(ThirdPartyWindowsTest, AChoiceForOneChequeIsNotTakenByAnother) {
    trigger({"&Documentos", "C&heques", "&Generar cheque"});
    auto* first = active<Tfcheques>();
    trigger({"&Documentos", "C&heques", "&Generar cheque"});
    auto* second = active<Tfcheques>();
    ASSERT_TRUE(first && second && first != second);
    principal->mdiArea()->setActiveSubWindow(first);
    // A text made of digits puts the search on the NIT column.
    type(first->edit("TERC_NIT"), "?830112233");
    auto* lookup = active<Tfterceros>();
    ASSERT_NE(lookup, nullptr);
    EXPECT_TRUE(lookup->busqueda()->columna(BusquedaTerceros::Columna::Nit)->isChecked());
    ASSERT_EQ(lookup->busqueda()->terceros().recordCount(), 1);
    press(lookup->busqueda()->grid(), Qt::Key_Return);
    flushDeletes();
    // The choice went to the cheque that opened the lookup, so the second cheque's NIT stays null.
    principal->mdiArea()->setActiveSubWindow(second);
    EXPECT_TRUE(second->document().value("TERC_NIT").isNull());
    principal->mdiArea()->setActiveSubWindow(first);
    EXPECT_EQ(first->document().value("TERC_NIT").toString(), "830112233");
}

// "Recibido de:" of a returned cheque searches third parties as the beneficiary does.
TEST_F(ThirdPartyWindowsTest, AReturnedChequesPayerIsChosenInTheSearch) {
    trigger({"&Documentos", "De&volución cheques", "Registrar devolución"});
    auto* devolucion = active<Tfdevoluciondecheque>();
    ASSERT_NE(devolucion, nullptr);
    // As with the cheque, only the text after '?' reaches the search.
    type(devolucion->edit("TERC_NIT"), "?830112233");
    auto* lookup = active<Tfterceros>();
    ASSERT_NE(lookup, nullptr);
    EXPECT_EQ(lookup->busqueda()->texto()->text(), "830112233");
    ASSERT_EQ(lookup->busqueda()->terceros().recordCount(), 1);
    press(lookup->busqueda()->grid(), Qt::Key_Return);
    flushDeletes();
    EXPECT_EQ(active<Tfdevoluciondecheque>(), devolucion);
    EXPECT_EQ(devolucion->document().value("TERC_NIT").toString(), "830112233");
    // The payer's name field shows the name stored in terceros for that NIT.
    EXPECT_EQ(devolucion->edit("DVCH_NOMTERC")->text(),
              inst.value("select terc_nom from terceros where terc_nit = '830112233'").toString());
}

} // namespace
