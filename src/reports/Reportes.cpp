/*
 * Builds the banks module's report plumbing: salidaReporte wires an output to the options dialog
 * and to the data module's modal runner and messages, and reporteBancos opens a project under the
 * application's banks folder with the company, title and user parameters set. listadoCuentas puts
 * both together to print the account list immediately.
 */
#include "reports/Reportes.h"

#include "reports/TdtSetupForm.h"
#include "shell/Messages.h"
#include "shell/Tfdm.h"

#include <QDir>

namespace qv {

namespace {

// The project of the account list: the folder is joined to a name that starts with its own
// separator, and the doubled separator reaches the same file.
const QString kProyectoCuentas = QStringLiteral("/reportes/reportesbancos.rav");
// Every account is joined to its bank, including inactive ones, in account code order; the rows
// are bound as "dcuentas".
const QString kListadoCuentas = QStringLiteral(
    "select cuba_cod, c.banc_cod, cuba_codcta,cuba_numero,cuba_titular,cuba_sucursal,"
    "cuba_ctaconta,cuba_gmfpor,banc_nombre, cuba_estado from cuentas_banco c,bancos b "
    "where b.banc_cod = c.banc_cod order by c.cuba_codcta");

} // namespace

// The callbacks capture dm by reference, so the data module must outlive the returned output; the
// parent, destination and caption are copied in.
ReportOutput salidaReporte(Tfdm& dm, QWidget* parent, OutputOptions::Destination destination,
                           const QString& caption) {
    ReportOutput output;
    output.choose = [&dm, parent, destination, caption] {
        return TdtSetupForm::ejecuta(dm.modal(), QString(), destination, {}, parent, caption);
    };
    output.runModal = [&dm](QDialog& dialog) { return dm.modal().run(dialog); };
    output.inform = [&dm](const QString& text) { dm.messages().inform(text); };
    output.error = [&dm](const QString& text) { dm.messages().error(text); };
    return output;
}

Report reporteBancos(Tfdm& dm, const QString& archivo, const QString& titulo) {
    // The path is the application directory, "/bancos/" and the file name, in that order.
    Report report(dm.diraplicacion() + "/bancos/" + archivo);
    report.setParam(QStringLiteral("Compania"),
                    dm.configuracion(QStringLiteral("GENERAL"), QStringLiteral("GENERAL"),
                                     QStringLiteral("NOMBRE COMPAÑIA")));
    report.setParam(QStringLiteral("Titulo"), titulo);
    report.setParam(QStringLiteral("Usuario"), dm.nombreUsuario);
    return report;
}

// The title is empty, and the "cuentas" layout prints with the preview preselected by default.
void listadoCuentas(Tfdm& dm, QWidget* parent) {
    Report report = reporteBancos(dm, kProyectoCuentas, QString());
    report.bind(QStringLiteral("dcuentas"), ReportRows::read(dm.Quorvan(), kListadoCuentas));
    report.print(QStringLiteral("cuentas"), salidaReporte(dm, parent));
}

} // namespace qv
