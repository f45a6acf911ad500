#pragma once

#include "platform/ReportEngine.h"

class QWidget;

namespace qv {

class Tfdm;

// Where a report of the module goes: the output options window first, with `destination`
// preselected (and `caption` as its caption when given); the missing report and the
// failures told through the data module.
ReportOutput
salidaReporte(Tfdm& dm, QWidget* parent,
              OutputOptions::Destination destination = OutputOptions::Destination::Preview,
              const QString& caption = {});

// A report project of the banks' folder of the application directory, by its file name
// ("reportes/comprobantes.rav"), with the parameters "Compania" and "Usuario" set and the
// title `titulo`.
Report reporteBancos(Tfdm& dm, const QString& archivo, const QString& titulo);

// The list of bank accounts, read and printed at once without a parameter window.
void listadoCuentas(Tfdm& dm, QWidget* parent);

} // namespace qv
