// The returned-cheque window and the deposited-cheques window, driven by keys on the demo
// company. The demo deposit 000147 into account 01 holds the cheques 098812 (bank 07,
// account 20033310, 520,000.00, paid by DISTRIBUIDORA LOS ANDES at its branch "02" of two),
// 000017 (bank 13, account 31100999, 1,375,000.00, paid by GOMEZ PEDRO, one branch) and
// 000233 (bank 23, account 50012399, 410,000.00, no receipt), deposited from box 1 and
// dated five days ago.
#include "app/Windows.h"
#include "data/Tfdmbnc.h"
#include "documents/ConsultaWindow.h"
#include "documents/Texts.h"
#include "documents/Tfchequeconsigna.h"
#include "documents/Tfdevoluciondecheque.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Navigation.h"
#include "shell/StatusBar.h"
#include "support/EntryWindowFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// One cheque as the clerk types it: bank, account and number, in the order typeCheque enters them.
struct Cheque {
    const char* banco;
    const char* cuenta;
    const char* numero;
};
const Cheque k098812{"07", "20033310", "098812"};
const Cheque k000017{"13", "31100999", "000017"};
const Cheque k000233{"23", "50012399", "000233"};

// Each test drives a return window through the fixture's host, then checks the window's document,
// the fixture's messages and printed lists, and the database through value().
class ReturnedChequeWindowTest : public EntryWindowFixture {
  protected:
    Tfdevoluciondecheque* open() { return host.open<Tfdevoluciondecheque>(app()); }
    // A null column reads as an empty string here, so an unset field and an empty one compare the
    // same.
    static QString field(Tfdevoluciondecheque* w, const QString& column) {
        return w->document().value(column).toString();
    }

    // The clerk goes to the field of a column, types over what it holds and leaves it.
    static void type(Tfdevoluciondecheque* w, const QString& column, const QString& text) {
        // ASSERT_NE inside a helper only leaves this helper, so the calling test goes on after a
        // missing edit.
        QWidget* edit = w->edit(column);
        ASSERT_NE(edit, nullptr) << column.toStdString();
        edit->setFocus();
        // Ctrl+A selects the current text, so the typed text replaces it rather than being
        // appended. Tab then moves focus away, so the field's leave handling runs; the checks that
        // follow depend on it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    // The number goes last, so bank and account are set when the number's field is left; retyping
    // only the number searches again, as a later test shows.
    static void typeCheque(Tfdevoluciondecheque* w, const Cheque& c) {
        type(w, "DVCH_BANCO", c.banco);
        type(w, "DVCH_CUENTA", c.cuenta);
        type(w, "DVCH_NROCH", c.numero);
    }
    // F2 goes to whichever widget has focus, or to the concept edit when none has, so the window's
    // save key is reached from where the clerk stands.
    void save(Tfdevoluciondecheque* w) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : w->edit("DVCH_CONC"), Qt::Key_F2);
    }
    // The deposited-cheques window opened from the button beside the cheque.
    Tfchequeconsigna* openCheques(Tfdevoluciondecheque* w) {
        // host.opened returns nullptr when the click opened nothing, as happens with no account
        // chosen.
        QTest::mouseClick(w->depositedChequesButton(), Qt::LeftButton);
        return host.opened<Tfchequeconsigna>();
    }
    // Collects the CODE_NUMERO of every row in the data set's order, so tests can check ordering
    // as well as content.
    static QStringList listed(Tfchequeconsigna* c) {
        QStringList out;
        DataSet& d = c->cheques();
        for (int row = 0; row < d.recordCount(); ++row)
            out << d.valueAt(row, d.fieldIndex("CODE_NUMERO")).toString();
        return out;
    }
};

