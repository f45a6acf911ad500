/*
 * Drives the bank-balance windows through menus and key presses against a test installation: the
 * monthly account summary, the movement detail it opens with F8, and the stored-balance
 * recalculation. The fixture grants AUXILIAR option 120 of BANCOS and records each document
 * consultation the detail asks for in `consulted` instead of opening it. Helpers change the
 * summary's month with Alt+arrows, find grid columns and insert one document of each kind. The
 * tests check titles, month navigation, totals, projected balances, the F2, F4, F5 and F8 keys, a
 * cancelled recalculation under a locked table, and the summary shown at start-up.
 */
#include "masters/MastersTestSupport.h"

#include "balances/Tfchequeosaldos.h"
#include "balances/Tfmovcuenta.h"
#include "balances/Tfresumensaldos.h"
#include "data/Tfdmbnc.h"
#include "platform/DataGrid.h"
#include "shell/Texts.h"
#include "support/Shots.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>

#include <chrono>
#include <thread>

using namespace qv;
using namespace qv::test;

namespace {

class BalanceWindowsTest : public MastersTest {
  protected:
    void SetUp() override {
        // The grant is written before MastersTest::SetUp runs, so whatever that setup reads of the
        // clerk's access already includes it. "update or insert ... matching" replaces an existing
        // row with the same user, module and option instead of failing on it.
        inst.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                  "acus_si) values ('AUXILIAR', 'BANCOS', 120, 'S') "
                  "matching (user_cod, acus_modulo, acus_opcion)");
        MastersTest::SetUp();
        // F4 in the detail ends here: it records the document kind and dmbnc's slot for it, and
        // the F4 test expects that slot to equal the movement's ID.
        app().consultDocument = [this](int tido, QWidget*) {
            consulted.emplace_back(tido, app().dmbnc().slot(tido));
        };
    }

    Tfresumensaldos* openSummary() {
        trigger({"&Cuentas", "&Ver movimiento por cuenta"});
        return active<Tfresumensaldos>();
    }
    // Keys go to whichever widget has focus, so callers set focus first. A null focus fails the
    // test and returns from key without sending anything.
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, k, m);
    }
    // Moves the summary from its month to `year`/`month` with Alt+Left and Alt+Right.
    static void moveTo(Tfresumensaldos* w, int year, int month) {
        // Months are counted as year*12+month. Going from month 3 of a year to month 12 of the
        // year before gives 12y - (12y + 3) = -3, which means three Alt+Left presses.
        int steps = (year * 12 + month) - (w->year() * 12 + w->month());
        for (; steps < 0; ++steps)
            key(Qt::Key_Left, Qt::AltModifier);
        for (; steps > 0; --steps)
            key(Qt::Key_Right, Qt::AltModifier);
    }
    // Returns -1 when no column is bound to `field`.
    static int columnOf(DataGrid* grid, const QString& field) {
        for (int c = 0; c < grid->dataModel()->columnCount(); ++c)
            if (grid->gridColumn(c).field == field) return c;
        return -1;
    }
    static QStringList titles(DataGrid* grid) {
        QStringList out;
        for (int c = 0; c < grid->dataModel()->columnCount(); ++c)
            out << grid->dataModel()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        return out;
    }
    int accountId(const QString& code) {
        // Maps the account code the clerk sees to the internal cuba_cod key that the documents
        // reference.
        return int(
            inst.value("select cuba_cod from cuentas_banco where cuba_codcta = ?", {code}).toInt());
    }
    // One document of every kind on account "02", dated `date`.
    void everyKind(const QString& date) {
        // `a` is account "02" and `b` is account "03". The transfer is booked on `b` with `a` as
        // its destination, so it also appears among 02's movements. IDs 901 to 907 sit above the
        // demo's documents, which the F4 test skips by ID.
        const int a = accountId("02"), b = accountId("03");
        inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
                  "values (901, ?, 'CN', '900001', ?)",
                  {a, date});
        // A deposit's amount lives in its detail rows, so the deposit needs this row to carry 100.
        inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
                  "values (901, 1, 1, 100)");
        // The cheque carries a GMF of 4 and the debit note an IVA of 7.6, which add the tax and
        // levy rows that F4 only explains.
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
                  "(902, ?, 'CH', '900002', ?, 1000, 4, 4)",
                  {a, date});
        inst.exec("insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, reti_fecha, "
                  "reti_monto) values (903, ?, 'RT', '900003', ?, 30)",
                  {a, date});
        inst.exec("insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, "
                  "ndbc_fecha, ndbc_monto, ndbc_ivamonto) values "
                  "(904, ?, 'ND', '900004', ?, 40, 7.6)",
                  {a, date});
        inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                  "ncbc_fecha, ncbc_monto) values (905, ?, 'NC', '900005', ?, 50)",
                  {a, date});
        inst.exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
                  "tras_monto, tras_ctadest) values (906, ?, 'TR', '900006', ?, 60, ?)",
                  {b, date, a});
        inst.exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
                  "dvch_fecha, dvch_monto) values (907, ?, 'DV', '900007', ?, 70)",
                  {a, date});
    }
    // The summary on the month of `date`, the account "02" current, F8.
    Tfmovcuenta* detailOf02(const QDate& date) {
        Tfresumensaldos* w = openSummary();
        // EXPECT rather than ASSERT, because a function returning a pointer cannot use ASSERT. The
        // caller's ASSERT_NE on the result stops the test instead.
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        moveTo(w, date.year(), date.month());
        // Making 02 the current row is what makes F8 open 02's detail.
        EXPECT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"02"}));
        w->grid()->setFocus();
        key(Qt::Key_F8);
        return active<Tfmovcuenta>();
    }

    // Pairs of document kind and slot recorded by the consultDocument hook, in call order.
    std::vector<std::pair<int, QString>> consulted;
};

