/*
 * Tests the voucher editor Tfedtmovimien against a test installation's company database, along
 * with the server rules that vouchers depend on. Each editor test builds a voucher in one of two
 * ways: by posting a cheque through PostingCompany, or by inserting a balanced two-line voucher
 * directly. The test then hands its ENCO_CONSEC to the editor through dmcnt().comprobanteEditar,
 * drives the window with key presses and mouse clicks, and checks both the widgets and the stored
 * rows. Dialogs and questions never block. ctx.modal runs a queue of actions, one per modal dialog
 * shown, and records each dialog's class name. ctx.answers queues yes or no replies and records
 * each message text. VoucherServerTest commits raw statements on its own connection, with no
 * window, to check the balance check at commit, voucher numbering and the balance procedures.
 */
#include "accounting/Texts.h"
#include "accounting/Tfedtmovimien.h"
#include "accounting/Tfimprcomproba.h"
#include "data/Tfdmbnc.h"
#include "data/Tfdmcnt.h"
#include "db/PostingSupport.h"
#include "documents/ConsultaWindow.h"
#include "masters/ModalSteps.h"
#include "masters/Tfarticulos.h"
#include "masters/Tfcentros.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "platform/Firebird.h"
#include "shell/Texts.h"
#include "support/MdiHost.h"
#include "support/Shots.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Supplier is the third party the cheque is paid to and the one the F6 search stub picks;
// Retention is the account whose minimum base and percentage the retention tests change.
const QString Supplier = "900456789";
const QString Retention = "236540";

// Parses a decimal literal for the expectations; the parse result is dereferenced directly, so
// callers pass only well-formed literals.
Decimal dec(const char* text) {
    return *Decimal::parse(text);
}

// Each case is base × porc / 100, rounded once to a multiple of 10^n units with ties to even. For
// example, 1234500.00 × 2% = 24690.00 is kept at n=0, becomes 24700.00 at n=2 and 25000.00 at n=3.
// A base of -150000.00 at 4% gives 6000.00, positive. 1000.10 × 0.0005% = 0.0050005 goes straight
// to 0.00 at whole units.
TEST(VoucherRetention, RoundsToAMultipleOfTenToThePowerNHalvesToEven) {
    const struct Case {
        const char* base;
        const char* porc;
        int n;
        const char* expected;
    } cases[] = {
        {"1234500.00", "2", 0, "24690.00"},
        {"1234500.00", "2", 2, "24700.00"},
        {"1234500.00", "2", 3, "25000.00"},
        {"24500.00", "100", 3, "24000.00"}, // a half goes to the even thousand
        {"25500.00", "100", 3, "26000.00"}, // and up when that is the even one
        {"-150000.00", "4", 0, "6000.00"},  // the credit of a negative base
        {"1000.10", "0.0005", 0, "0.00"},   // exactly, not twice rounded
        {"350.00", "1", 0, "4.00"},         // 3.50 to the even unit
        {"250.00", "1", 0, "2.00"},         // 2.50 to the even unit
    };
    // EXPECT_EQ is non-fatal, so every case runs, and the streamed text names the failing base,
    // percentage and n.
    for (const Case& c : cases)
        EXPECT_EQ(Tfedtmovimien::retencion(dec(c.base), dec(c.porc), c.n), dec(c.expected))
            << c.base << " × " << c.porc << " n=" << c.n;
}

// Members are built in declaration order, so inst exists before co and ctx take it. Each test gets
// a fresh installation, which is why ids and settings never carry over between tests.
class VoucherEditorTest : public ::testing::Test {
  protected:
    TestInstallation inst;
    PostingCompany co{inst};
    TestInstallation::Context ctx = inst.context();
    MdiHost host;
    // Set by chequeVoucher to the id of the cheque it stored, for tests that must reach the cheque
    // side, such as the consultation window.
    int cheque = 0;

    AppContext& app() { return *ctx.app; }

    // Grants the option to AUXILIAR in CONTABILIDAD; update or insert keeps a repeated grant from
    // failing on the existing row.
    void grant(int option) {
        inst.exec("update or insert into acceso_usuario (user_cod, acus_modulo, acus_opcion, "
                  "acus_si) values ('AUXILIAR', 'CONTABILIDAD', ?, 'S')",
                  {option});
    }

    // A cheque of 150,000.00 to the supplier with its voucher; its ENCO_CONSEC.
    int chequeVoucher() {
        // The posting interface for kind 72 must exist before the cheque is posted, because post
        // takes its id.
        const int inter = co.createInterface(72, Sources{"B", "N", "B", "C"});
        cheque = co.store({.kind = 72, .amount = "150000.00", .nit = Supplier});
        const PostingResult r = co.post(72, cheque, inter);
        // Only a positive record is completed; the voucher is then found through its reference
        // back to the cheque, tiporef 72 and idref the cheque id.
        if (r.record > 0) co.complete(r.record);
        return static_cast<int>(inst.value("select enco_consec from comprobante_encabezado where "
                                           "enco_tiporef = 72 and enco_idref = ?",
                                           {cheque})
                                    .toInt());
    }