// Opening through the navigation target must give the same fresh insert state as opening the
// window directly.
TEST_F(ReturnedChequeWindowTest, OpensFromItsTargetAsANewReturn) {
    auto* w = host.openTarget<Tfdevoluciondecheque>(app(), Target::ReturnedChequeEntry);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Devolución de cheques");
    // expandedTo leaves the size unchanged only when both sides reach the minimum: 500x400 stays
    // 500x400 and passes, while 480x363 becomes 485x363 and fails.
    EXPECT_EQ(w->size().expandedTo({485, 363}), w->size());
    EXPECT_EQ(w->document().state(), DataSet::State::Insert);
    // The defaults concatenate as id "0", the three flags "N", "N", "N" and the user "AUXILIAR".
    EXPECT_EQ(field(w, "DVCH_ID") + field(w, "DVCH_CARTERA") + field(w, "DVCH_ANULADO") +
                  field(w, "DVCH_TRANSMIT") + field(w, "DVCH_USUARIO"),
              "0NNNAUXILIAR");
    EXPECT_FALSE(w->branchLookup()->isVisibleTo(w));
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Each case chooses an account, types a cheque and checks what the search filled in. The found
// column packs the days since the cheque date, the amount and the box: "5 520000.00 1" means five
// days ago, 520,000.00, box 1.
TEST_F(ReturnedChequeWindowTest, TheChequeFindsItsLineAndTheCustomerWhoPaidWithIt) {
    const struct Case {
        const char* name;
        const char* cuenta;
        Cheque cheque;
        const char* found; // "date-offset amount box", empty when not found
        const char* nit;
        const char* concepto;
        const char* branch;
        bool branchShown;
    } cases[] = {
        {"two branches, the receipt's", "01", k098812, "5 520000.00 1", "900777111",
         "Devolución cheque 098812-DISTRIBUIDORA LOS ANDES S.A.S.", "02", true},
        {"one branch", "01", k000017, "5 1375000.00 1", "79456123",
         "Devolución cheque 000017-GOMEZ PEDRO", "01", false},
        {"no receipt", "01", k000233, "5 410000.00 1", "", "Devolución cheque 000233", "", false},
        {"another account's cheque", "02", k098812, "", "", "", "", false},
        {"no account chosen", "", k098812, "", "", "", "", false},
    };
    // A fresh window per case, with answers cleared, so no earlier cheque or queued answer leaks
    // into the next case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.answers->clear();
        auto* w = open();
        // An empty account means none is chosen; the cheque is then not found.
        if (*c.cuenta) chooseAccount(w->accountBox(), c.cuenta);
        typeCheque(w, c.cheque);
        // The found string is only built when a find is expected; a not-found case compares empty
        // to empty and is checked through the message and the null amount instead.
        const QString found =
            *c.found
                ? QString("%1 %2 %3")
                      .arg(w->document().value("DVCH_FECCH").toDate().daysTo(QDate::currentDate()))
                      .arg(field(w, "DVCH_MONTO"), field(w, "CAJA_ID"))
                : QString();
        EXPECT_EQ(found, *c.found ? QString(c.found) : QString());
        EXPECT_EQ(messages(), *c.found ? QStringList() : QStringList{texts::kChequeNotFound});
        if (!*c.found) {
            // With no earlier cheque in this window the amount stays null, not zero.
            EXPECT_TRUE(w->document().value("DVCH_MONTO").isNull());
        }
        EXPECT_EQ(field(w, "TERC_NIT"), c.nit);
        EXPECT_EQ(field(w, "DVCH_CONC"), c.concepto);
        EXPECT_EQ(field(w, "DVCH_SUCURSAL"), c.branch);
        EXPECT_EQ(w->branchLookup()->isVisibleTo(w), c.branchShown);
        // Only the customer with two branches shows the lookup, and it then offers both rows.
        if (c.branchShown) {
            EXPECT_EQ(w->branches().recordCount(), 2);
        }
    }
}