TEST_F(BalanceWindowsTest, SummaryMovesByMonthAcrossTheYearAndKeepsItsAccount) {
    Tfresumensaldos* w = openSummary();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Resumen movimiento por cuenta");
    EXPECT_EQ(titles(w->grid()),
              (QStringList{"Cód.", "Número", "Banco", "Titular", "Saldo Inicial", "Débitos",
                           "Créditos", "Saldo final", "Saldo proyectado", "Negativo el"}));
    EXPECT_EQ(w->year(), QDate::currentDate().year());
    EXPECT_EQ(w->month(), QDate::currentDate().month());
    // Active accounts only, in code order.
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03"}));
    ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"03"}));
    w->grid()->setFocus();
    // Alt+arrows act on the focused grid, so focus is set first. The summary starts on the current
    // month, whatever the date the test runs.
    moveTo(w, 2024, 12);
    EXPECT_EQ(w->monthBox()->text(), "Diciembre");
    EXPECT_EQ(w->yearBox()->text(), "2024");
    // December to the right crosses the year: month and year boxes change together, and the query
    // spans the whole of the new month.
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->monthBox()->text(), "Enero");
    EXPECT_EQ(w->yearBox()->text(), "2025");
    EXPECT_TRUE(w->cuentas().commandText().contains("'2025/01/01', '2025/01/31'"))
        << w->cuentas().commandText().toStdString();
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->monthBox()->text(), "Diciembre");
    EXPECT_EQ(w->yearBox()->text(), "2024");
    // Moving back keeps account 03 current, so changing the month does not lose the row.
    EXPECT_EQ(w->cuentas().value("CUBA_CODCTA").toString(), "03");
}

