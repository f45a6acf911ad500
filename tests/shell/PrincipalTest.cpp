/*
 * Tests Tfprincipal, the module's main window. It covers the bands, the menus and their shortcuts,
 * how entries and band buttons enable as navigation targets are registered, and the fallback from
 * creating a document to searching for one. It also covers child window placement, the Window
 * menu, colour settings, clipboard entries, printer set-up, the about window and the start-up
 * summary. Most tests call start() on an installation logged in as AUXILIAR and register fake
 * windows with addFake, so each open shows up as a title. The last test uses real message boxes
 * and a location with no data, to watch start-up while its error box is open.
 */
#include "shell/Tfacercade.h"
#include "shell/Texts.h"
#include "support/TestInstallation.h"
#include "shell/NavigationTestSupport.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace qv;
using namespace qv::test;

namespace {

class PrincipalTest : public ::testing::Test {
protected:
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>(*ctx.app);

    // Shows the window and runs its first activation, as the message loop would.
    void start() {
        principal->show();
        QApplication::setActiveWindow(principal.get());
        principal->runFirstActivation();
        ASSERT_FALSE(principal->firstActivationPending());
    }
    void setOption(int option, bool granted) {
        inst.exec("update acceso_usuario set acus_si = ? where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = ?",
                  {granted ? "S" : "N", option});
    }
    // A missing entry is reported with its path, and null is returned.
    QAction* entry(const QStringList& path) {
        QAction* a = menuEntry(principal->menuBar(), path);
        EXPECT_NE(a, nullptr) << path.join(" > ").toStdString();
        return a;
    }
    QAbstractButton* band(const QString& caption) {
        QAbstractButton* b = buttonOf(principal->leftBand(), caption);
        EXPECT_NE(b, nullptr) << caption.toStdString();
        return b;
    }
    QStringList open() const { return titlesOf(principal->mdiArea()); }
    Navigator& nav() { return principal->navigator(); }
};

TEST_F(PrincipalTest, WindowShowsItsBandsBoxesAndButtonColumn) {
    start();
    EXPECT_EQ(principal->windowTitle(), "Bancos Quorvan");
    EXPECT_TRUE(principal->windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(principal->topBand()->height(), 75);
    EXPECT_EQ(principal->leftBand()->width(), 124);
    QStringList labels;
    for (QLabel* l : principal->topBand()->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("Compañia:"));
    EXPECT_TRUE(labels.contains("Usuario:"));
    EXPECT_EQ(principal->userBoxText(), "AUXILIAR");
    EXPECT_EQ(principal->companyBoxText(), "Comercializadora Andina S.A.S.");
    EXPECT_NE(buttonOf(principal->topBand(), "Movimiento x cta"), nullptr);

    QStringList column;
    for (QPushButton* b : principal->leftBand()->findChildren<QPushButton*>()) column << b->text();
    // Captions are compared with their ampersands and trailing spaces.
    EXPECT_EQ(column, (QStringList{"C&uentas            ", "Con&signaciones ",
                                   "C&heques           ", "Notas Dé&bito    ",
                                   "&Notas Crédito   ", "&Transferencias  ", "De&v. Cheques   ",
                                   "&Retiros            ", "&Mantenimiento ",
                                   "In&formes          "}));
    EXPECT_NE(principal->statusBar(), nullptr);
}

// Runs without start(): the menus are complete once the window is constructed.
TEST_F(PrincipalTest, MenusCarryEveryEntryWithItsShortcut) {
    struct Case {
        QStringList path;
        QString shortcut;
    } cases[] = {
        {{"Archivo", "Configurar &impresora..."}, ""},
        {{"Archivo", "&Salir"}, "Ctrl+S"},
        {{"Edición", "&Copiar"}, "Ctrl+C"},
        {{"Edición", "Cor&tar"}, "Ctrl+X"},
        {{"Edición", "&Pegar"}, "Ctrl+V"},
        {{"&Cuentas", "&Nueva cuenta"}, "Ctrl+N"},
        {{"&Cuentas", "&Busqueda de cuentas"}, "Ctrl+B"},
        {{"&Cuentas", "&Ver movimiento por cuenta"}, "Shift+F9"},
        {{"&Documentos", "Consi&gnaciones", "&Realizar consignación"}, ""},
        {{"&Documentos", "Consi&gnaciones", "&Busqueda consignaciones"}, "Shift+F1"},
        {{"&Documentos", "C&heques", "&Generar cheque"}, ""},
        {{"&Documentos", "C&heques", "&Busqueda cheques"}, "Shift+F2"},
        {{"&Documentos", "Notas dé&bito", "&Generar nota débito"}, ""},
        {{"&Documentos", "Notas dé&bito", "&Busqueda notas débito"}, "Shift+F3"},
        {{"&Documentos", "Notas Cré&dito", "&Generar nota crédito"}, ""},
        {{"&Documentos", "Notas Cré&dito", "&Busqueda notas crédito"}, "Shift+F4"},
        {{"&Documentos", "&Transferencias", "&Realizar transferencia"}, ""},
        {{"&Documentos", "&Transferencias", "&Busqueda transferencias"}, "Shift+F5"},
        {{"&Documentos", "De&volución cheques", "Registrar devolución"}, ""},
        {{"&Documentos", "De&volución cheques", "&Busqueda devoluciones"}, "Shift+F6"},
        {{"&Documentos", "&Retiros", "&Realizar retiro"}, ""},
        {{"&Documentos", "&Retiros", "&Busqueda retiros"}, "Shift+F7"},
        {{"&Informes", "&Catálogos cuenta", "&Listado de cuentas"}, ""},
        {{"&Informes", "&Catálogos cuenta", "&Saldos en cuentas"}, ""},
        {{"&Informes", "&Catálogos cuenta", "&Resumen movimiento"}, ""},
        {{"&Informes", "Co&mprobantes", "Con&secutivos"}, ""},
        {{"&Informes", "Co&mprobantes", "Cro&nológicos"}, ""},
        {{"&Informes", "Mo&vimientos", "&Movimiento por cuenta"}, ""},
        {{"&Informes", "Mo&vimientos", "&Estado de cuenta"}, ""},
        {{"&Mantenimiento", "&Bancos"}, ""},
        {{"&Mantenimiento", "&Numeración"}, ""},
        {{"&Mantenimiento", "&Formas de pago"}, ""},
        {{"&Mantenimiento", "&Terceros"}, ""},
        {{"&Mantenimiento", "Formatos de im&presión"}, ""},
        {{"&Mantenimiento", "Interfa&z contable"}, ""},
        {{"&Mantenimiento", "&Importar datos"}, ""},
        {{"Ventana", "C&errar"}, ""},
        {{"Ventana", "&Cascada"}, ""},
        {{"Ventana", "A. &Horizontal"}, ""},
        {{"Ventana", "A. &Vertical"}, ""},
        {{"Ventana", "&Minimizar todas"}, ""},
        {{"Ayuda", "&Evento soporte"}, ""},
        {{"Ayuda", "&Informe visita"}, ""},
        {{"Ayuda", "&Acerca de"}, ""},
    };
    QStringList menus;
    for (QAction* a : principal->menuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"Archivo", "Edición", "&Cuentas", "&Documentos", "&Informes",
                                  "&Mantenimiento", "Ventana", "Ayuda"}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(" > ").toStdString());
        QAction* a = entry(c.path);
        ASSERT_NE(a, nullptr);
        // PortableText gives the same text on every platform; an empty string means no shortcut.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), c.shortcut);
    }
}

