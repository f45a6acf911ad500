/*
 * Adds the lookups of account fields and of project and centre pairs to a DataSet and the edits or
 * grids that show it. Each field gets three hooks: an onChange handler that checks typed values or
 * opens the lookup on a "?" prefix, a double-click hook that opens the lookup, and a beforePost
 * check chained in front of the set's existing one. The file-wide `copiando` flag and a per-pair
 * shared `ocupado` flag silence the onChange checks while code writes values itself. The DataSet
 * and AppContext are captured by reference, so they must outlive the hooks.
 */
#include "shell/Lookups.h"

#include "data/Tfdmcnt.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qv::lookups {

namespace {

// Watches a widget's events and calls `open_` on each double click; it is parented to that widget,
// so it is deleted with it.
class DobleClic : public QObject {
  public:
    DobleClic(QWidget* widget, std::function<void()> open)
        : QObject(widget), open_(std::move(open)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The base result is returned, so the double click still reaches the widget.
        if (event->type() == QEvent::MouseButtonDblClick) open_();
        return QObject::eventFilter(watched, event);
    }

  private:
    std::function<void()> open_;
};

// True while a copied row is written: its accounts are not checked.
bool copiando = false;

bool pideBusqueda(const QString& value) {
    return value.startsWith('?');
}

QString texto(DataSet& rows, const QString& field) {
    return rows.value(field).toString().trimmed();
}

// The lookups open over the window of the field.
QWidget* ventana(QWidget* field) {
    return field ? field->window() : nullptr;
}

// The account chooser gets the search text and returns the chosen account, or empty when closed
// without a choice; then the field keeps what was typed.
void busqueCuenta(AppContext& app, QWidget* parent, DataSet& rows, const QString& field,
                  const QString& busqueda) {
    if (!app.elegirCuenta) return;
    const QString elegida = app.elegirCuenta(parent, busqueda);
    if (elegida.isEmpty() || !rows.isActive()) return;
    // A browsing row is put into edit before the write, so the choice lands in the current row.
    if (rows.state() == DataSet::State::Browse) rows.edit();
    rows.setValue(field, elegida);
}

void cuentaCambiada(AppContext& app, QWidget* parent, DataSet& rows, const QString& field) {
    const QString cuenta = texto(rows, field);
    // An empty value is left alone; this also ends the second call fired by emptying an invalid
    // account below.
    if (cuenta.isEmpty() || copiando) return;
    if (pideBusqueda(cuenta)) return busqueCuenta(app, parent, rows, field, cuenta.mid(1));
    // Example: "5105" fails valide_cuenta, the field is set to a null Value, and the change that
    // fires finds it empty and stops.
    if (!app.dmcnt().valide_cuenta(cuenta)) rows.setValue(field, Value());
}

// A double click opens the lookup on the field's text.
void elijaCuenta(AppContext& app, QWidget* parent, DataSet& rows, const QString& field) {
    // Nothing opens on an inactive set, or on an empty set that is only browsing and has no row to
    // write to.
    if (!rows.isActive() || (rows.isEmpty() && rows.state() == DataSet::State::Browse)) return;
    const QString cuenta = texto(rows, field);
    busqueCuenta(app, parent, rows, field, pideBusqueda(cuenta) ? cuenta.mid(1) : cuenta);
}

// `ocupado` holds off the pair's check while the two fields take the choice one by one.
void elijaCentro(AppContext& app, QWidget* parent, DataSet& rows, const QString& proyecto,
                 const QString& centro, bool& ocupado) {
    // The centre chooser returns false when closed without a choice, and nothing changes; on a
    // choice it leaves the pair in `dmcnt().proyecto` and `centro`.
    if (!app.elegirCentro || !rows.isActive() || !app.elegirCentro(parent)) return;
    Tfdmcnt& cnt = app.dmcnt();
    const QString p = cnt.proyecto, c = cnt.centro;
    // The shared values are cleared once copied, so the pair lives only in the row afterwards.
    cnt.proyecto.clear();
    cnt.centro.clear();
    if (rows.state() == DataSet::State::Browse) rows.edit();
    // Without this, setting the project would check it against the old centre and could empty both
    // before the centre is written.
    ocupado = true;
    rows.setValue(proyecto, p);
    rows.setValue(centro, c);
    ocupado = false;
}

// Storing a row refuses a "?" text left in `field`, with the message of the account check
// (it names no account) or of the centre check.
void noGuardeBusqueda(DataSet& rows, std::function<bool(DataSet&)> refuse) {
    // The new check runs first, and the earlier `beforePost` runs only when it passes; both must
    // return true for the row to be stored.
    std::function<bool(DataSet&)> before = rows.beforePost;
    rows.beforePost = [refuse = std::move(refuse), before](DataSet& ds) {
        return refuse(ds) && (!before || before(ds));
    };
}

} // namespace

