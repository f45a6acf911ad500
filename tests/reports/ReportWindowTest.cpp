#include "ReportFixture.h"

#include "reports/ReportWindow.h"
#include "reports/TdtSetupForm.h"
#include "reports/Texts.h"
#include "shell/Tfprincipal.h"
#include "support/ModuleWindow.h"
#include "support/SaveDialogKeys.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class ReportWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storeReportFixture(inst);
        openModuleWindow(*ctx.app, *principal);
    }
    void TearDown() override { closeModuleWindow(principal); }

    static QWidget* focus() { return QApplication::focusWidget(); }

    ReportWindow* open(Target target) {
        EXPECT_EQ(principal->navigator().open(target), Navigator::Result::Opened);
        QMdiSubWindow* sub = principal->mdiArea()->activeSubWindow();
        auto* window = qobject_cast<ReportWindow*>(sub);
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_EQ(focus(), window->titulo());
        }
        return window;
    }

    bool isOpen(ReportWindow* window) const {
        return principal->mdiArea()->subWindowList().contains(window);
    }

    // Tabs to `field`, as the clerk does.
    static void tabTo(QWidget* field) {
        for (int i = 0; i < 30 && focus() != field && !field->isAncestorOf(focus()); ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        ASSERT_TRUE(focus() == field || field->isAncestorOf(focus()))
            << (focus() ? focus()->metaObject()->className() : "none");
    }

    // Tabs to a text or account box, clears it and types `text`.
    static void type(QWidget* field, const QString& text) {
        tabTo(field);
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(focus(), Qt::Key_Delete);
        QTest::keyClicks(focus(), text);
    }

    // Tabs to a date box and types the date over it, section by section.
    static void typeDate(QDateEdit* field, const QDate& date) {
        // Entering the box by Tab selects its first section, the year.
        if (focus() == field || field->isAncestorOf(focus())) QTest::keyClick(focus(), Qt::Key_Tab);
        tabTo(field);
        QTest::keyClicks(focus(), date.toString("yyyyMMdd"));
        ASSERT_EQ(field->date(), date);
    }

    // The output options window: along the destinations to "&Archivo", the file typed.
    static std::function<int(QDialog&)> toPdf(const QString& pdf) {
        return [pdf](QDialog& d) {
            auto* setup = qobject_cast<TdtSetupForm*>(&d);
            EXPECT_NE(setup, nullptr);
            if (!setup) return int(QDialog::Rejected);
            EXPECT_TRUE(setup->toPreview()->isChecked());
            d.show();
            QApplication::setActiveWindow(&d);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
            for (int i = 0; i < 10 && !setup->toFile()->isChecked(); ++i)
                QTest::keyClick(focus(),
                                qobject_cast<QRadioButton*>(focus()) ? Qt::Key_Down : Qt::Key_Tab);
            for (int i = 0; i < 10 && focus() != setup->fileEdit(); ++i)
                QTest::keyClick(focus(), Qt::Key_Tab);
            QTest::keyClicks(focus(), pdf);
            QTest::keyClick(focus(), Qt::Key_Return);
            return d.result();
        };
    }

    static QString pdfText(const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>(*ctx.app);
    QTemporaryDir dir;
};

} // namespace