    // A voucher entered by hand, dated `fecha`, with two balanced lines.
    int handVoucher(const QString& fecha) {
        // Takes the next generator value itself, so the id is known before the insert and can be
        // returned.
        const int consec = static_cast<int>(
            inst.value("select next value for gen_comprobante from rdb$database").toInt());
        fb::Database db;
        // A separate connection with an explicit commit makes the rows visible to the editor's own
        // connection; uncommitted rows would leave abrir with nothing to find.
        db.connect(inst.company());
        fb::Transaction tra(db);
        // enco_numero is left empty; the server fills it from the prefix counter, as
        // NumbersComeFromTheCounterAndATypedNumberMovesIt checks.
        tra.execute("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                    "enco_numero, enco_fecha, enco_concepto, enco_refer) values (?, 'NB', '01', "
                    "'', ?, 'AJUSTE MANUAL', 'R1')",
                    {consec, fecha});
        // A 1000 debit on 53050501 against a 1000 credit on 11100501 keeps the voucher balanced,
        // which the commit-time check requires unless unbalanced vouchers are allowed.
        tra.execute("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                    "code_debito, code_credito) values (?, 1, '53050501', 1000, 0)",
                    {consec});
        tra.execute("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                    "code_debito, code_credito) values (?, 2, '11100501', 0, 1000)",
                    {consec});
        tra.commit();
        return consec;
    }

    // abrir reads the handed-over id and resets it to 0, so it must be set before every call. A
    // returned editor is kept in host.windows. Null means abrir refused, as it does for a missing
    // voucher.
    Tfedtmovimien* open(int consec) {
        app().dmcnt().comprobanteEditar = consec;
        Tfedtmovimien* w = Tfedtmovimien::abrir(app(), host.context());
        if (w) host.windows.emplace_back(w);
        return w;
    }

    // The key goes to whichever widget holds focus, so tests set focus first. The ASSERT only
    // returns from this helper: the test is marked failed, but the caller carries on.
    static void press(int key) {
        QWidget* f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        QTest::keyClick(f, static_cast<Qt::Key>(key));
    }

    // Reads a single integer, usually a count(*), from the installation database.
    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
};

TEST_F(VoucherEditorTest, OpensTheHandedOverVoucherWithItsHeaderAndTotals) {
    const int consec = chequeVoucher();
    ASSERT_GT(consec, 0);
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    // Opening consumed the handoff, so a later open needs the field set again.
    EXPECT_EQ(app().dmcnt().comprobanteEditar, 0);
    EXPECT_EQ(w->windowTitle(), "Editar comprobantes contables");
    const QString fecha = w->encabezado()->value("ENCO_FECHA").toString();
    EXPECT_EQ(w->anoEdit()->text(), fecha.left(4));
    // ENCO_FECHA is YYYYMMDD text; month 03 picks periodos()[2], the month index minus one.
    EXPECT_EQ(w->periodoEdit()->text(), Tfdmcnt::periodos()[fecha.mid(4, 2).toInt() - 1]);
    EXPECT_EQ(w->diaEdit()->text(), fecha.mid(6, 2));
    // The cheque voucher posts 150,000.00 on each side, shown with thousands separators and two
    // decimals.
    EXPECT_EQ(w->totalDebito()->text(), "150,000.00");
    EXPECT_EQ(w->totalCredito()->text(), "150,000.00");
    QStringList titles;
    // The editor shows eleven columns; the titles are read from the grid's column definitions, in
    // model order.
    for (int c = 0; c < w->grid()->dataModel()->columnCount(); ++c)
        titles << w->grid()->gridColumn(c).title;
    EXPECT_EQ(titles, (QStringList{"Código", "Tercero", "Centro", "Subc.", "Concepto", "Categoría",
                                   "Ref.", "Base", "Porc.", "Débito", "Crédito"}));
}

TEST_F(VoucherEditorTest, AMissingVoucherIsReportedAndNoEditorStays) {
    // 987654 is not a stored ENCO_CONSEC, so abrir shows the message and returns null, and no
    // sub-window remains.
    EXPECT_EQ(open(987654), nullptr);
    EXPECT_EQ(ctx.answers->texts().last(), "No se encontró el comprobante solicitado.");
    EXPECT_TRUE(host.area.subWindowList().isEmpty());
}

TEST_F(VoucherEditorTest, ANonNumericRoundingReachesTheErrorServiceAndNoEditorOpens) {
    const int consec = handVoucher("20240310");
    // The rounding setting is read while the editor opens, so it goes after the voucher is stored
    // and before abrir; the non-numeric "X" makes abrir throw.
    inst.setSetting("CONTABILIDAD", "GENERAL", "REDONDEO AL MULTIPLO DE DIEZ EN COMPROBANTES", "X");
    app().dmcnt().comprobanteEditar = consec;
    EXPECT_ANY_THROW(Tfedtmovimien::abrir(app(), host.context()));
    // Window deletion is deferred; flushing DeferredDelete events removes any half-built editor
    // before the sub-window list is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(host.area.subWindowList().isEmpty());
}

TEST_F(VoucherEditorTest, AdjustmentAndClosingPeriodsAreNamed) {
    // Months 13 and 14 in ENCO_FECHA are the adjustment and closing periods, shown by name rather
    // than taken from the twelve-month list.
    for (const auto& [fecha, nombre] : {std::pair{"20241301", "Ajustes"}, {"20241431", "Cierre"}}) {
        Tfedtmovimien* w = open(handVoucher(fecha));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->periodoEdit()->text(), nombre);
    }
}

