/*
 * Tests the menu windows that the main window opens from its left band. It checks their geometry,
 * button captions, panel colour and focus, how Esc closes them, and what refused options and
 * closing a menu do to the windows opened from it. SetUp shows Tfprincipal, makes it active and
 * runs its first activation, as the message loop would. The NavigationTestSupport helpers press
 * buttons by caption, register fake target windows and flush deferred deletes before the
 * sub-windows are counted.
 */
#include "platform/ColorText.h"
#include "shell/MenuWindows.h"
#include "shell/Texts.h"
#include "support/TestInstallation.h"
#include "shell/NavigationTestSupport.h"

#include <QFrame>
#include <QPushButton>

using namespace qv;
using namespace qv::test;

namespace {

class MenuWindowsTest : public ::testing::Test {
protected:
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    // Built from ctx once it exists; as a later member it is destroyed before ctx and inst.
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>(*ctx.app);

    void SetUp() override {
        principal->show();
        QApplication::setActiveWindow(principal.get());
        principal->runFirstActivation();
        // An assertion in SetUp stops the test if the window never becomes active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(principal.get()));
    }
    // Sets the clerk's access flag for one BANCOS option to S or N; tests flip it between presses
    // to see the refusal and the grant.
    void setOption(int option, bool granted) {
        inst.exec("update acceso_usuario set acus_si = ? where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = ?",
                  {granted ? "S" : "N", option});
    }
    // Only visible sub-windows count.
    QList<QMdiSubWindow*> windows() const {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* w : principal->mdiArea()->subWindowList())
            if (!w->isHidden()) shown << w;
        return shown;
    }
    // The first visible sub-window with that exact title, or null.
    QMdiSubWindow* window(const QString& title) const {
        for (QMdiSubWindow* w : windows())
            if (w->windowTitle() == title) return w;
        return nullptr;
    }
    void press(QWidget* parent, const QString& caption) {
        QAbstractButton* b = buttonOf(parent, caption);
        ASSERT_NE(b, nullptr) << caption.toStdString();
        b->click();
    }
    QStringList open() const { return titlesOf(principal->mdiArea()); }
};

TEST_F(MenuWindowsTest, EachMenuWindowHasItsSizePlaceAndButtons) {
    // Menu windows sit above the bottom of the client area; with a client height of 700,
    // Mantenimiento's top is 700 − 289 − 280 = 131.
    const int ch = principal->clientSize().height();
    struct Case {
        QString opener;      // band button, or a button of the window before
        QString caption;
        QRect geometry;
        QStringList buttons;
    } cases[] = {
        {"&Mantenimiento ", "Mantenimiento", {1, ch - 289 - 280, 174, 289},
         {"&Bancos", "Nu&meración ", "Formas &pago", "&Terceros", "&Formatos impr.",
          "Interfa&z contable", "&Importar datos", "&Recálculo saldos"}},
        {"In&formes          ", "Informes", {1, ch - 142 - 140, 173, 142},
         {"Catálogo &cuentas", "Co&mprobantes ", "Mo&vimientos"}},
        {"Catálogo &cuentas", "Reportes cuentas", {175, ch - 144 - 140, 172, 144},
         {"&Listado de cuentas", "&Saldos en cuentas ", "&Resumen movnto"}},
        {"Co&mprobantes ", "Comprobantes", {175, ch - 111 - 110, 173, 111},
         {"Con&secutivos", "Cro&nológico "}},
        {"Mo&vimientos", "Movimientos", {175, ch - 113 - 110, 174, 113},
         {"Mo&v. por cuenta", "&Estado de cuenta "}},
    };
    const QColor colour = colorFromText(ctx.app->dm().colorVentana);
    ASSERT_TRUE(colour.isValid());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption.toStdString());
        // The two top menus open from the band; the three report sub-menus open from buttons of
        // Informes, which the earlier case leaves open.
        if (c.caption == "Mantenimiento" || c.caption == "Informes")
            press(principal->leftBand(), c.opener);
        else
            press(window("Informes"), c.opener);
        auto* menu = qobject_cast<MenuWindow*>(window(c.caption));
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->geometry(), c.geometry);
        QStringList buttons;
        // Captions in the order findChildren returns them, compared with their ampersands and
        // trailing spaces.
        for (QPushButton* b : menu->panel()->findChildren<QPushButton*>()) buttons << b->text();
        EXPECT_EQ(buttons, c.buttons);
        // The panel is painted with the colour read from the colorVentana setting.
        EXPECT_EQ(menu->panel()->palette().color(QPalette::Window).rgb(), colour.rgb());
        // A newly opened menu window puts the focus on its panel.
        EXPECT_EQ(QApplication::focusWidget(), menu->panel());
    }
}

