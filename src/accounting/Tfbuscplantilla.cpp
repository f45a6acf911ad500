/*
 * Runs the template search dialog. The type, prefix, concept and reference filters become a query
 * on plantilla_encabezado whose rows fill a read-only grid. Choosing a row records its PLAN_ID in
 * elegida_ and accepts the dialog. The query runs at construction, on Buscar, and again whenever
 * the window is activated. The dialog is centred on the client area of the main window it belongs
 * to.
 */
#include "accounting/Tfbuscplantilla.h"

#include "accounting/Texts.h"
#include "data/ReadOnly.h"
#include "platform/ChildWindow.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/FormBuilder.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"
#include "shell/Tfprincipal.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace qv {

namespace {

// Data of the all-types item; consulta adds no type condition when it sees this value.
const QString kAllTypes = QStringLiteral("__");

// A filter text inside an SQL string literal: as typed, its quotes doubled.
QString literal(const QString& text) {
    // "it's" becomes "it''s", so the typed text stays inside its SQL literal.
    return QString(text).replace('\'', "''");
}

// The main window that `widget` belongs to, through the owners of its dialogs.
const Tfprincipal* mainWindowOf(const QWidget* widget) {
    // Checks the window of each widget, then steps to that window's parent widget, which for a
    // dialog is the window that owns it. Returns null when the chain ends without reaching the
    // main window.
    for (const QWidget* w = widget; w; w = w->window()->parentWidget())
        if (const auto* main = dynamic_cast<const Tfprincipal*>(w->window())) return main;
    return nullptr;
}

} // namespace

Tfbuscplantilla::Tfbuscplantilla(AppContext& app, const QString& tipo, QWidget* parent)
    : QDialog(parent), app_(app), CPlantillas_(new DataSet(this, "CPlantillas")),
      tipo_(new QComboBox(this)), prefijo_(new QLineEdit(this)), concepto_(new QLineEdit(this)),
      referencia_(new QLineEdit(this)), buscar_(new QPushButton(QStringLiteral("&Buscar"), this)),
      grid_(new DataGrid(this)),
      seleccionar_(new QPushButton(QStringLiteral("Enter: Seleccionar"), this)) {
    setWindowTitle(texts::kTemplateSearchCaption);
    resize(kSize);
    app_.dm().errors().ConfigurarProviders(this);

    prefijo_->setMaxLength(4);
    concepto_->setMaxLength(60);
    referencia_->setMaxLength(8);
    // Buttons that are not auto-default do not take Enter when focused, so Enter reaches
    // keyPressEvent and selects the row.
    buscar_->setAutoDefault(false);
    seleccionar_->setAutoDefault(false);

    grid_->setReadOnly(true);
    grid_->setSearchTimeout(app_.dm().duracionBusquedas);
    grid_->addColumn("TICO_COD", QStringLiteral("Tipo"), 45);
    grid_->addColumn("PRCO_PREF", QStringLiteral("Prefijo"), 55);
    grid_->addColumn("PLAN_CONCEPTO", QStringLiteral("Concepto"), 300);
    grid_->addColumn("PLAN_REFER", QStringLiteral("Ref."), 80);
    CPlantillas_->setDatabase(app_.dm().Quorvan());
    grid_->setDataSet(CPlantillas_);

    FormBuilder form(this);
    form.row(QStringLiteral("Tipo:"), tipo_)
        .row(QStringLiteral("Prefijo:"), prefijo_)
        .row(QStringLiteral("Concepto:"), concepto_)
        .row(QStringLiteral("Referencia:"), {referencia_, buscar_})
        .wide(grid_)
        .buttons({seleccionar_});

    // The all-types item comes first, followed by each voucher type with its trimmed code as data.
    tipo_->addItem(texts::kAllVoucherTypes, kAllTypes);
    {
        fb::Transaction tra(app_.dm().Quorvan(), readOnly());
        for (const auto& row : fb::selectAll(
                 tra, "select tico_cod, tico_nom from tipo_comprobante order by tico_cod"))
            tipo_->addItem(row.at(1).toString(), row.at(0).toString().trimmed());
    }
    // A type not in the list makes findData return -1, which falls back to index 0, the all-types
    // item.
    tipo_->setCurrentIndex(std::max(tipo_->findData(tipo.trimmed()), 0));

    connect(buscar_, &QPushButton::clicked, this, &Tfbuscplantilla::buscar);
    connect(seleccionar_, &QPushButton::clicked, this, &Tfbuscplantilla::seleccionar);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &Tfbuscplantilla::seleccionar);

    place(parent);
    buscar();
}

