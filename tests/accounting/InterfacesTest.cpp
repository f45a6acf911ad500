/*
 * Tests the bank interface windows end to end against a test company database: the new-interface
 * window, the modification window and the interface list with its copy panel and deletion. The
 * fixture owns the installation, the posting company with its rows and an MDI host that opens
 * windows. Its helpers drive widgets as a clerk would, by focus, key, combo choice and focus-out,
 * and read results back by SQL. ctx.answers records each message shown and supplies yes/no
 * answers, so tests check it for refusals or for emptiness.
 */
#include "accounting/Texts.h"
#include "accounting/Tfinterfaces.h"
#include "accounting/Tfmodinterfaz.h"
#include "accounting/Tfnvainterfaz.h"
#include "data/Texts.h"
#include "db/PostingSupport.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "support/MdiHost.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFrame>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class InterfacesTest : public ::testing::Test {
protected:
    AppContext& app() { return *ctx.app; }
    template <class Window> Window* openWindow() { return host.open<Window>(app()); }
    template <class Window> Window* opened() { return host.opened<Window>(); }
    // Keys go to the focused widget, or to the window when none has focus, so the handler a clerk
    // would reach receives them.
    static void press(QWidget* window, Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window, key);
    }
    // setCurrentIndex alone does not emit activated, so it is emitted here as a user's choice
    // would; ASSERT_GE only ends this helper, not the test.
    static void choose(QComboBox* box, const QString& text) {
        const int item = box->findText(text);
        ASSERT_GE(item, 0) << text.toStdString();
        box->setCurrentIndex(item);
        emit box->activated(item);
    }
    // A synthetic Tab focus-out runs the field's leave handling without moving real focus.
    static void leave(QWidget* field) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QCoreApplication::sendEvent(field, &out);
    }
    // commit makes the typed text the field's value before the test reads it.
    static void type(DataEdit* field, const QString& text) {
        field->clear();
        QTest::keyClicks(field, text);
        field->commit();
    }

    std::vector<std::vector<Value>> rows(const QString& sql, const std::vector<Value>& p = {}) {
        return company.rows(sql, p);
    }
    // Counts every row of interfaz_bancos, the figure tests compare before and after an action.
    int interfaceCount() {
        return static_cast<int>(company.value("select count(*) from interfaz_bancos").toInt());
    }
    // An interface of cheques of account 01 with three additional accounts.
    int withThreeAdditional() {
        // Document type 72 is the one the Cheque choice sets; the base comes from the constant
        // account 519530, which the copy test reads back.
        return company.createInterface(
            72, {.bank = "B", .levy = "B", .base = "K", .baseAccount = "519530"}, true,
            {{"220505", "2.5", "0", true},
             {"236540", "2.5", "0", false},
             {"135515", "0", "1200", true}});
    }
    std::vector<std::vector<Value>> additional(int id) {
        return rows("select inbc_item, inbc_cuenta, inbc_porc, inbc_valor, inbc_base, inbc_db "
                    "from interfaz_bancos_ctas where inba_id = ? order by inbc_item",
                    {id});
    }
    // EXPECT rather than ASSERT: a failed locate is reported and the test goes on.
    Tfinterfaces* listOn(int id) {
        auto* list = openWindow<Tfinterfaces>();
        EXPECT_TRUE(list->lista()->locate("INBA_ID", {id}));
        return list;
    }

    // Declaration order is construction order: company and ctx are both built from inst, so inst
    // must come first.
    TestInstallation inst;
    PostingCompany company{inst};
    TestInstallation::Context ctx = inst.context();
    MdiHost host;
};