TEST_F(PrincipalTest, EntriesAndButtonsWaitForTheWindowsTheyOpen) {
    start();
    QAction* banks = entry({"&Mantenimiento", "&Bancos"});
    QAction* generate = entry({"&Documentos", "C&heques", "&Generar cheque"});
    QAction* about = entry({"Ayuda", "&Acerca de"});
    // Entries and buttons whose target has no window registered are disabled.
    EXPECT_FALSE(banks->isEnabled());
    EXPECT_FALSE(generate->isEnabled());
    EXPECT_FALSE(band("C&heques           ")->isEnabled());
    // Mantenimiento and the about entry need no registered target.
    EXPECT_TRUE(band("&Mantenimiento ")->isEnabled());
    EXPECT_TRUE(about->isEnabled());

    band("&Mantenimiento ")->click();
    ASSERT_EQ(open(), QStringList{"Mantenimiento"});
    QWidget* maintenance = principal->mdiArea()->subWindowList().front();
    // The open Mantenimiento window's button follows the same rule.
    EXPECT_FALSE(buttonOf(maintenance, "&Bancos")->isEnabled());

    addFake(nav(), Target::Banks, "bancos");
    // Registering a target enables entries and buttons that were already built.
    EXPECT_TRUE(banks->isEnabled());
    EXPECT_TRUE(buttonOf(maintenance, "&Bancos")->isEnabled());

    // A document entry is enabled by its entry window alone; its search is only the
    // fallback of a refused create.
    addFake(nav(), Target::ChequeEntry, "cheque");
    EXPECT_TRUE(generate->isEnabled());
    EXPECT_TRUE(band("C&heques           ")->isEnabled());
    EXPECT_TRUE(ctx.answers->messages.empty());
}

