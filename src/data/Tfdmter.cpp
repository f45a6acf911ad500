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
    return rows.empty() ? QString() : rows.front().at(1).toString();
}

} // namespace qv