TEST_F(BalanceWindowsTest, DetailOpensTheAccountOnTheSummarysMonthWhateverToday) {
    // The note falls on the leap day, the last day of the month before the one the detail opens
    // on.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (801, ?, 'NC', '800001', '2024/02/29', 1234.5)",
              {accountId("02")});
    Tfmovcuenta* m = detailOf02(QDate(2024, 3, 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Movimiento por cuenta");
    EXPECT_EQ(m->cuentaActual(), accountId("02"));
    EXPECT_EQ(m->monthBox()->text(), "Marzo");
    EXPECT_EQ(m->yearBox()->text(), "2024");
    // The detail takes its account from the summary, and dmbnc's cuentaMovimiento is left empty.
    EXPECT_TRUE(app().dmbnc().cuentaMovimiento.isEmpty());
    EXPECT_EQ(titles(m->grid()), (QStringList{"Fecha", "Tipo", "Pref", "Número", "Concepto",
                                              "Débito", "Crédito", "Saldo"}));
    // The opening of March holds the credit note of February 29th.
    const Decimal opening =
        inst.value("select saldo from saldo_cuenta_banco(?, '2024/03/01')", {accountId("02")})
            .toDecimal();
    // The opening equals the balance the database gives at the first day of March, which includes
    // the leap-day note.
    EXPECT_EQ(m->saldoInicial()->text(), opening.currencyText(QLocale()));
    EXPECT_EQ(m->movimientos().recordCount(), 0);
    // February 2024 ends on the 29th and shows the note.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(m->monthBox()->text(), "Febrero");
    // February 2024 is a leap month, so the range ends on the 29th.
    EXPECT_TRUE(m->movimientos().commandText().contains("'2024/02/01','2024/02/29'"))
        << m->movimientos().commandText().toStdString();
    EXPECT_EQ(column(m->movimientos(), "NUMERO"), QStringList{"800001"});
    // The credit note appears in the DEBITO column. Empty sums show as ".00".
    EXPECT_EQ(m->grid()->dataModel()->footerText(columnOf(m->grid(), "DEBITO")), "1,234.50");
    EXPECT_EQ(m->grid()->dataModel()->footerText(columnOf(m->grid(), "CREDITO")), ".00");
    // An empty month: no rows, zero footers.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(m->movimientos().recordCount(), 0);
    EXPECT_EQ(m->grid()->dataModel()->footerText(columnOf(m->grid(), "DEBITO")), ".00");
}

TEST_F(BalanceWindowsTest, F4OpensEachKindsConsultationAndExplainsTaxAndLevyRows) {
    const QDate today = QDate::currentDate();
    everyKind(today.toString("yyyy/MM/dd"));
    Tfmovcuenta* m = detailOf02(today);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->grid(), QApplication::focusWidget());
    std::vector<std::pair<int, QString>> expected;
    std::vector<QString> messages;
    // The grid has focus, so F4 acts on the row the loop has made current.
    for (m->movimientos().first(); !m->movimientos().eof(); m->movimientos().next()) {
        const int tipo = int(m->movimientos().value("TIPOID").toInt());
        const QString id = m->movimientos().value("ID").toString();
        if (id.toInt() < 901) continue; // the demo's own documents
        // Messages and consultations are cleared for each row, so each assertion sees only that
        // row's F4.
        ctx.answers->clear();
        consulted.clear();
        key(Qt::Key_F4);
        SCOPED_TRACE(tipo);
        // Kinds 78 and 79 are the IVA and GMF rows. F4 explains them with a message and consults
        // nothing.
        if (tipo == 78 || tipo == 79) {
            ASSERT_EQ(ctx.answers->messages.size(), 1u);
            EXPECT_EQ(ctx.answers->messages[0].text,
                      tipo == 78 ? "Consulte el documento que originó el cobro de IVA."
                                 : "Consulte el documento que originó el cobro de GMF.");
            EXPECT_TRUE(consulted.empty());
        } else {
            EXPECT_EQ(consulted, (std::vector<std::pair<int, QString>>{{tipo, id}}));
            expected.emplace_back(tipo, id);
        }
    }
    // Sorting makes the check independent of the grid's row order. Each kind 71 to 77 maps to its
    // document 901 to 907.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(expected, (std::vector<std::pair<int, QString>>{{71, "901"},
                                                              {72, "902"},
                                                              {73, "903"},
                                                              {74, "904"},
                                                              {75, "905"},
                                                              {76, "906"},
                                                              {77, "907"}}));
}

TEST_F(BalanceWindowsTest, F2ReadsAgainKeepingTheRowAndAltF2IsIgnored) {
    const QDate today = QDate::currentDate();
    everyKind(today.toString("yyyy/MM/dd"));
    Tfmovcuenta* m = detailOf02(today);
    ASSERT_NE(m, nullptr);
    // The credit note 905 is made current before rereading, to show that F2 keeps the row.
    ASSERT_TRUE(m->movimientos().locate("TIPOID;ID", {75, 905}));
    const int before = m->movimientos().recordCount();
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (908, ?, 'NC', '900008', ?, 5)",
              {accountId("02"), today.toString("yyyy/MM/dd")});
    // Alt+F2 must not reread, so the note inserted after opening stays unseen and the count is
    // unchanged.
    key(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(m->movimientos().recordCount(), before);
    key(Qt::Key_F2);
    EXPECT_EQ(m->movimientos().recordCount(), before + 1);
    EXPECT_EQ(m->movimientos().value("ID").toInt(), 905);
    // The running balance ends at the summary's closing.
    m->movimientos().last();
    const Decimal closing =
        inst.value("select saldo_final from resumen_saldos_banco(?, ?, 'N') where cuba_cod = ?",
                   {QDate(today.year(), today.month(), 1).toString("yyyy/MM/dd"),
                    QDate(today.year(), today.month(), 1)
                        .addMonths(1)
                        .addDays(-1)
                        .toString("yyyy/MM/dd"),
                    accountId("02")})
            .toDecimal();
    EXPECT_EQ(m->movimientos().value("SALDO").toDecimal(), closing);
}