TEST_F(VoucherEditorTest, AVoucherBeforeTheLockDateOnlyPrintsWithItsHeaderReadOnly) {
    const int consec = handVoucher("20081115");
    // A lock date of 20081130 falls after the voucher's 20081115, so the editor opens locked: grid
    // and header are read-only.
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", "20081130");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->bloqueado());
    EXPECT_TRUE(w->grid()->isReadOnly());
    EXPECT_TRUE(w->conceptoEdit()->isReadOnly());
    EXPECT_TRUE(w->numeroEdit()->isReadOnly());
    // When locked, F2 only prints, so the button's label changes; the & marks its accelerator
    // letter.
    EXPECT_EQ(w->grabarButton()->text(), "F2:&Imprime");
    // QPointer turns null if the editor is deleted after printing, so the check at the end accepts
    // either deletion or hiding.
    QPointer<Tfedtmovimien> alive(w);
    bool printed = false;
    // The queued action runs on the next modal dialog. It must be the print dialog holding both
    // voucher lines, and Rejected closes it without output.
    ctx.modal->actions.push_back([&](QDialog& d) {
        printed = qobject_cast<Tfimprcomproba*>(&d) != nullptr &&
                  static_cast<Tfimprcomproba&>(d).filas().size() == 2;
        return int(QDialog::Rejected);
    });
    w->grid()->setFocus();
    press(Qt::Key_F2);
    EXPECT_TRUE(printed);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(VoucherEditorTest, AChequeVoucherIsReadOnlyWithoutTheSettingAndIsDeletedFromTheCheque) {
    // With NO, a voucher produced by the cheque module opens read-only even though delete option
    // 32 is granted.
    inst.setSetting("CONTABILIDAD", "COMPROBANTES",
                    "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "NO");
    grant(32);
    const int consec = chequeVoucher();
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->grid()->isReadOnly());
    EXPECT_EQ(w->grabarButton()->text(), "F2:&Imprime");
    w->grid()->setFocus();
    // F3 is refused with a message sending the user to the cheque option, and the header row stays
    // stored.
    press(Qt::Key_F3);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Debe utilizar la opcion Cheque para borrar el comprobante");
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_consec = ?", {consec}),
              1);
}

TEST_F(VoucherEditorTest, AHandEnteredVoucherIsDeletedWholeAfterTheQuestion) {
    grant(32);
    const int consec = handVoucher("20240310");
    // The number was assigned by the server on insert, so it is read back to build the expected
    // question.
    const QString numero =
        inst.value("select enco_numero from comprobante_encabezado where enco_consec = ?", {consec})
            .toString();
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    QPointer<Tfedtmovimien> alive(w);
    w->grid()->setFocus();
    // The first F3 is answered no; the question names type, prefix and number, and both detail
    // lines remain.
    ctx.answers->answer(false);
    press(Qt::Key_F3);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Desea borrar definitivamente el comprobante NB 01 " + numero + "?");
    EXPECT_EQ(count("select count(*) from comprobante_detalle where enco_consec = ?", {consec}), 2);
    // Answered yes, the lines and the header are both deleted and the editor closes.
    ctx.answers->answer(true);
    press(Qt::Key_F3);
    EXPECT_EQ(count("select count(*) from comprobante_detalle where enco_consec = ?", {consec}), 0);
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_consec = ?", {consec}),
              0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(VoucherEditorTest, WithoutOption30TheSaveButtonIsDisabledAndF2DoesNothing) {
    const int consec = handVoucher("20240310");
    // Removes any option 30 grant for AUXILIAR before the editor opens, so it opens without
    // permission to save.
    inst.exec("delete from acceso_usuario where user_cod = 'AUXILIAR' and acus_modulo = "
              "'CONTABILIDAD' and acus_opcion = 30");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->grabarButton()->isEnabled());
    w->grid()->setFocus();
    press(Qt::Key_F2);
    // F2 shows no dialog and the editor stays open.
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    EXPECT_TRUE(w->isVisible());
}

TEST_F(VoucherEditorTest, DeletingWithoutOption32IsRefusedAndClosesTheEditor) {
    // Option 32 is never granted in this test, so F3 is refused with the access message, nothing
    // is deleted and the editor closes.
    const int consec = handVoucher("20240310");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    QPointer<Tfedtmovimien> alive(w);
    w->grid()->setFocus();
    press(Qt::Key_F3);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Acceso no permitido. comuníquese con el administrador del sistema.");
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_consec = ?", {consec}),
              1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());
}

TEST_F(VoucherEditorTest, ANegativeBaseTakesTheAccountPercentageAndCreditsTheRetention) {
    // With a minimum base of 100000 and 4 percent on the retention account, entering a base of
    // -150000.00 takes CODE_PORC from the account and credits 150000 × 4% = 6000.00, leaving the
    // debit at zero.
    inst.exec("update cuentas set cuen_basemin = 100000, cuen_porc = 4 where cuen_cod = ?",
              {Retention});
    Tfedtmovimien* w = open(handVoucher("20240310"));
    ASSERT_NE(w, nullptr);
    w->grid()->setFocus();
    DataSet& l = *w->lineas();
    l.append();
    l.setValue("CUEN_COD", Retention);
    l.setValue("CODE_BASE", dec("-150000.00"));
    EXPECT_EQ(l.value("CODE_PORC").toDecimal(), dec("4"));
    EXPECT_EQ(l.value("CODE_CREDITO").toDecimal(), dec("6000.00"));
    EXPECT_TRUE(l.value("CODE_DEBITO").toDecimal().isZero());
}

