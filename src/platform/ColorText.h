#pragma once

#include <QColor>
#include <QString>

namespace qv {

// A colour written the way the suite's settings hold it: a colour name of the toolkit's set
// ("clSkyBlue", case does not matter), "$00BBGGRR" hexadecimal or a decimal number, both in
// blue-green-red byte order, system colours included. Anything else answers an invalid
// QColor, so the caller keeps its default colour.
QColor colorFromText(const QString& text);

} // namespace qv
