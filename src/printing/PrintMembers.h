#pragma once

#include "printing/FormatPrinter.h"

#include <QString>

#include <vector>

namespace qv {

// One value a print knows by its item key.
struct PrintKey {
    enum class Source {
        Column,    // the column of the document's row
        Words,     // the amount of the column in words
        RowsTotal, // the sum of the column over every row of the document's data
    };
    QString key;
    QString column;
    PrintValue::As as = PrintValue::As::Text;
    Source source = Source::Column;
};

// What sets one print window of the family apart from the others.
struct PrintMember {
    enum class Reading { AtCreation, AtPrint };
    enum class Drawing { Simple, Sectioned, Transfer };

    int tido;
    QString className;     // the window's name
    QString caption;
    bool emptiesSlot;      // the document slot is emptied once read
    Reading reading;       // when the document's row is read
    Drawing drawing;
    bool logo;             // the company logo before the header (returned cheques)
    bool postingNames;     // posting rows name their accounts and third parties (deposits)
    QString documentSql;   // %1: the document id
    QString annulledSql;   // %1: the document id; "S" when annulled
    QString prefixColumn;  // of the document's row
    QString numberColumn;
    QString jobTitle;      // followed by the prefix and the number
    std::vector<PrintKey> header;
    std::vector<PrintKey> detail; // rows of a sectioned print
};

// The seven members, one per document kind; a code outside 71..77 throws std::out_of_range.
const PrintMember& printMember(int tido);

// The posting keys every member prints on its posting rows, over the columns of
// impr_contabilizacion.
const std::vector<PrintKey>& postingKeys();

} // namespace qv