// Each window's caption, and the title it makes on entering the empty box and at print time;
// a changed range empties the title where the title is made of it.
TEST_F(ReportWindowTest, EachWindowMakesItsTitle) {
    const QDate today = QDate::currentDate();
    const QString first = QDate(today.year(), today.month(), 1).toString("yyyy/MM/dd");
    const QString last =
        QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1).toString("yyyy/MM/dd");
    struct Case {
        Target target;
        const char* caption;
        QString onEntering;
    };
    const std::vector<Case> cases = {
        {Target::AccountBalancesReport, "Saldo cuentas", "Fecha: " + today.toString("yyyy/MM/dd")},
        {Target::MovementSummaryReport, "Resumen de movimientos",
         "Resumen : " + first + "..." + last},
        {Target::ChronologicalReport, "Reporte cronológico",
         "ConsignacionesFechas: " + first + "..." + last},
        {Target::ConsecutiveReport, "Reporte Consecutivos",
         "Consignaciones- Prefijos-Números: ...-..."},
        {Target::MovementByAccountReport, "Movimiento por Cuenta",
         "Cuentas:... Fechas: " + first + "..." + last},
        {Target::AccountStatementReport, "Estado de Cuenta",
         "Cuentas:... Fechas: " + first + "..." + last},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ReportWindow* w = open(c.target);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), c.caption);
        EXPECT_EQ(w->titulo()->text(), c.onEntering);
        QTest::keyClick(focus(), Qt::Key_Escape);
        QTest::qWait(10);
        EXPECT_FALSE(isOpen(w));
    }

    // The consecutive listing: the prefixes empty the title; at print time it says "Pref-Num: ".
    ReportWindow* w = open(Target::ConsecutiveReport);
    ASSERT_NE(w, nullptr);
    tabTo(w->documentos());
    QTest::keyClick(focus(), Qt::Key_Down); // Cheques
    type(w->prefijoDesde(), "CH");
    EXPECT_TRUE(w->titulo()->text().isEmpty());
    tabTo(w->titulo());
    EXPECT_EQ(w->titulo()->text(), "Cheques- Prefijos-Números: CH...-...");
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(focus(), Qt::Key_Delete);
    QString atPrint;
    ctx.modal->actions.push_back([&](QDialog&) {
        atPrint = w->titulo()->text();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(atPrint, "ChequesPref-Num: CH...-...");
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::TdtSetupForm"});
}

// The balances at 2024/03/31 call the summary with 2024/04/01 twice, accounts "0" to "zz";
// the PDF shows each account's balance, the title typed and the totals.
TEST_F(ReportWindowTest, TheBalancesAtADateGoToAPdf) {
    ReportWindow* w = open(Target::AccountBalancesReport);
    ASSERT_NE(w, nullptr);
    typeDate(w->fechaDesde(), QDate(2024, 3, 31));
    EXPECT_EQ(w->consulta(),
              "select *  from resumen_saldos_banco ('2024/04/01','2024/04/01','N') where "
              "cuba_codcta >= '0' and cuba_codcta <= 'zz'");
    tabTo(w->inactivas());
    QTest::keyClick(focus(), Qt::Key_Space);
    EXPECT_TRUE(w->consulta().contains("'2024/04/01','S')"));
    type(w->titulo(), "SALDOS DE O'BRIEN");
    const QString pdf = dir.filePath("saldos.pdf");
    ctx.modal->actions.push_back(toPdf(pdf));
    QTest::keyClick(focus(), Qt::Key_F2);
    QTest::qWait(20);
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::TdtSetupForm"});
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_FALSE(isOpen(w));
    const QString printed = pdfText(pdf);
    for (const QString& expected :
         {QString("Saldo de cuentas"), QString("SALDOS DE O'BRIEN"), QString("-483,314.45"),
          QString("170,000.00"), QString("1,000.00"), QString("Página 1 de 1"), QString("Totales")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
}

// The ranges: reversed dates or accounts are told and the window stays; the consecutive
// listing completes its prefix and number ranges, its short numbers as documents store them;
// typed values enter the call quoted.
TEST_F(ReportWindowTest, RangesAreCompletedAndChecked) {
    ReportWindow* w = open(Target::MovementByAccountReport);
    ASSERT_NE(w, nullptr);
    typeDate(w->fechaDesde(), QDate(2024, 3, 31));
    typeDate(w->fechaHasta(), QDate(2024, 3, 1));
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Rango de fechas inconsistente."});
    EXPECT_TRUE(isOpen(w));
    ctx.answers->clear();
    typeDate(w->fechaHasta(), QDate(2024, 3, 31));
    type(w->cuentaDesde(), "02");
    type(w->cuentaHasta(), "01");
    QTest::keyClick(focus(), Qt::Key_F4);
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Rango de cuentas inconsistente."});
    EXPECT_TRUE(isOpen(w));
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    ctx.answers->clear();
    type(w->cuentaHasta(), "");
    EXPECT_EQ(w->consulta(), "select * from mov_detalle_bancos ('2024/03/31','2024/03/31','02',"
                             "'02','N')");
    type(w->cuentaDesde(), "O'BRIEN");
    EXPECT_EQ(w->consulta(), "select * from mov_detalle_bancos ('2024/03/31','2024/03/31',"
                             "'O''BRIEN','O''BRIEN','N')");
    // Nothing there: told, and the window closes.
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"No hay datos que cumplan con los rangos especificados."});
    QTest::qWait(10);
    EXPECT_FALSE(isOpen(w));
    ctx.answers->clear();

    w = open(Target::ConsecutiveReport);
    ASSERT_NE(w, nullptr);
    tabTo(w->documentos());
    QTest::keyClick(focus(), Qt::Key_Down);
    EXPECT_EQ(w->consulta(),
              "select * from rep_consecutivos_bancos(72,'','zz','','zz','','zz','N','N')");
    type(w->prefijoDesde(), "CH");
    type(w->numeroDesde(), "45");
    type(w->numeroHasta(), "50");
    EXPECT_EQ(w->consulta(), "select * from rep_consecutivos_bancos(72,'','zz','CH','CH',"
                             "'000045','000050','N','N')");
    type(w->numeroDesde(), "60");
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{"Rango de cuentas, prefijos o números inconsistente."});
    EXPECT_TRUE(isOpen(w));
    ctx.answers->clear();
    type(w->numeroDesde(), "");
    type(w->numeroHasta(), "");
    // The balances' accounts start from "0"; a reversed range is refused there too.
    QTest::keyClick(focus(), Qt::Key_Escape);
    w = open(Target::AccountBalancesReport);
    ASSERT_NE(w, nullptr);
    type(w->cuentaDesde(), "02");
    type(w->cuentaHasta(), "01");
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Rango de cuentas inconsistente."});
    EXPECT_TRUE(isOpen(w));
}

