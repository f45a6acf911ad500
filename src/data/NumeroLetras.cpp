/*
 * Spells an amount in upper-case Spanish words. numero_a_letras splits the Decimal's units into a
 * whole part and rounded cents. entero breaks the whole part into three-digit groups from billions
 * down, and grupo spells each group from the four word tables. The Tfdm overload reads the
 * currency name and closing words from the settings and delegates.
 */
#include "data/NumeroLetras.h"

#include "shell/Tfdm.h"

#include <array>
#include <cstdint>

namespace qv {

namespace {

// Each table is indexed by a digit, and every word ends in a blank so the pieces join directly.
// kDecenas is empty at 1 and 2 because grupo spells those tens itself.
const std::array<QString, 10> kCentenas = {
    "", "CIENTO ", "DOSCIENTOS ", "TRESCIENTOS ", "CUATROCIENTOS ", "QUINIENTOS ",
    "SEISCIENTOS ", "SETECIENTOS ", "OCHOCIENTOS ", "NOVECIENTOS "};
const std::array<QString, 10> kDecenas = {
    "", "", "", "TREINTA ", "CUARENTA ", "CINCUENTA ", "SESENTA ", "SETENTA ", "OCHENTA ",
    "NOVENTA "};
const std::array<QString, 6> kDiez = {"DIEZ ", "ONCE ", "DOCE ", "TRECE ", "CATORCE ",
                                      "QUINCE "};
const std::array<QString, 10> kUnidades = {
    "", "UN ", "DOS ", "TRES ", "CUATRO ", "CINCO ", "SEIS ", "SIETE ", "OCHO ", "NUEVE "};

// The words of a group of three digits (0 to 999); nothing for 0.
QString grupo(int n) {
    // For example, 117 gives c=1, d=1, u=7: "CIENTO ", then "DIECI", then "SIETE ", giving "CIENTO
    // DIECISIETE ".
    const int c = n / 100;
    const int d = n / 10 % 10;
    const int u = n % 10;
    QString out;
    if (c == 1) out += (d != 0 || u != 0) ? QStringLiteral("CIENTO ") : QStringLiteral("CIEN ");
    else out += kCentenas[c];
    if (d == 1) out += u <= 5 ? kDiez[u] : QStringLiteral("DIECI");
    else if (d == 2) out += u != 0 ? QStringLiteral("VEINTI") : QStringLiteral("VEINTE ");
    else out += kDecenas[d];
    // "Y" joins only from thirty on: 45 gives "CUARENTA Y CINCO ", while 21 gives "VEINTI" + "UN
    // ".
    if (d >= 3 && u >= 1) out += QStringLiteral("Y ");
    // Ten to fifteen skip the units digit, because the kDiez word already names it.
    if (!(d == 1 && u <= 5)) out += kUnidades[u];
    return out;
}

// The words of a whole number below 10^15.
QString entero(uint64_t n) {
    // For example, 1234567 splits into millones 1, miles 234 and unidades 567.
    const int billones = static_cast<int>(n / 1000000000000ULL);
    const int milesMillones = static_cast<int>(n / 1000000000ULL % 1000);
    const int millones = static_cast<int>(n / 1000000ULL % 1000);
    const int miles = static_cast<int>(n / 1000ULL % 1000);
    const int unidades = static_cast<int>(n % 1000);

    QString out;
    if (billones != 0)
        out += grupo(billones) + (billones == 1 ? QStringLiteral("BILLON ") : QStringLiteral("BILLONES "));
    if (milesMillones != 0) {
        out += grupo(milesMillones) + QStringLiteral("MIL ");
        // Without millions of its own the group still counts millions: "UN MIL MILLONES".
        if (millones == 0) out += QStringLiteral("MILLONES ");
    }
    // After a thousands-of-millions group the millions are always plural: "UN MIL UN
    // MILLONES" (one thousand and one millions).
    if (millones != 0)
        out += grupo(millones) + (millones == 1 && milesMillones == 0 ? QStringLiteral("MILLON ")
                                                                      : QStringLiteral("MILLONES "));
    if (miles != 0) out += grupo(miles) + QStringLiteral("MIL ");
    // grupo(0) is empty, so a zero whole part gives no words: 0.50 reads "PESOS CON 1/50 M/CTE".
    out += grupo(unidades);
    return out;
}

} // namespace

QString numero_a_letras(Decimal monto, const QString& moneda, const QString& final) {
    const int64_t units = monto.units();
    const bool negativo = units < 0;
    // The magnitude is negated in unsigned arithmetic, so the most negative value still has a
    // representable magnitude.
    const uint64_t magnitud =
        negativo ? 0ULL - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    const uint64_t enteros = magnitud / Decimal::kOne;
    // The fraction in units of 0.0001, to hundredths, halves to the even hundredth.
    const int64_t fraccion = static_cast<int64_t>(magnitud % Decimal::kOne);
    const int64_t centavos = Decimal::fromUnits(fraccion).toScaled(2);

    QString out;
    if (negativo) out += QStringLiteral("MENOS ");
    out += entero(enteros);
    out += moneda + QStringLiteral(" ");
    // Cents are printed without padding: 0.05 gives "CON 1/5". Without cents the two blanks stay
    // side by side.
    if (centavos > 0) out += QStringLiteral("CON 1/") + QString::number(centavos);
    out += QStringLiteral(" ") + final;
    return out;
}

QString numero_a_letras(Tfdm& dm, Decimal monto) {
    // Both settings are read again on every call.
    const QString moneda = dm.configuracion(
        "GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS");
    const QString final =
        dm.configuracion("GENERAL", "GENERAL", "FINAL DE LA CADENA DE MONTOS EN LETRAS");
    return numero_a_letras(monto, moneda, final);
}

} // namespace qv