TEST_F(VoucherEditorTest, ThePercentageColumnLocksOnRetentionAccountsOnlyWithTheSetting) {
    // With SI, the percentage column turns read-only whenever the current line is on a retention
    // account.
    inst.setSetting("CONTABILIDAD", "COMPROBANTES",
                    "INHABILITAR PORCENTAJE EN CUENTAS DE RETENCION", "SI");
    const int consec = handVoucher("20240310");
    // Item 1 moves onto the retention account with a base and 1 percent; item 2 stays on 11100501
    // as the contrasting line.
    inst.exec("update comprobante_detalle set cuen_cod = ?, terc_nit = ?, code_base = 1000, "
              "code_porc = 1 where enco_consec = ? and code_item = 1",
              {Retention, Supplier, consec});
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    w->grid()->setFocus();
    ASSERT_TRUE(w->lineas()->locate("CODE_ITEM", {1}));
    const QModelIndex porc =
        w->grid()->model()->index(w->lineas()->recNo(), Tfedtmovimien::ColPorc);
    w->grid()->setCurrentIndex(porc);
    // The column's read-only flag follows the current line, which is why setCurrentIndex comes
    // before each check.
    EXPECT_TRUE(w->columna(Tfedtmovimien::ColPorc).readOnly);
    // The percentage shows as "#,##0.####": 1.0000 stored, "1" shown.
    EXPECT_EQ(porc.data(Qt::DisplayRole).toString(), "1");
    ASSERT_TRUE(w->lineas()->locate("CODE_ITEM", {2}));
    w->grid()->setCurrentIndex(
        w->grid()->model()->index(w->lineas()->recNo(), Tfedtmovimien::ColBase));
    EXPECT_FALSE(w->columna(Tfedtmovimien::ColPorc).readOnly);
}

TEST_F(VoucherEditorTest, EscAsksOnlyAfterAChange) {
    Tfedtmovimien* w = open(handVoucher("20240310"));
    ASSERT_NE(w, nullptr);
    QPointer<Tfedtmovimien> alive(w);
    w->conceptoEdit()->setFocus();
    // Nothing has changed, so Esc closes the editor without any question.
    press(Qt::Key_Escape);
    EXPECT_TRUE(ctx.answers->texts().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull() || !alive->isVisible());

    Tfedtmovimien* w2 = open(handVoucher("20240311"));
    ASSERT_NE(w2, nullptr);
    // Changing the header concept counts as unsaved work, so Esc asks; the queued no keeps the
    // editor open.
    w2->encabezado()->setValue("ENCO_CONCEPTO", QString("OTRO CONCEPTO"));
    w2->conceptoEdit()->setFocus();
    ctx.answers->answer(false);
    press(Qt::Key_Escape);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Desea salir del comprobante y perder los movimientos que no ha grabado?");
    EXPECT_TRUE(w2->isVisible());
}