// The consecutive listing exported: the name proposed is RepConsecut, the captioned columns
// in their order, never ANULADO; the annulled deposit comes when asked for.
TEST_F(ReportWindowTest, TheConsecutiveListingExportsItsCaptionedColumns) {
    ReportWindow* w = open(Target::ConsecutiveReport);
    ASSERT_NE(w, nullptr);
    type(w->numeroDesde(), "1");
    type(w->numeroHasta(), "2");
    tabTo(w->anulados());
    QTest::keyClick(focus(), Qt::Key_Space);
    const QString csv = dir.filePath("consecutivos");
    SaveDialogSeen seen;
    ctx.modal->actions.push_back([&](QDialog& d) { return answerSaveDialog(d, csv, 1, &seen); });
    QTest::keyClick(focus(), Qt::Key_F4);
    QTest::qWait(20);
    EXPECT_EQ(seen.name, "RepConsecut");
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_FALSE(isOpen(w));
    QFile file(csv + ".csv");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], "Tipo,Cuenta,# Cuenta,Prefijo,Número,Fecha,Concepto,Beneficiario,Monto,"
                        "Forma Pago,Forma Pago Banco,Forma Pago Cta.,Forma Pago No.,"
                        "Forma Pago Fecha");
    EXPECT_TRUE(lines[1].startsWith("Consignación,01,0123456789,CN,000001,2024/03/04,"))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[2].contains("CONSIGNACION ERRADA")) << lines[2].toStdString();
    EXPECT_FALSE(lines.join('\n').contains(",S")) << lines.join('\n').toStdString();
}

