#pragma once

#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <QString>

#include <vector>

namespace qv::test {

// Every row of a query on the test company, read as the database owner.
inline std::vector<std::vector<Value>> companyRows(TestInstallation& inst, const QString& sql,
                                                   const std::vector<Value>& params = {}) {
    fb::Database db;
    db.connect(inst.company());
    fb::Transaction tra(db);
    return fb::selectAll(tra, sql, params);
}

// CUBA_COD of a demo account by its short code ("01" to "04").
inline int accountId(TestInstallation& inst, const QString& codcta) {
    return static_cast<int>(
        inst.value("select cuba_cod from cuentas_banco where cuba_codcta = ?", {codcta}).toInt());
}

} // namespace qv::test
