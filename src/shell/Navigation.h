#pragma once

#include "platform/ChildWindow.h"

#include <QObject>

#include <functional>
#include <map>
#include <optional>

class QAbstractButton;
class QAction;

namespace qv {

class AppContext;

// Every window that a menu entry or a button of the main window and the menu windows
// opens. A target names the window, not the place it is opened from.
enum class Target {
    NewAccount,            // "Crear Cuentas"
    Accounts,              // "Resumen cuentas"
    BalanceSummary,        // "Resumen movimiento por cuenta"
    DepositEntry, DepositSearch,
    ChequeEntry, ChequeSearch,
    DebitNoteEntry, DebitNoteSearch,
    CreditNoteEntry, CreditNoteSearch,
    TransferEntry, TransferSearch,
    ReturnedChequeEntry, ReturnedChequeSearch,
    WithdrawalEntry, WithdrawalSearch,
    AccountListReport, AccountBalancesReport, MovementSummaryReport,
    ConsecutiveReport, ChronologicalReport,
    MovementByAccountReport, AccountStatementReport,
    Banks, Prefixes, PaymentMethods,
    ThirdPartiesMaintenance, // the third-party window in maintenance mode
    PrintFormats, AccountingInterfaces, BankImport, BalanceRecalculation,
    SupportEvent, VisitReport,
    MaintenanceMenu, ReportsMenu, AccountReportsMenu, VoucherReportsMenu, MovementReportsMenu,
};

// How a target is guarded: its access option of module "BANCOS" (none for some) and, for
// the entry of a document kind, the search target it falls back to when creating is
// refused.
struct TargetRule {
    std::optional<int> option;
    std::optional<Target> fallback;
};
TargetRule ruleOf(Target target);

// Builds the window of a target; it is opened right after. nullptr: nothing opened (the
// window refused itself and said so).
using WindowFactory = std::function<ChildWindow*(AppContext&, const ChildContext&)>;

// Opens targets by the access rules and keeps the entries and buttons that name a target
// enabled exactly while its window is registered. A window joins with one line:
//     navigator.add<Tfbanco>(Target::Banks);
class Navigator : public QObject {
    Q_OBJECT
public:
    enum class Result { Opened, Refused, Unavailable };

    // `frame` supplies the MDI area, the client size and the search duration of each
    // opening; only the owner varies.
    Navigator(AppContext& app, std::function<ChildContext()> frame, QObject* parent = nullptr);

    void add(Target target, WindowFactory factory);
    template <class Window> void add(Target target) {
        add(target, [](AppContext& app, const ChildContext& context) -> ChildWindow* {
            return new Window(app, context);
        });
    }
    // True when the target's window is registered.
    bool available(Target target) const;

    // Tests the target's option; granted → opens its window, owned by `owner` (nullptr:
    // the main window). Create refused → the same for the fallback search target, when
    // its window is registered. Refused → the standard refusal, nothing opens. Errors go
    // to the error service.
    Result open(Target target, ChildWindow* owner = nullptr);
    // Opens the target's window without testing its option: the caller has tested it.
    Result openGranted(Target target, ChildWindow* owner = nullptr);

    // An entry or a button that opens `target`; `onResult` sees each outcome.
    void bind(QAction* action, Target target, ChildWindow* owner = nullptr,
              std::function<void(Result)> onResult = {});
    void bind(QAbstractButton* button, Target target, ChildWindow* owner = nullptr,
              std::function<void(Result)> onResult = {});

signals:
    void registered();

private:
    template <class Entry> void bindEntry(Entry* entry, Target target, ChildWindow* owner,
                                          std::function<void(Result)> onResult);
    bool granted(Target target) const;
    Result create(Target target, ChildWindow* owner);

    AppContext& app_;
    std::function<ChildContext()> frame_;
    std::map<Target, WindowFactory> factories_;
};

} // namespace qv
