/*
 * Builds the main window: a top band with logos, company and user boxes and a button, a left band
 * of buttons, an MDI area for child windows, the status bar widget and the menu bar. Every band
 * button and most menu entries are bound to a Target through the Navigator, which opens child
 * windows in the MDI area from a ChildContext built at each opening. An event filter on the top
 * band, the MDI viewport and each sub-window keeps the right logo placed and the Ventana actions
 * enabled only while a visible child exists. The start-up sequence runs once, queued from the
 * first show or activation.
 */
#include "shell/Tfprincipal.h"

#include "platform/ColorText.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Logos.h"
#include "shell/MenuWindows.h"
#include "shell/Tfacercade.h"
#include "shell/Texts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include "shell/StatusBar.h"

#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

namespace {

struct BandButton {
    const char* caption;
    Target target;
};

// The left band's column, top to bottom; the captions keep their trailing blanks.
const BandButton kBandButtons[] = {
    {"C&uentas            ", Target::Accounts},
    {"Con&signaciones ", Target::DepositEntry},
    {"C&heques           ", Target::ChequeEntry},
    {"Notas Dé&bito    ", Target::DebitNoteEntry},
    {"&Notas Crédito   ", Target::CreditNoteEntry},
    {"&Transferencias  ", Target::TransferEntry},
    {"De&v. Cheques   ", Target::ReturnedChequeEntry},
    {"&Retiros            ", Target::WithdrawalEntry},
    {"&Mantenimiento ", Target::MaintenanceMenu},
    {"In&formes          ", Target::ReportsMenu},
};

// Combine a modifier with a key, e.g. shift(Qt::Key_F2) gives Shift+F2.
QKeySequence shift(Qt::Key key) { return QKeySequence(Qt::SHIFT | key); }
QKeySequence ctrl(Qt::Key key) { return QKeySequence(Qt::CTRL | key); }

} // namespace

Tfprincipal::Tfprincipal(AppContext& context, QWidget* parent)
    : QMainWindow(parent), context_(context), mdi_(new QMdiArea) {
    setWindowTitle(texts::kTitle);
    // Maximised; where no window manager maximises it, it still covers the screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
    // The geometry is set first, so the window already covers the available screen area when no
    // window manager applies the maximised state.
    setWindowState(Qt::WindowMaximized);
    context_.dm().modulo = texts::kModule;
    // Created before buildBands and buildMenus, which bind their buttons and actions to it. The
    // context is built anew at each opening, so the search duration read is whatever start-up has
    // stored by then, and the client size follows the window's current size.
    navigator_ = std::make_unique<Navigator>(context_, [this] {
        ChildContext c;
        c.area = mdi_;
        c.clientSize = [this] { return clientSize(); };
        c.searchDuration = context_.dm().duracionBusquedas;
        return c;
    });

    auto* central = new QWidget(this);
    buildBands(central);
    setCentralWidget(central);
    setStatusBar(new StatusBarWidget(context_.dm().status(), this));
    buildMenus();
    addMenuWindows(*navigator_);

    // Watching the viewport is how sub-windows being added and removed are noticed; the first
    // update disables the Ventana actions because no child exists yet.
    mdi_->viewport()->installEventFilter(this);
    updateWindowActions();
}

Tfprincipal::~Tfprincipal() {
    // The children go first, while the window that counts them still exists.
    mdi_->viewport()->removeEventFilter(this);
    // Held through QPointer because deleting one sub-window may take others with it; delete on a
    // cleared pointer deletes nothing.
    QList<QPointer<QMdiSubWindow>> children;
    for (QMdiSubWindow* w : mdi_->subWindowList()) children << w;
    for (const QPointer<QMdiSubWindow>& w : children) delete w.data();
}

