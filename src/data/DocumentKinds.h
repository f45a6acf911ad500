#pragma once

#include <QString>

#include <array>

namespace qv {

// One kind of bank document (TIDO_COD 71 to 77): where its rows live and what the server
// calls for it. Every document table also holds the account (`cuba_cod`) and the prefix
// (`prba_pref`) beside its number.
struct DocumentKind {
    int code;                    // TIDO_COD
    QString entryCaption;        // caption of the entry window
    QString table;
    QString idColumn;            // integer identifier, 0 while the document is new
    QString numberColumn;
    int numberLength;            // characters of the number column
    QString dateColumn;
    QString amountColumn;        // empty for deposits: their amount is the sum of their lines
    QString conceptColumn;
    QString annulledColumn;      // "S" once annulled
    QString transmitColumn;      // "N" on entry
    QString userColumn;          // code of the user who entered the document
    QString idProcedure;         // CAMBIE_ID_...: a fresh identifier in its output ID
    QString postingProcedure;    // server procedure that posts the document
    QString postingCall;         // the bank data module's call that runs it
    QString consultationCaption; // caption of the consultation window

    static constexpr const char* accountColumn = "cuba_cod";
    static constexpr const char* prefixColumn = "prba_pref";
};

namespace tido {
inline constexpr int kConsignacion = 71;
inline constexpr int kCheque = 72;
inline constexpr int kRetiro = 73;
inline constexpr int kNotaDebito = 74;
inline constexpr int kNotaCredito = 75;
inline constexpr int kTraslado = 76;
inline constexpr int kDevolucionCheque = 77;
inline constexpr int kFirst = kConsignacion;
inline constexpr int kLast = kDevolucionCheque;
} // namespace tido

// The seven kinds in code order.
const std::array<DocumentKind, 7>& documentKinds();
// The kind of a code; a code outside 71..77 is a programming error (std::out_of_range).
const DocumentKind& documentKind(int code);
// True for 71..77.
bool isDocumentKind(int code);

// A document number of at least six characters: shorter texts get zeros on the left
// ("45" gives "000045", "" gives "000000"); longer ones come back unchanged.
QString completeDocumentNumber(const QString& numero);

} // namespace qv