// Typing a customer replaces whatever the cheque's receipt gave: name, concept suffix and branch
// follow the NIT last typed.
TEST_F(ReturnedChequeWindowTest, ACustomerTypedOrUnknownSetsConceptAndBranch) {
    auto* w = open();
    chooseAccount(w->accountBox(), "01");
    typeCheque(w, k000233);
    type(w, "TERC_NIT", "900777111");
    EXPECT_EQ(field(w, "DVCH_NOMTERC"), "DISTRIBUIDORA LOS ANDES S.A.S.");
    EXPECT_EQ(field(w, "DVCH_CONC"), "Devolución cheque 000233-DISTRIBUIDORA LOS ANDES S.A.S.");
    // A typed customer gets branch "01" even though this customer has two; the lookup is shown so
    // the clerk can change it.
    EXPECT_EQ(field(w, "DVCH_SUCURSAL"), "01");
    EXPECT_TRUE(w->branchLookup()->isVisibleTo(w));
    // A supplier is not a customer: no branches of anyone are offered.
    type(w, "TERC_NIT", "900456789");
    EXPECT_EQ(field(w, "DVCH_NOMTERC"), "PAPELERIA EL CONDOR LTDA");
    EXPECT_FALSE(w->branchLookup()->isVisibleTo(w));
    // An unknown NIT: a warning in the status bar, the name emptied, the NIT kept.
    type(w, "TERC_NIT", "111");
    EXPECT_EQ(app().dm().status().text(), "Advertencia: " + texts::kThirdPartyNotFound);
    EXPECT_TRUE(w->document().value("DVCH_NOMTERC").isNull());
    EXPECT_EQ(field(w, "TERC_NIT"), "111");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Before saving, account 01 proposes prefix DV and number 000006; after saving, the window starts
// the next return on the same account with 000007.
TEST_F(ReturnedChequeWindowTest, SavesLinkedPostedAndPrintedAndTheNextKeepsTheAccount) {
    auto* w = open();
    chooseAccount(w->accountBox(), "01");
    EXPECT_EQ(field(w, "PRBA_PREF"), "DV");
    EXPECT_EQ(field(w, "DVCH_NUMDOC"), "000006");
    typeCheque(w, k000017);
    chooseInterface();
    save(w);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    ASSERT_EQ(printed.size(), 1);
    // section(':', 1) takes the text between the first and second colon of the printed entry: for
    // "X:42:Y" it gives "42", used as the return's id.
    const int id = printed.front().section(':', 1).toInt();
    // code_item2 is 2 because 000017 is the second line of deposit 000147.
    EXPECT_EQ(value("select code_item2 || ' ' || dvch_monto || ' ' || terc_nit || ' ' || "
                    "dvch_sucursal from devolucion_cheques where dvch_id = ?",
                    {id})
                  .toString(),
              "2 1375000.00 79456123 01");
    // Saving marks the deposit line itself as returned.
    EXPECT_EQ(
        value("select code_devuelto from consigna_detalle where code_numero = '000017'").toString(),
        "S");
    // Id back to 0 shows a new document has begun rather than the saved one staying open.
    EXPECT_EQ(field(w, "DVCH_ID"), "0");
    EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account("01"));
    EXPECT_EQ(field(w, "PRBA_PREF"), "DV");
    EXPECT_EQ(field(w, "DVCH_NUMDOC"), "000007");

    // Returned, the cheque is no longer found.
    typeCheque(w, k000017);
    EXPECT_EQ(messages(), QStringList{texts::kChequeNotFound});
}

