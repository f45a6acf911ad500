#pragma once

#include "platform/Firebird.h"

#include <QDate>
#include <QString>

class QTextStream;

namespace qv {

// "quorvan-admin informe NOMBRE": a printed report of the company written to a file for a
// nightly job, read in one snapshot. NOMBRE is the report's layout ("estcuenta",
// "movcuentacon", "consecutivosdet", ...); the output is a PDF of the layout or, for a
// ".csv" name, the rows with the captions of the report's export.
struct ReportCommand {
    QString name;
    QString directory;     // the application directory, where the report projects are
    QString company;       // "Compania"
    QString user;          // "Usuario"
    QString account;       // the accounts from and to; empty: every account
    QDate from, to;        // the balances are at `to`
    int kind = 71;         // the listings' document kind
    bool annulled = false; // the listings: annulled documents too
    QString output;
};

// Writes the report; 0 when written, 2 with the reason on `err` otherwise.
int runReportCommand(fb::Database& db, const ReportCommand& command, QTextStream& err);

} // namespace qv