void Tfprincipal::buildBands(QWidget* central) {
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The top band has no layout: its children sit at fixed pixel positions, and the right logo is
    // moved from the resize filter.
    topBand_ = new QWidget(central);
    topBand_->setFixedHeight(75);
    topBand_->setAutoFillBackground(true);
    topBand_->installEventFilter(this);
    auto* leftLogo = new QLabel(topBand_);
    leftLogo->setPixmap(suiteLogo({170, 60}));
    leftLogo->setGeometry(6, 7, 170, 60);
    auto* companyLabel = new QLabel(QStringLiteral("Compañia:"), topBand_);
    companyLabel->move(190, 8);
    company_ = new QLineEdit(topBand_);
    company_->setReadOnly(true);
    // Display-only boxes: read-only, and with no focus policy Tab skips them.
    company_->setFocusPolicy(Qt::NoFocus);
    company_->setGeometry(190, 28, 330, 24);
    companyLabel->setBuddy(company_);
    auto* userLabel = new QLabel(QStringLiteral("Usuario:"), topBand_);
    userLabel->move(530, 8);
    user_ = new QLineEdit(topBand_);
    user_->setReadOnly(true);
    user_->setFocusPolicy(Qt::NoFocus);
    user_->setGeometry(530, 28, 110, 24);
    auto* movement = new QPushButton(QStringLiteral("Movimiento x cta"), topBand_);
    movement->setGeometry(655, 24, 130, 30);
    navigator_->bind(movement, Target::BalanceSummary);
    rightLogo_ = new QLabel(topBand_);
    rightLogo_->setPixmap(bankLogo({80, 64}));
    rightLogo_->resize(80, 64);
    layout->addWidget(topBand_);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(0);
    leftBand_ = new QWidget(central);
    leftBand_->setFixedWidth(124);
    leftBand_->setAutoFillBackground(true);
    auto* column = new QVBoxLayout(leftBand_);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(4);
    // One button per table row, in table order, each bound to its target.
    for (const BandButton& b : kBandButtons) {
        auto* button = new QPushButton(QString::fromUtf8(b.caption), leftBand_);
        button->setMinimumHeight(34);
        column->addWidget(button);
        navigator_->bind(button, b.target);
    }
    auto* bandLogo = new QLabel(leftBand_);
    bandLogo->setPixmap(bankLogo({100, 80}));
    bandLogo->setAlignment(Qt::AlignCenter);
    column->addSpacing(8);
    column->addWidget(bandLogo);
    column->addStretch();
    lower->addWidget(leftBand_);
    // Stretch 1 gives the MDI area all the width the fixed-width left band leaves.
    lower->addWidget(mdi_, 1);
    layout->addLayout(lower, 1);
}

// Adds the caption to the menu, sets the shortcut and lets the navigator handle the trigger; the
// action is returned for callers that need it.
QAction* Tfprincipal::entry(QMenu* menu, const QString& caption, Target target,
                            const QKeySequence& shortcut) {
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    navigator_->bind(action, target);
    return action;
}

