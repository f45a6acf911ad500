#pragma once

#include "platform/Decimal.h"

#include <QString>

#include <optional>

namespace qv {

class DataSet;

// The rules of accounting lines that the posting review and the voucher editor share.
namespace lineas {

// The ditto mark: a value made of one double quote stands for the last line's value.
inline const QString kDitto = QStringLiteral("\"");
// `valor`, or `ultimo` when `valor` is the ditto mark.
QString sinDitto(const QString& valor, const QString& ultimo);

// While a line is being edited, an amount other than 0 written in `campo` sets `otro`
// (the other side) to 0.
void excluyaOtroLado(DataSet& lineas, const QString& campo, const QString& otro);

// F5: the amounts that balance a line whose debit and credit are both 0, from the totals
// of every line: credit = D − C when D − C > 0, else debit = C − D. Nothing for a line that
// already has an amount.
struct Montos {
    Decimal debito;
    Decimal credito;
};
std::optional<Montos> montoSugerido(Decimal debitoLinea, Decimal creditoLinea, Decimal debitos,
                                    Decimal creditos);

// What an account asks of its lines.
struct ExigeCuenta {
    bool tercero = false;
    bool centro = false;
    bool retencion = false;
};
// The first refusal of a line on an account that asks `exige`; empty when the line passes.
// A retention account needs a third party, a base and a percentage; an account with third
// parties a third party; one with centres a project and a centre.
QString rechazoLinea(const ExigeCuenta& exige, bool conTercero, bool conCentro, Decimal base,
                     Decimal porcentaje);

} // namespace lineas

} // namespace qv
