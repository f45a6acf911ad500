#pragma once

#include "data/DocumentKinds.h"
#include "platform/Value.h"

#include <QSize>
#include <QString>

namespace qv {

// What an entry window of one document kind holds beyond the kind itself: its size, its
// question about an unfinished document, and the columns its shared steps work on, as the
// dataset names them (empty when the kind has no such column).
//
// Amounts computed by the window, whole currency units, halves to the even unit:
//   tax  = taxBase × taxRate ÷ 100, recomputed when the tax base or the tax rate changes;
//   levy = (amount + levyAddend) × levyRate ÷ 1000, recomputed when the amount, the levy
//          rate or the tax base changes (after the tax); the accompanying debit note's
//          amount (the addend of transfers and withdrawals) counts only while its flag
//          is "S".
struct EntryKind {
    int tido;
    QSize size;
    QString unfinishedQuestion;
    QString amount;
    QString levyRate; // per thousand, copied from the account's CUBA_GMFPOR
    QString levy;
    QString levyAddend; // added to the amount in the levy's base
    QString taxRate;    // per hundred, typed by the clerk
    QString tax;
    QString taxBase;
    QString nit; // third party; its name goes to `beneficiary`
    QString beneficiary;
    QString disbursement;   // number of the disbursement voucher, typed
    QString disbursementId; // related disbursement, 0 from these windows
    QString notePrefix;     // the accompanying debit note's prefix and number
    QString noteNumber;
    bool keepsAccount; // the next document keeps the account and the prefix
    QString noteFlag = {}; // "S" while the accompanying debit note is to be created
    QString lines = {};    // table of the document's lines, keyed by its identifier

    const DocumentKind& document() const { return documentKind(tido); }
};

// The entry kinds: deposits, cheques, debit notes, credit notes, transfers, withdrawals and
// returned cheques.
const EntryKind& entryKind(int tido);

// amount × rate ÷ 10^power in whole units, halves to the even unit, computed exactly;
// an empty operand counts as zero.
Decimal wholeShare(const Value& amount, const Value& rate, int power);

} // namespace qv
