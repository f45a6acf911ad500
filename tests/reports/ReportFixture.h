#pragma once

#include "platform/Decimal.h"
#include "support/TestInstallation.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qv::test {

// One movement of the report fixture as an account's statement shows it.
struct FixtureMovement {
    QString account; // CUBA_CODCTA
    QDate date;
    QString kind; // TIPO as the movements name it
    QString number;
    Decimal debit;
    Decimal credit;
};

// A small month of bank documents on the demo accounts, March 2024 with February before
// it: on account 01 a deposit of three lines (cash and two cheques, one of an 18-digit
// number), an annulled deposit, a cheque of an 8-character number to "O'BRIEN LTDA" with
// its levy, a debit note with tax and levy, a transfer to 02 with its levy; a February
// cheque on 01 and credit note on 02; a credit note on the inactive account 04.
void storeReportFixture(TestInstallation& inst);

// The fixture's movements that are not annulled, in the order an account lists them.
std::vector<FixtureMovement> fixtureMovements();

inline Decimal amount(const char* text) {
    return Decimal::parse(text).value();
}

} // namespace qv::test
