#pragma once

#include <QPixmap>

namespace qv {

// The suite's mark: a ring with the name "Quorvan".
QPixmap suiteLogo(QSize size);
// The banks module's mark: a bank front with columns.
QPixmap bankLogo(QSize size);

} // namespace qv