// The clerk follows the chain both ways: the return's consultation names the deposit line
// the cheque came back from, the deposit's consultation marks that line returned until the
// return is annulled.
TEST_F(ReturnedChequeWindowTest, ConsultationsFollowTheChequeBetweenReturnAndDeposit) {
    auto* w = open();
    chooseAccount(w->accountBox(), "01");
    typeCheque(w, k000017);
    chooseInterface();
    save(w);
    ASSERT_EQ(printed.size(), 1);
    const QString returned = printed.front().section(':', 1);
    // The deposit's id and date are read from the database so the expected consultation text does
    // not depend on the demo's day.
    const int deposit = static_cast<int>(
        value("select cons_id from consigna where cons_numero = '000147'").toInt());
    const QString date =
        value("select cons_fecha from consigna where cons_id = ?", {deposit}).toDate().toString(
            "yyyy/MM/dd");

    // The return's id is set in dmbnc's slot before the consultation opens; the consultation then
    // names the deposit line.
    app().dmbnc().setSlot(77, returned);
    auto* r = host.open<Tfconsdevolucioncheque>(app());
    // "línea 2" is the deposit line of cheque 000017, the second of deposit 000147.
    EXPECT_EQ(r->depositBox()->text(), "CN 000147 del " + date + ", línea 2");
    // Opens a fresh deposit consultation each call and joins the CODE_DEVUELTO of its lines in
    // order, one letter per line; it also checks that column 7 is headed as the returned column.
    const auto marks = [&] {
        app().dmbnc().setSlot(71, QString::number(deposit));
        auto* d = host.open<Tconsconsignaban>(app());
        QString out;
        DataSet& lines = d->lines();
        for (int row = 0; row < lines.recordCount(); ++row)
            out += lines.valueAt(row, lines.fieldIndex("CODE_DEVUELTO")).toString();
        EXPECT_EQ(d->grid()->dataModel()->headerData(7, Qt::Horizontal, Qt::DisplayRole).toString(),
                  texts::kReturnedColumn);
        d->close();
        return out;
    };
    // "NSN": of the deposit's three lines only the second, cheque 000017, shows as returned.
    EXPECT_EQ(marks(), "NSN");

    // The return is annulled straight in the database, with no window involved; the consultation
    // then shows no line returned.
    inst.exec("update devolucion_cheques set dvch_anulado = 'S' where dvch_id = ?", {returned});
    EXPECT_EQ(marks(), "NNN");
    // An annulled return keeps naming the line it came back from.
    app().dmbnc().setSlot(77, returned);
    r = host.open<Tfconsdevolucioncheque>(app());
    EXPECT_EQ(r->depositBox()->text(), "CN 000147 del " + date + ", línea 2");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

TEST_F(ReturnedChequeWindowTest, RefusalsAtSaving) {
    // A line of an annulled deposit is found by the window and refused by the server.
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (950, ?, 'CN', '000950', current_date)",
              {account("01")});
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
              "code_cuenta, code_numero, code_fecha, code_monto) values (950, 1, 2, '07', "
              "'20033310', '777001', current_date, 64000)");
    inst.exec("update consigna set cons_anulado = 'S' where cons_id = 950");
    // Each case must fail at saving: nothing printed, no return stored, and the document still in
    // editing.
    const struct Case {
        const char* name;
        Cheque cheque;
        const char* nit; // typed after the cheque, when not empty
        const char* message;
    } cases[] = {
        {"annulled deposit",
         {"07", "20033310", "777001"},
         "",
         "El cheque pertenece a una consignación anulada."},
        {"no NIT", k000233, "", "Debe indicar el NIT del tercero."},
        {"cheque not found",
         {"07", "20033310", "555"},
         "79456123",
         "No puede grabar un documento en cero."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = open();
        chooseAccount(w->accountBox(), "01");
        typeCheque(w, c.cheque);
        // An empty nit means no customer is typed after the cheque.
        if (*c.nit) type(w, "TERC_NIT", c.nit);
        // The annulled deposit's cheque is still found by the window, amount 64000.00; a customer
        // and an interface are given so the refusal can only come from the deposit.
        if (QString(c.name) == "annulled deposit") {
            EXPECT_EQ(field(w, "DVCH_MONTO"), "64000.00");
            type(w, "TERC_NIT", "79456123");
            chooseInterface();
        }
        // Answers are cleared right before saving, so the message checked is the one saving
        // produced.
        ctx.answers->clear();
        save(w);
        ASSERT_FALSE(messages().isEmpty());
        EXPECT_TRUE(messages().back().contains(c.message)) << messages().join('|').toStdString();
        EXPECT_TRUE(printed.isEmpty());
        EXPECT_EQ(value("select count(*) from devolucion_cheques").toInt(), 0);
        // A refused save leaves the document in editing, so the clerk can correct it and try
        // again.
        EXPECT_NE(w->document().state(), DataSet::State::Browse);
        // Modal actions left by this case are dropped before the next one opens its window.
        ctx.modal->actions.clear();
    }
}