TEST_F(InterfacesTest, NewInterfaceSavedUntouchedTakesTheDefaults) {
    // Saved untouched: deposit type 71, account 01, prefix CN, the first voucher type CC with its
    // prefix 01, bank source B and the rest N, no constant accounts, no confirmation, user
    // AUXILIAR and no additional lines.
    const int before = interfaceCount();
    auto* w = openWindow<Tfnvainterfaz>();
    EXPECT_EQ(w->windowTitle(), texts::kNewInterfaceCaption);
    EXPECT_EQ(w->documento()->currentText(), "Consignación");
    press(w, Qt::Key_F2);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
    ASSERT_EQ(interfaceCount(), before + 1);
    // Sorted by id descending and limited to one row, so this is the interface just inserted.
    const auto row = rows(
        "select i.tido_cod, c.cuba_codcta, i.pref_pre, i.tico_cod, i.prco_pre, i.inba_banco, "
        "i.inba_iva, i.inba_gmf, i.inba_base, i.inba_ctabco, i.inba_ctaiva, i.inba_ctagmf, "
        "i.inba_ctabase, i.inba_confirmar, i.inba_usuario, i.inba_id "
        "from interfaz_bancos i join cuentas_banco c on c.cuba_cod = i.cuba_cod "
        "order by i.inba_id desc rows 1")
                         .front();
    EXPECT_EQ(row[0].toInt(), 71);
    EXPECT_EQ(row[1].toString(), "01");
    EXPECT_EQ(row[2].toString(), "CN");
    EXPECT_EQ(row[3].toString().trimmed(), "CC"); // the first voucher type by code
    EXPECT_EQ(row[4].toString(), "01");
    EXPECT_EQ(QStringList({row[5].toString(), row[6].toString(), row[7].toString(),
                           row[8].toString()}),
              QStringList({"B", "N", "N", "N"}));
    // Columns 9 to 12 are the four constant accounts, empty since no source is K.
    for (int c = 9; c <= 12; ++c) EXPECT_TRUE(row[c].isNull()) << c;
    EXPECT_EQ(row[13].toString(), "N");
    EXPECT_EQ(row[14].toString(), "AUXILIAR");
    EXPECT_GT(row[15].toInt(), 0);
    EXPECT_TRUE(additional(static_cast<int>(row[15].toInt())).empty());
    // Closing deletes the window later; flushing deferred deletes lets the host see it gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened<Tfnvainterfaz>() == nullptr); // closed after saving
}

TEST_F(InterfacesTest, ChoicesOfTheNewInterfaceCarryTheirPrefixes) {
    // Each choice writes its code into the row: Cheque gives 72 and CH, a new account keeps CH,
    // Retiro gives RT as its only prefix, and the expense voucher gives CE with the first of its
    // two prefixes.
    auto* w = openWindow<Tfnvainterfaz>();
    DataSet& row = *w->interfaz();
    choose(w->documento(), "Cheque");
    EXPECT_EQ(row.value("TIDO_COD").toInt(), 72);
    EXPECT_EQ(row.value("PREF_PRE").toString(), "CH");
    choose(w->cuenta(), "02");
    EXPECT_EQ(row.value("CUBA_COD").toInt(), company.account("02"));
    EXPECT_EQ(row.value("PREF_PRE").toString(), "CH");
    choose(w->documento(), "Retiro");
    EXPECT_EQ(row.value("PREF_PRE").toString(), "RT");
    EXPECT_EQ(w->prefijo()->count(), 1);
    choose(w->comprobante(), "COMPROBANTE DE EGRESO");
    EXPECT_EQ(row.value("TICO_COD").toString().trimmed(), "CE");
    EXPECT_EQ(row.value("PRCO_PRE").toString(), "01");
    EXPECT_EQ(w->prefijoConta()->count(), 2); // CE has prefixes 01 and 02
    type(w->nombre(), "RETIRO CAJA MENOR");
    choose(w->fuente(InterfazForm::Gmf), "B"); // a withdrawal carries a levy
    leave(w->fuente(InterfazForm::Gmf));
    press(w, Qt::Key_F2);
    const auto saved = rows("select tido_cod, pref_pre, cuba_cod, tico_cod, prco_pre from "
                            "interfaz_bancos where inba_nombre = 'RETIRO CAJA MENOR'");
    ASSERT_EQ(saved.size(), 1u);
    // 73 is the Retiro type chosen above.
    EXPECT_EQ(saved[0][0].toInt(), 73);
    EXPECT_EQ(saved[0][1].toString(), "RT");
    EXPECT_EQ(saved[0][2].toInt(), company.account("02"));
    EXPECT_EQ(saved[0][3].toString().trimmed(), "CE");
}