TEST_F(VoucherEditorTest, F5BalancesAndF2SavesWithTheUserAndPrints) {
    const int consec = chequeVoucher();
    // SI lets the cheque voucher be edited. The setting goes before open, since a locked or
    // read-only state is decided when the editor opens.
    inst.setSetting("CONTABILIDAD", "COMPROBANTES",
                    "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "SI");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->bloqueado());
    w->grid()->setFocus();
    DataSet& l = *w->lineas();
    // The bank's credit grows by 1,000.00: the voucher no longer balances.
    ASSERT_TRUE(l.locate("CODE_CREDITO", {dec("150000.00")}));
    l.edit();
    l.setValue("CODE_CREDITO", dec("151000.00"));
    ASSERT_TRUE(l.post());
    EXPECT_EQ(w->diferenciaCredito()->text(), "1,000.00");
    // F2 refuses while it does not balance.
    press(Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts().last(), "No puede grabar un comprobante descuadrado");
    // A new line on the fees account takes the difference with F5.
    l.append();
    l.setValue("CUEN_COD", QString("53050501"));
    // F5 on the new line puts the open difference on the side that cancels it: a 1,000.00 debit.
    press(Qt::Key_F5);
    EXPECT_EQ(l.value("CODE_DEBITO").toDecimal(), dec("1000.00"));
    bool printed = false;
    // After a successful save the print dialog opens; Rejected closes it without printing.
    ctx.modal->actions.push_back([&](QDialog& d) {
        printed = qobject_cast<Tfimprcomproba*>(&d) != nullptr;
        return int(QDialog::Rejected);
    });
    press(Qt::Key_F2);
    EXPECT_TRUE(printed);
    // All three lines are stored with debits equal to credits, and the header carries the current
    // user.
    EXPECT_EQ(count("select count(*) from comprobante_detalle where enco_consec = ?", {consec}), 3);
    EXPECT_EQ(inst.value("select sum(code_debito) - sum(code_credito) from comprobante_detalle "
                         "where enco_consec = ?",
                         {consec})
                  .toDecimal(),
              Decimal());
    EXPECT_EQ(inst.value("select enco_usuario from comprobante_encabezado where enco_consec = ?",
                         {consec})
                  .toString()
                  .trimmed(),
              app().dm().usuarioActual);
}

TEST_F(VoucherEditorTest, AThirdPartyChosenInTheSearchFillsTheCurrentLineWithItsBalance) {
    const int consec = handVoucher("20240310");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    // Starts as "-", so an empty string afterwards proves the stub ran with an empty search text.
    QString searched = "-";
    app().elegirTercero = [&](QWidget*, const QString& texto) {
        searched = texto;
        return Supplier;
    };
    w->grid()->setFocus();
    ASSERT_TRUE(w->lineas()->locate("CODE_ITEM", {1})); // the fees account, no centre
    press(Qt::Key_F6);
    EXPECT_EQ(searched, "");
    EXPECT_EQ(w->lineas()->value("TERC_NIT").toString(), Supplier);
    EXPECT_EQ(w->nombreTercero()->text(), "PAPELERIA EL CONDOR LTDA");
    // The supplier's balance label is expected to read ".00", the formatted zero.
    EXPECT_EQ(w->saldoTercero()->text(), ".00");
    EXPECT_EQ(w->nombreCuenta()->text(), app().dmcnt().nom_cuenta("53050501"));
}

TEST_F(VoucherEditorTest, AnAccountLeftAsTypedAfterTheLookupIsRefusedByTheServer) {
    const int consec = handVoucher("20240310");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    // The account lookup stub returns an empty code, so the typed "?CAJA" stays in the line as
    // entered.
    app().elegirCuenta = [](QWidget*, const QString&) { return QString(); };
    w->grid()->setFocus();
    ASSERT_TRUE(w->lineas()->locate("CODE_ITEM", {1}));
    w->lineas()->edit();
    w->lineas()->setValue("CUEN_COD", QString("?CAJA"));
    EXPECT_EQ(w->lineas()->value("CUEN_COD").toString(), "?CAJA");
    // F2 reaches the server, which refuses the unknown account: a message appears, no print dialog
    // opens, the editor stays, and item 1 keeps 53050501 in the database.
    press(Qt::Key_F2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(ctx.answers->texts().isEmpty());
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    EXPECT_EQ(count("select count(*) from comprobante_detalle where enco_consec = ? and "
                    "cuen_cod = '53050501'",
                    {consec}),
              1);
}

TEST_F(VoucherEditorTest, ASaveOverAVoucherDeletedMeanwhileIsRefused) {
    const int consec = handVoucher("20240310");
    Tfedtmovimien* w = open(consec);
    ASSERT_NE(w, nullptr);
    // The header is deleted through the installation's connection while the editor still holds its
    // copy.
    inst.exec("delete from comprobante_encabezado where enco_consec = ?", {consec});
    w->encabezado()->setValue("ENCO_CONCEPTO", QString("CAMBIADO"));
    w->grid()->setFocus();
    // Saving the changed concept is refused without printing, and the deleted header is not
    // recreated.
    press(Qt::Key_F2);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    EXPECT_EQ(count("select count(*) from comprobante_encabezado where enco_consec = ?", {consec}),
              0);
}

// A cell of the current line typed as the clerk types it: the first key opens the cell's
// editor, which takes the rest, and Enter writes it.
void typeCell(DataGrid* grid, int column, const QString& text) {
    grid->setFocus();
    // Keeps the current row and moves only the column.
    grid->setCurrentIndex(grid->model()->index(grid->currentIndex().row(), column));
    // The first character goes to the grid, which opens the cell editor and gives it focus; the
    // rest goes to that editor.
    QTest::keyClicks(grid, text.left(1));
    QWidget* editor = QApplication::focusWidget();
    // If focus stayed on the grid, no cell editor opened and the remaining keys would go nowhere
    // useful.
    ASSERT_NE(editor, grid);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // Processing events lets the committed value reach the dataset and the labels before the
    // caller reads them.
    QCoreApplication::processEvents();
}

TEST_F(VoucherEditorTest, AConsultedChequeOpensItsVoucherWithF11AndSavesItBalancedToPdf) {
    inst.setSetting("CONTABILIDAD", "COMPROBANTES",
                    "MODIFICAR COMPROBANTES GENERADOS POR OTROS MODULOS", "SI");
    const int consec = chequeVoucher();
    ASSERT_GT(consec, 0);
    // A navigator with the windows registered lets F11 in the cheque consultation open the voucher
    // editor as a new sub-window.
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    // The cheque id handed over on slot 72 is what the consultation window opens on.
    app().dmbnc().setSlot(72, QString::number(cheque));
    auto* consulta = host.open<Tfconscheques>(app());
    ASSERT_EQ(consulta->documentId(), cheque);
    consulta->printButton()->setFocus();
    QTest::keyClick(consulta->printButton(), Qt::Key_F11);
    Tfedtmovimien* w = nullptr;
    // F11 does not return the editor, so it is looked up among the sub-windows; if there were
    // several, the last one found is kept.
    for (QMdiSubWindow* s : host.area.subWindowList())
        if (auto* e = qobject_cast<Tfedtmovimien*>(s)) w = e;
    ASSERT_NE(w, nullptr);
    // Kept in host.windows like editors from open, so the fixture owns it from here on.
    host.windows.emplace_back(w);
    EXPECT_EQ(w->consecutivo(), consec);
    EXPECT_FALSE(w->bloqueado());

    // The supplier's line moves to the fees account and grows by 1,000.00.
    DataGrid* grid = w->grid();
    grid->setFocus();
    // 220505 is the supplier's line of the cheque voucher; its account and debit are retyped cell
    // by cell.
    ASSERT_TRUE(w->lineas()->locate("CUEN_COD", {QString("220505")}));
    typeCell(grid, Tfedtmovimien::ColCuenta, "53050501");
    typeCell(grid, Tfedtmovimien::ColDebito, "151000");
    EXPECT_EQ(w->nombreCuenta()->text(), app().dmcnt().nom_cuenta("53050501"));
    // A new line, from the navigator, on the bank takes the difference with F5.
    QTest::mouseClick(w->navegador()->button(DataNavigator::Insert), Qt::LeftButton);
    // Debits are now 151,000.00 against 150,000.00 of credit, a 1,000.00 difference.
    EXPECT_EQ(w->diferenciaDebito()->text(), "1,000.00");
    typeCell(grid, Tfedtmovimien::ColCuenta, "11100501");
    // The bank's balance in the voucher's period, the cheque's credit in it, beside the
    // difference still open.
    const QString fecha = w->encabezado()->value("ENCO_FECHA").toString();
    // The expected balance comes from saldo_cuenta_mes with the voucher's year and month, the same
    // figure the editor shows for the current account.
    const Decimal saldoBanco =
        inst.value("select saldo from saldo_cuenta_mes('11100501', ?, ?, 'N')",
                   {fecha.left(4).toInt(), fecha.mid(4, 2).toInt()})
            .toDecimal();
    EXPECT_FALSE(saldoBanco.isZero());
    EXPECT_EQ(w->saldoCuenta()->text(), saldoBanco.formatted());
    EXPECT_EQ(w->diferenciaDebito()->text(), "1,000.00");
    // For people to look at: the voucher as it stands, not balanced yet.
    leaveShot(*w, "comprobante-cheque");
    // F5 on the new bank line credits 1,000.00, bringing both sides to 151,000.00.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_EQ(w->lineas()->value("CODE_CREDITO").toDecimal(), dec("1000.00"));

    // F2 saves, and prints to a PDF through the output options, taken as they stand.
    const QString pdf = inst.directory() + "/comprobante.pdf";
    // The first action handles the print dialog. It swaps the output for delivery to a PDF file,
    // rejecting any dialog that delivery raises, then presses F2 on the dialog and returns its
    // result.
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto* print = qobject_cast<Tfimprcomproba*>(&d);
        if (!print) return int(QDialog::Rejected);
        print->output = [&](const PageDocument& doc, const OutputOptions&) {
            OutputOptions file;
            file.destination = OutputOptions::Destination::File;
            file.format = OutputOptions::Format::Pdf;
            file.fileName = pdf;
            deliver(doc, file, [](QDialog&) { return int(QDialog::Rejected); });
        };
        QTest::keyClick(print, Qt::Key_F2);
        return print->result();
    });
    // The second action accepts whichever dialog follows printing.
    ctx.modal->actions.push_back([](QDialog&) { return int(QDialog::Accepted); });
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    // The first dialog shown is the print dialog, and the PDF file is written with content.
    EXPECT_EQ(ctx.modal->shown.first(), "qv::Tfimprcomproba");
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_EQ(inst.value("select sum(code_debito) - sum(code_credito) from comprobante_detalle "
                         "where enco_consec = ?",
                         {consec})
                  .toDecimal(),
              Decimal());
    EXPECT_EQ(count("select count(*) from comprobante_detalle where enco_consec = ? and "
                    "cuen_cod = '53050501' and code_debito = 151000",
                    {consec}),
              1);
    EXPECT_EQ(inst.value("select enco_usuario from comprobante_encabezado where enco_consec = ?",
                         {consec})
                  .toString()
                  .trimmed(),
              app().dm().usuarioActual);

    // Printed again, on the paper of the setting: letter ("Comprobante") or half a letter
    // ("Comprobantemed"); the folder of QUORVAN_SHOTS keeps both.
    const struct Paper {
        const char* setting;
        const char* report;
        const char* height;
    } papers[] = {{"CARTA", "Comprobante", "11.0000"}, {"MEDIA CARTA", "Comprobantemed", "5.5000"}};
    // For each paper setting, comprobanteEditar is set again because the editor consumed the
    // earlier handoff and the print dialog reads it.
    for (const Paper& p : papers) {
        inst.setSetting("CONTABILIDAD", "COMPROBANTES",
                        "TAMAÑO DEL PAPEL PARA IMPRIMIR COMPROBANTES CONTABLES", p.setting);
        app().dmcnt().comprobanteEditar = consec;
        Tfimprcomproba print(app(), &host.area);
        // A no-op output means nothing is delivered, but the report is still built, so ultimo()
        // can be inspected.
        print.output = [](const PageDocument&, const OutputOptions&) {};
        ctx.modal->actions.push_back(
            inModal<Tfimprcomproba>([](Tfimprcomproba& d) { QTest::keyClick(&d, Qt::Key_F2); }));
        ctx.modal->actions.push_back([](QDialog&) { return int(QDialog::Accepted); });
        EXPECT_EQ(app().modal().run(print), int(QDialog::Accepted)) << p.setting;
        EXPECT_EQ(print.filas().size(), 3u);
        // The page height follows the setting: 11.0000 for CARTA and 5.5000 for MEDIA CARTA.
        EXPECT_EQ(print.ultimo().height.toString(4), p.height) << p.setting;
        if (!shotsFolder().isEmpty())
            writePdf(print.ultimo(), QDir(shotsFolder()).filePath(QString(p.report) + ".pdf"));
    }
}

