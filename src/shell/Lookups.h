#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qv {

class AppContext;
class DataGrid;
class DataSet;

// The lookups of the fields that take a ledger account or a project and centre. A value
// typed as "?" + text opens the lookup with that text to search, a double click opens it
// with the field's text; the choice replaces the value, and a lookup closed without a
// choice leaves what was typed. A "?" text is never stored: storing the row refuses it.
namespace lookups {

// The account `field` of `rows`, typed into `edit`: any value other than "?" + text is
// checked and emptied when it may not receive movements.
void campoCuenta(AppContext& app, DataSet& rows, const QString& field, QWidget* edit);
// The same for the account column `field` of `grid`, whose double click opens the lookup
// on that column.
void columnaCuenta(AppContext& app, DataSet& rows, const QString& field, DataGrid* grid);
// Runs `escriba`, whose writes into the account fields are taken as they come, unchecked (a
// row copied from a source the clerk chose).
void copieSinRevisar(const std::function<void()>& escriba);

// The project and centre columns of `grid`: "?" + text in the centre or a double click on
// either opens the projects and centres window, whose choice replaces both; a typed pair is
// checked and both emptied when no such centre exists.
void columnasCentro(AppContext& app, DataSet& rows, const QString& proyecto, const QString& centro,
                    DataGrid* grid);

} // namespace lookups

} // namespace qv
