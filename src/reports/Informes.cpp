/*
 * Describes the six bank reports as ReportSpec entries and builds each report's stored-procedure
 * call from the ranges entered for it. informeSpec builds the table on first use, indexed by
 * Informe value. Each entry gets its positional fields by aggregate initialisation and then its
 * optional ones, some of them shared through the listados and movimientos helpers. llamadaInforme
 * completes empty ranges on a copy of the ranges, returns nullopt for an inverted one, and only
 * then calls the spec's llamada to get the SQL text.
 */
#include "reports/Informes.h"

#include "data/DocumentKinds.h"
#include "platform/SqlText.h"
#include "reports/Texts.h"

namespace qv {

namespace {

// Gives the quoted SQL literal 'S' or 'N' used for the procedures' yes/no arguments.
QString flag(bool on) {
    return on ? QStringLiteral("'S'") : QStringLiteral("'N'");
}

// Example: "01" and "99" give "01...99".
QString desdeHasta(const QString& desde, const QString& hasta) {
    return desde + QStringLiteral("...") + hasta;
}

QString desdeHasta(const QDate& desde, const QDate& hasta) {
    return desdeHasta(dateText(desde), dateText(hasta));
}

// Each entry is a field name and its column heading. kSaldos and kResumen list the same fields in
// the same order and differ only in headings.
const std::vector<Columna> kSaldos = {
    {"CUBA_COD", "Código"},       {"CUBA_NUMERO", "Número"},      {"BANC_NOMBRE", "Nombre"},
    {"CUBA_TITULAR", "Titular"},  {"SALDO_INICIAL", "Saldo Ini"}, {"DEBITOS", "Débitos"},
    {"CREDITOS", "Créditos"},     {"SALDO_FINAL", "Saldo Final"}, {"SALDO_ULTIMO", "Saldo Ultimo"},
    {"CUBA_CODCTA", "Código Cta"}};
const std::vector<Columna> kResumen = {
    {"CUBA_COD", "Cód Cta Banco"},      {"CUBA_NUMERO", "# Cta Banco"},
    {"BANC_NOMBRE", "Banco"},           {"CUBA_TITULAR", "Titular Banco"},
    {"SALDO_INICIAL", "Saldo Inicial"}, {"DEBITOS", "Débitos"},
    {"CREDITOS", "Creditos"},           {"SALDO_FINAL", "Saldo Final"},
    {"SALDO_ULTIMO", "Saldo Ultimo"},   {"CUBA_CODCTA", "Código Cta."}};
// The first eleven columns are fixed; each listing report gives its own headings for the last
// three payment-form columns.
std::vector<Columna> listado(const char* cuenta, const char* numero, const char* fecha) {
    return {{"NOMTIPO", "Tipo"},
            {"CUENTA", "Cuenta"},
            {"NROCUENTA", "# Cuenta"},
            {"PREFIJO", "Prefijo"},
            {"NUMERO", "Número"},
            {"FECHA", "Fecha"},
            {"CONCEPTO", "Concepto"},
            {"BENEFICIARIO", "Beneficiario"},
            {"MONTO", "Monto"},
            {"FORMAPAGO", "Forma Pago"},
            {"FPBANCO", "Forma Pago Banco"},
            {"FPCUENTA", cuenta},
            {"FPNUMERO", numero},
            {"FPFECHA", fecha}};
}
// kMovimientos has two columns more than kEstado (EGRESO and BENEFICIARIO), and the two put
// SALDOINICIAL and CODIGO in a different order.
const std::vector<Columna> kMovimientos = {{"FECHA", "Fecha"},
                                           {"TIPO", "Tipo"},
                                           {"PREFIJO", "Prefijo"},
                                           {"NUMERO", "Número"},
                                           {"DEBITO", "Débito"},
                                           {"CREDITO", "Crédito"},
                                           {"SALDO", "Saldo"},
                                           {"CONCEPTO", "Concepto"},
                                           {"NUMEROCUENTA", "# Cuenta"},
                                           {"TITULAR", "Titular"},
                                           {"COD_CUENTA", "Código Cta."},
                                           {"SALDOINICIAL", "Saldo Inicial"},
                                           {"CODIGO", "Código"},
                                           {"EGRESO", "Egreso"},
                                           {"BENEFICIARIO", "Beneficiario"}};
const std::vector<Columna> kEstado = {{"FECHA", "Fecha"},
                                      {"TIPO", "Tipo"},
                                      {"PREFIJO", "Prefijo"},
                                      {"NUMERO", "Número"},
                                      {"DEBITO", "Débito"},
                                      {"CREDITO", "Crédito"},
                                      {"SALDO", "Saldo"},
                                      {"CONCEPTO", "Concepto"},
                                      {"NUMEROCUENTA", "# Cuenta"},
                                      {"TITULAR", "Titular"},
                                      {"COD_CUENTA", "Código Cta."},
                                      {"CODIGO", "Código"},
                                      {"SALDOINICIAL", "Saldo Inicial"}};

const QString kBancos = QStringLiteral("reportes/reportesbancos.rav");
const QString kComprobantes = QStringLiteral("reportes/comprobantes.rav");

// The movements per account and the statement: accounts and dates, the same title.
QString tituloCuentas(const ReportRanges& r, bool) {
    return QStringLiteral("Cuentas:") + desdeHasta(r.cuentaDesde, r.cuentaHasta) +
           QStringLiteral(" Fechas: ") + desdeHasta(r.desde, r.hasta);
}

// A range completed as printing completes it: both ends empty, `inicial` to "zz"; only the
// lower end given, the upper takes it.
void completa(QString& desde, QString& hasta, const QString& inicial) {
    // Example: with inicial "0", empty ends become "0".."zz"; "05" and "" become "05".."05". When
    // only the upper end is given, the lower end stays empty.
    if (desde.isEmpty() && hasta.isEmpty()) {
        desde = inicial;
        hasta = QStringLiteral("zz");
    } else if (hasta.isEmpty()) {
        hasta = desde;
    }
}

} // namespace

const ReportSpec& informeSpec(Informe informe) {
    using F = ReportSpec::Fechas;
    // The table is built once, on first call, and shared by every later call.
    static const std::vector<ReportSpec> specs = [] {
        // The six slots are filled by enumerator index, so each Informe value must cast to 0 to 5.
        std::vector<ReportSpec> s(6);
        ReportSpec& saldos = s[static_cast<int>(Informe::Saldos)];
        saldos = {
            "Tfrepsaldocuentas", "Saldo cuentas", {327, 207}, kBancos, "saldocuentas", {}, "dsaldo",
            "RepMoviCta",        kSaldos,         F::Una};
        saldos.grupoCuentas = QStringLiteral("Rango de cuentas");
        saldos.todasLasCuentas = true;
        saldos.inactivas = true;
        saldos.sinDatos = texts::kReportNoBalances;
        saldos.rangoInconsistente = texts::kReportAccounts;
        // With this lower bound, an empty account range for the balances becomes "0".."zz". The
        // other reports complete it from an empty string.
        saldos.cuentaInicial = QStringLiteral("0");
        saldos.llamada = [](const ReportRanges& r) {
            // The balance report passes the day after desde as both dates of the procedure.
            const QString dia = quoted(dateText(r.desde.addDays(1)));
            // Accounts are filtered by cuba_codcta in the where clause outside the procedure call.
            return "select *  from resumen_saldos_banco (" + dia + "," + dia + "," +
                   flag(r.inactivas) + ")" + " where cuba_codcta >= " + quoted(r.cuentaDesde) +
                   " and cuba_codcta <= " + quoted(r.cuentaHasta);
        };
        saldos.titulo = [](const ReportRanges& r, bool) {
            return QStringLiteral("Fecha: ") + dateText(r.desde);
        };

        ReportSpec& resumen = s[static_cast<int>(Informe::Resumen)];
        resumen = {"Tfrepresumencuentas",
                   "Resumen de movimientos",
                   {327, 182},
                   kBancos,
                   "resumencuentas",
                   {},
                   "dsaldo",
                   "RepMoviCta",
                   kResumen,
                   F::Rango};
        // The summary always passes 'N' for inactive accounts. It has no account group, so
        // llamadaInforme completes no account range for it.
        resumen.llamada = [](const ReportRanges& r) {
            return "select *  from resumen_saldos_banco (" + quoted(dateText(r.desde)) + "," +
                   quoted(dateText(r.hasta)) + ",'N')";
        };
        resumen.titulo = [](const ReportRanges& r, bool) {
            return QStringLiteral("Resumen : ") + desdeHasta(r.desde, r.hasta);
        };

        const auto listados = [](ReportSpec& l) {
            l.listado = true;
            l.detalle = texts::kReportPaymentDetail;
            l.anulados = true;
            l.sinDatos = texts::kReportNoData;
        };
        ReportSpec& cronologico = s[static_cast<int>(Informe::Cronologico)];
        cronologico = {"Tfrepcronologico",
                       "Reporte cronológico",
                       {397, 367},
                       kComprobantes,
                       "comprobantescon",
                       "comprobantesdet",
                       "rcronologico",
                       "RepCrono",
                       listado("Forma Cta.", "Forma No.", "Forma fecha"),
                       F::Rango};
        // listados runs after the aggregate assignment, which would otherwise overwrite the fields
        // it sets.
        listados(cronologico);
        cronologico.grupoFechas = QStringLiteral("Fecha");
        cronologico.grupoCuentas = QStringLiteral("Cuenta No");
        cronologico.rangoInconsistente = texts::kReportAccounts;
        cronologico.vaciaConFechas = true;
        // Arguments: kind, first and last account, first and last date, detail flag, annulled
        // flag.
        cronologico.llamada = [](const ReportRanges& r) {
            return "select * from rep_comprobantes_bancos(" + QString::number(r.tipo) + "," +
                   quoted(r.cuentaDesde) + "," + quoted(r.cuentaHasta) + "," +
                   quoted(dateText(r.desde)) + "," + quoted(dateText(r.hasta)) + "," +
                   flag(r.detalle) + "," + flag(r.anulados) + ")";
        };
        cronologico.titulo = [](const ReportRanges& r, bool) {
            return r.nombreTipo + QStringLiteral("Fechas: ") + desdeHasta(r.desde, r.hasta);
        };

        ReportSpec& consecutivo = s[static_cast<int>(Informe::Consecutivo)];
        consecutivo = {"Tfrepconsecutivo",
                       "Reporte Consecutivos",
                       {397, 393},
                       kComprobantes,
                       "consecutivoscon",
                       "consecutivosdet",
                       "Rconsecut",
                       "RepConsecut",
                       listado("Forma Pago Cta.", "Forma Pago No.", "Forma Pago Fecha"),
                       F::Ninguna};
        listados(consecutivo);
        consecutivo.grupoCuentas = QStringLiteral(" Cuentas ");
        consecutivo.rangoInconsistente = texts::kReportListingRanges;
        consecutivo.vaciaConPrefijos = true;
        // Has no dates and is a listing, so llamadaInforme completes and checks its prefix and
        // number ranges before this call.
        consecutivo.llamada = [](const ReportRanges& r) {
            return "select * from rep_consecutivos_bancos(" + QString::number(r.tipo) + "," +
                   quoted(r.cuentaDesde) + "," + quoted(r.cuentaHasta) + "," +
                   quoted(r.prefijoDesde) + "," + quoted(r.prefijoHasta) + "," +
                   quoted(r.numeroDesde) + "," + quoted(r.numeroHasta) + "," + flag(r.detalle) +
                   "," + flag(r.anulados) + ")";
        };
        // When printing, the label is the shorter "Pref-Num: "; otherwise "- Prefijos-Números: ".
        consecutivo.titulo = [](const ReportRanges& r, bool alImprimir) {
            return r.nombreTipo +
                   (alImprimir ? QStringLiteral("Pref-Num: ")
                               : QStringLiteral("- Prefijos-Números: ")) +
                   desdeHasta(r.prefijoDesde, r.prefijoHasta) + "-" +
                   desdeHasta(r.numeroDesde, r.numeroHasta);
        };

        const auto movimientos = [](ReportSpec& m) {
            m.grupoFechas = QStringLiteral("Rango de fechas");
            m.grupoCuentas = QStringLiteral("Rango de cuentas");
            m.sinDatos = texts::kReportNoData;
            m.rangoInconsistente = texts::kReportAccounts;
            m.vaciaConFechas = true;
            m.vaciaConCuentas = true;
            // The movement and statement reports share one title of accounts and dates.
            m.titulo = tituloCuentas;
        };
        ReportSpec& movCuenta = s[static_cast<int>(Informe::MovCuenta)];
        movCuenta = {"Tfrepomovporcuentas",
                     "Movimiento por Cuenta",
                     {308, 310},
                     kComprobantes,
                     "movcuentacon",
                     "movcuentadet",
                     "dmovcuenta",
                     "RepMoviCta",
                     kMovimientos,
                     F::Rango};
        movimientos(movCuenta);
        movCuenta.detalle = texts::kReportDetail;
        movCuenta.llamada = [](const ReportRanges& r) {
            return "select * from mov_detalle_bancos (" + quoted(dateText(r.desde)) + "," +
                   quoted(dateText(r.hasta)) + "," + quoted(r.cuentaDesde) + "," +
                   quoted(r.cuentaHasta) + "," + (r.detalle ? "'S')" : "'N')");
        };

        ReportSpec& estado = s[static_cast<int>(Informe::EstadoCuenta)];
        estado = {"Tfrepestadocta", "Estado de Cuenta", {308, 310}, kComprobantes, "estcuenta", {},
                  "destcuenta",     "RepEstCta",        kEstado,    F::Rango};
        movimientos(estado);
        // Takes the same four arguments as the movements call, without a detail flag.
        estado.llamada = [](const ReportRanges& r) {
            return "select * from rep_estado_cuenta_banco (" + quoted(dateText(r.desde)) + "," +
                   quoted(dateText(r.hasta)) + "," + quoted(r.cuentaDesde) + "," +
                   quoted(r.cuentaHasta) + ")";
        };
        return s;
    }();
    return specs[static_cast<int>(informe)];
}

std::optional<QString> llamadaInforme(Informe informe, ReportRanges r) {
    const ReportSpec& s = informeSpec(informe);
    // The account range is completed only for reports with an account group. Ends are compared as
    // text, so "20" against "100" is inverted, because '2' sorts after '1', and gives nullopt.
    if (!s.grupoCuentas.isEmpty()) {
        completa(r.cuentaDesde, r.cuentaHasta, s.cuentaInicial);
        if (r.cuentaDesde > r.cuentaHasta) return std::nullopt;
    }
    if (s.listado && s.fechas == ReportSpec::Fechas::Ninguna) {
        // A number of five characters or fewer is written as the documents store it.
        for (QString* n : {&r.numeroDesde, &r.numeroHasta})
            if (!n->isEmpty()) *n = completeDocumentNumber(*n);
        // Prefixes and numbers complete from an empty lower bound, so two empty ends become
        // "".."zz".
        completa(r.prefijoDesde, r.prefijoHasta, {});
        completa(r.numeroDesde, r.numeroHasta, {});
        // Either range inverted after completion means no call is built.
        if (r.prefijoDesde > r.prefijoHasta || r.numeroDesde > r.numeroHasta) return std::nullopt;
    }
    // r is a copy, so the completed ranges never reach the caller.
    return s.llamada(r);
}

} // namespace qv