// The categories window and the articles list are only consulted: a double click on the
// category column or on the article box's code opens them, on a voucher that may be changed
// and on one before the lock date, and the line stays as it was.
TEST_F(VoucherEditorTest, DoubleClicksConsultTheCategoriesAndTheArticlesAndLeaveTheLine) {
    Navigator navigator(app(), [this] { return host.context(); });
    registerWindows(app(), navigator);
    const QString articulo = inst.value("select min(arti_cod) from articulo").toString();
    ASSERT_FALSE(articulo.isEmpty());
    const QString categoria =
        inst.value("select min(conc_cod) from concepto_contable").toString().trimmed();
    ASSERT_FALSE(categoria.isEmpty());
    const struct Case {
        const char* fecha;
        bool bloqueado;
    } cases[] = {{"20240310", false}, {"20240215", true}};
    std::vector<int> vouchers;
    for (const Case& c : cases) {
        vouchers.push_back(handVoucher(c.fecha));
        // Its first line on the inventory account, with an article and a category.
        inst.exec("update comprobante_detalle set cuen_cod = '143505', arti_cod = ?, conc_cod = ? "
                  "where enco_consec = ? and code_item = 1",
                  {articulo, categoria, vouchers.back()});
    }
    // The lock date is set after both vouchers are stored and before either is opened.
    inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", "20240301");
    // The fields compared before and after each double click, to prove the line is left as it was.
    const QStringList campos{"CODE_ITEM",     "CUEN_COD", "TERC_NIT",    "CONC_COD",
                             "CODE_CONCEPTO", "ARTI_COD", "CODE_DEBITO", "CODE_CREDITO"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].fecha);
        Tfedtmovimien* w = open(vouchers[i]);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->bloqueado(), cases[i].bloqueado);
        DataSet& l = *w->lineas();
        DataGrid* grid = w->grid();
        const auto linea = [&] {
            QStringList valores;
            for (const QString& campo : campos)
                valores << l.value(campo).toString();
            return valores;
        };
        // The cell is scrolled into view first, so visualRect gives a real position to click.
        const auto celda = [&](int columna) {
            const QModelIndex at = grid->model()->index(l.recNo(), columna);
            grid->scrollTo(at);
            return grid->visualRect(at).center();
        };
        ASSERT_TRUE(l.locate("CODE_ITEM", {1}));
        const QStringList antes = linea();

        // Leaving the inventory account shows the article box on the code; a double click
        // there opens the articles list beside the editor, which owns it.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, celda(Tfedtmovimien::ColCuenta));
        // Moving right off the account column shows the article box, because the line is on the
        // inventory account.
        QTest::keyClick(grid, Qt::Key_Right);
        ASSERT_TRUE(w->articuloBox()->isVisible());
        DataEdit* codigo = w->articuloEdit();
        EXPECT_EQ(codigo->text().trimmed(), articulo.trimmed());
        // As a mouse does: a press and release, then the second press as a double click.
        QTest::mouseClick(codigo, Qt::LeftButton, {}, codigo->rect().center());
        QTest::mouseDClick(codigo, Qt::LeftButton, {}, codigo->rect().center());
        auto* articulos = host.opened<Tfarticulos>();
        ASSERT_NE(articulos, nullptr);
        EXPECT_TRUE(articulos->isVisible());
        // The articles list is owned by the editor and is not modal, so no modal dialog is
        // recorded.
        EXPECT_EQ(articulos->context().owner, w);
        EXPECT_TRUE(ctx.modal->shown.isEmpty());
        EXPECT_EQ(linea(), antes);
        EXPECT_EQ(l.state(), DataSet::State::Browse);
        // Closed as it opened, without handing anything back.
        qv::test::press(articulos->grid(), Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(host.opened<Tfarticulos>(), nullptr);

        // A double click on the category opens the categories window over the editor.
        bool consultado = false;
        // The check runs inside the modal: the window is visible, parented to the editor and
        // positioned on the line's category, and Escape then closes it.
        ctx.modal->actions.push_back(inModal<Tfconceptos>([&](Tfconceptos& conceptos) {
            consultado = conceptos.isVisible() && conceptos.parentWidget() == w &&
                         conceptos.conceptos().locate("CONC_COD", {categoria});
            qv::test::press(conceptos.grid(), Qt::Key_Escape);
        }));
        const QPoint enCategoria = celda(Tfedtmovimien::ColCategoria);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, enCategoria);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, enCategoria);
        // Exactly one modal dialog, the categories window, was shown.
        EXPECT_EQ(ctx.modal->shown, QStringList{"qv::Tfconceptos"});
        EXPECT_TRUE(consultado);
        EXPECT_EQ(linea(), antes);
        EXPECT_EQ(l.state(), DataSet::State::Browse);
        EXPECT_FALSE(w->encabezado()->hasChanges());
        // Cleared so the next case's check of shown starts empty.
        ctx.modal->shown.clear();
    }
}