// Create (option 20) is refused and search (option 21) is granted, but no search window is
// registered, so the clerk is refused.
TEST_F(PrincipalTest, RefusedCreateWithoutItsSearchWindowIsRefused) {
    start();
    addFake(nav(), Target::ChequeEntry, "cheque");
    setOption(20, false);
    setOption(21, true);
    band("C&heques           ")->click();
    EXPECT_EQ(open(), QStringList{});
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
}

TEST_F(PrincipalTest, DocumentEntriesFallBackFromCreateToSearch) {
    start();
    addFake(nav(), Target::ChequeEntry, "cheque");
    addFake(nav(), Target::ChequeSearch, "busca cheques");
    struct Case {
        bool create;
        bool search;
        QStringList opened;
        QStringList messages;
    } cases[] = {
        {true, true, {"cheque"}, {}},
        {true, false, {"cheque"}, {}},
        {false, true, {"busca cheques"}, {}},
        {false, false, {}, {texts::kAccessRefused}},
    };
    // Each case sets both options and tries both the band button and the menu entry: create opens
    // when granted, search is the fallback, and with neither the clerk is refused.
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("create %1, search %2").arg(c.create).arg(c.search).toStdString());
        setOption(20, c.create);
        setOption(21, c.search);
        // Buttons and actions are held as QObject, so one loop can run both kinds of entry.
        for (QObject* entryPoint : {static_cast<QObject*>(band("C&heques           ")),
                                    static_cast<QObject*>(
                                        entry({"&Documentos", "C&heques", "&Generar cheque"}))}) {
            ctx.answers->clear();
            if (auto* button = qobject_cast<QAbstractButton*>(entryPoint))
                button->click();
            else
                qobject_cast<QAction*>(entryPoint)->trigger();
            EXPECT_EQ(open(), c.opened);
            EXPECT_EQ(ctx.answers->texts(), c.messages);
            // Closes and deletes every child, so the next entry starts from an empty area.
            principal->mdiArea()->closeAllSubWindows();
            flushDeletes();
        }
    }
    // The search entry itself has no fallback.
    setOption(21, false);
    ctx.answers->clear();
    entry({"&Documentos", "C&heques", "&Busqueda cheques"})->trigger();
    EXPECT_EQ(open(), QStringList{});
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kAccessRefused});
}

TEST_F(PrincipalTest, WindowIsCentredOverA900By600ClientArea) {
    start();
    // Leaves the maximised state first, so the resize takes the given size.
    principal->setWindowState(Qt::WindowNoState);
    // Adds the menu bar's height, so the client area is exactly 900 × 600.
    principal->resize(900, 600 + principal->menuBar()->height());
    ASSERT_EQ(principal->clientSize(), QSize(900, 600));
    addFake(nav(), Target::Accounts, "cuentas");
    entry({"&Cuentas", "&Busqueda de cuentas"})->trigger();
    ASSERT_EQ(open(), QStringList{"cuentas"});
    // The expected rectangle is the 458 × 257 window centred with the bank margin of FakeWindow's
    // placement.
    EXPECT_EQ(principal->mdiArea()->subWindowList().front()->geometry(),
              QRect(161, 112, 458, 257));
}