// Only non-blank filters become conditions, the first after "where" and the rest after "and". For
// example, type CC and concept pago, with prefix and reference blank, give "select * from
// plantilla_encabezado where tico_cod = 'CC' and plan_concepto like '%pago%' order by tico_cod,
// prco_pref".
QString Tfbuscplantilla::consulta(const QString& tipo, const QString& prefijo,
                                  const QString& concepto, const QString& referencia) {
    QStringList conditions;
    if (!tipo.trimmed().isEmpty() && tipo.trimmed() != kAllTypes)
        conditions << "tico_cod = '" + literal(tipo.trimmed()) + "' ";
    // Prefix, concept and reference are tested for blankness after trimming but are used as typed,
    // spaces included.
    if (!prefijo.trimmed().isEmpty()) conditions << "prco_pref = '" + literal(prefijo) + "' ";
    if (!concepto.trimmed().isEmpty())
        conditions << "plan_concepto like '%" + literal(concepto) + "%' ";
    if (!referencia.trimmed().isEmpty())
        conditions << "plan_refer like '%" + literal(referencia) + "%' ";
    QString sql = QStringLiteral("select * from plantilla_encabezado ");
    for (qsizetype i = 0; i < conditions.size(); ++i)
        sql += (i == 0 ? QStringLiteral("where ") : QStringLiteral("and ")) + conditions[i];
    return sql + QStringLiteral("order by tico_cod, prco_pref");
}

void Tfbuscplantilla::buscar() {
    CPlantillas_->setCommandText(consulta(tipo_->currentData().toString(), prefijo_->text(),
                                          concepto_->text(), referencia_->text()));
    CPlantillas_->open();
}

void Tfbuscplantilla::seleccionar() {
    // Cleared first, so selecting with no active query or no rows still accepts the dialog, with
    // nothing chosen.
    elegida_.reset();
    if (CPlantillas_->isActive() && !CPlantillas_->isEmpty())
        elegida_ = static_cast<int>(CPlantillas_->value("PLAN_ID").toInt());
    accept();
}

void Tfbuscplantilla::place(QWidget* parent) {
    const Tfprincipal* main = mainWindowOf(parent);
    // Without a main window in the owner chain, the dialog keeps its default position.
    if (!main) return;
    const QSize client = main->clientSize();
    // Centres the dialog in the client area with kMargin on both axes; the rectangle is relative
    // to the client area and is moved to screen coordinates below.
    const QRect at = Placement::centred(kSize, kMargin, kMargin).rect(client, 0);
    // The client area lies under the main window's menu bar.
    const QPoint origin = main->mapToGlobal(QPoint(0, main->height() - client.height()));
    move(origin + at.topLeft());
}

bool Tfbuscplantilla::event(QEvent* event) {
    // Every activation after the first query runs it again, so the grid shows the table's current
    // rows. Before the first query the dataset is inactive and nothing runs.
    if (event->type() == QEvent::WindowActivate && CPlantillas_->isActive()) buscar();
    return QDialog::event(event);
}

void Tfbuscplantilla::keyPressEvent(QKeyEvent* event) {
    // Only Shift, Control and Alt are considered, so other modifier flags do not stop Enter or
    // Escape from working.
    const auto mods =
        event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter with a modifier falls through to the base dialog handling.
        if (mods == Qt::NoModifier) return seleccionar();
        break;
    case Qt::Key_Escape:
        if (mods == Qt::NoModifier) return reject();
        break;
    case Qt::Key_F12:
        // Shift+F12 returns focus to the type filter.
        if (mods == Qt::ShiftModifier) return tipo_->setFocus();
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qv
