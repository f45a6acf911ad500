#include "app/Windows.h"

#include "accounting/Tfcontabiliza.h"
#include "accounting/Tfinterfaces.h"
#include "documents/Tfcheques.h"
#include "documents/Tfconsignacion.h"
#include "documents/Tfdevoluciondecheque.h"
#include "documents/Tfnotascredit.h"
#include "documents/Tfnotasdebito.h"
#include "documents/Tfretiros.h"
#include "documents/Tftransferencia.h"
#include "masters/TFConsecut.h"
#include "masters/Tfbancos.h"
#include "masters/Tfcrearcuentas.h"
#include "masters/Tfcuentasbnco.h"
#include "masters/Tfterceros.h"
#include "platform/GridOutput.h"
#include "printing/Tfformatos.h"
#include "printing/Tfimprimedocumento.h"
#include "reports/Reportes.h"
#include "reports/TdtSetupForm.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Navigation.h"

#include <QMdiArea>

namespace qv {

void registerWindows(AppContext& app, Navigator& navigator) {
    (void)app;
    navigator.add<Tfconsignacion>(Target::DepositEntry);
    navigator.add<Tfcheques>(Target::ChequeEntry);
    navigator.add<Tfnotasdebito>(Target::DebitNoteEntry);
    navigator.add<Tfnotascredit>(Target::CreditNoteEntry);
    navigator.add<Tftransferencia>(Target::TransferEntry);
    navigator.add<Tfretiros>(Target::WithdrawalEntry);
    navigator.add<Tfdevoluciondecheque>(Target::ReturnedChequeEntry);
    navigator.add(Target::Accounts, &Tfcuentasbnco::abrir);
    navigator.add<Tfcrearcuentas>(Target::NewAccount);
    navigator.add<Tfbancos>(Target::Banks);
    navigator.add<Tfformatos>(Target::PrintFormats);
    navigator.add<Tfinterfaces>(Target::AccountingInterfaces);
    navigator.add<TFConsecut>(Target::Prefixes);
    navigator.add<Tfformaspago>(Target::PaymentMethods);
    // The account list prints at once: no window opens.
    navigator.add(Target::AccountListReport,
                  [](AppContext& app, const ChildContext& context) -> ChildWindow* {
                      listadoCuentas(app.dm(), context.area ? context.area->window() : nullptr);
                      return nullptr;
                  });
    navigator.add(Target::ThirdPartiesMaintenance,
                  [](AppContext& app, const ChildContext& context) -> ChildWindow* {
                      app.dm().mantenimientoTerceros = true;
                      return new Tfterceros(app, context);
                  });

    // A grid's print asks the output options first, on the preview.
    GridOutput::setOutputChooser([&app](QWidget* parent) {
        return TdtSetupForm::ejecuta(app.modal(), QString(), OutputOptions::Destination::Preview,
                                     {}, parent);
    });

    app.reviewPosting = [&app](QWidget* parent) {
        // The caller goes on with its posting whatever happens here.
        try {
            Tfcontabiliza window(app, parent);
            app.modal().run(window);
        } catch (const std::exception& e) {
            app.dm().errors().ENoManejada(e);
        }
    };
    app.buscarTercero = [&app](ChildWindow* owner, const QString& texto) {
        ChildContext context = owner->context();
        context.owner = owner;
        auto* window = new Tfterceros(app, context);
        window->open();
        if (!texto.isEmpty()) window->busqueda()->busque(texto);
    };
    app.elegirTercero = [&app](QWidget* parent, const QString& texto) {
        app.dm().seleccionModal = true;
        return Tfterceros::elija(app, parent, texto);
    };
    app.printDocument = [&app](int tido, QWidget* parent) {
        Tfimprimedocumento::imprime(app, tido, parent);
    };
}

} // namespace qv