TEST_F(PrincipalTest, WindowEntriesAreEnabledOnlyWhileAChildIsOpen) {
    start();
    addFake(nav(), Target::Accounts, "cuentas");
    addFake(nav(), Target::Banks, "bancos");
    const QStringList captions = {"C&errar", "&Cascada", "A. &Horizontal", "A. &Vertical",
                                  "&Minimizar todas"};
    auto enabled = [&] {
        QList<bool> states;
        for (const QString& c : captions) states << entry({"Ventana", c})->isEnabled();
        return states;
    };
    const QList<bool> none(5, false), all(5, true);
    EXPECT_EQ(enabled(), none);

    band("C&uentas            ")->click();
    EXPECT_EQ(enabled(), all);
    entry({"&Mantenimiento", "&Bancos"})->trigger();
    QMenu* windows = entry({"Ventana"})->menu();
    // Emitting aboutToShow fills the window list, as opening the menu would.
    emit windows->aboutToShow();
    QStringList listed;
    for (QAction* a : windows->actions())
        if (a->isCheckable()) listed << a->text() + (a->isChecked() ? " *" : "");
    // Children are listed with ampersand numbers, and the active one, the last opened, is checked.
    EXPECT_EQ(listed, (QStringList{"&1 cuentas", "&2 bancos *"}));

    entry({"Ventana", "&Minimizar todas"})->trigger();
    for (QMdiSubWindow* w : principal->mdiArea()->subWindowList()) EXPECT_TRUE(w->isMinimized());
    EXPECT_EQ(enabled(), all);

    entry({"Ventana", "A. &Horizontal"})->trigger(); // minimised windows stay as they are
    // Both windows are restored before tiling again.
    principal->mdiArea()->subWindowList().front()->showNormal();
    principal->mdiArea()->subWindowList().back()->showNormal();
    entry({"Ventana", "A. &Horizontal"})->trigger();
    const QRect area = principal->mdiArea()->viewport()->rect();
    const QRect upper = principal->mdiArea()->subWindowList().front()->geometry();
    const QRect lower = principal->mdiArea()->subWindowList().back()->geometry();
    // The first window takes the upper half of the viewport, and the second starts just below it.
    EXPECT_EQ(upper, QRect(0, 0, area.width(), area.height() / 2));
    EXPECT_EQ(lower.top(), upper.bottom() + 1);
    EXPECT_EQ(lower.width(), area.width());
    entry({"Ventana", "A. &Vertical"})->trigger();
    EXPECT_EQ(principal->mdiArea()->subWindowList().front()->geometry(),
              QRect(0, 0, area.width() / 2, area.height()));

    // Closing the active child leaves one, so the entries stay enabled; only after the second
    // close are they disabled.
    entry({"Ventana", "C&errar"})->trigger();
    flushDeletes();
    EXPECT_EQ(principal->openChildren(), 1);
    EXPECT_EQ(enabled(), all);
    entry({"Ventana", "C&errar"})->trigger();
    flushDeletes();
    EXPECT_EQ(principal->openChildren(), 0);
    EXPECT_EQ(enabled(), none);
}

TEST_F(PrincipalTest, MainWindowColourAcceptsTheSettingsForms) {
    // The palette colour used as the fallback.
    const QColor standard = QApplication::palette().color(QPalette::Window);
    struct Case {
        QString setting;
        QColor colour;
    } cases[] = {
        {"clSkyBlue", QColor(0xA6, 0xCA, 0xF0)},
        {"$00FF0000", QColor(0, 0, 255)},
        {"32768", QColor(0, 128, 0)},
        {"clNoExiste", standard},
        {"", standard},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        inst.setSetting("BANCOS", "GENERAL", "COLOR VENTANA PRINCIPAL", c.setting);
        // A fresh window per case, since the setting is read at first activation.
        Tfprincipal window(*ctx.app);
        window.runFirstActivation();
        ctx.answers->clear();
        for (QWidget* band : {window.topBand(), window.leftBand()}) {
            EXPECT_EQ(band->palette().color(QPalette::Window).rgb(), c.colour.rgb());
            // Without automatic background filling the palette colour would not be painted.
            EXPECT_TRUE(band->autoFillBackground());
        }
    }
}

TEST_F(PrincipalTest, ClipboardEntriesActOnTheFocusedField) {
    start();
    addFake(nav(), Target::Banks, "bancos");
    entry({"&Mantenimiento", "&Bancos"})->trigger();
    // ChildWindow is itself the MDI sub-window, so the first sub-window is the fake.
    auto* window = static_cast<FakeWindow*>(principal->mdiArea()->subWindowList().front());
    window->field->setText("Banco de Occidente");
    window->field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->field);
    window->field->selectAll();
    entry({"Edición", "&Copiar"})->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Banco de Occidente");
    entry({"Edición", "Cor&tar"})->trigger();
    // Cut leaves the field empty; pasting twice then appends the copied text twice.
    EXPECT_EQ(window->field->text(), "");
    entry({"Edición", "&Pegar"})->trigger();
    entry({"Edición", "&Pegar"})->trigger();
    EXPECT_EQ(window->field->text(), "Banco de OccidenteBanco de Occidente");
}