TEST_F(MenuWindowsTest, MenuWindowTakesFocusOnItsPanelAndClosesOnEsc) {
    press(principal->leftBand(), "&Mantenimiento ");
    press(principal->leftBand(), "In&formes          ");
    auto* maintenance = qobject_cast<MenuWindow*>(window("Mantenimiento"));
    auto* reports = qobject_cast<MenuWindow*>(window("Informes"));
    // The last menu opened holds the focus.
    EXPECT_EQ(QApplication::focusWidget(), reports->panel());
    // Activating the other sub-window moves the focus to its panel.
    principal->mdiArea()->setActiveSubWindow(maintenance);
    EXPECT_EQ(QApplication::focusWidget(), maintenance->panel());

    // Alt+Esc is not a close key: both menus stay.
    QTest::keyClick(maintenance->panel(), Qt::Key_Escape, Qt::AltModifier);
    EXPECT_EQ(open(), (QStringList{"Mantenimiento", "Informes"}));
    QTest::keyClick(maintenance->panel(), Qt::Key_Escape);
    // Closing is deferred, so deletes are flushed before the titles are read.
    flushDeletes();
    EXPECT_EQ(open(), QStringList{"Informes"});
}

TEST_F(MenuWindowsTest, MaintenanceTwiceOpensTwoWindowsAtTheSamePlace) {
    press(principal->leftBand(), "&Mantenimiento ");
    press(principal->leftBand(), "&Mantenimiento ");
    ASSERT_EQ(open(), (QStringList{"Mantenimiento", "Mantenimiento"}));
    // The second window is not offset: both have the same geometry.
    EXPECT_EQ(windows()[0]->geometry(), windows()[1]->geometry());
}

TEST_F(MenuWindowsTest, RefusalInAReportSubMenuClosesItButNotFromTheMainMenu) {
    // A fake window for the balances report, so the target can be opened.
    addFake(principal->navigator(), Target::AccountBalancesReport, "Saldo cuentas");
    // Option 91 is refused to the clerk.
    setOption(91, false);

    press(principal->leftBand(), "In&formes          ");
    press(window("Informes"), "Catálogo &cuentas");
    ASSERT_EQ(open(), (QStringList{"Informes", "Reportes cuentas"}));
    press(window("Reportes cuentas"), "&Saldos en cuentas ");
    // The refusal closes the sub-menu, through a deferred delete.
    flushDeletes();
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(open(), QStringList{"Informes"});

    ctx.answers->clear();
    // The same report from the menu bar is refused too, but Informes stays open and the main
    // window stays visible.
    menuEntry(principal->menuBar(), {"&Informes", "&Catálogos cuenta", "&Saldos en cuentas"})
        ->trigger();
    flushDeletes();
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(open(), QStringList{"Informes"});
    EXPECT_TRUE(principal->isVisible());

    // Granted, the report opens from the sub-menu, which stays open.
    setOption(91, true);
    ctx.answers->clear();
    press(window("Informes"), "Catálogo &cuentas");
    press(window("Reportes cuentas"), "&Saldos en cuentas ");
    EXPECT_EQ(open(), (QStringList{"Informes", "Reportes cuentas", "Saldo cuentas"}));
    // A granted open records no message.
    EXPECT_TRUE(ctx.answers->messages.empty());
}

TEST_F(MenuWindowsTest, RefusalInTheMaintenanceWindowKeepsItOpen) {
    // A fake window for the numbering target, so pressing the button reaches the access check.
    addFake(principal->navigator(), Target::Prefixes, "Registro de consecutivos");
    press(principal->leftBand(), "&Mantenimiento ");
    press(window("Mantenimiento"), "Nu&meración "); // option 81 is refused to the clerk
    flushDeletes();
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
    EXPECT_EQ(open(), QStringList{"Mantenimiento"});
}

TEST_F(MenuWindowsTest, ClosingAMenuWindowRemovesTheWindowsOpenedFromIt) {
    addFake(principal->navigator(), Target::Banks, "Bancos");
    press(principal->leftBand(), "&Mantenimiento ");
    press(window("Mantenimiento"), "&Bancos");
    // A second banks window, this time opened from the menu bar.
    menuEntry(principal->menuBar(), {"&Mantenimiento", "&Bancos"})->trigger();
    ASSERT_EQ(open(), (QStringList{"Mantenimiento", "Bancos", "Bancos"}));
    // Closing Mantenimiento also closes the banks window opened from its button.
    window("Mantenimiento")->close();
    flushDeletes();
    // The banks window opened from the main menu belongs to the main window.
    EXPECT_EQ(open(), QStringList{"Bancos"});
    // The closed windows are gone from the list, not just hidden.
    EXPECT_EQ(principal->mdiArea()->subWindowList().size(), 1);
}

} // namespace