// ------------------------------------------------------------------------------ server

class VoucherServerTest : public ::testing::Test {
  protected:
    TestInstallation inst;

    // Builds a header with an empty number dated 20240310, item 1 debiting 53050501 and item 2
    // crediting 11100501; the voucher is unbalanced whenever debit differs from credit.
    QStringList voucher(int consec, const char* debit, const char* credit) {
        return {QString("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                        "enco_numero, enco_fecha) values (%1, 'NB', '01', '', '20240310')")
                    .arg(consec),
                QString("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                        "code_debito) values (%1, 1, '53050501', %2)")
                    .arg(consec)
                    .arg(debit),
                QString("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                        "code_credito) values (%1, 2, '11100501', %2)")
                    .arg(consec)
                    .arg(credit)};
    }

    // Runs the statements in one transaction and commits; the refusal's text, empty when
    // the server takes them.
    QString commit(const QStringList& statements) {
        // Each call opens its own connection, so every statement list is one separate transaction.
        fb::Database db;
        db.connect(inst.company());
        fb::Transaction tra(db);
        try {
            for (const QString& s : statements)
                tra.execute(s);
            tra.commit();
        } catch (const fb::Error& e) {
            // After a failed statement or commit the transaction is rolled back if it is still
            // open, so nothing partial is kept.
            if (tra.isActive()) tra.rollback();
            // The server's exception message is returned as the refusal text.
            return e.exceptionMessage();
        }
        return {};
    }
};