// "Estado de Cuenta" of account 01 for March to a PDF: bank, branch, holder, opening, the
// running balance and the closing, on the page of the account.
TEST_F(ReportWindowTest, TheStatementOfAnAccountGoesToAPdf) {
    ReportWindow* w = open(Target::AccountStatementReport);
    ASSERT_NE(w, nullptr);
    typeDate(w->fechaDesde(), QDate(2024, 3, 1));
    typeDate(w->fechaHasta(), QDate(2024, 3, 31));
    type(w->cuentaDesde(), "01");
    type(w->cuentaHasta(), "02");
    const QString pdf = dir.filePath("estado.pdf");
    ctx.modal->actions.push_back(toPdf(pdf));
    QTest::keyClick(focus(), Qt::Key_F2);
    QTest::qWait(20);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    const QString printed = pdfText(pdf);
    for (const QString& expected :
         {QString("Estado de cuenta"), QString("Cuentas:01...02 Fechas: 2024/03/01...2024/03/31"),
          QString("Banco: BANCO DE BOGOTA"), QString("Sucursal: CHAPINERO"),
          QString("Saldo inicial: -5,020.00"), QString("Consignación"),
          QString("Saldo final: -483,314.45"), QString("Saldo inicial: 70,000.00"),
          QString("Saldo final: 170,000.00"), QString("Página 2 de 2")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
    // Each account on a page of its own.
    const QStringList pages = printed.split('\f');
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("CHAPINERO"));
    EXPECT_FALSE(pages[0].contains("CALLE 72"));
    EXPECT_TRUE(pages[1].contains("CALLE 72"));
}

// The movement summary makes no test of an empty result: with every account inactive it
// still prints its headings and zero totals.
TEST_F(ReportWindowTest, TheMovementSummaryPrintsAnEmptyResult) {
    inst.exec("update cuentas_banco set cuba_estado = 'S'");
    ReportWindow* w = open(Target::MovementSummaryReport);
    ASSERT_NE(w, nullptr);
    typeDate(w->fechaDesde(), QDate(2024, 3, 1));
    typeDate(w->fechaHasta(), QDate(2024, 3, 31));
    EXPECT_EQ(w->consulta(), "select *  from resumen_saldos_banco ('2024/03/01','2024/03/31','N')");
    // The dates do not empty this title: emptied by hand, it is made again at print time.
    EXPECT_FALSE(w->titulo()->text().contains("2024"));
    type(w->titulo(), "");
    const QString pdf = dir.filePath("resumen.pdf");
    ctx.modal->actions.push_back(toPdf(pdf));
    QTest::keyClick(focus(), Qt::Key_F2);
    QTest::qWait(20);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    const QString printed = pdfText(pdf);
    for (const QString& expected :
         {QString("Resumen de movimientos"), QString("Resumen : 2024/03/01...2024/03/31"),
          QString("Totales"), QString("Página 1 de 1")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
    EXPECT_FALSE(printed.contains("0123456789"));
}

// The statement exported to a workbook: RepEstCta proposed, the captions in their order
// without the branch and the bank, as a spreadsheet reader finds them.
TEST_F(ReportWindowTest, TheStatementExportsAWorkbook) {
    ReportWindow* w = open(Target::AccountStatementReport);
    ASSERT_NE(w, nullptr);
    typeDate(w->fechaDesde(), QDate(2024, 3, 1));
    typeDate(w->fechaHasta(), QDate(2024, 3, 31));
    type(w->cuentaDesde(), "02");
    const QString book = dir.filePath("estado");
    SaveDialogSeen seen;
    ctx.modal->actions.push_back([&](QDialog& d) { return answerSaveDialog(d, book, 5, &seen); });
    QTest::keyClick(focus(), Qt::Key_F4);
    QTest::qWait(20);
    EXPECT_EQ(seen.name, "RepEstCta");
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(book + ".xlsx"));
    QProcess reader;
    reader.start("/usr/bin/python3",
                 {"-c", "import openpyxl,sys\n"
                        "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                        "for row in ws.iter_rows(values_only=True):\n"
                        "    print('|'.join('' if v is None else str(v) for v in row))\n",
                  book + ".xlsx"});
    ASSERT_TRUE(reader.waitForFinished(60000));
    const QStringList rows =
        QString::fromUtf8(reader.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 2) << QString::fromUtf8(reader.readAllStandardError()).toStdString();
    EXPECT_EQ(rows[0], "Fecha|Tipo|Prefijo|Número|Débito|Crédito|Saldo|Concepto|# Cuenta|"
                       "Titular|Código Cta.|Código|Saldo Inicial");
    // Account 02: the February credit note opens it, the transfer of March comes in.
    EXPECT_TRUE(rows[1].contains("Transferencia|TR|000001|100000")) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains("|170000")) << rows[1].toStdString();
}