void Tfprincipal::buildMenus() {
    QMenuBar* bar = menuBar();

    QMenu* file = bar->addMenu(QStringLiteral("Archivo"));
    connect(file->addAction(QStringLiteral("Configurar &impresora...")), &QAction::triggered,
            this, &Tfprincipal::printerSetup);
    file->addSeparator();
    QAction* quit = file->addAction(QStringLiteral("&Salir"));
    quit->setShortcut(ctrl(Qt::Key_S));
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = bar->addMenu(QStringLiteral("Edición"));
    struct ClipboardEntry {
        const char* caption;
        Qt::Key key;
        const char* method;
    };
    // The method names are invoked by name on the focused widget, so the same three entries work
    // for any editor that has such a slot.
    for (const ClipboardEntry& e : {ClipboardEntry{"&Copiar", Qt::Key_C, "copy"},
                                    ClipboardEntry{"Cor&tar", Qt::Key_X, "cut"},
                                    ClipboardEntry{"&Pegar", Qt::Key_V, "paste"}}) {
        QAction* action = edit->addAction(QString::fromUtf8(e.caption));
        action->setShortcut(ctrl(e.key));
        // Capturing the char pointer is valid because it points to a string literal with static
        // storage.
        connect(action, &QAction::triggered, this, [this, m = e.method] { clipboard(m); });
    }

    QMenu* accounts = bar->addMenu(QStringLiteral("&Cuentas"));
    entry(accounts, QStringLiteral("&Nueva cuenta"), Target::NewAccount, ctrl(Qt::Key_N));
    entry(accounts, QStringLiteral("&Busqueda de cuentas"), Target::Accounts, ctrl(Qt::Key_B));
    entry(accounts, QStringLiteral("&Ver movimiento por cuenta"), Target::BalanceSummary,
          shift(Qt::Key_F9));

    QMenu* documents = bar->addMenu(QStringLiteral("&Documentos"));
    struct Kind {
        const char* menu;
        const char* create;
        Target createTarget;
        const char* search;
        Target searchTarget;
        Qt::Key key;
    };
    // Each kind gets a submenu with a create entry without shortcut and a search entry on Shift
    // plus its key, e.g. the cheque search on Shift+F2.
    const Kind kinds[] = {
        {"Consi&gnaciones", "&Realizar consignación", Target::DepositEntry,
         "&Busqueda consignaciones", Target::DepositSearch, Qt::Key_F1},
        {"C&heques", "&Generar cheque", Target::ChequeEntry, "&Busqueda cheques",
         Target::ChequeSearch, Qt::Key_F2},
        {"Notas dé&bito", "&Generar nota débito", Target::DebitNoteEntry,
         "&Busqueda notas débito", Target::DebitNoteSearch, Qt::Key_F3},
        {"Notas Cré&dito", "&Generar nota crédito", Target::CreditNoteEntry,
         "&Busqueda notas crédito", Target::CreditNoteSearch, Qt::Key_F4},
        {"&Transferencias", "&Realizar transferencia", Target::TransferEntry,
         "&Busqueda transferencias", Target::TransferSearch, Qt::Key_F5},
        {"De&volución cheques", "Registrar devolución", Target::ReturnedChequeEntry,
         "&Busqueda devoluciones", Target::ReturnedChequeSearch, Qt::Key_F6},
        {"&Retiros", "&Realizar retiro", Target::WithdrawalEntry, "&Busqueda retiros",
         Target::WithdrawalSearch, Qt::Key_F7},
    };
    for (const Kind& k : kinds) {
        QMenu* sub = documents->addMenu(QString::fromUtf8(k.menu));
        entry(sub, QString::fromUtf8(k.create), k.createTarget);
        entry(sub, QString::fromUtf8(k.search), k.searchTarget, shift(k.key));
    }

    QMenu* reports = bar->addMenu(QStringLiteral("&Informes"));
    QMenu* catalogues = reports->addMenu(QStringLiteral("&Catálogos cuenta"));
    entry(catalogues, QStringLiteral("&Listado de cuentas"), Target::AccountListReport);
    entry(catalogues, QStringLiteral("&Saldos en cuentas"), Target::AccountBalancesReport);
    entry(catalogues, QStringLiteral("&Resumen movimiento"), Target::MovementSummaryReport);
    QMenu* vouchers = reports->addMenu(QStringLiteral("Co&mprobantes"));
    entry(vouchers, QStringLiteral("Con&secutivos"), Target::ConsecutiveReport);
    entry(vouchers, QStringLiteral("Cro&nológicos"), Target::ChronologicalReport);
    QMenu* movements = reports->addMenu(QStringLiteral("Mo&vimientos"));
    entry(movements, QStringLiteral("&Movimiento por cuenta"), Target::MovementByAccountReport);
    entry(movements, QStringLiteral("&Estado de cuenta"), Target::AccountStatementReport);

    QMenu* maintenance = bar->addMenu(QStringLiteral("&Mantenimiento"));
    entry(maintenance, QStringLiteral("&Bancos"), Target::Banks);
    entry(maintenance, QStringLiteral("&Numeración"), Target::Prefixes);
    entry(maintenance, QStringLiteral("&Formas de pago"), Target::PaymentMethods);
    entry(maintenance, QStringLiteral("&Terceros"), Target::ThirdPartiesMaintenance);
    entry(maintenance, QStringLiteral("Formatos de im&presión"), Target::PrintFormats);
    entry(maintenance, QStringLiteral("Interfa&z contable"), Target::AccountingInterfaces);
    entry(maintenance, QStringLiteral("&Importar datos"), Target::BankImport);

    windowMenu_ = bar->addMenu(QStringLiteral("Ventana"));
    // Collected in windowActions_ so they are enabled or disabled together; the numbered window
    // entries added later are not in that list.
    auto addWindowAction = [this](const QString& caption, auto slot) {
        QAction* action = windowMenu_->addAction(caption);
        connect(action, &QAction::triggered, this, slot);
        windowActions_ << action;
    };
    addWindowAction(QStringLiteral("C&errar"), [this] { mdi_->closeActiveSubWindow(); });
    addWindowAction(QStringLiteral("&Cascada"), [this] { mdi_->cascadeSubWindows(); });
    addWindowAction(QStringLiteral("A. &Horizontal"), [this] { tile(Qt::Horizontal); });
    addWindowAction(QStringLiteral("A. &Vertical"), [this] { tile(Qt::Vertical); });
    addWindowAction(QStringLiteral("&Minimizar todas"), [this] {
        for (QMdiSubWindow* w : mdi_->subWindowList()) w->showMinimized();
    });
    // The window list is rebuilt each time the menu opens, so titles and the checked entry are
    // current.
    connect(windowMenu_, &QMenu::aboutToShow, this, &Tfprincipal::refreshWindowMenu);

    QMenu* help = bar->addMenu(QStringLiteral("Ayuda"));
    entry(help, QStringLiteral("&Evento soporte"), Target::SupportEvent);
    entry(help, QStringLiteral("&Informe visita"), Target::VisitReport);
    // Parented to the main window; it closes and deletes itself one second after being shown.
    connect(help->addAction(QStringLiteral("&Acerca de")), &QAction::triggered, this, [this] {
        (new Tfacercade(this))->show();
    });
}