// After a failed search the previous cheque's date and amount stay; the server takes the
// line's and refuses a cheque it cannot find.
TEST_F(ReturnedChequeWindowTest, AFailedSearchKeepsThePreviousAmountAndTheServerRefusesIt) {
    // The first search fills 520000.00; the second, for 098813, fails and leaves that amount in
    // place.
    auto* w = open();
    chooseAccount(w->accountBox(), "01");
    typeCheque(w, k098812);
    type(w, "DVCH_NROCH", "098813");
    EXPECT_EQ(messages(), QStringList{texts::kChequeNotFound});
    EXPECT_EQ(field(w, "DVCH_MONTO"), "520000.00");
    chooseInterface();
    ctx.answers->clear();
    // Saving sends the amount still shown; the server looks up the line itself and refuses with
    // the not-found text.
    save(w);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages().back().contains(texts::kChequeNotFound))
        << messages().join('|').toStdString();
    EXPECT_EQ(value("select count(*) from devolucion_cheques").toInt(), 0);
    // The refused save leaves cheque 098812's deposit line unmarked.
    EXPECT_EQ(
        value("select code_devuelto from consigna_detalle where code_numero = '098812'").toString(),
        "N");
}

// While receivables is checked ("S") the box lookup is disabled; unchecking re-enables it.
TEST_F(ReturnedChequeWindowTest, ReceivablesDisableTheBoxAndEscAsksFirst) {
    auto* w = open();
    EXPECT_TRUE(w->boxLookup()->isEnabled());
    w->receivablesCheck()->setFocus();
    QTest::keyClick(w->receivablesCheck(), Qt::Key_Space);
    EXPECT_EQ(field(w, "DVCH_CARTERA"), "S");
    EXPECT_FALSE(w->boxLookup()->isEnabled());
    QTest::keyClick(w->receivablesCheck(), Qt::Key_Space);
    EXPECT_EQ(field(w, "DVCH_CARTERA"), "N");
    EXPECT_TRUE(w->boxLookup()->isEnabled());

    // Esc asks even for a return just started; No keeps the window.
    ctx.answers->answer(false);
    QTest::keyClick(w->receivablesCheck(), Qt::Key_Escape);
    EXPECT_EQ(messages(), QStringList{texts::kCancelUnsaved});
    // Deferred deletes are run so a closing window would already be gone from its QPointer; with
    // No it still exists.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(host.windows.back().isNull());
    ctx.answers->answer(true);
    QTest::keyClick(w->receivablesCheck(), Qt::Key_Escape);
    // After Yes, running the deferred delete clears the window's QPointer in host.windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.windows.back().isNull());
}