TEST_F(PrincipalTest, PrinterSetUpRunsAsAModalWindow) {
    start();
    entry({"Archivo", "Configurar &impresora..."})->trigger();
    // The modal runner records the class of each window it runs, and here that is the print
    // dialog.
    EXPECT_EQ(ctx.modal->shown, QStringList{"QPrintDialog"});
}

TEST_F(PrincipalTest, AboutWindowShowsTheRevisionAndClosesItself) {
    start();
    entry({"Ayuda", "&Acerca de"})->trigger();
    // The pointer becomes null once the window is deleted.
    QPointer<Tfacercade> about = principal->findChild<Tfacercade*>();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(about->size(), QSize(365, 210));
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(about->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    QStringList labels;
    for (QLabel* l : about->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains("BANCOS"));
    EXPECT_TRUE(labels.contains(Tfacercade::revision()));
    // "Revisión: " followed by digit groups of four, two and two, separated by dots.
    EXPECT_TRUE(QRegularExpression("^Revisión: \\d{4}\\.\\d{2}\\.\\d{2}$")
                    .match(Tfacercade::revision())
                    .hasMatch())
        << Tfacercade::revision().toStdString();
    ASSERT_TRUE(about->closeTimer()->isActive());
    EXPECT_TRUE(about->closeTimer()->isSingleShot());
    EXPECT_EQ(about->closeTimer()->interval(), 1000);
    // Emits the timeout at once instead of waiting the full second.
    QMetaObject::invokeMethod(about->closeTimer(), "timeout");
    flushDeletes();
    EXPECT_TRUE(about.isNull());
}

TEST_F(PrincipalTest, BalanceSummaryOpensAtStartWhenSwitchedOn) {
    // Set before start(), since the summary opens during the first activation.
    inst.setSetting("BANCOS", "GENERAL",
                    "MOSTRAR EL RESUMEN DE SALDOS POR CUENTA AL ENTRAR AL MODULO", "SI");
    addFake(nav(), Target::BalanceSummary, "resumen");
    start();
    EXPECT_EQ(open(), QStringList{"resumen"});
    EXPECT_TRUE(ctx.answers->messages.empty());
    // The top band button opens the same target again, as a second window.
    buttonOf(principal->topBand(), "Movimiento x cta")->click();
    EXPECT_EQ(open(), (QStringList{"resumen", "resumen"}));
}

TEST_F(PrincipalTest, SalirClosesTheModule) {
    start();
    entry({"Archivo", "&Salir"})->trigger();
    EXPECT_FALSE(principal->isVisible());
}

TEST(PrincipalStartUp, OneStartUpRunsAtATimeWhileItsErrorBoxIsOpen) {
    // Real message boxes: a start-up that cannot connect shows its error box, whose own
    // event loop runs what the window's showing and activation queued.
    QTemporaryDir config;
    // Settings go to a temporary directory, so the test leaves the user's own settings untouched.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    AppContext context(std::make_unique<BoxMessageService>(), std::make_unique<ExecModalRunner>());
    // The location points into the empty temporary directory, so the connection fails and an error
    // box appears.
    context.dm().args = {"ENTRADA", "AUXILIAR", "001", scramblePassword("x"),
                         config.filePath("no-hay-datos")};
    Tfprincipal principal(context);
    int mostBoxesAtOnce = 0, boxesSeen = 0, ticksOpen = 0;
    QTimer watcher;
    // Every 40 ms the watcher counts the visible boxes; after five ticks with a box open, about
    // 200 ms, it presses Return on the last one.
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        QList<QMessageBox*> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) open << box;
        mostBoxesAtOnce = std::max(mostBoxesAtOnce, int(open.size()));
        if (open.isEmpty()) return;
        // The box stays open a while, as a person reads it, then OK is pressed.
        if (++ticksOpen < 5) return;
        ticksOpen = 0;
        ++boxesSeen;
        QTest::keyClick(open.last(), Qt::Key_Return);
    });
    watcher.start(40);
    principal.show();
    QApplication::setActiveWindow(&principal);
    QElapsedTimer clock;
    clock.start();
    // Runs the event loop for two seconds, so queued activations can fire while boxes are open.
    while (clock.elapsed() < 2000)
        QTest::qWait(50);
    watcher.stop();
    EXPECT_GE(boxesSeen, 1);
    // Never two boxes at once: no second start-up began while the first one's box was open.
    EXPECT_EQ(mostBoxesAtOnce, 1);
    // The failed start-up leaves the first activation still pending.
    EXPECT_TRUE(principal.firstActivationPending());
}

} // namespace