void campoCuenta(AppContext& app, DataSet& rows, const QString& field, QWidget* edit) {
    // QPointer yields nullptr once the edit is destroyed, so the lookup then opens with no parent
    // window.
    QPointer<QWidget> at(edit);
    rows.onChange(field,
                  [&app, &rows, field, at] { cuentaCambiada(app, ventana(at), rows, field); });
    edit->installEventFilter(new DobleClic(
        edit, [&app, &rows, field, at] { elijaCuenta(app, ventana(at), rows, field); }));
    noGuardeBusqueda(rows, [&app, field](DataSet& ds) {
        const QString cuenta = texto(ds, field);
        return !pideBusqueda(cuenta) || app.dmcnt().valide_cuenta(cuenta);
    });
}

void columnaCuenta(AppContext& app, DataSet& rows, const QString& field, DataGrid* grid) {
    QPointer<DataGrid> at(grid);
    rows.onChange(field,
                  [&app, &rows, field, at] { cuentaCambiada(app, ventana(at), rows, field); });
    // The connection uses `grid` as its context, so it ends when the grid is destroyed.
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                     [&app, &rows, field, grid](const QModelIndex& index) {
                         if (grid->gridColumn(index.column()).field == field)
                             elijaCuenta(app, grid->window(), rows, field);
                     });
    noGuardeBusqueda(rows, [&app, field](DataSet& ds) {
        const QString cuenta = texto(ds, field);
        return !pideBusqueda(cuenta) || app.dmcnt().valide_cuenta(cuenta);
    });
}

// The flag is reset whether `escriba` returns or throws, so a failed copy does not leave later
// edits unchecked.
void copieSinRevisar(const std::function<void()>& escriba) {
    copiando = true;
    try {
        escriba();
    } catch (...) {
        copiando = false;
        throw;
    }
    copiando = false;
}

void columnasCentro(AppContext& app, DataSet& rows, const QString& proyecto, const QString& centro,
                    DataGrid* grid) {
    QPointer<DataGrid> at(grid);
    // Shared by the change handler and the double-click handler, and kept alive by both after this
    // function returns.
    auto ocupado = std::make_shared<bool>(false);
    const auto cambiado = [&app, &rows, proyecto, centro, at, ocupado] {
        if (*ocupado) return;
        const QString p = texto(rows, proyecto), c = texto(rows, centro);
        // Only the centre's "?" opens the window; a "?" in the project only skips the check here
        // and is refused when posting.
        if (pideBusqueda(c)) return elijaCentro(app, ventana(at), rows, proyecto, centro, *ocupado);
        if (p.isEmpty() || c.isEmpty() || pideBusqueda(p)) return;
        if (app.dmcnt().valide_centro(p, c)) return;
        *ocupado = true;
        rows.setValue(proyecto, Value());
        rows.setValue(centro, Value());
        *ocupado = false;
    };
    rows.onChange(centro, cambiado);
    rows.onChange(proyecto, cambiado);
    QObject::connect(grid, &QAbstractItemView::doubleClicked, grid,
                     [&app, &rows, proyecto, centro, grid, ocupado](const QModelIndex& index) {
                         const QString campo = grid->gridColumn(index.column()).field;
                         if (campo == proyecto || campo == centro)
                             elijaCentro(app, grid->window(), rows, proyecto, centro, *ocupado);
                     });
    noGuardeBusqueda(rows, [&app, proyecto, centro](DataSet& ds) {
        const QString p = texto(ds, proyecto), c = texto(ds, centro);
        return !(pideBusqueda(p) || pideBusqueda(c)) || app.dmcnt().valide_centro(p, c);
    });
}

} // namespace qv::lookups
