/*
 * Drives the account list report through the main window by keys alone, on a test installation
 * logged in as AUXILIAR. SetUp opens the module window and TearDown closes it. Each modal dialog
 * the report raises is handled by a lambda queued on ctx.modal->actions, in the order the dialogs
 * are expected, and the class names of the dialogs shown are read back from ctx.modal->shown.
 * Messages the program raises land in ctx.answers. The tests check the printed PDF text, the
 * preview window's state, and the refusals for a missing project file or a revoked option.
 */
#include "reports/TdtSetupForm.h"
#include "reports/Texts.h"
#include "shell/MenuWindows.h"
#include "shell/Tfprincipal.h"
#include "support/ModuleWindow.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class AccountListTest : public ::testing::Test {
  protected:
    void SetUp() override { openModuleWindow(*ctx.app, *principal); }
    void TearDown() override { closeModuleWindow(principal); }

    // Returns null when no widget has focus, so callers that send keys to it must guard, as
    // pickFromMenu does.
    static QWidget* focus() { return QApplication::focusWidget(); }

    // Informes › Catálogos cuenta › Listado de cuentas, by the underlined letters.
    void pickFromMenu() {
        // Without a window manager nothing gives the activation back after a popup.
        QApplication::setActiveWindow(principal.get());
        // An ASSERT here ends only this helper, not the calling test, so the caller's later checks
        // then fail as well.
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
        QTest::keyClick(focus() ? focus() : principal.get(), Qt::Key_I, Qt::AltModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }));
        // Kept so that the next wait can tell the submenu opened by C apart from this popup.
        QWidget* reports = QApplication::activePopupWidget();
        QTest::keyClick(reports, Qt::Key_C);
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return QApplication::activePopupWidget() &&
                   QApplication::activePopupWidget() != reports;
        }));
        // L picks the entry, and the short wait lets the events it posts run before the test
        // checks their effects.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_L);
        QTest::qWait(20);
    }

    // The output options window shows itself; the clerk checks its preselected destination.
    static TdtSetupForm* shownSetup(QDialog& d) {
        // The cast fails if the first dialog is some other class; its name is printed, and the
        // caller then rejects the dialog.
        auto* setup = qobject_cast<TdtSetupForm*>(&d);
        EXPECT_NE(setup, nullptr) << d.metaObject()->className();
        if (!setup) return nullptr;
        EXPECT_TRUE(setup->toPreview()->isChecked());
        // Showing and activating the dialog makes the focus()-based key clicks land inside it.
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        return setup;
    }

    // Members initialise in declaration order, and ctx and principal are built from the earlier
    // ones, so this order must stay.
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>(*ctx.app);
};

} // namespace