TEST_F(BalanceWindowsTest, TheOpeningBoxKeepsItsPlaceFromTheRightEdge) {
    // The month's movements of every kind, and an opening brought from the month before.
    const QDate today = QDate::currentDate();
    everyKind(today.toString("yyyy/MM/dd"));
    // A note dated the last day of the previous month becomes this month's opening.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (909, ?, 'NC', '900009', ?, 2500000)",
              {accountId("02"), QDate(today.year(), today.month(), 1).addDays(-1)});
    Tfmovcuenta* m = detailOf02(today);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->saldoInicial()->text(), Decimal::fromInt(2500000).currencyText(QLocale()));
    // At both widths the opening box sits 110 pixels from the right edge, and its label 75 pixels
    // to the left of the box.
    for (const QSize size : {QSize(820, 420), QSize(980, 480)}) {
        m->resize(size);
        EXPECT_EQ(m->saldoInicial()->x(), m->width() - 110);
        EXPECT_EQ(m->saldoLabel()->x(), m->saldoInicial()->x() - 75);
    }
    // Grown, the window shows every column of the movements.
    QApplication::processEvents();
    EXPECT_FALSE(m->grid()->horizontalScrollBar()->isVisible());
    leaveShot(*m, "movcuenta-ampliada");
}

// Post-dated documents: the summary shows the balance after them and paints red, with the
// day, an account whose balance they take below zero.
TEST_F(BalanceWindowsTest, TheSummaryShowsTheProjectedBalanceAndTheDayItGoesBelowZero) {
    const QDate today = QDate::currentDate();
    const int a = accountId("02");
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (950, ?, 'NC', '950000', ?, 1000)",
              {a, today});
    // `now` is the balance at tomorrow, so it includes today's note of 1000.
    const Decimal now =
        inst.value("select saldo from saldo_cuenta_banco(?, ?)", {a, today.addDays(1)}).toDecimal();
    // A cheque ten days ahead of `now` + 100 takes the balance to -100 that day. The note of 500
    // twenty days ahead then lifts it to 400, the projected SALDO_ULTIMO.
    const Decimal overdraft = now + Decimal::fromInt(100);
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
              "(951, ?, 'CH', '950001', ?, ?, 0, 0)",
              {a, today.addDays(10), overdraft});
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (952, ?, 'NC', '950002', ?, 500)",
              {a, today.addDays(20)});
    Tfresumensaldos* w = openSummary();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"02"}));
    EXPECT_EQ(w->cuentas().value("SALDO_ULTIMO").toDecimal(),
              now - overdraft + Decimal::fromInt(500));
    EXPECT_EQ(w->cuentas().value("FECHA_NEGATIVO").toDate(), today.addDays(10));
    // Locating changes the current row. recNo then gives the grid row whose first cell's
    // foreground colour is read.
    const auto foreground = [&](const QString& code) {
        EXPECT_TRUE(w->cuentas().locate("CUBA_CODCTA", {code}));
        const int row = w->cuentas().recNo();
        return w->grid()->dataModel()->index(row, 0).data(Qt::ForegroundRole).value<QColor>();
    };
    EXPECT_EQ(foreground("02"), QColor(Qt::red));
    EXPECT_NE(foreground("01"), QColor(Qt::red));
    leaveShot(*w, "resumensaldos");
    // Grown, the summary shows every column, the projected balance and its day included.
    w->resize(1160, 420);
    QApplication::processEvents();
    EXPECT_FALSE(w->grid()->horizontalScrollBar()->isVisible());
    leaveShot(*w, "resumensaldos-ampliado");

    // A credit note dated the same day keeps the balance above zero: the row is plain again.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (953, ?, 'NC', '950003', ?, 100)",
              {a, today.addDays(10)});
    w->grid()->setFocus();
    // F2 on the summary rereads the accounts, picking up the new note.
    key(Qt::Key_F2);
    ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"02"}));
    EXPECT_TRUE(w->cuentas().value("FECHA_NEGATIVO").isNull());
    EXPECT_NE(foreground("02"), QColor(Qt::red));
    // One more unit taken out the day after tomorrow leaves that day above zero but takes
    // the balance below it on the day of the cheque.
    EXPECT_EQ(
        inst.value("select fecha from proyeccion_negativa_banco(?, ?, 1)", {a, today.addDays(2)})
            .toDate(),
        today.addDays(10));
}

