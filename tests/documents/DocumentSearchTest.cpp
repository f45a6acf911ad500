// The search and consultation windows of the bank documents, driven by keys on the demo
// company, with cheques of account 01 written for each test.
#include "app/Windows.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcnt.h"
#include "documents/BuscaWindow.h"
#include "documents/ConsultaWindow.h"
#include "documents/Texts.h"
#include "documents/Tfcheques.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "shell/Navigation.h"
#include "shell/Texts.h"
#include "support/EntryWindowFixture.h"
#include "support/Shots.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The clerk types `text` into `w`, accented letters included.
void typeText(QWidget* w, const QString& text) {
    // Each character is sent on its own. ASCII characters go through keyClicks. Anything else,
    // such as Ñ or Ó, is sent as a single key event with Qt::Key_unknown that carries the
    // character as its text, so accented letters still reach the widget.
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClicks(w, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The helpers write rows straight into the installation's database through inst and drive the
// BuscaWindow the way a clerk would: focus, keys and mouse clicks, never setters on the search
// itself. Every document is written into account 01.
class DocumentSearchTest : public EntryWindowFixture {
  protected:
    // A cheque of account 01, identifier `id`.
    void cheque(int id, const QString& numero, const QString& fecha, const QString& concepto,
                const QString& monto, const QString& anulado = "N") {
        // The cheque is bound to account 01 with prefix 'CH' and beneficiary 'PROVEEDOR'. The date
        // is read as "yyyy/MM/dd", so "2024/02/10" becomes 10 February 2024. The amount goes
        // through Decimal::parse and is dereferenced, so callers must pass an amount that parses,
        // such as "250.50".
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_concepto, cheq_benef, cheq_monto, cheq_anulado) values (?, ?, 'CH', ?, ?, "
                  "?, 'PROVEEDOR', ?, ?)",
                  {id, account("01"), numero, QDate::fromString(fecha, "yyyy/MM/dd"), concepto,
                   *Decimal::parse(monto), anulado});
    }
    // One document of every other kind in account 01, identifiers 9101 (debit note) to 9106
    // (the second return), and two returns of the demo deposit's cheques, the first charged
    // to the receivables.
    void oneOfEachKind() {
        // The account id is looked up once and shared by every kind inserted below, so all of them
        // land in the same account the searches choose.
        const int cuenta = account("01");
        // The debit note's IVA percentage of 19 is what the debit-note consultation later shows as
        // "19%".
        inst.exec("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, "
                  "ndbc_fecha, ndbc_concepto, ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, "
                  "ndbc_gmfporc, ndbc_gmfmonto, ndbc_usuario) values (9101, ?, 'ND', '910001', "
                  "current_date, 'COMISION', 1000, 19, 190, 4, 5, 'AUXILIAR')",
                  {cuenta});
        inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                  "ncbc_fecha, ncbc_concepto, ncbc_monto, ncbc_usuario) values (9102, ?, 'NC', "
                  "'910002', current_date, 'INTERESES', 2000, 'AUXILIAR')",
                  {cuenta});
        // The transfer goes from account 01 to account 02. Its concept 'FONDEO' is what the
        // transfer consultation checks.
        inst.exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
                  "tras_concepto, tras_monto, tras_ctadest, tras_gmfporc, tras_gmfmonto, "
                  "tras_gennota, tras_usuario) values (9103, ?, 'TR', '910003', current_date, "
                  "'FONDEO', 3000, ?, 4, 12, 'N', 'AUXILIAR')",
                  {cuenta, account("02")});
        // The withdrawal's concept 'CAJA MENOR' is the value the withdrawal consultation is
        // expected to show.
        inst.exec("insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
                  "reti_concepto, reti_monto, reti_gmfporc, reti_gmfmonto, terc_nit, reti_gennota, "
                  "reti_usuario) values (9104, ?, 'RT', '910004', current_date, 'CAJA MENOR', "
                  "4000, 4, 16, '800197268', 'N', 'AUXILIAR')",
                  {cuenta});
        // Each return takes its amount from the consigna_detalle line whose code_numero equals the
        // cheque number. That cheque must therefore already exist among the deposit lines, or the
        // amount comes out null. The cheque number is bound twice, once for dvch_nroch and once
        // for the subquery, in placeholder order.
        const auto devolucion = [&](int id, const QString& numdoc, const QString& banco,
                                    const QString& cuentaCheque, const QString& cheque,
                                    const QString& cartera) {
            inst.exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
                      "dvch_fecha, dvch_banco, dvch_cuenta, dvch_nroch, dvch_monto, dvch_cartera, "
                      "dvch_nomterc, dvch_usuario) values (?, ?, 'DV', ?, current_date, ?, ?, ?, "
                      "(select code_monto from consigna_detalle where code_numero = ?), ?, "
                      "'CLIENTE', 'AUXILIAR')",
                      {id, cuenta, numdoc, banco, cuentaCheque, cheque, cheque, cartera});
        };
        // This return is written with dvch_cartera 'S'. The returns search expects it to be the
        // only row painted red and the only one found by its cheque number "098812".
        devolucion(9105, "910005", "07", "20033310", "098812", "S");
        devolucion(9106, "910006", "13", "31100999", "000017", "N");
    }
    // The concepts carry an apostrophe and a semicolon to show the typed text is bound rather than
    // spliced. The three dates fall in February, March and April, so date bounds split them.
    void someCheques() {
        cheque(9001, "900001", "2024/02/10", "PAGO O'BRIEN", "100.00");
        cheque(9002, "900002", "2024/03/05", "ARRIENDO; MARZO", "250.50");
        cheque(9003, "900003", "2024/04/20", "PAPELERIA", "1000.00");
    }
    // Tido 72 by default, the cheque search. The window is kept in host.windows like the other
    // windows the tests open.
    BuscaWindow* openSearch(int tido = 72) {
        auto* w = new BuscaWindow(app(), host.context(), tido);
        w->open();
        host.windows.emplace_back(w);
        return w;
    }
    // An item matches only when its text starts with the code followed by two spaces. So "01" does
    // not pick an account whose code merely begins with 01. When nothing matches, a failure is
    // recorded and the test goes on with whatever account was current.
    static void chooseAccountIn(BuscaWindow* w, const QString& codcta) {
        QComboBox* box = w->accountBox();
        for (int i = 0; i < box->count(); ++i)
            if (box->itemText(i).startsWith(codcta + "  ")) {
                box->setFocus();
                box->setCurrentIndex(i);
                return;
            }
        ADD_FAILURE() << "no account " << codcta.toStdString();
    }
    // The clerk chooses the column, types the text and presses "&Buscar".
    static void searchFor(BuscaWindow* w, int choice, const QString& text, bool anywhere) {
        w->choiceButton(choice)->setFocus();
        QTest::keyClick(w->choiceButton(choice), Qt::Key_Space);
        w->anyPosition()->setChecked(anywhere);
        w->searchText()->setFocus();
        QTest::keyClick(w->searchText(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(w->searchText(), Qt::Key_Delete);
        typeText(w->searchText(), text);
        QTest::mouseClick(w->searchButton(), Qt::LeftButton);
    }
    // An inactive list yields an empty result. fetchAll runs before counting so that rows not yet
    // fetched, for example with packetRecords set to 1, are included.
    static QStringList listed(BuscaWindow* w, const QString& field) {
        QStringList out;
        DataSet& d = w->list();
        if (!d.isActive()) return out;
        d.fetchAll();
        for (int row = 0; row < d.recordCount(); ++row)
            out << d.valueAt(row, d.fieldIndex(field)).toString();
        return out;
    }
    // ASSERT_TRUE inside a void helper only leaves the helper. The calling test keeps running with
    // the grid focused on whatever row was current.
    static void goTo(BuscaWindow* w, const QString& field, const QString& value) {
        ASSERT_TRUE(w->list().locate(field, {value})) << value.toStdString();
        w->grid()->setFocus();
    }
    // Turns the given BANCOS option on for user AUXILIAR. It is used before actions that are
    // refused without it, such as F3 with option 22.
    void grant(int option) {
        inst.exec("update acceso_usuario set acus_si = 'S' where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = ?",
                  {option});
    }
    // coalesce makes an audit row with a null reason read "-". A missing row reads as an empty
    // string, which is what the tests expect when nothing was recorded.
    QString audit(int tido, int id, const QString& oper) {
        return value("select coalesce(audi_razon, '-') from auditoria where tido_cod = ? and "
                     "audi_iddoc = ? and audi_oper = ?",
                     {tido, id, oper})
            .toString();
    }
    QString flag(int id) {
        return value("select cheq_anulado from cheques where cheq_id = ?", {id}).toString();
    }
};

// compose builds the search SQL for a kind, account 7, a column choice, whether text was typed,
// and whether it may appear anywhere. With text and "anywhere", the filter uses like. Without
// "anywhere", it uses >= as a lower bound. Either way the text stays the :TEXTO parameter. Dates
// are cast and their '-' replaced by '/', so "2024/03" compares as typed. Amounts are cast to
// varchar(20).
TEST_F(DocumentSearchTest, ComposesTheFilterOfEachColumnKindWithTheTextBound) {
    const struct {
        int tido;
        int choice;
        bool filtered;
        bool anywhere;
        const char* tail;
    } cases[] = {
        {72, 1, false, false, "ch.cuba_cod = 7"},
        {72, 1, true, false,
         "ch.cuba_cod = 7 and upper(cheq_numero) collate unicode_ci_ai >= cast(:TEXTO as "
         "varchar(260))"},
        {72, 2, true, true,
         "ch.cuba_cod = 7 and upper(cheq_concepto) collate unicode_ci_ai like cast(:TEXTO as "
         "varchar(260))"},
        {72, 0, true, false,
         "and upper(replace(cast(cheq_fecha as varchar(10)), '-', '/')) collate unicode_ci_ai >= "},
        {74, 3, true, true,
         "and upper(cast(ndbc_monto as varchar(20))) collate unicode_ci_ai like "},
        {71, 3, true, false,
         "where CUENTAID = 7 and upper(cast(total as varchar(20))) collate unicode_ci_ai >= "},
        {77, 2, true, true, "buscar_devolcheq(7) where upper(nomterc) collate unicode_ci_ai like "},
        {77, 2, false, true, "buscar_devolcheq(7)"},
    };
    // Filtered cases only need to contain their tail. Unfiltered ones must end with it, which
    // shows no text condition follows the account condition or the procedure call.
    for (const auto& c : cases) {
        const QString sql =
            BuscaWindow::compose(buscaKind(c.tido), 7, c.choice, c.filtered, c.anywhere);
        EXPECT_TRUE(sql.contains(c.tail)) << sql.toStdString();
        if (!c.filtered) {
            EXPECT_TRUE(sql.endsWith(c.tail)) << sql.toStdString();
        }
    }
    // With "anywhere", the text is wrapped in % for like and the apostrophe is left as typed,
    // since the value is bound and never quoted into the SQL.
    EXPECT_EQ(BuscaWindow::parameter("O'BRIEN", true), "%O'BRIEN%");
    EXPECT_EQ(BuscaWindow::parameter("2024/03", false), "2024/03");
}

// Every search entry opens its own window. Each one starts with column choice 1, "anywhere"
// unchecked, and a list already active on the first account.
TEST_F(DocumentSearchTest, TheSevenSearchesOpenFromTheirEntriesWithTheirColumns) {
    const struct {
        Target target;
        const char* caption;
        QStringList titles;
    } cases[] = {
        {Target::ChequeSearch,
         "Busca cheques",
         {"Cta", "Prefijo", "Número", "Fecha", "Concepto", "Beneficiario", "Monto", "Anul."}},
        {Target::DepositSearch,
         "Busca Consignaciones",
         {"Cuenta", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "Anul."}},
        {Target::DebitNoteSearch,
         "Busca notas débito",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "IVA", "Anul."}},
        {Target::CreditNoteSearch,
         "Busca notas crédito",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Monto", "Anul."}},
        {Target::TransferSearch,
         "Busca traslados",
         {"Origen", "Prefijo", "Número", "Fecha", "Destino", "Concepto", "Monto", "Anul."}},
        {Target::ReturnedChequeSearch,
         "Busca devoluciones",
         {"Pref.", "Número", "Fecha", "Tercero", "Cuenta", "Cheque", "Cta cheque", "Bco", "Monto",
          "Saldo", "Anul"}},
        {Target::WithdrawalSearch,
         "Busca retiros",
         {"Cta.", "Prefijo", "Número", "Fecha", "Concepto", "Beneficiario", "Monto", "Anul."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // openTarget goes through the same entry the menus use, so the caption and columns checked
        // below are the ones a clerk sees.
        auto* w = host.openTarget<BuscaWindow>(app(), c.target);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        QStringList titles;
        // Titles are read from the grid model's horizontal headers in display order.
        for (int col = 0; col < w->grid()->model()->columnCount(); ++col)
            titles
                << w->grid()->model()->headerData(col, Qt::Horizontal, Qt::DisplayRole).toString();
        EXPECT_EQ(titles, c.titles);
        EXPECT_TRUE(w->choiceButton(1)->isChecked());
        EXPECT_FALSE(w->anyPosition()->isChecked());
        EXPECT_TRUE(w->list().isActive()); // the first account listed, by the server's query
        w->close();
    }
    // Opening all seven windows must not raise a single message.
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// With options 20 and 70 refused, the cheque entry opens its search instead. The objectName
// "Tfbuscacheques" tells which window came up.
TEST_F(DocumentSearchTest, WithoutTheCreateOptionTheEntryFallsBackToItsSearch) {
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'BANCOS' and acus_opcion in (20, 70)");
    // The navigator reads the host's context each time it opens something, so changes to
    // acceso_usuario made later in the test are seen.
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    EXPECT_EQ(navigator.open(Target::ChequeEntry), Navigator::Result::Opened);
    // The fallback window is found as the area's active subwindow and kept with the fixture's
    // windows.
    auto* w = qobject_cast<BuscaWindow*>(host.area.activeSubWindow());
    ASSERT_NE(w, nullptr);
    host.windows.emplace_back(w);
    EXPECT_EQ(w->objectName(), "Tfbuscacheques");
    // With the search option refused too, nothing opens.
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'BANCOS' and acus_opcion = 71");
    // Once option 71 is refused as well, the transfer entry has neither route left. It is refused
    // and shows only the access message.
    EXPECT_EQ(navigator.open(Target::TransferEntry), Navigator::Result::Refused);
    EXPECT_EQ(messages(), QStringList{texts::kAccessRefused});
}

// Only cheques numbered 9000… are compared, so the demo company's own cheques in account 01 do not
// disturb the expected lists.
TEST_F(DocumentSearchTest, TypedTextIsBoundAndDatesAndNumbersReadAsTheClerkTypesThem) {
    someCheques();
    cheque(9005, "900005", "2024/06/01", "SEÑORA LÓPEZ", "1.00");
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    const struct {
        int choice;
        const char* text;
        bool anywhere;
        QStringList found; // numbers among ours
    } cases[] = {
        {2, "O'BRIEN", true, {"900001"}},
        {2, "pago o'brien", false, {"900001", "900003", "900005"}}, // a lower bound
        {2, "lopez", true, {"900005"}},                             // case and accents do not count
        {2, "papelería", true, {"900003"}},
        {2, "; MARZO", true, {"900002"}},
        {2, "'; delete from cheques; --", true, {}},
        {0, "/03/", true, {"900002"}},
        {0, "2024/03", false, {"900002", "900003", "900005"}},
        {1, "900003", false, {"900003", "900005"}},
        {2, "", false, {"900002", "900001", "900003", "900005"}}, // by concept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        searchFor(w, c.choice, c.text, c.anywhere);
        QStringList ours;
        for (const QString& n : listed(w, "CHEQ_NUMERO"))
            if (n.startsWith("9000")) ours << n;
        EXPECT_EQ(ours, c.found);
    }
    // The injection text found nothing, and all three cheques are still there afterwards.
    EXPECT_EQ(count("select count(*) from cheques where cheq_id between 9001 and 9003"), 3);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// packetRecords is set to 1 so the list arrives one row per packet. The footer must still total
// every cheque of account 01, demo ones included, as the sum query computes.
TEST_F(DocumentSearchTest, ListsInTheChosenOrderAndByDateOnActivationWithTotalsOfTheWholeList) {
    someCheques();
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    w->list().packetRecords = 1;
    searchFor(w, 2, "", false); // by concept
    // Only our three concepts are compared, and they must appear in alphabetical order among the
    // others.
    const QStringList byConcept = {"ARRIENDO; MARZO", "PAGO O'BRIEN", "PAPELERIA"};
    QStringList concepts;
    for (const QString& c : listed(w, "CHEQ_CONCEPTO"))
        if (byConcept.contains(c)) concepts << c;
    EXPECT_EQ(concepts, byConcept);
    const Decimal total =
        value("select sum(cheq_monto) from cheques where cuba_cod = ?", {account("01")})
            .toDecimal();
    EXPECT_EQ(w->footer("CHEQ_MONTO"), total.formatted());

    // Coming back to the window lists it by date again, the newest last.
    auto* other = openSearch(75);
    host.area.setActiveSubWindow(other);
    w->list().packetRecords = 1;
    backTo(w);
    EXPECT_EQ(w->footer("CHEQ_MONTO"), total.formatted());
    // The dates as listed must equal the same texts once sorted, so the newest comes last.
    const QStringList dates = listed(w, "CHEQ_FECHA");
    QStringList sorted = dates;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(dates, sorted);
    leaveShot(*w, "busqueda-cheques");
}

// F3 annuls the current cheque only with option 22. It first asks for a reason in a panel, then
// asks for confirmation. Each step re-locates row 9001 because the list may have been read again.
TEST_F(DocumentSearchTest, AnnulmentAsksTheReasonAndRecordsItWithTheAnnulment) {
    someCheques();
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    goTo(w, "CHEQ_ID", "9001");

    // Without the annulment option nothing changes.
    QTest::keyClick(w->grid(), Qt::Key_F3);
    // Without the option, the only effect is the access message. The reason panel never appears.
    EXPECT_EQ(messages(), QStringList{texts::kAccessRefused});
    EXPECT_FALSE(w->reasonPanel()->isVisible());
    grant(22);
    ctx.answers->clear();

    // Esc hides the panel and leaves the window open.
    QTest::keyClick(w->grid(), Qt::Key_F3);
    ASSERT_TRUE(w->reasonPanel()->isVisible());
    QTest::keyClick(w->reasonBox(), Qt::Key_Escape);
    EXPECT_FALSE(w->reasonPanel()->isVisible());
    EXPECT_TRUE(w->isVisible());

    // An empty reason annuls nothing.
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    // Continue with an empty reason shows kReasonMissing and leaves the flag at N.
    EXPECT_EQ(messages(), QStringList{texts::kReasonMissing});
    EXPECT_EQ(flag(9001), "N");

    // Declined: nothing, and no reason.
    ctx.answers->clear();
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::keyClicks(w->reasonBox(), "ERROR DE DIGITACION");
    ctx.answers->answer(false);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    // The question names the prefix and the number, "NoCH900001". Declining it writes neither the
    // flag nor an audit row.
    EXPECT_EQ(messages(), QStringList{"Esta seguro de anular el cheque NoCH900001?"});
    EXPECT_EQ(flag(9001), "N");
    EXPECT_EQ(audit(72, 9001, "A"), "");

    // Yes: annulled, and its audit row carries the reason.
    ctx.answers->clear();
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    // The reason, with Ñ and an apostrophe, must come back unchanged from the audit row.
    typeText(w->reasonBox(), "CHEQUE DAÑADO O'BRIEN");
    ctx.answers->answer(true);
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_EQ(flag(9001), "S");
    EXPECT_EQ(audit(72, 9001, "A"), "CHEQUE DAÑADO O'BRIEN");
    // deleted() stays false because an annulment keeps the cheque row and only sets its flag.
    EXPECT_FALSE(w->deleted());
    EXPECT_FALSE(w->reasonPanel()->isVisible());

    // A second F3 on the annulled cheque does nothing for a clerk.
    ctx.answers->clear();
    // On an already annulled cheque a clerk gets no question and no message, and the first reason
    // is kept.
    goTo(w, "CHEQ_ID", "9001");
    QTest::keyClick(w->grid(), Qt::Key_F3);
    QTest::keyClicks(w->reasonBox(), "OTRA");
    QTest::mouseClick(w->continueButton(), Qt::LeftButton);
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
    EXPECT_EQ(flag(9001), "S");
    EXPECT_EQ(audit(72, 9001, "A"), "CHEQUE DAÑADO O'BRIEN");
}

// With the reason setting at NO, F3 goes straight to the confirmation without a panel. The yes
// answer is queued before the key is pressed.
TEST_F(DocumentSearchTest, ADocumentAnnulledMeanwhileIsToldAndNothingIsRecorded) {
    someCheques();
    inst.setSetting("GENERAL", "GENERAL", texts::kReasonSetting, "NO");
    grant(22);
    auto* w = openSearch();
    chooseAccountIn(w, "01");
    goTo(w, "CHEQ_ID", "9002");
    // Another clerk annuls it after the list was read.
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 9002");
    const int audits = count("select count(*) from auditoria");
    ctx.answers->answer(true);
    QTest::keyClick(w->grid(), Qt::Key_F3);
    // After the confirmation the window rechecks the row, finds it annulled, and says so instead
    // of writing an audit row.
    EXPECT_EQ(messages(), (QStringList{"Esta seguro de anular el cheque NoCH900002?",
                                       texts::kAnnulledMeanwhile}));
    EXPECT_EQ(count("select count(*) from auditoria"), audits);
    // The list was read again: the row shows annulled.
    ASSERT_TRUE(w->list().locate("CHEQ_ID", {9002}));
    EXPECT_EQ(w->list().value("CHEQ_ANULADO").toString(), "S");
}

// Kinds 72 and 74 consult with F4. The others consult with F2 while F4 does nothing. Every button
// still reads "F4:Consultar".
TEST_F(DocumentSearchTest, ConsultKeyPerKindOpensTheConsultationOfTheCurrentRow) {
    someCheques();
    oneOfEachKind();
    const struct {
        int tido;
        Qt::Key consult;
        Qt::Key idle;
    } cases[] = {{72, Qt::Key_F4, Qt::Key_F2}, {74, Qt::Key_F4, Qt::Key_F2},
                 {71, Qt::Key_F2, Qt::Key_F4}, {75, Qt::Key_F2, Qt::Key_F4},
                 {76, Qt::Key_F2, Qt::Key_F4}, {77, Qt::Key_F2, Qt::Key_F4},
                 {73, Qt::Key_F2, Qt::Key_F4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tido);
        auto* w = openSearch(c.tido);
        EXPECT_EQ(w->consultButton()->text(), "F4:Consultar");
        chooseAccountIn(w, "01");
        if (w->list().isEmpty()) {
            ADD_FAILURE() << "no document of kind " << c.tido << " in account 01";
            continue;
        }
        consulted.clear();
        w->grid()->setFocus();
        // The idle key must not consult anything. The consult key records "tido:id", the id being
        // taken from the kind's idField on the current row.
        QTest::keyClick(w->grid(), c.idle);
        EXPECT_TRUE(consulted.isEmpty());
        QTest::keyClick(w->grid(), c.consult);
        EXPECT_EQ(consulted, QStringList{QString("%1:%2").arg(c.tido).arg(
                                 w->list().value(w->kind().idField).toString())});
        w->close();
    }
}

// Return 9105 was charged to the receivables and is the one painted red. Both footers total the
// whole list.
TEST_F(DocumentSearchTest, TheReturnsSearchPaintsRedWhatIsStillOwed) {
    oneOfEachKind();
    auto* w = openSearch(77);
    chooseAccountIn(w, "01");
    DataSet& d = w->list();
    ASSERT_EQ(d.recordCount(), 2);
    EXPECT_EQ(w->footer("MONTO"), Decimal::parse("1895000")->formatted());
    EXPECT_EQ(w->footer("SALDO"), Decimal::parse("520000")->formatted());
    for (int row = 0; row < d.recordCount(); ++row) {
        const QModelIndex cell = w->grid()->model()->index(row, 0);
        const bool owed = d.valueAt(row, d.fieldIndex("ID")).toInt() == 9105;
        EXPECT_EQ(d.valueAt(row, d.fieldIndex("CODCTA")).toString(), "01 0123456789");
        const QVariant color = w->grid()->model()->data(cell, Qt::ForegroundRole);
        EXPECT_EQ(color.isValid() && color.value<QColor>() == QColor(Qt::red), owed) << row;
    }
    // Searched by who it was received from, in the procedure's own filter.
    searchFor(w, 2, "clien", false);
    EXPECT_EQ(d.recordCount(), 2);
    searchFor(w, 3, "0988", true);
    EXPECT_EQ(listed(w, "ID"), QStringList{"9105"});
}

// ------------------------------------------------------------------------ consultation

TEST_F(DocumentSearchTest, EachConsultationShowsItsKindAndOnlyTheDepositClosesAfterReprint) {
    // Each consultation is opened through consultDocument with its id in the slot for its kind.
    // The slot is empty once the window is open, yet printing records the id, so the window hands
    // its own id back to the slot before printing.
    oneOfEachKind();
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    app().printDocument = [this](int tido, QWidget*) {
        printed << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
    };
    // count() reads the single integer the query returns, here the id of the demo deposit numbered
    // 000147.
    const int deposit = count("select cons_id from consigna where cons_numero = '000147'");
    const struct {
        int tido;
        int id;
        const char* caption;
        const char* column; // a field shown, and its value
        const char* shown;
        bool keepsSlot;
        bool closes;
    } cases[] = {
        {71, deposit, "Consulta de Consignaciones", "CONS_NUMERO", "000147", false, true},
        {73, 9104, "Consulta de Retiros", "RETI_CONCEPTO", "CAJA MENOR", false, false},
        {74, 9101, "Consulta de cargos en cuenta ", "NDBC_IVAPORC", "19%", false, false},
        {75, 9102, "Consulta de notas crédito bancos", "NCBC_CONCEPTO", "INTERESES", false, false},
        {76, 9103, "Consulta de Transferencias", "TRAS_CONCEPTO", "FONDEO", false, false},
        {77, 9105, "Consulta de devolución de cheques", "DVCH_NROCH", "098812", false, false},
    };
    BuscaWindow* from = openSearch(); // the window that opens them
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        app().dmbnc().setSlot(c.tido, QString::number(c.id));
        app().consultDocument(c.tido, from);
        auto* w = qobject_cast<ConsultaWindow*>(host.area.activeSubWindow());
        ASSERT_NE(w, nullptr) << messages().join('|').toStdString();
        host.windows.emplace_back(w);
        EXPECT_EQ(w->windowTitle(), c.caption);
        // expandedTo leaves the size unchanged only if the window is at least as large as its
        // consulta size in both width and height.
        EXPECT_EQ(w->size().expandedTo(w->consulta().size), w->size());
        EXPECT_EQ(app().dmbnc().slot(c.tido), c.keepsSlot ? QString::number(c.id) : "");
        ASSERT_NE(w->edit(c.column), nullptr);
        EXPECT_EQ(w->edit(c.column)->text(), c.shown);
        EXPECT_TRUE(w->edit(c.column)->isReadOnly());
        EXPECT_EQ(w->leaveButton()->text(), c.tido == 77 ? "Esc:Cancelar" : "Esc:Salir");
        printed.clear();
        w->printButton()->setFocus();
        QTest::keyClick(w->printButton(), Qt::Key_F2);
        EXPECT_EQ(printed, QStringList{QString("%1:%2").arg(c.tido).arg(c.id)});
        // Flushing DeferredDelete lets a window that closed itself with deleteLater leave the
        // area's list. Only the deposit (71) is expected to have gone after F2.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.area.subWindowList().contains(w), !c.closes);
        if (!c.closes) w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The deposit shows its lines and their total.
    app().dmbnc().setSlot(71, QString::number(deposit));
    // The deposit consultation is opened directly. Its lines must match consigna_detalle, and
    // footer column 6 must total their amounts.
    auto* d = host.open<Tconsconsignaban>(app());
    EXPECT_EQ(d->lines().recordCount(),
              count("select count(*) from consigna_detalle where cons_id = ?", {deposit}));
    EXPECT_EQ(d->grid()->dataModel()->footerText(6),
              value("select sum(code_monto) from consigna_detalle where cons_id = ?", {deposit})
                  .toDecimal()
                  .formatted());
    // Every line is in sight whole, above the footer and the history below the grid.
    QApplication::processEvents();
    const DataGrid* grid = d->grid();
    const int last = d->lines().recordCount() - 1;
    EXPECT_LE(grid->rowViewportPosition(last) + grid->rowHeight(last), grid->viewport()->height());
    leaveShot(*d, "consulta-consignacion");
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// With options 11 and 41 refused, the deposit and return consultations each show the access
// message, empty their slot and leave no window behind.
TEST_F(DocumentSearchTest, DepositAndReturnConsultationsCloseWithoutTheirOption) {
    oneOfEachKind();
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'BANCOS' and acus_opcion in (11, 41)");
    for (int tido : {71, 77}) {
        ctx.answers->clear();
        app().dmbnc().setSlot(tido, "9105");
        app().consultDocument(tido, nullptr);
        EXPECT_EQ(messages(), QStringList{texts::kAccessRefused}) << tido;
        EXPECT_EQ(app().dmbnc().slot(tido), "") << tido;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(host.area.subWindowList().isEmpty()) << tido;
    }
}

// The first F11 on a cheque without a voucher posts one and hands nothing over. The second F11
// finds that voucher and hands over its enco_consec through comprobanteEditar.
TEST_F(DocumentSearchTest, F11PostsADocumentWithoutVoucherOnceAndThenHandsItsVoucherOver) {
    someCheques();
    int handed = 0;
    // The hook records which voucher the consultation asked to edit, read at the moment of the
    // call.
    app().editVoucher = [&](QWidget*) { handed = app().dmcnt().comprobanteEditar; };
    app().dmbnc().setSlot(72, "9003");
    auto* w = host.open<Tfconscheques>(app());
    const QString vouchers =
        "select count(*) from comprobante_encabezado where enco_tiporef = 72 and enco_idref = 9003";
    ASSERT_EQ(count(vouchers), 0);
    chooseInterface("CHEQUE GASTOS DE PAPELERIA");
    w->printButton()->setFocus();
    QTest::keyClick(w->printButton(), Qt::Key_F11);
    EXPECT_EQ(count(vouchers), 1);
    EXPECT_EQ(handed, 0);
    // The second F11 finds the voucher and never posts again.
    QTest::keyClick(w->printButton(), Qt::Key_F11);
    EXPECT_EQ(count(vouchers), 1);
    EXPECT_EQ(handed, count("select enco_consec from comprobante_encabezado where enco_tiporef = "
                            "72 and enco_idref = 9003"));
}

// The transfer's F11 must offer only interfaces of tido 76 with the transfer's account and prefix.
// The tido-72 interface written with prefix 'TR' is left out.
TEST_F(DocumentSearchTest, F11OnATransferOffersOnlyTheTransferInterfacesOfItsAccountAndPrefix) {
    oneOfEachKind();
    // A second transfer interface on the same account and prefix, posting to disbursements,
    // and a cheque interface that names the transfers' prefix: only the first may be offered.
    const auto interfaz = [&](int tido, const QString& nombre) {
        inst.exec("insert into interfaz_bancos (inba_id, tido_cod, pref_pre, inba_nombre, "
                  "inba_banco, inba_iva, inba_gmf, inba_ctabase, tico_cod, prco_pre, "
                  "inba_confirmar, inba_base, cuba_cod, inba_usuario) values (next value for "
                  "gen_interbanco, ?, 'TR', ?, 'B', 'N', 'B', null, 'CE', '01', 'N', 'C', ?, "
                  "'ADMIN')",
                  {tido, nombre, account("01")});
    };
    interfaz(76, "TRASLADO PARA NOMINA");
    interfaz(72, "CHEQUE CON PREFIJO DE TRASLADO");
    QStringList offered;
    // When the interface dialog opens, this action reads the names offered, moves to the new
    // interface and accepts. The voucher type 'CE' then proves that interface did the posting.
    ctx.modal->actions.push_back([&](QDialog&) {
        DataSet& lista = app().dmbnc().interfaces();
        for (int row = 0; row < lista.recordCount(); ++row)
            offered << lista.valueAt(row, lista.fieldIndex("NOMBRE")).toString();
        EXPECT_TRUE(lista.locate("NOMBRE", {"TRASLADO PARA NOMINA"}));
        return int(QDialog::Accepted);
    });
    app().dmbnc().setSlot(76, "9103");
    auto* w = host.open<Tfconstransferencia>(app());
    w->printButton()->setFocus();
    QTest::keyClick(w->printButton(), Qt::Key_F11);
    offered.sort();
    EXPECT_EQ(offered, QStringList({"TRASLADO ENTRE CUENTAS CUENTA 01", "TRASLADO PARA NOMINA"}));
    // The transfer was posted through the interface the clerk chose.
    EXPECT_EQ(value("select tico_cod from comprobante_encabezado where enco_tiporef = 76 and "
                    "enco_idref = 9103")
                  .toString()
                  .trimmed(),
              "CE");
}

// The cheque consultation keeps the slot for 72 after opening, unlike the other kinds. The stamp
// shows only for a cheque already annulled when the window reads it.
TEST_F(DocumentSearchTest, ConsultationShowsTheDocumentReadOnlyWithTheStampWhenAnnulled) {
    someCheques();
    cheque(9004, "900004", "2024/05/01", "ANULADO", "5.00", "S");
    const struct {
        int id;
        bool stamp;
    } cases[] = {{9001, false}, {9004, true}};
    for (const auto& c : cases) {
        app().dmbnc().setSlot(72, QString::number(c.id));
        auto* w = host.open<Tfconscheques>(app());
        EXPECT_EQ(w->windowTitle(), "Consulta de Cheques");
        EXPECT_EQ(w->documentId(), c.id);
        EXPECT_EQ(w->stamp()->isVisible(), c.stamp);
        EXPECT_EQ(w->accountNumber()->text(), "0123456789");
        EXPECT_TRUE(w->edit("CHEQ_CONCEPTO")->isReadOnly());
        // The number is rebuilt from the id: 9001 gives "90000" followed by 1, that is "900001".
        EXPECT_EQ(w->edit("CHEQ_NUMERO")->text(), QString("90000%1").arg(c.id - 9000));
        // The cheque's slot stays as it was.
        EXPECT_EQ(app().dmbnc().slot(72), QString::number(c.id));
        // F2 reprints and leaves the window open.
        printed.clear();
        // F2 reprints even from a focused edit, and the window stays open.
        w->edit("CHEQ_CONCEPTO")->setFocus();
        QTest::keyClick(w->edit("CHEQ_CONCEPTO"), Qt::Key_F2);
        EXPECT_EQ(printed, QStringList{QString("72:%1").arg(c.id)});
        EXPECT_TRUE(w->isVisible());
        if (c.stamp) leaveShot(*w, "consulta-cheque-anulado");
    }
    // Annulled meanwhile: the window open shows no stamp.
    app().dmbnc().setSlot(72, "9002");
    auto* w = host.open<Tfconscheques>(app());
    // Annulling after the window opened and then activating it again does not reread the cheque,
    // so the stamp stays hidden.
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 9002");
    host.area.setActiveSubWindow(w);
    EXPECT_FALSE(w->stamp()->isVisible());
    EXPECT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();
}

// Id 987654 matches no document of any kind. Each consultation shows its own message and closes.
// Only the cheque consultation keeps the slot.
TEST_F(DocumentSearchTest, EachConsultationTellsWhenItsDocumentIsMissingAndClosesItself) {
    const struct {
        int tido;
        QString message;
        bool keepsSlot;
    } cases[] = {{72, texts::kChequeNotFoundConsult, true}, {71, texts::kDepositNotFound, false},
                 {73, texts::kWithdrawalNotFound, false},   {74, texts::kDebitNoteNotFound, false},
                 {75, texts::kCreditNoteNotFound, false},   {76, texts::kTransferNotFound, false},
                 {77, texts::kReturnNotFound, false}};
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tido);
        ctx.answers->clear();
        app().dmbnc().setSlot(c.tido, "987654");
        app().consultDocument(c.tido, nullptr);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_EQ(app().dmbnc().slot(c.tido), c.keepsSlot ? "987654" : "");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(host.area.subWindowList().isEmpty());
    }
}

// ------------------------------------------------------------------------ the whole road

TEST_F(DocumentSearchTest, ACheckSavedFoundConsultedPostedAnnulledAndDeleted) {
    // One cheque goes through every window in turn. The hooks record prints and voucher
    // hand-overs, and reviewPosting is silenced so posting needs no dialog.
    grant(22);
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    QStringList drawn;
    app().printDocument = [&](int tido, QWidget*) {
        drawn << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
    };
    int handed = 0;
    app().editVoucher = [&](QWidget*) { handed = app().dmcnt().comprobanteEditar; };
    app().reviewPosting = [](QWidget*) {};

    // Saved.
    auto* entry = host.open<Tfcheques>(app());
    chooseAccount(entry->accountBox(), "01");
    // The number is read before saving, since the entry shows the next cheque number; it is later
    // compared with the search result and the deletion question.
    const QString numero = entry->document().value("CHEQ_NUMERO").toString();
    DataEdit* concepto = entry->edit("CHEQ_CONCEPTO");
    concepto->setFocus();
    QTest::keyClicks(concepto, "PAGO ZETA UNICO");
    QTest::keyClick(concepto, Qt::Key_Return);
    DataEdit* monto = entry->edit("CHEQ_MONTO");
    monto->setFocus();
    QTest::keyClicks(monto, "12345");
    QTest::keyClick(monto, Qt::Key_Return);
    chooseInterface("CHEQUE GASTOS DE PAPELERIA");
    // The queued yes answers the question about saving without a beneficiary.
    ctx.answers->answer(true); // saved without a beneficiary
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // count() returns the new cheque's id, or 0 when the save wrote nothing, which the assertion
    // catches.
    const int id = count("select cheq_id from cheques where cheq_concepto = 'PAGO ZETA UNICO'");

    ASSERT_GT(id, 0);
    ctx.answers->clear();

    // F8, and found.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    auto* search = host.opened<BuscaWindow>();
    ASSERT_NE(search, nullptr);
    chooseAccountIn(search, "01");
    searchFor(search, 2, "zeta", true);
    EXPECT_EQ(listed(search, "CHEQ_NUMERO"), QStringList{numero});

    // F4: its consultation; reprinted; F11 hands its voucher over.
    search->grid()->setFocus();
    QTest::keyClick(search->grid(), Qt::Key_F4);
    auto* consulta = host.opened<Tfconscheques>();
    ASSERT_NE(consulta, nullptr);
    EXPECT_EQ(consulta->documentId(), id);
    EXPECT_FALSE(consulta->stamp()->isVisible());
    drawn.clear();
    consulta->printButton()->setFocus();
    QTest::keyClick(consulta->printButton(), Qt::Key_F2);
    EXPECT_EQ(drawn, QStringList{QString("72:%1").arg(id)});
    // Saving already posted a voucher through the chosen interface, so this first F11 hands that
    // voucher's enco_consec over rather than posting.
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    EXPECT_EQ(handed, count("select enco_consec from comprobante_encabezado where enco_tiporef = "
                            "72 and enco_idref = ?",
                            {id}));
    EXPECT_GT(handed, 0);
    // Without the permission to edit vouchers, F11 only tells so, and never posts again.
    const int vouchers = count("select count(*) from comprobante_encabezado");
    handed = 0;
    // With option 31 of CONTABILIDAD refused, F11 shows the access message, hands nothing over and
    // adds no voucher.
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'CONTABILIDAD' and acus_opcion = 31");
    ctx.answers->clear();
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(messages(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(count("select count(*) from comprobante_encabezado"), vouchers);
    consulta->close();
    backTo(search);

    // F3 with a reason annuls it; its consultation opened again shows the stamp.
    goTo(search, "CHEQ_ID", QString::number(id));
    QTest::keyClick(search->grid(), Qt::Key_F3);
    QTest::keyClicks(search->reasonBox(), "MAL GIRADO");
    ctx.answers->answer(true);
    QTest::mouseClick(search->continueButton(), Qt::LeftButton);
    EXPECT_EQ(flag(id), "S");
    EXPECT_EQ(audit(72, id, "A"), "MAL GIRADO");
    // The annulment also removed the cheque's voucher.
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 72 and "
                    "enco_idref = ?",
                    {id}),
              0);
    goTo(search, "CHEQ_ID", QString::number(id));
    QTest::keyClick(search->grid(), Qt::Key_F4);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    consulta = nullptr;
    // The earlier consultation was closed and deleted. The new one is the visible Tfconscheques
    // among the subwindows.
    for (QMdiSubWindow* s : host.area.subWindowList())
        if (auto* c = qobject_cast<Tfconscheques*>(s); c && c->isVisible()) consulta = c;
    ASSERT_NE(consulta, nullptr);
    host.windows.emplace_back(consulta);
    EXPECT_TRUE(consulta->stamp()->isVisible());
    // Its history: stored and annulled, by whom and why.
    QStringList history;
    // Each history row is visited with setRecNo so value() reads that row. An empty reason leaves
    // a trailing space in the first entry.
    for (int row = 0; row < consulta->history().recordCount(); ++row) {
        consulta->history().setRecNo(row);
        history << consulta->history().value("OPERACION").toString() + " " +
                       consulta->history().value("AUDI_USUARIO").toString() + " " +
                       consulta->history().value("AUDI_RAZON").toString();
    }
    EXPECT_EQ(history, (QStringList{"Grabado AUXILIAR ", "Anulado AUXILIAR MAL GIRADO"}));
    // F11 hands the annulled cheque to the posting, which refuses it: the clerk reads why.
    ctx.answers->clear();
    chooseInterface("CHEQUE GASTOS DE PAPELERIA");
    consulta->printButton()->setFocus();
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    // Posting an annulled cheque is refused with a message, and no voucher appears.
    EXPECT_FALSE(messages().isEmpty());
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_tiporef = 72 and "
                    "enco_idref = ?",
                    {id}),
              0);
    consulta->close();

    // An administrator's F3 deletes it, and the deletion carries its reason.
    TestInstallation::Context admin = inst.context("ADMIN");
    auto* adminSearch = new BuscaWindow(*admin.app, host.context(), 72);
    adminSearch->open();
    host.windows.emplace_back(adminSearch);
    chooseAccountIn(adminSearch, "01");
    goTo(adminSearch, "CHEQ_ID", QString::number(id));
    QTest::keyClick(adminSearch->grid(), Qt::Key_F3);
    QTest::keyClicks(adminSearch->reasonBox(), "DUPLICADO");
    admin.answers->answer(true);
    QTest::mouseClick(adminSearch->continueButton(), Qt::LeftButton);
    EXPECT_EQ(admin.answers->texts(),
              QStringList{"Esta seguro de eliminar completamente el cheque NoCH" + numero + "?"});
    EXPECT_TRUE(adminSearch->deleted());
    EXPECT_EQ(count("select count(*) from cheques where cheq_id = ?", {id}), 0);
    // The deletion writes a D audit row with its reason and keeps the earlier A row.
    EXPECT_EQ(audit(72, id, "D"), "DUPLICADO");
    EXPECT_EQ(audit(72, id, "A"), "MAL GIRADO");
}

} // namespace