void Tfprincipal::printerSetup() {
    QPrintDialog dialog(&printer(), this);
    context_.modal().run(dialog);
}

// Created on first use and kept for the run, so settings chosen in the printer dialog stay for
// later printing.
QPrinter& Tfprincipal::printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>();
    return *printer_;
}

// A combo box or spin box takes the focus itself, so the call is redirected to its inner line
// edit. The method is checked by its signature first, so a focused widget without such a slot, or
// a spin box with no line edit found, gets nothing.
void Tfprincipal::clipboard(const char* method) {
    QWidget* field = QApplication::focusWidget();
    if (auto* combo = qobject_cast<QComboBox*>(field))
        field = combo->lineEdit();
    else if (qobject_cast<QAbstractSpinBox*>(field))
        field = field->findChild<QLineEdit*>();
    if (!field) return;
    const QByteArray signature = QByteArray(method) + "()";
    if (field->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(field, method);
}

// Only visible, non-minimised windows share the area, split evenly with integer division. Example:
// a 100-pixel-high viewport and three windows in horizontal mode give tops 0, 33 and 66 and
// heights 33, 33 and 34, so the last one takes the remainder.
void Tfprincipal::tile(Qt::Orientation orientation) {
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* w : mdi_->subWindowList())
        if (!w->isHidden() && !w->isMinimized()) windows << w;
    if (windows.isEmpty()) return;
    const QRect area = mdi_->viewport()->rect();
    const int n = int(windows.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow* w = windows[i];
        // Restored first, so the geometry set next applies to a normal frame instead of a
        // maximised one.
        if (w->isMaximized()) w->showNormal();
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / n;
            w->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {
            const int left = area.width() * i / n;
            w->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

// Deletes the separator and numbered entries of the previous opening before adding new ones; the
// separator is added only when at least one visible window follows. Entries read "&1 title", "&2
// title" and so on, and the active window's entry is checked.
void Tfprincipal::refreshWindowMenu() {
    qDeleteAll(windowList_);
    windowList_.clear();
    const QList<QMdiSubWindow*> windows = mdi_->subWindowList();
    int number = 0;
    for (QMdiSubWindow* w : windows) {
        if (w->isHidden()) continue;
        if (windowList_.isEmpty()) windowList_ << windowMenu_->addSeparator();
        QAction* action =
            windowMenu_->addAction(QStringLiteral("&%1 %2").arg(++number).arg(w->windowTitle()));
        action->setCheckable(true);
        action->setChecked(w == mdi_->activeSubWindow());
        // A window closed after the menu was built clears the QPointer, and its entry then does
        // nothing.
        connect(action, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
            if (!w) return;
            if (w->isMinimized()) w->showNormal();
            mdi_->setActiveSubWindow(w);
        });
        windowList_ << action;
    }
}

// Counts the sub-windows that are direct children of the viewport and not hidden.
int Tfprincipal::openChildren() const {
    int open = 0;
    for (const QMdiSubWindow* w :
         mdi_->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly))
        if (!w->isHidden()) ++open;
    return open;
}

void Tfprincipal::updateWindowActions() {
    const bool any = openChildren() > 0;
    for (QAction* a : windowActions_) a->setEnabled(any);
}

// A new sub-window gets this filter too, so its own Show and Hide events recount the open
// children; ChildRemoved recounts as well. Every event is passed on to the base class, so nothing
// is swallowed here.
bool Tfprincipal::eventFilter(QObject* watched, QEvent* event) {
    if (watched == topBand_ && event->type() == QEvent::Resize) {
        placeRightLogo();
    } else if (watched == mdi_->viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* w = qobject_cast<QMdiSubWindow*>(static_cast<QChildEvent*>(event)->child()))
                w->installEventFilter(this);
            updateWindowActions();
        } else if (event->type() == QEvent::ChildRemoved) {
            updateWindowActions();
        }
    } else if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        if (qobject_cast<QMdiSubWindow*>(watched)) updateWindowActions();
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keeps the logo 120 pixels from the band's right edge; e.g. a band 1366 wide puts it at x 1246.
void Tfprincipal::placeRightLogo() { rightLogo_->move(topBand_->width() - 120, 5); }

