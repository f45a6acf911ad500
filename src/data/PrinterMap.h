#pragma once

#include <QString>

namespace qv {

class MessageService;
class Tfdm;

namespace texts {
// Followed at once by the full path of the file.
inline const QString kErrorOpeningFile = QStringLiteral("Error abriendo el archivo");
} // namespace texts

// The printer of this workstation that stands for `stored`, the printer named in a print
// format, through the printer map: text lines "stored name,local name". The first line
// holding `stored` followed by a comma (anywhere in the line, case as written) whose rest
// after that comma is not empty gives the rest as the answer; empty when none does. A map
// that cannot be opened shows "Error abriendo el archivo" + its full path and answers "".
QString nombre_impresora(const QString& mapFile, const QString& stored, MessageService& messages);

// The same with the map "impresoras.cfg" of the application directory.
QString nombre_impresora(Tfdm& dm, const QString& stored);

} // namespace qv