TEST_F(BalanceWindowsTest, F8OnAnEmptySummaryDoesNothing) {
    // Every account is set to state 'S', which leaves the summary empty.
    inst.exec("update cuentas_banco set cuba_estado = 'S'");
    Tfresumensaldos* w = openSummary();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cuentas().isEmpty());
    w->grid()->setFocus();
    // F8 with no current account opens nothing and shows nothing, so the summary stays the active
    // window.
    key(Qt::Key_F8);
    EXPECT_EQ(active<Tfresumensaldos>(), w);
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(BalanceWindowsTest, RecalculationMendsTheStoredBalancesAndEscBeforeF5DoesNothing) {
    // Adding 500 to every stored debit makes every stored month differ from its documents. The
    // snapshot shows whether anything was written.
    inst.exec("update saldos_banco set saba_debitos = saba_debitos + 500");
    const auto damaged = storedBalances(inst.company());
    trigger({"&Mantenimiento"});
    // The maintenance menu window's button opens the recalculation.
    auto openRecalc = [&] {
        principal->navigator().open(Target::BalanceRecalculation);
        return active<Tfchequeosaldos>();
    };
    Tfchequeosaldos* w = openRecalc();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Recálculo de saldos");
    w->recalcularButton()->setFocus();
    // Alt+Esc closes the window without recalculating.
    key(Qt::Key_Escape, Qt::AltModifier);
    // The window is destroyed through deferred deletion. Without delivering that event,
    // active<Tfchequeosaldos>() would still find it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_EQ(storedBalances(inst.company()), damaged);

    w = openRecalc();
    ASSERT_NE(w, nullptr);
    w->recalcularButton()->setFocus();
    // The scripted answerer confirms the single question that F5 asks before mending.
    ctx.answers->answer(true);
    key(Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_NE(storedBalances(inst.company()), damaged);
    EXPECT_EQ(inst.value("select count(*) from diferencias_saldos_banco").toInt(), 0);
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Ask);

    // Nothing differs now: F5 closes the window without a question.
    ctx.answers->clear();
    w = openRecalc();
    ASSERT_NE(w, nullptr);
    w->recalcularButton()->setFocus();
    key(Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(BalanceWindowsTest, RecalculationListsTheDifferingMonthsAndMendsOnlyWhenConfirmed) {
    // Three months damaged by hand: one changed, one deleted, one stray.
    const int a = accountId("02");
    // The two notes give May and June 2025 a computed sum of 300 and 400.
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (961, ?, 'NC', '960001', '2025/05/10', 300)",
              {a});
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (962, ?, 'NC', '960002', '2025/06/10', 400)",
              {a});
    // Three kinds of damage: May's stored credits are raised by 12.5, June's stored row is
    // deleted, and a 1999 row is added that no document backs.
    inst.exec("update saldos_banco set saba_creditos = saba_creditos + 12.5 where cuba_cod = ? "
              "and saba_ano = 2025 and saba_mes = 5",
              {a});
    inst.exec("delete from saldos_banco where cuba_cod = ? and saba_ano = 2025 and saba_mes = 6",
              {a});
    inst.exec("insert into saldos_banco (cuba_cod, saba_ano, saba_mes, saba_debitos, "
              "saba_creditos, saba_usuario) values (?, 1999, 7, 5, 0, 'OTRO')",
              {a});
    const auto damaged = storedBalances(inst.company());
    principal->navigator().open(Target::BalanceRecalculation);
    Tfchequeosaldos* w = active<Tfchequeosaldos>();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->grid()->isVisible());
    w->recalcularButton()->setFocus();
    // Declining leaves the window open showing the list of differences in place of its panel, with
    // nothing written.
    ctx.answers->answer(false);
    key(Qt::Key_F5);
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages[0].text,
              "El saldo guardado de 3 meses difiere de los documentos. ¿Desea corregirlos?");
    // Declined: the window stays with the list, and nothing was written.
    EXPECT_EQ(active<Tfchequeosaldos>(), w);
    EXPECT_TRUE(w->grid()->isVisible());
    EXPECT_FALSE(w->panel()->isVisible());
    EXPECT_EQ(storedBalances(inst.company()), damaged);
    QStringList listed, expected{"02 2025/5", "02 2025/6", "02 1999/7"};
    for (w->diferencias().first(); !w->diferencias().eof(); w->diferencias().next()) {
        listed << w->diferencias().value("CUBA_CODCTA").toString() + " " +
                      w->diferencias().value("ANO").toString() + "/" +
                      w->diferencias().value("MES").toString();
        const Decimal guardado = w->diferencias().value("GUARDADO").toDecimal();
        const Decimal calculado = w->diferencias().value("CALCULADO").toDecimal();
        // Each listed difference is the stored figure less the computed one.
        EXPECT_EQ(w->diferencias().value("DIFERENCIA").toDecimal(), guardado - calculado);
    }
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    // Stored and computed: a month's debits less its credits.
    const std::map<int, std::pair<Decimal, Decimal>> figures = {
        {1999, {Decimal::fromInt(5), Decimal()}},
        {2025, {Decimal::fromInt(300) - Decimal::fromScaled(125, 1), Decimal::fromInt(300)}}};
    for (const auto& [year, sums] : figures) {
        ASSERT_TRUE(w->diferencias().locate("ANO", {year}));
        EXPECT_EQ(w->diferencias().value("GUARDADO").toDecimal(), sums.first);
        EXPECT_EQ(w->diferencias().value("CALCULADO").toDecimal(), sums.second);
    }

    // Confirmed: the three months are mended and the window closes.
    ctx.answers->clear();
    ctx.answers->answer(true);
    w->recalcularButton()->setFocus();
    key(Qt::Key_F5);
    // The confirmed run closes the window through deferred deletion, which flushDeletes completes.
    flushDeletes();
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_EQ(inst.value("select count(*) from diferencias_saldos_banco").toInt(), 0);
    EXPECT_TRUE(balancesEqualTheirRebuild(inst.company()));
}

