#include "masters/MastersTestSupport.h"

#include "balances/Tfchequeosaldos.h"
#include "balances/Tfmovcuenta.h"
#include "balances/Tfresumensaldos.h"
#include "data/Tfdmbnc.h"
#include "platform/DataGrid.h"
#include "shell/Texts.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

using namespace qv;
using namespace qv::test;

namespace {

class BalanceWindowsTest : public MastersTest {
  protected:
    void SetUp() override {
        inst.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                  "acus_si) values ('AUXILIAR', 'BANCOS', 120, 'S') "
                  "matching (user_cod, acus_modulo, acus_opcion)");
        MastersTest::SetUp();
        app().consultDocument = [this](int tido, QWidget*) {
            consulted.emplace_back(tido, app().dmbnc().slot(tido));
        };
    }

    Tfresumensaldos* openSummary() {
        trigger({"&Cuentas", "&Ver movimiento por cuenta"});
        return active<Tfresumensaldos>();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, k, m);
    }
    // Moves the summary from its month to `year`/`month` with Alt+Left and Alt+Right.
    static void moveTo(Tfresumensaldos* w, int year, int month) {
        int steps = (year * 12 + month) - (w->year() * 12 + w->month());
        for (; steps < 0; ++steps)
            key(Qt::Key_Left, Qt::AltModifier);
        for (; steps > 0; --steps)
            key(Qt::Key_Right, Qt::AltModifier);
    }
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
        return int(
            inst.value("select cuba_cod from cuentas_banco where cuba_codcta = ?", {code}).toInt());
    }
    // One document of every kind on account "02", dated `date`.
    void everyKind(const QString& date) {
        const int a = accountId("02"), b = accountId("03");
        inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
                  "values (901, ?, 'CN', '900001', ?)",
                  {a, date});
        inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) "
                  "values (901, 1, 1, 100)");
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
        EXPECT_NE(w, nullptr);
        if (!w) return nullptr;
        moveTo(w, date.year(), date.month());
        EXPECT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"02"}));
        w->grid()->setFocus();
        key(Qt::Key_F8);
        return active<Tfmovcuenta>();
    }

    std::vector<std::pair<int, QString>> consulted;
};

TEST_F(BalanceWindowsTest, SummaryMovesByMonthAcrossTheYearAndKeepsItsAccount) {
    Tfresumensaldos* w = openSummary();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Resumen movimiento por cuenta");
    EXPECT_EQ(titles(w->grid()), (QStringList{"Cód.", "Número", "Banco", "Titular", "Saldo Inicial",
                                              "Débitos", "Créditos", "Saldo final"}));
    EXPECT_EQ(w->year(), QDate::currentDate().year());
    EXPECT_EQ(w->month(), QDate::currentDate().month());
    // Active accounts only, in code order.
    EXPECT_EQ(column(w->cuentas(), "CUBA_CODCTA"), (QStringList{"01", "02", "03"}));
    ASSERT_TRUE(w->cuentas().locate("CUBA_CODCTA", {"03"}));
    w->grid()->setFocus();
    moveTo(w, 2024, 12);
    EXPECT_EQ(w->monthBox()->text(), "Diciembre");
    EXPECT_EQ(w->yearBox()->text(), "2024");
    key(Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(w->monthBox()->text(), "Enero");
    EXPECT_EQ(w->yearBox()->text(), "2025");
    EXPECT_TRUE(w->cuentas().commandText().contains("'2025/01/01', '2025/01/31'"))
        << w->cuentas().commandText().toStdString();
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(w->monthBox()->text(), "Diciembre");
    EXPECT_EQ(w->yearBox()->text(), "2024");
    EXPECT_EQ(w->cuentas().value("CUBA_CODCTA").toString(), "03");
}

TEST_F(BalanceWindowsTest, DetailOpensTheAccountOnTheSummarysMonthWhateverToday) {
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (801, ?, 'NC', '800001', '2024/02/29', 1234.5)",
              {accountId("02")});
    Tfmovcuenta* m = detailOf02(QDate(2024, 3, 1));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->windowTitle(), "Movimiento por cuenta");
    EXPECT_EQ(m->cuentaActual(), accountId("02"));
    EXPECT_EQ(m->monthBox()->text(), "Marzo");
    EXPECT_EQ(m->yearBox()->text(), "2024");
    EXPECT_TRUE(app().dmbnc().cuentaMovimiento.isEmpty());
    EXPECT_EQ(titles(m->grid()), (QStringList{"Fecha", "Tipo", "Pref", "Número", "Concepto",
                                              "Débito", "Crédito", "Saldo"}));
    // The opening of March holds the credit note of February 29th.
    const Decimal opening =
        inst.value("select saldo from saldo_cuenta_banco(?, '2024/03/01')", {accountId("02")})
            .toDecimal();
    EXPECT_EQ(m->saldoInicial()->text(), opening.currencyText(QLocale()));
    EXPECT_EQ(m->movimientos().recordCount(), 0);
    // February 2024 ends on the 29th and shows the note.
    key(Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(m->monthBox()->text(), "Febrero");
    EXPECT_TRUE(m->movimientos().commandText().contains("'2024/02/01','2024/02/29'"))
        << m->movimientos().commandText().toStdString();
    EXPECT_EQ(column(m->movimientos(), "NUMERO"), QStringList{"800001"});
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
    for (m->movimientos().first(); !m->movimientos().eof(); m->movimientos().next()) {
        const int tipo = int(m->movimientos().value("TIPOID").toInt());
        const QString id = m->movimientos().value("ID").toString();
        if (id.toInt() < 901) continue; // the demo's own documents
        ctx.answers->clear();
        consulted.clear();
        key(Qt::Key_F4);
        SCOPED_TRACE(tipo);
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
    ASSERT_TRUE(m->movimientos().locate("TIPOID;ID", {75, 905}));
    const int before = m->movimientos().recordCount();
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (908, ?, 'NC', '900008', ?, 5)",
              {accountId("02"), today.toString("yyyy/MM/dd")});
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
    Tfmovcuenta* m = detailOf02(QDate::currentDate());
    ASSERT_NE(m, nullptr);
    m->resize(820, 420);
    EXPECT_EQ(m->saldoInicial()->x(), m->width() - 110);
    EXPECT_EQ(m->saldoLabel()->x(), m->saldoInicial()->x() - 75);
}

TEST_F(BalanceWindowsTest, F8OnAnEmptySummaryDoesNothing) {
    inst.exec("update cuentas_banco set cuba_estado = 'S'");
    Tfresumensaldos* w = openSummary();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cuentas().isEmpty());
    w->grid()->setFocus();
    key(Qt::Key_F8);
    EXPECT_EQ(active<Tfresumensaldos>(), w);
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(BalanceWindowsTest, RecalculationMendsTheStoredBalancesAndEscBeforeF5DoesNothing) {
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
    key(Qt::Key_Escape, Qt::AltModifier);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_EQ(storedBalances(inst.company()), damaged);

    w = openRecalc();
    ASSERT_NE(w, nullptr);
    w->recalcularButton()->setFocus();
    key(Qt::Key_F5);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(active<Tfchequeosaldos>(), nullptr);
    EXPECT_NE(storedBalances(inst.company()), damaged);
    EXPECT_EQ(inst.value("select count(*) from diferencias_saldos_banco").toInt(), 0);
    EXPECT_TRUE(ctx.answers->messages.empty());
}

} // namespace
