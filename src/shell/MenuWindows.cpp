/*
 * Builds the small button windows that group the maintenance and report targets. `layoutOf`
 * returns a fixed layout per menu target: caption, size, position, closing rule and button list.
 * The constructor turns a layout into a panel of expanding buttons, each bound through the
 * Navigator with this window as owner. `addMenuWindows` registers a factory per menu target, so
 * the Navigator opens these windows like any other.
 */
#include "shell/MenuWindows.h"

#include "platform/ColorText.h"
#include "shell/AppContext.h"

#include <QFrame>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

// Layouts are built once, on the first call, and returned by reference. Any target other than the
// four report menus gets the maintenance layout.
const MenuWindow::Layout& MenuWindow::layoutOf(Target menu) {
    static const Layout maintenance{
        QStringLiteral("Mantenimiento"), {174, 289}, 1, 280, false,
        {{QStringLiteral("&Bancos"), Target::Banks},
         {QStringLiteral("Nu&meración "), Target::Prefixes},
         {QStringLiteral("Formas &pago"), Target::PaymentMethods},
         {QStringLiteral("&Terceros"), Target::ThirdPartiesMaintenance},
         {QStringLiteral("&Formatos impr."), Target::PrintFormats},
         {QStringLiteral("Interfa&z contable"), Target::AccountingInterfaces},
         {QStringLiteral("&Importar datos"), Target::BankImport},
         {QStringLiteral("&Recálculo saldos"), Target::BalanceRecalculation}}};
    static const Layout reports{
        QStringLiteral("Informes"), {173, 142}, 1, 140, false,
        {{QStringLiteral("Catálogo &cuentas"), Target::AccountReportsMenu},
         {QStringLiteral("Co&mprobantes "), Target::VoucherReportsMenu},
         {QStringLiteral("Mo&vimientos"), Target::MovementReportsMenu}}};
    // The sub-menus sit at left 175, just right of the first-level menus at left 1, which are 173
    // or 174 wide. With gap 175 and height 144, the top is the client height minus 319.
    static const Layout accountReports{
        QStringLiteral("Reportes cuentas"), {172, 144}, 175, 140, true,
        {{QStringLiteral("&Listado de cuentas"), Target::AccountListReport},
         {QStringLiteral("&Saldos en cuentas "), Target::AccountBalancesReport},
         {QStringLiteral("&Resumen movnto"), Target::MovementSummaryReport}}};
    static const Layout voucherReports{
        QStringLiteral("Comprobantes"), {173, 111}, 175, 110, true,
        {{QStringLiteral("Con&secutivos"), Target::ConsecutiveReport},
         {QStringLiteral("Cro&nológico "), Target::ChronologicalReport}}};
    static const Layout movementReports{
        QStringLiteral("Movimientos"), {174, 113}, 175, 110, true,
        {{QStringLiteral("Mo&v. por cuenta"), Target::MovementByAccountReport},
         {QStringLiteral("&Estado de cuenta "), Target::AccountStatementReport}}};
    switch (menu) {
    case Target::ReportsMenu: return reports;
    case Target::AccountReportsMenu: return accountReports;
    case Target::VoucherReportsMenu: return voucherReports;
    case Target::MovementReportsMenu: return movementReports;
    default: return maintenance;
    }
}

MenuWindow::MenuWindow(AppContext& app, const ChildContext& context, Navigator& navigator,
                       const Layout& layout)
    : ChildWindow(context, Placement::aboveBottom(layout.size, layout.left, layout.gap),
                  KeyPolicy::Bank),
      panel_(new QFrame(body())) {
    setWindowTitle(layout.caption);
    auto* outer = new QVBoxLayout(body());
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panel_);
    panel_->setFrameShape(QFrame::StyledPanel);
    // Strong focus lets `activated` put the keyboard focus on the panel.
    panel_->setFocusPolicy(Qt::StrongFocus);
    const QColor colour = colorFromText(app.dm().colorVentana);
    // An invalid colour text keeps the style's background.
    if (colour.isValid()) {
        QPalette palette = panel_->palette();
        palette.setColor(QPalette::Window, colour);
        panel_->setPalette(palette);
        panel_->setAutoFillBackground(true);
    }
    auto* column = new QVBoxLayout(panel_);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(2);
    std::function<void(Navigator::Result)> onResult;
    // Only sub-menus get a handler; for others `onResult` stays empty, and the Navigator skips
    // calling it.
    if (layout.closesOnRefusal)
        onResult = [this](Navigator::Result r) {
            if (r == Navigator::Result::Refused) close();
        };
    for (const Button& b : layout.buttons) {
        auto* button = new QPushButton(b.caption, panel_);
        // Expanding buttons share the panel's height equally, so they fill the fixed window size.
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        column->addWidget(button);
        navigator.bind(button, b.target, this, onResult);
    }
}

void MenuWindow::activated() { panel_->setFocus(); }

void addMenuWindows(Navigator& navigator) {
    for (Target menu : {Target::MaintenanceMenu, Target::ReportsMenu, Target::AccountReportsMenu,
                        Target::VoucherReportsMenu, Target::MovementReportsMenu})
        navigator.add(menu, [&navigator, menu](AppContext& app, const ChildContext& context) {
            return new MenuWindow(app, context, navigator, MenuWindow::layoutOf(menu));
        });
}

} // namespace qv