// The menu entry prints every account in the order of its code, not of storage, under the
// company, the user and the page number; the clerk sends it to a PDF by keys.
TEST_F(AccountListTest, TheMenuEntryPrintsTheAccountsToAPdfByKeys) {
    // The account gets code '00' but a new sequence id, so it is stored after the demo accounts
    // yet must print first; the doubled quote stores O'BRIEN.
    inst.exec(
        "insert into cuentas_banco (cuba_cod, banc_cod, cuba_codcta, cuba_numero, cuba_titular, "
        "cuba_sucursal, cuba_ctaconta, cuba_gmfpor, cuba_ctagmf, cuba_ctaiva, cuba_estado, "
        "sucu_id) "
        "values (next value for gen_cuenta_banco, 1, '00', '999000111', 'O''BRIEN LTDA', 'NORTE', "
        "'11100509', 4, '53050505', '240815', 'N', 1)");
    // The directory and the PDF in it are removed when the test ends.
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cuentas.pdf");
    ctx.modal->actions.push_back([&](QDialog& d) {
        TdtSetupForm* setup = shownSetup(d);
        // Rejecting closes the unexpected dialog, so the test fails on its checks instead of
        // hanging.
        if (!setup) return int(QDialog::Rejected);
        // Along the destinations to "&Archivo", then on to its file name.
        for (int i = 0; i < 10 && !setup->toFile()->isChecked(); ++i)
            QTest::keyClick(focus(),
                            qobject_cast<QRadioButton*>(focus()) ? Qt::Key_Down : Qt::Key_Tab);
        EXPECT_TRUE(setup->toFile()->isChecked());
        for (int i = 0; i < 10 && focus() != setup->fileEdit(); ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        EXPECT_EQ(focus(), setup->fileEdit());
        QTest::keyClicks(focus(), pdf);
        EXPECT_EQ(setup->formatBox()->currentText(), texts::kFormatPdf);
        // Return accepts the form, and the dialog's result is handed back to whatever opened it.
        QTest::keyClick(focus(), Qt::Key_Return);
        return d.result();
    });
    pickFromMenu();

    // A file destination opens no preview, so the setup form is the only dialog shown.
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::TdtSetupForm"});
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    QProcess text;
    // -layout keeps the columns on their lines, and "-" sends the text to standard output;
    // pdftotext must be installed.
    text.start("pdftotext", {"-layout", pdf, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    for (const QString& expected :
         {QString("Comercializadora Andina S.A.S."), QString("Listado de cuentas bancarias"),
          QString("Usuario: Auxiliar de tesorería"), QString("Página 1 de 1"), QString("Inactiva"),
          QString("O'BRIEN LTDA"), QString("20845671234"),
          QDate::currentDate().toString("yyyy/MM/dd")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
    // By account code: 00 (stored last), then 01 to 04, the inactive one too.
    qsizetype last = -1;
    for (const char* number :
         {"999000111", "0123456789", "20845671234", "456700123456", "0013045678"}) {
        // indexOf gives -1 for a missing number, so starting at -1 also fails a missing one:
        // EXPECT_GT(-1, -1) is false.
        const qsizetype at = printed.indexOf(number);
        EXPECT_GT(at, last) << number;
        last = at;
    }
}

// The report menu window's button prints too; the preview, preselected, opens maximised.
TEST_F(AccountListTest, TheMenuWindowsButtonPreviewsTheListMaximised) {
    // Opens the reports menu window directly instead of through the menus.
    ASSERT_EQ(principal->navigator().open(Target::AccountReportsMenu), Navigator::Result::Opened);
    QMdiSubWindow* menu = principal->mdiArea()->activeSubWindow();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->windowTitle(), "Reportes cuentas");
    bool maximised = false;
    QString title;
    // The first dialog, the setup form, is accepted with its preselected preview.
    ctx.modal->actions.push_back([&](QDialog& d) {
        if (!shownSetup(d)) return int(QDialog::Rejected);
        QTest::keyClick(focus(), Qt::Key_Return);
        return d.result();
    });
    // The second dialog, the preview, is only inspected and then rejected so that it closes.
    ctx.modal->actions.push_back([&](QDialog& d) {
        maximised = d.windowState().testFlag(Qt::WindowMaximized);
        title = d.windowTitle();
        return int(QDialog::Rejected);
    });
    // Tab to the button, and press it.
    const auto onList = [] {
        auto* button = qobject_cast<QPushButton*>(focus());
        return button && button->text() == "&Listado de cuentas";
    };
    // At most five Tabs, so a missing button fails the assertion below rather than looping.
    for (int i = 0; i < 5 && !onList(); ++i)
        QTest::keyClick(focus(), Qt::Key_Tab);
    ASSERT_TRUE(onList());
    QTest::keyClick(focus(), Qt::Key_Space);
    QTest::qWait(20);

    EXPECT_EQ(ctx.modal->shown, (QStringList{"qv::TdtSetupForm", "QPrintPreviewDialog"}));
    EXPECT_TRUE(maximised);
    EXPECT_EQ(title, "Vista preliminar");
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
}

// Without its project file the list says so and prints nothing; without option 90 it is refused.
TEST_F(AccountListTest, AMissingProjectOrARefusedOptionPrintsNothing) {
    const QString project = inst.directory() + "/bancos/reportes/reportesbancos.rav";
    ASSERT_TRUE(QFile::remove(project));
    pickFromMenu();
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    // The expected path has a double slash between bancos and reportes, as the message builds it.
    EXPECT_EQ(ctx.answers->texts(), QStringList{"No se encontró el reporte " + inst.directory() +
                                                "/bancos//reportes/reportesbancos.rav"});

    // Clearing the answers makes the next checks count only the messages of the second attempt.
    ctx.answers->clear();
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR' and "
              "acus_modulo = 'BANCOS' and acus_opcion = 90");
    pickFromMenu();
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    ASSERT_EQ(ctx.answers->texts().size(), 1);
    // The project file is still missing, so a single message that is not the missing-file one
    // shows that the access check comes before the file lookup.
    EXPECT_FALSE(ctx.answers->texts()[0].startsWith("No se encontró el reporte"));
}
