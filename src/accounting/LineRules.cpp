/*
 * Implements the line rules shared by the posting review and the voucher editor: ditto
 * substitution, clearing the opposite side, the F5 balancing amount and a line's first refusal.
 */
#include "accounting/LineRules.h"

#include "accounting/Texts.h"
#include "platform/DataSet.h"

namespace qv::lineas {

QString sinDitto(const QString& valor, const QString& ultimo) {
    return valor == kDitto ? ultimo : valor;
}

void excluyaOtroLado(DataSet& lineas, const QString& campo, const QString& otro) {
    const DataSet::State s = lineas.state();
    // Outside Edit or Insert nothing is written.
    if (s != DataSet::State::Edit && s != DataSet::State::Insert) return;
    if (!lineas.value(campo).toDecimal().isZero()) lineas.setValue(otro, Decimal());
}

std::optional<Montos> montoSugerido(Decimal debitoLinea, Decimal creditoLinea, Decimal debitos,
                                    Decimal creditos) {
    if (!debitoLinea.isZero() || !creditoLinea.isZero()) return std::nullopt;
    // With debits 500 and credits 200, the result is credit 300. Equal totals give debit 0 and
    // credit 0.
    if (debitos - creditos > Decimal()) return Montos{Decimal(), debitos - creditos};
    return Montos{creditos - debitos, Decimal()};
}

QString rechazoLinea(const ExigeCuenta& exige, bool conTercero, bool conCentro, Decimal base,
                     Decimal porcentaje) {
    // The retention checks come first, so a retention line with no third party reports the NIT
    // before the base or the percentage.
    if (exige.retencion && !conTercero) return texts::kLineNeedsNit;
    if (exige.retencion && base.isZero()) return texts::kLineNeedsBase;
    if (exige.retencion && porcentaje.isZero()) return texts::kLineNeedsPercentage;
    if (exige.tercero && !conTercero) return texts::kLineNeedsNit;
    if (exige.centro && !conCentro) return texts::kLineNeedsCentre;
    return {};
}

} // namespace qv::lineas