TEST_F(ReturnedChequeWindowTest, CompanyWidePrefixesAreTheSameForEveryAccount) {
    // With per-account numbering off, every account shares one DV counter.
    inst.setSetting("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "NO");
    Tfdevoluciondecheque* w = nullptr;
    // Accounts 03 and 01 both show DV and 000001; w ends as the window on account 01, which is the
    // one saved.
    for (const char* cuenta : {"03", "01"}) {
        SCOPED_TRACE(cuenta);
        w = open();
        chooseAccount(w->accountBox(), cuenta);
        ASSERT_EQ(w->prefixBox()->count(), 1);
        EXPECT_EQ(w->prefixBox()->itemText(0), "DV");
        EXPECT_EQ(field(w, "DVCH_NUMDOC"), "000001");
        EXPECT_EQ(w->document().value("CUBA_COD").toInt(), account(cuenta));
    }
    typeCheque(w, k000233);
    type(w, "TERC_NIT", "79456123");
    chooseInterface();
    save(w);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    // Saving advances the shared counter to 000002, and the next return shows that number.
    EXPECT_EQ(value("select pref_actual from prefijos where tido_cod = 77").toString(), "000002");
    EXPECT_EQ(field(w, "DVCH_NUMDOC"), "000002");
}

TEST_F(ReturnedChequeWindowTest, TheDepositedChequesWindowListsSearchesAndHandsOverAPick) {
    // A cash line and a cheque whose number has a quote and a semicolon, deposited today.
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (950, ?, 'CN', '000950', current_date)",
              {account("01")});
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto, "
              "code_fecha) values (950, 1, 1, 1000, current_date)");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_banco, "
              "code_cuenta, code_numero, code_fecha, code_monto) values (950, 2, 2, '51', "
              "'777', 'O''BRIEN;1', current_date, 3000)");
    auto* w = open();
    // With no account nothing opens.
    QTest::mouseClick(w->depositedChequesButton(), Qt::LeftButton);
    // Without an account the button opens nothing.
    EXPECT_EQ(host.opened<Tfchequeconsigna>(), nullptr);
    chooseAccount(w->accountBox(), "01");
    Tfchequeconsigna* c = openCheques(w);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->windowTitle(), texts::kDepositedChequesCaption);
    EXPECT_EQ(c->size().expandedTo({620, 350}), c->size());
    // The selection is still empty when the list opens, so nothing is handed back until a pick.
    EXPECT_TRUE(app().dmbnc().seleccionCheque.cuenta.isEmpty());
    EXPECT_EQ(c->accountLookup()->currentData().toInt(), account("01"));
    // The search text starts at today's date; the any-position box is hidden for a date search.
    EXPECT_EQ(c->searchText()->text(), QDate::currentDate().toString("yyyy/MM/dd"));
    EXPECT_FALSE(c->anyPosition()->isVisibleTo(c));
    // By date, newest first: today's cheque, then the demo's three; no cash line.
    EXPECT_EQ(listed(c).first(), "O'BRIEN;1");
    EXPECT_EQ(listed(c).size(), 4);
    // Column 4 totals 3,000 + 520,000 + 1,375,000 + 410,000 = 2,308,000.00; the 1,000 cash line is
    // not included.
    EXPECT_EQ(c->grid()->dataModel()->sum(4).toString(2), "2308000.00");

    // Picks a kind by Space on its button, clears the text with Ctrl+A and Delete, types, flips
    // any-position only when it differs from the wanted state, presses search and returns the
    // listed numbers.
    const auto search = [&](Tfchequeconsigna::Kind kind, const QString& text, bool any) {
        c->kindButton(kind)->setFocus();
        QTest::keyClick(c->kindButton(kind), Qt::Key_Space);
        c->searchText()->setFocus();
        QTest::keyClick(c->searchText(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(c->searchText(), Qt::Key_Delete);
        QTest::keyClicks(c->searchText(), text);
        if (c->anyPosition()->isChecked() != any) {
            c->anyPosition()->setFocus();
            QTest::keyClick(c->anyPosition(), Qt::Key_Space);
        }
        c->searchButton()->setFocus();
        QTest::keyClick(c->searchButton(), Qt::Key_Space);
        return listed(c);
    };
    const QString sixDaysAgo = QDate::currentDate().addDays(-6).toString("yyyy/MM/dd");
    const QString yesterday = QDate::currentDate().addDays(-1).toString("yyyy/MM/dd");
    // The demo cheques are dated five days ago: searching six days ago lists none, and yesterday
    // lists the three demo cheques but not today's.
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Date, sixDaysAgo, true), QStringList());
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Date, yesterday, true).size(), 3);
    // The quote and semicolon are matched as text: "O'BRIEN;" finds "O'BRIEN;1".
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Cheque, "O'BRIEN;", true), QStringList{"O'BRIEN;1"});
    EXPECT_TRUE(c->anyPosition()->isVisibleTo(c));
    // Search text shaped like a statement finds nothing, and the consigna table still holds its
    // two rows afterwards.
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Cheque, "'; delete from consigna", true),
              QStringList());
    // Banks 51, 23 and 13 are listed in this order; 098812, bank 07, is left out.
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Bank, "13", false),
              (QStringList{"O'BRIEN;1", "000233", "000017"}));
    // "2003" inside account 20033310 matches only when any position is allowed.
    EXPECT_EQ(search(Tfchequeconsigna::Kind::Account, "2003", true), QStringList{"098812"});
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(value("select count(*) from consigna").toInt(), 2);

    // Enter on the grid picks the current cheque: the return takes it whole and searches once.
    search(Tfchequeconsigna::Kind::Cheque, "", true);
    ASSERT_TRUE(c->cheques().locate("CODE_NUMERO", {"098812"}));
    c->grid()->setFocus();
    QTest::keyClick(c->grid(), Qt::Key_Return);
    // The pick fills bank, account and number and runs one search, which brings the amount,
    // customer and branch 02; the selection is emptied once taken.
    backTo(w);
    EXPECT_EQ(field(w, "DVCH_BANCO") + "/" + field(w, "DVCH_CUENTA") + "/" + field(w, "DVCH_NROCH"),
              "07/20033310/098812");
    EXPECT_EQ(field(w, "DVCH_MONTO"), "520000.00");
    EXPECT_EQ(field(w, "TERC_NIT"), "900777111");
    EXPECT_EQ(field(w, "DVCH_SUCURSAL"), "02");
    EXPECT_TRUE(app().dmbnc().seleccionCheque.numero.isEmpty());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    // Saved, the cheque is no longer listed.
    chooseInterface();
    save(w);
    ASSERT_EQ(printed.size(), 1);
    // After saving, the returned 098812 drops out, leaving three cheques.
    c = openCheques(w);
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(listed(c).contains("098812"));
    EXPECT_EQ(listed(c).size(), 3);
    // Esc leaves without choosing; Alt+Esc does nothing.
    QPointer<Tfchequeconsigna> shown = c;
    c->grid()->setFocus();
    QTest::keyClick(c->grid(), Qt::Key_Escape, Qt::AltModifier);
    // Alt+Esc is followed by the deferred delete, so a close it caused would already show; the
    // window remains.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(shown.isNull());
    QTest::keyClick(c->grid(), Qt::Key_Escape);
    backTo(w);
    // Esc closes without a pick: the selection stays empty and the cheque number stays blank.
    EXPECT_TRUE(shown.isNull());
    EXPECT_TRUE(app().dmbnc().seleccionCheque.numero.isEmpty());
    EXPECT_EQ(field(w, "DVCH_NROCH"), "");
}

