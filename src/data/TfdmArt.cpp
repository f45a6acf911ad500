/*
 * Looks up an article's description in a read-only transaction of its own. The answer is the first
 * column of the first matching row, or empty text for an empty code or no match.
 */
#include "data/TfdmArt.h"

#include "data/ReadOnly.h"
#include "platform/Firebird.h"
#include "shell/Tfdm.h"

namespace qv {

TfdmArt::TfdmArt(Tfdm& dm, QObject* parent) : QObject(parent), dm_(dm) {}

QString TfdmArt::desc_articulo(const QString& codigo) {
    if (codigo.isEmpty()) return {};
    fb::Transaction tra(dm_.Quorvan(), readOnly());
    const auto rows = fb::selectAll(
        tra, "select arti_des from articulo where arti_cod = cast(? as varchar(8191))", {codigo});
    return rows.empty() ? QString() : rows.front().at(0).toString();
}

} // namespace qv
