#pragma once

#include "platform/Decimal.h"

#include <QString>

namespace qv {

class Tfdm;

// The amount in words, in upper-case Spanish without accents, that cheques and transfers
// print: the words of the whole part, the currency name and a blank, "CON 1/" and the
// cents when there are any, a blank and the closing words. The result is not trimmed.
//   1500000.50, "PESOS", "M/CTE" -> "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE"
//   100, "PESOS", "M/CTE"        -> "CIEN PESOS  M/CTE"
// Cents are the fraction × 100 rounded half to even (0.995 gives "CON 1/100").
// A thousand million and more, the millions plural after thousands of millions:
// "UN MIL MILLONES", "UN MIL UN MILLONES", "TRES MIL MILLONES DOSCIENTOS CINCUENTA MIL";
// from 10^12 on the billions lead: "UN BILLON", "DOS BILLONES UN MIL MILLONES".
// A negative amount reads "MENOS " followed by the words of its magnitude.
QString numero_a_letras(Decimal monto, const QString& moneda, const QString& final);

// The same with the currency name and closing words read from the settings on every call
// ("NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS" and "FINAL DE LA CADENA DE MONTOS
// EN LETRAS"); a missing setting shows its message and counts as empty.
QString numero_a_letras(Tfdm& dm, Decimal monto);

} // namespace qv