// The voucher of a return credits the bank and debits the customer's receivables account
// or the box's account.
TEST_F(ReturnedChequeWindowTest, TheVoucherChargesReceivablesOrTheBox) {
    // printed is cleared each round, since each round expects exactly one print.
    for (const bool cartera : {true, false}) {
        SCOPED_TRACE(cartera);
        printed.clear();
        auto* w = open();
        chooseAccount(w->accountBox(), "01");
        typeCheque(w, cartera ? k098812 : k000017);
        // Only the receivables round checks the box, using cheque 098812; the other uses 000017
        // with the box.
        if (cartera) {
            w->receivablesCheck()->setFocus();
            QTest::keyClick(w->receivablesCheck(), Qt::Key_Space);
        }
        chooseInterface();
        save(w);
        EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
        ASSERT_EQ(printed.size(), 1);
        const int id = printed.front().section(':', 1).toInt();
        // Lists the account codes on one side of the return's voucher, found by its reference type
        // and the return's id.
        const auto lines = [&](const char* side) {
            return value(QString("select list(d.cuen_cod) from comprobante_detalle d join "
                                 "comprobante_encabezado e on e.enco_consec = d.enco_consec "
                                 "where e.enco_tiporef = 77 and e.enco_idref = ? and "
                                 "d.%1 > 0")
                             .arg(side),
                         {id})
                .toString();
        };
        // Receivables debits 130505 and the box debits 11050501; both credit 11100501.
        EXPECT_EQ(lines("code_debito"), cartera ? "130505" : "11050501");
        EXPECT_EQ(lines("code_credito"), "11100501");
        // Debits minus credits must be 0.00, so the voucher balances in both rounds.
        EXPECT_EQ(value("select sum(code_debito) - sum(code_credito) from comprobante_detalle d "
                        "join comprobante_encabezado e on e.enco_consec = d.enco_consec where "
                        "e.enco_tiporef = 77 and e.enco_idref = ?",
                        {id})
                      .toDecimal()
                      .toString(2),
                  "0.00");
    }
}

} // namespace