// The recalculation waits for another that holds the stored balances; the clerk presses F5
// again meanwhile, then the waiting call is cancelled through the attachment: the error is
// shown, the window stays open with its panel, the stored balances stay as they were and
// the second F5 is dropped (no second question, no second run).
TEST_F(BalanceWindowsTest, ACancelledRecalculationChangesNothingAndAnF5PressedMeanwhileIsDropped) {
    inst.exec("update saldos_banco set saba_debitos = saba_debitos + 500");
    const auto damaged = storedBalances(inst.company());
    principal->navigator().open(Target::BalanceRecalculation);
    Tfchequeosaldos* w = active<Tfchequeosaldos>();
    ASSERT_NE(w, nullptr);
    w->recalcularButton()->setFocus();
    // The focus widget is taken on the main thread, before the worker thread needs it to post
    // keys.
    QWidget* focused = QApplication::focusWidget();

    // A second connection reserves SALDOS_BANCO, so the recalculation's write waits on it.
    fb::Database other;
    other.connect(inst.company());
    auto holder = std::make_unique<fb::Transaction>(
        other, fb::TransactionOptions::reserving({QStringLiteral("SALDOS_BANCO")}));
    std::thread clerk([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        // The F5 press and release are only posted, so they reach the window on the main thread
        // while the first recalculation is still waiting or after it ends. Either way they must
        // not start a second question.
        QCoreApplication::postEvent(focused,
                                    new QKeyEvent(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier));
        QCoreApplication::postEvent(focused,
                                    new QKeyEvent(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier));
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        // Cancelling through the main connection aborts the waiting call, which surfaces as the
        // Error message.
        app().dm().Quorvan().cancelOperation();
        // Should the cancel miss the call, the holder lets it through and the test fails
        // instead of waiting for ever.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        // The rollback releases the reservation, so a missed cancel ends the wait and the test
        // fails instead of hanging.
        holder->rollback();
    });
    ctx.answers->answer(true);
    key(Qt::Key_F5);
    clerk.join();
    // Any F5 still queued is delivered here. Exactly two messages, one Ask and one Error, show it
    // was dropped.
    QCoreApplication::processEvents();
    EXPECT_EQ(active<Tfchequeosaldos>(), w);
    EXPECT_TRUE(w->panel()->isVisible());
    ASSERT_EQ(ctx.answers->messages.size(), 2u) << ctx.answers->texts().join("\n").toStdString();
    EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Ask);
    EXPECT_EQ(ctx.answers->messages[1].kind, ScriptedAnswerer::Kind::Error);
    EXPECT_EQ(storedBalances(inst.company()), damaged);
}

