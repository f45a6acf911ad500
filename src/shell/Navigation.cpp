/*
 * Opens registered windows by their target while enforcing the module's access options. `ruleOf`
 * gives each target its option and, for document entries, a search target to fall back to. `add`
 * registers factories and emits `registered`. Each bound action or button listens for that signal,
 * so it is enabled exactly while its target has a factory. A click calls `open`, which checks
 * availability, access and fallback, and then `create` builds the window with a fresh ChildContext
 * and opens it.
 */
#include "shell/Navigation.h"

#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Texts.h"

#include <QAbstractButton>
#include <QAction>

namespace qv {

// Targets without an option, such as the menus and the recalculation, are never access-checked.
// The last return covers values outside the enum.
TargetRule ruleOf(Target target) {
    switch (target) {
    case Target::NewAccount: return {0, {}};
    case Target::Accounts: return {1, {}};
    case Target::BalanceSummary: return {120, {}};
    case Target::DepositEntry: return {10, Target::DepositSearch};
    case Target::DepositSearch: return {11, {}};
    case Target::ChequeEntry: return {20, Target::ChequeSearch};
    case Target::ChequeSearch: return {21, {}};
    case Target::WithdrawalEntry: return {30, Target::WithdrawalSearch};
    case Target::WithdrawalSearch: return {31, {}};
    case Target::ReturnedChequeEntry: return {40, Target::ReturnedChequeSearch};
    case Target::ReturnedChequeSearch: return {41, {}};
    case Target::DebitNoteEntry: return {50, Target::DebitNoteSearch};
    case Target::DebitNoteSearch: return {51, {}};
    case Target::CreditNoteEntry: return {60, Target::CreditNoteSearch};
    case Target::CreditNoteSearch: return {61, {}};
    case Target::TransferEntry: return {70, Target::TransferSearch};
    case Target::TransferSearch: return {71, {}};
    case Target::Banks: return {80, {}};
    case Target::Prefixes: return {81, {}};
    case Target::PaymentMethods: return {82, {}};
    case Target::ThirdPartiesMaintenance: return {83, {}};
    case Target::PrintFormats: return {84, {}};
    case Target::AccountingInterfaces: return {85, {}};
    case Target::BankImport: return {86, {}};
    case Target::AccountListReport: return {90, {}};
    case Target::AccountBalancesReport: return {91, {}};
    case Target::MovementSummaryReport: return {92, {}};
    case Target::ChronologicalReport: return {100, {}};
    case Target::ConsecutiveReport: return {101, {}};
    case Target::MovementByAccountReport: return {110, {}};
    case Target::AccountStatementReport: return {111, {}};
    case Target::BalanceRecalculation:
    case Target::SupportEvent:
    case Target::VisitReport:
    case Target::MaintenanceMenu:
    case Target::ReportsMenu:
    case Target::AccountReportsMenu:
    case Target::VoucherReportsMenu:
    case Target::MovementReportsMenu: return {};
    }
    return {};
}

Navigator::Navigator(AppContext& app, std::function<ChildContext()> frame, QObject* parent)
    : QObject(parent), app_(app), frame_(std::move(frame)) {}

void Navigator::add(Target target, WindowFactory factory) {
    // A second `add` for the same target replaces its factory; the signal makes every bound entry
    // check its target again.
    factories_[target] = std::move(factory);
    emit registered();
}

bool Navigator::available(Target target) const { return factories_.contains(target); }

bool Navigator::granted(Target target) const {
    const TargetRule rule = ruleOf(target);
    // No option means always granted; otherwise the option is checked for the module.
    return !rule.option || app_.dm().valide_acceso(texts::kModule, *rule.option);
}

// An unregistered target returns Unavailable without any message.
Navigator::Result Navigator::open(Target target, ChildWindow* owner) {
    if (!available(target)) return Result::Unavailable;
    try {
        if (granted(target)) return create(target, owner);
        const TargetRule rule = ruleOf(target);
        // Example: DepositEntry is refused under option 10; if DepositSearch is registered and
        // option 11 is granted, the search window opens and the result is Opened.
        if (rule.fallback && available(*rule.fallback) && granted(*rule.fallback))
            return create(*rule.fallback, owner);
        app_.messages().inform(texts::kAccessRefused);
        return Result::Refused;
    } catch (const std::exception& e) {
        // Exceptions from the access check, the factory or `open` are reported here and are not
        // passed to the clicked entry.
        app_.dm().errors().ENoManejada(e);
        return Result::Unavailable;
    }
}

Navigator::Result Navigator::openGranted(Target target, ChildWindow* owner) {
    if (!factories_.contains(target)) return Result::Unavailable;
    try {
        return create(target, owner);
    } catch (const std::exception& e) {
        app_.dm().errors().ENoManejada(e);
        return Result::Unavailable;
    }
}

Navigator::Result Navigator::create(Target target, ChildWindow* owner) {
    // The context is fetched at each opening, so it reflects the current frame; only the owner is
    // set here.
    ChildContext context = frame_();
    context.owner = owner;
    ChildWindow* window = factories_.at(target)(app_, context);
    if (!window) return Result::Unavailable;
    window->open();
    return Result::Opened;
}

template <class Entry>
void Navigator::bindEntry(Entry* entry, Target target, ChildWindow* owner,
                          std::function<void(Result)> onResult) {
    // The enabled state is set now and again on each later registration.
    auto refresh = [this, entry, target] { entry->setEnabled(available(target)); };
    refresh();
    connect(this, &Navigator::registered, entry, refresh);
    auto activate = [this, target, owner, onResult = std::move(onResult)] {
        const Result result = open(target, owner);
        if (onResult) onResult(result);
    };
    // Picks the signal at compile time: `triggered` for actions, `clicked` for buttons.
    if constexpr (std::is_base_of_v<QAction, Entry>)
        connect(entry, &QAction::triggered, this, activate);
    else
        connect(entry, &QAbstractButton::clicked, this, activate);
}

void Navigator::bind(QAction* action, Target target, ChildWindow* owner,
                     std::function<void(Result)> onResult) {
    bindEntry(action, target, owner, std::move(onResult));
}

void Navigator::bind(QAbstractButton* button, Target target, ChildWindow* owner,
                     std::function<void(Result)> onResult) {
    bindEntry(button, target, owner, std::move(onResult));
}

} // namespace qv