// The window's height less the menu bar when it is shown; e.g. 768 high with a 22-pixel menu bar
// gives 746.
QSize Tfprincipal::clientSize() const {
    const int menu = menuBar()->isVisible() ? menuBar()->height() : 0;
    return {width(), height() - menu};
}

void Tfprincipal::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Queued with a zero timer so start-up runs after this event returns; show and activation may
    // both queue it, and runFirstActivation lets only the first run.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && firstActivation_)
        QTimer::singleShot(0, this, &Tfprincipal::runFirstActivation);
}

void Tfprincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Being shown is the first activation too, also where no window manager activates it.
    if (firstActivation_) QTimer::singleShot(0, this, &Tfprincipal::runFirstActivation);
}

void Tfprincipal::runFirstActivation() {
    // One start-up at a time: an activation queued while one runs (inside its error box,
    // for one) finds it running and leaves it alone.
    if (!firstActivation_ || startingUp_) return;
    startingUp_ = true;
    try {
        firstActivation(context_.dm(), *this, &startupTimings_);
        // Cleared only on success, so a start-up that throws runs again at the next activation or
        // show.
        firstActivation_ = false;
    } catch (const std::exception& e) {
        // The exception is reported through the error service instead of leaving the event loop.
        context_.dm().errors().ENoManejada(e);
    }
    // Reset on both paths, so a failed start-up does not block the next attempt.
    startingUp_ = false;
}

void Tfprincipal::showUser(const QString& userCode) { user_->setText(userCode); }

void Tfprincipal::showCompany(const QString& companyName) { company_->setText(companyName); }

void Tfprincipal::applyColour(const QString& colour) {
    // An unknown text leaves the default colour.
    const QColor parsed = colorFromText(colour);
    // Falls back to the application palette's window colour, so an unknown text resets the bands
    // rather than keeping an earlier colour.
    const QColor shown =
        parsed.isValid() ? parsed : QApplication::palette().color(QPalette::Window);
    // Both bands fill their background, so the new palette colour shows at once.
    for (QWidget* band : {topBand_, leftBand_}) {
        QPalette palette = band->palette();
        palette.setColor(QPalette::Window, shown);
        band->setPalette(palette);
    }
}

// Opens the balance summary through the navigator's access-checked path.
void Tfprincipal::openBalanceSummary() { navigator_->openGranted(Target::BalanceSummary); }

// Closing is queued, so the caller returns before the window and its children go away.
void Tfprincipal::closeModule() { QTimer::singleShot(0, this, &QWidget::close); }

QString Tfprincipal::userBoxText() const { return user_->text(); }

QString Tfprincipal::companyBoxText() const { return company_->text(); }

} // namespace qv