TEST_F(BalanceWindowsTest, AMovementWindowWithoutAnyAccountShowsNothingAndAZeroOpening) {
    // Documents go first, then the detail rows before their heads, and the references from forms
    // of payment are cleared before the accounts are deleted.
    for (const char* sql :
         {"delete from devolucion_cheques", "delete from consigna_detalle", "delete from consigna",
          "delete from cheques", "delete from retiros", "delete from traslados",
          "delete from notas_debito", "delete from notas_credito", "delete from interfaz_bancos",
          "delete from prefijos_bancos", "update formas_pago set fopa_ctabco = null",
          "delete from cuentas_banco"})
        inst.exec(sql);
    // The company's current month and year are set as strings.
    app().dm().mesActual = "3";
    app().dm().anoActual = "2024";
    // Opened as the summary's detail opens it.
    Tfresumensaldos* summary = openSummary();
    ASSERT_NE(summary, nullptr);
    EXPECT_TRUE(summary->cuentas().isEmpty());
    // The detail is built directly on the summary's context, because F8 on an empty summary opens
    // nothing.
    auto* m = new Tfmovcuenta(app(), summary->context());
    m->open();
    // With no account, the current account is 0, the combo has no selection, the opening is zero
    // and no message appears.
    EXPECT_EQ(m->cuentaActual(), 0);
    EXPECT_EQ(m->cuenta()->currentIndex(), -1);
    EXPECT_TRUE(m->movimientos().isEmpty());
    EXPECT_EQ(m->saldoInicial()->text(), Decimal().currencyText(QLocale()));
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("\n").toStdString();
    // F2 reads the same nothing again.
    m->grid()->setFocus();
    key(Qt::Key_F2);
    EXPECT_TRUE(m->movimientos().isEmpty());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join("\n").toStdString();
}

} // namespace

namespace {

// The module starting with the summary switched on: the real window opens on the current
// month, or the refusal shows when the clerk lacks option 120.
TEST(BalanceSummaryAtStartUp, OpensTheSummaryWindowOnlyWithOption120) {
    // Each pass uses a fresh installation with the start-up summary switched on. Only the grant of
    // option 120 differs between passes.
    for (const bool granted : {true, false}) {
        SCOPED_TRACE(granted ? "granted" : "refused");
        TestInstallation inst;
        inst.setSetting("BANCOS", "GENERAL",
                        "MOSTRAR EL RESUMEN DE SALDOS POR CUENTA AL ENTRAR AL MODULO", "SI");
        inst.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                  "acus_si) values ('AUXILIAR', 'BANCOS', 120, ?) "
                  "matching (user_cod, acus_modulo, acus_opcion)",
                  {granted ? "S" : "N"});
        auto ctx = inst.context("AUXILIAR");
        Tfprincipal principal(*ctx.app);
        registerWindows(*ctx.app, principal.navigator());
        principal.show();
        QApplication::setActiveWindow(&principal);
        // runFirstActivation performs the start-up work, and the summary opens or is refused
        // there.
        principal.runFirstActivation();
        auto* summary = qobject_cast<Tfresumensaldos*>(principal.mdiArea()->activeSubWindow());
        if (granted) {
            ASSERT_NE(summary, nullptr);
            EXPECT_EQ(summary->windowTitle(), "Resumen movimiento por cuenta");
            EXPECT_EQ(summary->month(), QDate::currentDate().month());
            EXPECT_FALSE(summary->cuentas().isEmpty());
            EXPECT_TRUE(ctx.answers->messages.empty());
        } else {
            EXPECT_EQ(summary, nullptr);
            // Refused, no summary opens and the only message is the access-refused text.
            EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
        }
    }
}

} // namespace