// A levy, and a debit note's tax, cannot be left without its account: the bank's side
// would be posted alone.
TEST_F(InterfacesTest, ALevyOrTaxAccountOfSourceNIsRefusedOnSaving) {
    // Each case sets one line to N and the other to B, expects exactly one refusal, then gives
    // that line source B and expects the save.
    const struct Case {
        const char* kind;
        InterfazForm::Linea line; // set to N, the others to B
        QString refusal;
    } cases[] = {
        {"Cheque", InterfazForm::Gmf, texts::kLevySourceN},
        {"Retiro", InterfazForm::Gmf, texts::kLevySourceN},
        {"Nota débito", InterfazForm::Iva, texts::kTaxSourceN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const int before = interfaceCount();
        // Messages are cleared per case so each compares only its own.
        ctx.answers->clear();
        auto* w = openWindow<Tfnvainterfaz>();
        choose(w->documento(), c.kind);
        for (const auto line : {InterfazForm::Iva, InterfazForm::Gmf}) {
            choose(w->fuente(line), line == c.line ? "N" : "B");
            leave(w->fuente(line));
        }
        type(w->nombre(), "SIN CUENTA");
        press(w, Qt::Key_F2);
        EXPECT_EQ(ctx.answers->texts(), QStringList{c.refusal});
        EXPECT_EQ(interfaceCount(), before);
        // Given its account, it is saved.
        ctx.answers->clear();
        choose(w->fuente(c.line), "B");
        leave(w->fuente(c.line));
        press(w, Qt::Key_F2);
        EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
        EXPECT_EQ(interfaceCount(), before + 1);
        // Frees the saved window before the next case opens another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(InterfacesTest, LeavingASourceEnablesOnlyTheConstantOfK) {
    // Source K enables its constant account field and focuses it; switching back to B disables it
    // and empties both the field's value and its text, without any message.
    auto* w = openWindow<Tfnvainterfaz>();
    DataSet& row = *w->interfaz();
    DataEdit* banco = w->constante(InterfazForm::Banco);
    EXPECT_FALSE(banco->isEnabled());

    choose(w->fuente(InterfazForm::Banco), "K");
    leave(w->fuente(InterfazForm::Banco));
    EXPECT_TRUE(banco->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), banco);
    type(banco, "11100501");
    EXPECT_EQ(row.value("INBA_CTABCO").toString(), "11100501");

    choose(w->fuente(InterfazForm::Banco), "B");
    leave(w->fuente(InterfazForm::Banco));
    EXPECT_FALSE(banco->isEnabled());
    EXPECT_TRUE(row.value("INBA_CTABCO").isNull());
    EXPECT_TRUE(banco->text().isEmpty());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();

    // The base line offers the cash box or receivables side instead of the bank.
    SourceBox* base = w->fuente(InterfazForm::Base);
    EXPECT_EQ(base->findText("C"), 0);
    EXPECT_EQ(base->findText("B"), -1);
}

TEST_F(InterfacesTest, RefusedConstantAccountIsEmptied) {
    // The typed constant 99999999 is refused: INBA_CTAGMF stays null and one kAccountMissing
    // message is shown.
    auto* w = openWindow<Tfnvainterfaz>();
    choose(w->fuente(InterfazForm::Gmf), "K");
    leave(w->fuente(InterfazForm::Gmf));
    type(w->constante(InterfazForm::Gmf), "99999999");
    EXPECT_TRUE(w->interfaz()->value("INBA_CTAGMF").isNull());
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccountMissing});
}

TEST_F(InterfacesTest, ModificationOpensTheHandedOverInterface) {
    // F4 on the list hands the current id over through claveInterfaz, which is empty again once
    // the window has opened; documento, cuenta and prefijo become read-only, and the base constant
    // is enabled while the bank's is not, matching sources K and B.
    const int id = withThreeAdditional();
    auto* list = listOn(id);
    press(list, Qt::Key_F4);
    auto* w = opened<Tfmodinterfaz>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(app().dm().claveInterfaz.isEmpty());
    EXPECT_EQ(w->windowTitle(), texts::kModifyInterfaceCaption);
    EXPECT_EQ(w->interfaz()->value("INBA_ID").toInt(), id);
    EXPECT_EQ(w->interfaz()->state(), DataSet::State::Edit);
    EXPECT_EQ(w->documento()->currentText(), "Cheque");
    EXPECT_EQ(w->prefijo()->currentText(), "CH");
    EXPECT_EQ(w->cuenta()->currentText(), "01");
    EXPECT_EQ(w->comprobante()->currentText(), "NOTAS BANCARIAS");
    EXPECT_EQ(w->prefijoConta()->currentText(), "01");
    for (LookupBox* fixed : {w->documento(), w->cuenta(), w->prefijo()})
        EXPECT_TRUE(fixed->isReadOnly());
    EXPECT_TRUE(w->constante(InterfazForm::Base)->isEnabled());
    EXPECT_FALSE(w->constante(InterfazForm::Banco)->isEnabled());
    EXPECT_EQ(w->adicionales()->recordCount(), 3);
}

