/*
 * Holds the fixed table of the bank entry kinds and the rounding helper the entry window uses for
 * its computed amounts. entryKind looks a kind up by its document-type code in a function-local
 * static array that is built on the first call and lives until the program ends, so the references
 * it returns stay valid. wholeShare multiplies two values as decimals, rounds the product once to
 * a multiple of a power of ten, and divides it exactly.
 */
#include "documents/EntryKinds.h"

#include "documents/Texts.h"
#include "platform/Value.h"

#include <array>
#include <stdexcept>
#include <string>

namespace qv {

const EntryKind& entryKind(int tido) {
    // Entries follow EntryKind's field order positionally. noteFlag and lines have defaults, so a
    // kind writes them only when it uses them. Because the array is static, EntryWindow can keep
    // kind_ as a reference.
    static const std::array<EntryKind, 7> kinds{{
        // A deposit's amount is the sum of its lines.
        {tido::kConsignacion,
         {613, 317},
         texts::kUnfinishedDeposit,
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         true,
         "",
         "consigna_detalle"},
        {tido::kCheque,
         {458, 257},
         texts::kUnfinishedCheque,
         "CHEQ_MONTO",
         "CHEQ_GMFPORC",
         "CHEQ_GMFMONTO",
         "",
         "",
         "",
         "",
         "TERC_NIT",
         "CHEQ_BENEF",
         "CHEQ_EGRESO",
         "CHEQ_IDEGRESO",
         "",
         "",
         true},
        {tido::kNotaDebito,
         {458, 249},
         texts::kUnfinishedNote,
         "NDBC_MONTO",
         "NDBC_GMFPORC",
         "NDBC_GMFMONTO",
         "NDBC_IVAMONTO",
         "NDBC_IVAPORC",
         "NDBC_IVAMONTO",
         "NDBC_MONTO",
         "",
         "",
         "",
         "",
         "",
         "",
         true},
        {tido::kNotaCredito,
         {458, 211},
         texts::kUnfinishedNote,
         "NCBC_MONTO",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         "",
         true},
        {tido::kTraslado,
         {451, 370},
         texts::kUnfinishedTransfer,
         "TRAS_MONTO",
         "TRAS_GMFPORC",
         "TRAS_GMFMONTO",
         "TRAS_NOTAMONTO",
         "TRAS_IVAPORC2",
         "TRAS_IVAMONTO2",
         "TRAS_NOTAMONTO",
         "",
         "",
         "",
         "",
         "TRAS_NOTAPREF",
         "TRAS_NOTA",
         false,
         "TRAS_GENNOTA"},
        {tido::kRetiro,
         {458, 380},
         texts::kUnfinishedWithdrawal,
         "RETI_MONTO",
         "RETI_GMFPORC",
         "RETI_GMFMONTO",
         "RETI_NOTAMONTO",
         "RETI_IVAPORC",
         "RETI_IVAMONTO",
         "RETI_NOTAMONTO",
         "TERC_NIT",
         "RETI_BENEF",
         "RETI_EGRESO",
         "RETI_IDEGRESO",
         "RETI_NOTAPREF",
         "RETI_NOTA",
         true,
         "RETI_GENNOTA"},
        // A return's amount is its deposited cheque's; its third party is the customer.
        {tido::kDevolucionCheque,
         {485, 363},
         texts::kUnfinishedReturn,
         "DVCH_MONTO",
         "",
         "",
         "",
         "",
         "",
         "",
         "TERC_NIT",
         "DVCH_NOMTERC",
         "",
         "",
         "",
         "",
         true},
    }};
    // This is a linear search in table order. If two entries shared a code, the earlier one would
    // always be returned.
    for (const EntryKind& kind : kinds)
        if (kind.tido == tido) return kind;
    // An unknown code throws, naming the code. EntryWindow calls this in its initialiser list, so
    // such a code stops the window's construction.
    throw std::out_of_range("Sin ventana de captura para el tipo de documento " +
                            std::to_string(tido));
}

// For example, amount 2,500.00 with rate 1.00 and power 3 gives 2,500.0000. Rounded to a multiple
// of 1,000 with the half going to even, that is 2,000, and 2,000 ÷ 1,000 gives 2.
Decimal wholeShare(const Value& amount, const Value& rate, int power) {
    // Money columns and rates carry two decimals, so their product is exact at four; it is
    // rounded once, to a whole multiple of 10^power, before the exact division.
    const Decimal product = amount.toDecimal() * rate.toDecimal();
    // The divisor is built as 10^power by repeated multiplication: 100 for power 2, 1,000 for
    // power 3.
    Decimal divisor = Decimal::fromInt(1);
    for (int k = 0; k < power; ++k)
        divisor = divisor * Decimal::fromInt(10);
    // A multiple of 10^power divided by 10^power leaves no remainder, so the quotient is an exact
    // whole number.
    return product.roundedToPowerOfTen(power) / divisor;
}

} // namespace qv
