#pragma once

#include <QDate>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// The six printed reports that ask their ranges first.
enum class Informe { Saldos, Resumen, Cronologico, Consecutivo, MovCuenta, EstadoCuenta };

// The values a report is called with, its ranges completed.
struct ReportRanges {
    int tipo = 0;       // TIDO_COD of the kind chosen (listings)
    QString nombreTipo; // its name as the window lists it
    QDate desde, hasta; // the balances' date is `desde`
    QString cuentaDesde, cuentaHasta;
    QString prefijoDesde, prefijoHasta;
    QString numeroDesde, numeroHasta;
    bool detalle = false;
    bool anulados = false;
    bool inactivas = false;
};

// An exported column and its caption.
struct Columna {
    const char* campo;
    const char* titulo;
};

// What each report's window asks and how it calls and lays out its report.
struct ReportSpec {
    const char* clase;
    QString caption;
    QSize size;
    QString proyecto;
    QString layout;
    QString layoutDetalle; // with the detail box ticked; empty: one layout
    QString conexion;
    QString exportacion;           // the export's default file name
    std::vector<Columna> columnas; // exported, in order, with their captions

    enum class Fechas { Ninguna, Una, Rango } fechas;
    QString grupoFechas = {};     // the dates' frame; empty: the dates stand on their own
    QString grupoCuentas = {};    // the accounts' frame; empty: no account range
    bool todasLasCuentas = false; // the lookups list the inactive accounts too
    bool listado = false;         // the kinds list, the prefix and number ranges
    QString detalle = {};         // the detail box's caption; empty: none
    bool anulados = false;
    bool inactivas = false;
    QString sinDatos = {}; // step 7's message; empty: an empty result is printed
    QString rangoInconsistente = {};
    QString cuentaInicial = {}; // the account range's lower end when both are empty
    // Fields whose change empties the title.
    bool vaciaConFechas = false;
    bool vaciaConCuentas = false;
    bool vaciaConPrefijos = false;
    std::function<QString(const ReportRanges&)> llamada = {};
    // The generated title, on entering the empty box and at print time.
    std::function<QString(const ReportRanges&, bool alImprimir)> titulo = {};
};

// What each report asks, and how it is called, laid out and exported.
const ReportSpec& informeSpec(Informe informe);

// The SQL of the report with the values as typed, its ranges completed as printing completes
// them (both ends empty: from the report's lower end to "zz"; the lower alone: to itself; a
// short document number as the documents store it); nullopt when a range is inconsistent.
std::optional<QString> llamadaInforme(Informe informe, ReportRanges rangos);

} // namespace qv