TEST_F(VoucherServerTest, AnUnbalancedVoucherIsRefusedAtCommitUnlessAllowed) {
    const struct Case {
        const char* setting;
        const char* debit;
        bool stored;
    } cases[] = {{"NO", "100", false}, {"SI", "100", true}, {"NO", "90", true}};
    // Incremented before each use, so the cases store 9001, 9002 and 9003.
    int consec = 9000;
    for (const Case& c : cases) {
        inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", c.setting);
        const QString refusal = commit(voucher(++consec, c.debit, "90"));
        EXPECT_EQ(refusal.isEmpty(), c.stored) << refusal.toStdString();
        if (!c.stored) {
            EXPECT_TRUE(refusal.startsWith("No puede grabar un comprobante descuadrado"));
        }
        // A refused voucher leaves no header either, because the whole transaction is rolled back.
        EXPECT_EQ(inst.value("select count(*) from comprobante_encabezado where enco_consec = ?",
                             {consec})
                      .toInt(),
                  c.stored ? 1 : 0);
    }
}

// A later transaction that only edits or deletes lines of a stored voucher is checked
// at its commit as well.
TEST_F(VoucherServerTest, ALineChangedOrDeletedLaterIsCheckedAtCommit) {
    inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "NO");
    // The voucher is stored balanced at 90 against 90 first.
    ASSERT_EQ(commit(voucher(9050, "90", "90")), "");
    const struct Case {
        const char* statement;
        bool stored;
    } cases[] = {
        {"update comprobante_detalle set code_debito = 80 where enco_consec = 9050 and "
         "code_item = 1",
         false},
        {"delete from comprobante_detalle where enco_consec = 9050 and code_item = 2", false},
        {"update comprobante_detalle set cuen_cod = '53050501' where enco_consec = 9050 and "
         "code_item = 1",
         true},
    };
    for (const Case& c : cases) {
        const QString refusal = commit({c.statement});
        EXPECT_EQ(refusal.isEmpty(), c.stored) << c.statement << ": " << refusal.toStdString();
        if (!c.stored) {
            EXPECT_TRUE(refusal.startsWith("No puede grabar un comprobante descuadrado"))
                << refusal.toStdString();
        }
    }
    // A difference of zero shows that each refused change was rolled back.
    EXPECT_EQ(inst.value("select sum(code_debito) - sum(code_credito) from comprobante_detalle "
                         "where enco_consec = 9050")
                  .toInt(),
              0);
}

TEST_F(VoucherServerTest, NumbersComeFromTheCounterAndATypedNumberMovesIt) {
    // Reads the prefix's counter, stored as text, as an integer.
    const auto counter = [&](const char* pref) {
        return inst
            .value("select pref_numero from prefijos_conta where tico_cod = 'NB' and prco_pref = ?",
                   {QString(pref)})
            .toString()
            .trimmed()
            .toInt();
    };
    const int before = counter("01");
    // An empty number takes the current counter value, and the counter advances by one.
    ASSERT_EQ(commit(voucher(9101, "5", "5")), "");
    EXPECT_EQ(inst.value("select enco_numero from comprobante_encabezado where enco_consec = 9101")
                  .toString()
                  .toInt(),
              before);
    EXPECT_EQ(counter("01"), before + 1);
    // A typed number past the counter moves it past that number.
    const QString typed = QString::number(before + 10).rightJustified(6, '0');
    ASSERT_EQ(commit({"update comprobante_encabezado set enco_numero = '" + typed +
                      "' where enco_consec = 9101"}),
              "");
    EXPECT_EQ(counter("01"), before + 11);
    // Moving to another prefix with its old number takes that prefix's next number.
    const int other = counter("02");
    // Changing only the prefix gives the voucher prefix 02's next number and advances that
    // counter.
    ASSERT_EQ(
        commit({"update comprobante_encabezado set prco_pref = '02' where enco_consec = 9101"}),
        "");
    EXPECT_EQ(inst.value("select enco_numero from comprobante_encabezado where enco_consec = 9101")
                  .toString()
                  .toInt(),
              other);
    EXPECT_EQ(counter("02"), other + 1);
}

TEST_F(VoucherServerTest, BalancesSumTheLinesUpToThePeriod) {
    // 9201 is dated March at 70 against 70; 9202 is dated April at 30 against 30.
    ASSERT_EQ(commit(voucher(9201, "70", "70")), "");
    ASSERT_EQ(commit({"insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                      "enco_numero, enco_fecha) values (9202, 'NB', '01', '', '20240415')",
                      "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                      "code_debito) values (9202, 1, '53050501', 30)",
                      "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                      "code_credito) values (9202, 2, '11100501', 30)"}),
              "");
    const auto saldo = [&](const QString& sql) { return inst.value(sql).toDecimal(); };
    // The February balance is the baseline, so any earlier movements in the installation cancel
    // out of the differences.
    const Decimal base = saldo("select saldo from saldo_cuenta_mes('53050501', 2024, 2, 'N')");
    // With 'N' the balances run cumulatively: 70 by March, then 70 + 30 = 100 by April.
    EXPECT_EQ(saldo("select saldo from saldo_cuenta_mes('53050501', 2024, 3, 'N')") - base,
              dec("70"));
    EXPECT_EQ(saldo("select saldo from saldo_cuenta_mes('53050501', 2024, 4, 'N')") - base,
              dec("100"));
    // With 'S' the April figure is expected to be 30, voucher 9202's debit alone rather than the
    // running total.
    EXPECT_EQ(saldo("select saldo from saldo_cuenta_mes('53050501', 2024, 4, 'S')"), dec("30"));
    // impr_comprobante returns one row for each of voucher 9202's two lines.
    EXPECT_EQ(inst.value("select count(*) from impr_comprobante(9202)").toInt(), 2);
}

} // namespace