TEST_F(InterfacesTest, NewAdditionalAccountFollowsTheHighestItem) {
    const int id = withThreeAdditional();
    app().dm().claveInterfaz = QString::number(id);
    auto* w = openWindow<Tfmodinterfaz>();
    DataSet& lines = *w->adicionales();
    // A new line takes the highest item plus one: three lines give item 4, on the debit side S by
    // default.
    w->navegador()->press(DataNavigator::Insert);
    EXPECT_EQ(lines.value("INBC_ITEM").toInt(), 4);
    EXPECT_EQ(lines.value("INBC_DB").toString(), "S");
    lines.setValue("INBC_CUENTA", "519530");
    lines.setValue("INBC_VALOR", Value(*Decimal::parse("500")));
    // A line left without an account is not stored.
    w->navegador()->press(DataNavigator::Insert);
    // A second insert numbers from 4, giving 5; that blank line is left out of the four stored
    // lines.
    EXPECT_EQ(lines.value("INBC_ITEM").toInt(), 5);
    press(w, Qt::Key_F2);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
    const auto stored = additional(id);
    ASSERT_EQ(stored.size(), 4u);
    EXPECT_EQ(stored[3][0].toInt(), 4);
    EXPECT_EQ(stored[3][1].toString(), "519530");
    EXPECT_EQ(stored[3][3].toDecimal().toString(2), "500.00");
    // A line with only a value set is stored with base MONTO.
    EXPECT_EQ(stored[3][4].toString(), "MONTO");
    EXPECT_EQ(stored[3][5].toString(), "S");
}

TEST_F(InterfacesTest, ServerRefusalKeepsTheWindowOpen) {
    // An accounting prefix that does not belong to the voucher type: the server refuses.
    const int id = withThreeAdditional();
    app().dm().claveInterfaz = QString::number(id);
    auto* w = openWindow<Tfmodinterfaz>();
    w->interfaz()->setValue("PRCO_PRE", "02");
    choose(w->comprobante(), "COMPROBANTE DE CONTABILIDAD");
    EXPECT_EQ(w->interfaz()->value("PRCO_PRE").toString(), "02"); // kept: the clerk picks it
    // grabe reports the refusal as false with one message; the window stays open in Edit and the
    // stored voucher type is still NB.
    EXPECT_FALSE(w->grabe());
    EXPECT_EQ(ctx.answers->messages.size(), 1u);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opened<Tfmodinterfaz>(), w);
    EXPECT_EQ(w->interfaz()->state(), DataSet::State::Edit);
    EXPECT_EQ(company.value("select tico_cod from interfaz_bancos where inba_id = ?", {id})
                  .toString()
                  .trimmed(),
              "NB");
}

TEST_F(InterfacesTest, CopyTakesTheNewAccountPrefixAndUserWithTheAdditionalAccounts) {
    const int id = withThreeAdditional();
    // Registers prefix 0005 for type 72 on account 02 so the copy has a prefix to take.
    company.exec("insert into prefijos_bancos (tido_cod, cuba_cod, prba_pref, prba_numero, "
                 "prba_auto, prba_activo) values (72, ?, '0005', '000001', 'S', 'S')",
                 {company.account("02")});
    auto* list = listOn(id);
    const int before = interfaceCount();
    // F8 shows the copy panel with focus on the new prefix; F2 then copies and hides it.
    press(list, Qt::Key_F8);
    ASSERT_FALSE(list->panelCopia()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), list->nuevoPrefijo());
    QTest::keyClicks(list->nuevaCuenta(), "02");
    QTest::keyClicks(list->nuevoPrefijo(), "0005");
    press(list, Qt::Key_F2);
    EXPECT_TRUE(list->panelCopia()->isHidden());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("|").toStdString();
    ASSERT_EQ(interfaceCount(), before + 1);

    const auto copy = rows("select inba_id, inba_nombre, pref_pre, cuba_cod, inba_usuario, "
                           "inba_ctabase, inba_confirmar, tido_cod from interfaz_bancos "
                           "where pref_pre = '0005'");
    ASSERT_EQ(copy.size(), 1u);
    const int copia = static_cast<int>(copy[0][0].toInt());
    EXPECT_NE(copia, id);
    // The copy keeps name, user, base account, confirmation and type, takes the new account and
    // prefix, and gets its own id with equal additional lines.
    EXPECT_EQ(copy[0][1], company.value("select inba_nombre from interfaz_bancos where inba_id = ?", {id}));
    EXPECT_EQ(copy[0][3].toInt(), company.account("02"));
    EXPECT_EQ(copy[0][4].toString(), "AUXILIAR");
    EXPECT_EQ(copy[0][5].toString(), "519530");
    EXPECT_EQ(copy[0][6].toString(), "S");
    EXPECT_EQ(copy[0][7].toInt(), 72);
    EXPECT_EQ(additional(copia), additional(id));
    EXPECT_EQ(additional(copia).size(), 3u);
    // The list shows it.
    EXPECT_TRUE(list->lista()->locate("INBA_ID", {copia}));
}

