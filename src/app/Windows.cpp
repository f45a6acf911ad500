/*
 * Registers each window of the module with the navigator, either by class or by a factory lambda,
 * and fills the application context's hand-over hooks. Consultations, searches, third parties,
 * accounts, centres and printing then reach their windows through those hooks. Factories that
 * return null open no child window.
 */
#include "app/Windows.h"

#include "accounting/Tfcontabiliza.h"
#include "accounting/Tfedtmovimien.h"
#include "accounting/Tfinterfaces.h"
#include "balances/Tfchequeosaldos.h"
#include "balances/Tfresumensaldos.h"
#include "documents/BuscaWindow.h"
#include "documents/ConsultaWindow.h"
#include "documents/Tfcheques.h"
#include "documents/Tfconsignacion.h"
#include "documents/Tfdevoluciondecheque.h"
#include "documents/Tfnotascredit.h"
#include "documents/Tfnotasdebito.h"
#include "documents/Tfretiros.h"
#include "documents/Tftransferencia.h"
#include "import/Tfimportar1.h"
#include "masters/TFConsecut.h"
#include "masters/Tfarticulos.h"
#include "masters/Tfbancos.h"
#include "masters/Tfcentros.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfcuentas.h"
#include "masters/Tfcuentasbnco.h"
#include "masters/Tfterceros.h"
#include "platform/GridOutput.h"
#include "printing/Tfformatos.h"
#include "printing/Tfimprimedocumento.h"
#include "reports/ReportWindow.h"
#include "reports/Reportes.h"
#include "reports/TdtSetupForm.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Navigation.h"
#include "soporte/Tfinfovisita.h"
#include "soporte/Tfsoporte.h"

#include <QMdiArea>
#include <QPointer>

#include <utility>

