/*
 * Answers third-party lookups against the shared data module's Quorvan database, with one
 * read-only transaction per call. The NIT check digit is computed without the database. The class
 * also keeps the hand-over of the third-party search: solicite names the asking window and clears
 * any earlier choice, the search writes seleccion, and tome_seleccion gives that choice only to
 * the same window, and only once.
 */
#include "data/Tfdmter.h"

#include "data/ReadOnly.h"
#include "platform/Firebird.h"
#include "shell/Tfdm.h"

namespace qv {

Tfdmter::Tfdmter(Tfdm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

QString Tfdmter::nom_tercero(const QString& nit) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const auto rows = fb::selectAll(tra,
                                    "select terc_nit, terc_nom from terceros "
                                    "where terc_nit = cast(? as varchar(8191))",
                                    {nit});
    // Column 1 is TERC_NOM; when several rows match, the first one is taken.
    return rows.empty() ? QString() : rows.front().at(1).toString();
}

QString Tfdmter::nombre_cliente(const QString& nit) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const auto rows = fb::selectAll(
        tra,
        "select t.terc_nit, terc_nom, vend_cod, clie_estado, clie_rtefte, clie_rteiva, "
        "clie_rteica, clie_rtftebase, clie_dtomax, clie_cupo from terceros t, clientes c "
        "where t.terc_nit = c.terc_nit and t.terc_nit = cast(? as varchar(8191)) "
        "and t.terc_clie = 'S'",
        {nit});
    // Only a third party flagged TERC_CLIE = 'S' that also has a clientes row is found; the other
    // selected columns go unused here.
    return rows.empty() ? QString() : rows.front().at(1).toString();
}

bool Tfdmter::existe_nit(const QString& nit) {
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    return !fb::selectAll(tra,
                          "select terc_nit, terc_nom, terc_clie, terc_prov from terceros "
                          "where terc_nit = cast(? as varchar(8191))",
                          {nit})
                .empty();
}

QString Tfdmter::dv(const QString& nit) {
    static constexpr int kWeights[] = {3, 7, 13, 17, 19, 23, 29, 37, 41, 43, 47, 53, 59, 67, 71};
    const QString digits = nit.trimmed();
    if (digits.isEmpty() || digits.size() > static_cast<int>(std::size(kWeights))) return {};
    int sum = 0;
    for (int i = 0; i < digits.size(); ++i) {
        // Digits are weighted from the right. For "12": 2×3 + 1×7 = 13, and 13 % 11 = 2, so the
        // digit is 11 − 2 = 9. A remainder of 0 or 1 is itself the digit.
        const QChar c = digits.at(digits.size() - 1 - i);
        if (c < '0' || c > '9') return {};
        sum += (c.unicode() - '0') * kWeights[i];
    }
    const int r = sum % 11;
    return QString::number(r < 2 ? r : 11 - r);
}

void Tfdmter::solicite(QObject* window) {
    solicitante = window;
    seleccion.clear();
    seleccionNombre.clear();
}

QString Tfdmter::tome_seleccion(const QObject* window) {
    // The !window test keeps a null caller from matching a requester that is null because it was
    // never set, was already taken, or was destroyed (QPointer clears itself).
    if (!window || solicitante != window || seleccion.isEmpty()) return {};
    const QString nit = seleccion;
    seleccion.clear();
    solicitante = nullptr;
    return nit;
}

} // namespace qv