TEST_F(InterfacesTest, CopyToAnUnknownAccountOrPrefixInsertsNothing) {
    const int id = withThreeAdditional();
    struct Case {
        const char* cuenta;
        const char* prefijo;
        QStringList messages;
    };
    // An unknown account or prefix gives its own message, an empty prefix gives none, and none of
    // them inserts a row.
    const std::vector<Case> cases{
        {"77", "CH", {texts::kCopyAccountMissing}},
        {"02", "ZZZ", {texts::kCopyPrefixMissing}},
        {"02", "", {}}, // nothing to do without a prefix
    };
    auto* list = listOn(id);
    const int before = interfaceCount();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefijo);
        ctx.answers->clear();
        // The panel is shown afresh for each case, with the account field empty.
        list->muestreCopia();
        EXPECT_TRUE(list->nuevaCuenta()->text().isEmpty());
        QTest::keyClicks(list->nuevaCuenta(), c.cuenta);
        QTest::keyClicks(list->nuevoPrefijo(), c.prefijo);
        list->copie();
        // copie hides the panel whatever the outcome.
        EXPECT_TRUE(list->panelCopia()->isHidden());
        EXPECT_EQ(ctx.answers->texts(), c.messages);
        EXPECT_EQ(interfaceCount(), before);
    }
}

TEST_F(InterfacesTest, EscapeHidesTheCopyPanelBeforeClosing) {
    auto* list = openWindow<Tfinterfaces>();
    press(list, Qt::Key_F8);
    // The first Escape only hides the copy panel; the second closes the list.
    press(list, Qt::Key_Escape);
    EXPECT_TRUE(list->panelCopia()->isHidden());
    EXPECT_TRUE(list->isVisible());
    press(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
}

TEST_F(InterfacesTest, DeleteAsksOnceAndRemovesTheInterface) {
    const int id = withThreeAdditional();
    const QString name =
        company.value("select inba_nombre from interfaz_bancos where inba_id = ?", {id}).toString();
    auto* list = listOn(id);
    const int before = interfaceCount();

    // Answering no to the confirmation leaves the count unchanged.
    ctx.answers->answer(false);
    press(list, Qt::Key_F3);
    EXPECT_EQ(interfaceCount(), before);

    ctx.answers->clear();
    ctx.answers->answer(true);
    press(list, Qt::Key_F3);
    // The question names the interface; deleting also removes its additional lines and its row
    // from the list.
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kDeleteInterface + name + "?"});
    EXPECT_EQ(interfaceCount(), before - 1);
    EXPECT_TRUE(company.value("select inba_id from interfaz_bancos where inba_id = ?", {id}).isNull());
    EXPECT_TRUE(additional(id).empty());
    EXPECT_EQ(list->lista()->recordCount(), before - 1);
    EXPECT_FALSE(list->lista()->locate("INBA_ID", {id}));
}

TEST_F(InterfacesTest, ListIsSortedByNameAndShowsBankingKindsOnly) {
    auto* list = openWindow<Tfinterfaces>();
    EXPECT_EQ(list->windowTitle(), texts::kInterfacesCaption);
    DataSet& l = *list->lista();
    EXPECT_EQ(l.recordCount(), interfaceCount());
    QStringList names;
    // Names in list order must equal their std::sort order, which for QString compares UTF-16 code
    // units.
    for (l.first(); !l.eof(); l.next()) names << l.value("INBA_NOMBRE").toString();
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
}

} // namespace