namespace qv {

namespace {

// The consultation window of a kind, on the document of the kind's slot; null when it
// refused itself or found nothing (it said so).
ChildWindow* consultaOf(AppContext& app, const ChildContext& context, int tido) {
    // Each known kind builds its own consultation class; any other kind returns null without
    // building anything.
    ConsultaWindow* window = nullptr;
    switch (tido) {
    case tido::kConsignacion:
        window = new Tconsconsignaban(app, context);
        break;
    case tido::kCheque:
        window = new Tfconscheques(app, context);
        break;
    case tido::kRetiro:
        window = new Tfconsretiros(app, context);
        break;
    case tido::kNotaDebito:
        window = new Tfconsnotasdebito(app, context);
        break;
    case tido::kNotaCredito:
        window = new Tfconsnotascredit(app, context);
        break;
    case tido::kTraslado:
        window = new Tfconstransferencia(app, context);
        break;
    case tido::kDevolucionCheque:
        window = new Tfconsdevolucioncheque(app, context);
        break;
    default:
        return nullptr;
    }
    // A document id of zero means the window found nothing or refused, so it is deleted here and
    // the caller gets null.
    if (window->documentId() != 0) return window;
    delete window;
    return nullptr;
}

// The search target of each kind.
constexpr std::pair<int, Target> kSearchTargets[] = {
    {tido::kConsignacion, Target::DepositSearch},
    {tido::kCheque, Target::ChequeSearch},
    {tido::kRetiro, Target::WithdrawalSearch},
    {tido::kNotaDebito, Target::DebitNoteSearch},
    {tido::kNotaCredito, Target::CreditNoteSearch},
    {tido::kTraslado, Target::TransferSearch},
    {tido::kDevolucionCheque, Target::ReturnedChequeSearch},
};

// A window that `owner` opens for itself, in the main window's area.
ChildContext ownedBy(QWidget* parent) {
    // When the parent is not a ChildWindow, the context is a default one and its owner is null.
    auto* owner = qobject_cast<ChildWindow*>(parent);
    ChildContext context = owner ? owner->context() : ChildContext{};
    context.owner = owner;
    return context;
}

} // namespace

void registerWindows(AppContext& app, Navigator& navigator) {
    (void)app;
    navigator.add<Tfconsignacion>(Target::DepositEntry);
    navigator.add<Tfcheques>(Target::ChequeEntry);
    navigator.add<Tfnotasdebito>(Target::DebitNoteEntry);
    navigator.add<Tfnotascredit>(Target::CreditNoteEntry);
    navigator.add<Tftransferencia>(Target::TransferEntry);
    navigator.add<Tfretiros>(Target::WithdrawalEntry);
    navigator.add<Tfdevoluciondecheque>(Target::ReturnedChequeEntry);
    // One factory per search kind: the kind is captured by value, so each target opens a
    // BuscaWindow for its own kind.
    for (const auto& [tido, target] : kSearchTargets)
        navigator.add(target, [tido](AppContext& app, const ChildContext& context) -> ChildWindow* {
            return new BuscaWindow(app, context, tido);
        });
    // Accounts uses a static opener instead of the class constructor.
    navigator.add(Target::Accounts, &Tfcuentasbnco::abrir);
    navigator.add<Tfresumensaldos>(Target::BalanceSummary);
    navigator.add<Tfchequeosaldos>(Target::BalanceRecalculation);
    navigator.add<Tfcrearcuentas>(Target::NewAccount);
    navigator.add<Tfbancos>(Target::Banks);
    navigator.add<Tfformatos>(Target::PrintFormats);
    navigator.add<Tfinterfaces>(Target::AccountingInterfaces);
    navigator.add<TFConsecut>(Target::Prefixes);
    navigator.add<Tfformaspago>(Target::PaymentMethods);
    navigator.add<Tfimportar1>(Target::BankImport);
    // The account list prints at once: no window opens.
    navigator.add(Target::AccountListReport,
                  [](AppContext& app, const ChildContext& context) -> ChildWindow* {
                      // The report's parent is the top window of the MDI area, or null when the
                      // context has no area.
                      listadoCuentas(app.dm(), context.area ? context.area->window() : nullptr);
                      return nullptr;
                  });
    navigator.add<Tfsoporte>(Target::SupportEvent);
    // The visit report is a window of its own, centred on the desktop.
    navigator.add(
        Target::VisitReport, [](AppContext& app, const ChildContext& context) -> ChildWindow* {
            // The visit report gets a plain widget parent rather than the child context; the
            // factory then returns null, so the navigator tracks no window for it.
            auto* window = new Tfinfovisita(app, context.area ? context.area->window() : nullptr);
            window->show();
            return nullptr;
        });
    // Each report target shares one ReportWindow class and differs only in the captured report
    // kind.
    for (const auto& [target, informe] :
         {std::pair{Target::AccountBalancesReport, Informe::Saldos},
          std::pair{Target::MovementSummaryReport, Informe::Resumen},
          std::pair{Target::ChronologicalReport, Informe::Cronologico},
          std::pair{Target::ConsecutiveReport, Informe::Consecutivo},
          std::pair{Target::MovementByAccountReport, Informe::MovCuenta},
          std::pair{Target::AccountStatementReport, Informe::EstadoCuenta}})
        navigator.add(target,
                      [informe](AppContext& app, const ChildContext& context) -> ChildWindow* {
                          return new ReportWindow(app.dm(), context, informe);
                      });
    navigator.add(Target::ThirdPartiesMaintenance,
                  [](AppContext& app, const ChildContext& context) -> ChildWindow* {
                      // The flag is set before the window is built, so the constructor can see it.
                      app.dm().mantenimientoTerceros = true;
                      return new Tfterceros(app, context);
                  });

    // A grid's print asks the output options first, on the preview.
    GridOutput::setOutputChooser([&app](QWidget* parent) {
        // The chooser starts on the preview destination, with an empty title and no extra options.
        return TdtSetupForm::ejecuta(app.modal(), QString(), OutputOptions::Destination::Preview,
                                     {}, parent);
    });

    // The posting review runs modally in a window that lives on the stack and is destroyed when
    // the hook returns.
    app.reviewPosting = [&app](QWidget* parent) {
        // The caller goes on with its posting whatever happens here.
        try {
            Tfcontabiliza window(app, parent);
            app.modal().run(window);
        } catch (const std::exception& e) {
            // Exceptions are reported and swallowed, so they never reach the posting caller.
            app.dm().errors().ENoManejada(e);
        }
    };
    // F11 of a consultation: the voucher editor on the voucher hand-over.
    app.editVoucher = [&app](QWidget* parent) { Tfedtmovimien::abrir(app, ownedBy(parent)); };
    // The owner is dereferenced, so this hook needs a non-null window.
    app.buscarTercero = [&app](ChildWindow* owner, const QString& texto) {
        ChildContext context = owner->context();
        context.owner = owner;
        auto* window = new Tfterceros(app, context);
        window->open();
        // A search runs only when text was given; an empty text just opens the list.
        if (!texto.isEmpty()) window->busqueda()->busque(texto);
    };
    app.elegirTercero = [&app](QWidget* parent, const QString& texto) {
        // The flag is set before the chooser runs, so the third-parties window can open in
        // selection mode.
        app.dm().seleccionModal = true;
        return Tfterceros::elija(app, parent, texto);
    };
    app.elegirCuenta = [&app](QWidget* parent, const QString& texto) {
        return Tfcuentas::elija(app, parent, texto);
    };
    app.elegirCentro = [&app](QWidget* parent) { return Tfcentros::elija(app, parent); };
    app.consultarConceptos = [&app](QWidget* parent) {
        Tfconceptos window(app, parent);
        app.modal().run(window);
    };
    app.consultarArticulos = [&app](QWidget* parent) {
        (new Tfarticulos(app, ownedBy(parent)))->open();
    };
    app.printDocument = [&app](int tido, QWidget* parent) {
        Tfimprimedocumento::imprime(app, tido, parent);
    };
    app.consultDocument = [&app](int tido, QWidget* parent) {
        // Opens the consultation only when consultaOf returned a window.
        if (ChildWindow* window = consultaOf(app, ownedBy(parent), tido)) window->open();
    };
    // F8 and the search button of an entry window: the kind's search, under its option.
    // The navigator may go before the context does: then nothing opens.
    app.searchDocuments = [nav = QPointer<Navigator>(&navigator)](int tido, QWidget* parent) {
        // Each kind appears only once in the table, so at most one search opens; a navigator that
        // has already been destroyed opens nothing.
        for (const auto& [kind, target] : kSearchTargets)
            if (kind == tido && nav) nav->open(target, qobject_cast<ChildWindow*>(parent));
    };
}

} // namespace qv
