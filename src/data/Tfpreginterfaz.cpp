/*
 * Builds a fixed-size modal dialog around a read-only grid bound to the caller's interface list;
 * the dialog's result says whether the grid's current row was chosen. Window keys reach windowKey
 * by two routes: the dialog's own key handler, and an event filter on the grid that sees them
 * before the grid does. So Enter and Esc act the same wherever the focus is.
 */
#include "data/Tfpreginterfaz.h"

#include "platform/DataGrid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

Tfpreginterfaz::Tfpreginterfaz(DataSet& interfaces, QWidget* parent)
    : QDialog(parent), grid_(new DataGrid), accept_(new QPushButton("F2:Grabar")),
      cancel_(new QPushButton("Esc:Cancelar")) {
    setWindowTitle("Interfaz contable");
    setFixedSize(271, 172);
    setModal(true);

    grid_->addColumn("NOMBRE", "Interfaz a aplicar", 240);
    grid_->setReadOnly(true);
    grid_->setDataSet(&interfaces);
    grid_->installEventFilter(this);
    connect(grid_, &QAbstractItemView::doubleClicked, this, &QDialog::accept);

    // With auto-default off, no button becomes the dialog's default, so Enter is left to
    // windowKey.
    accept_->setAutoDefault(false);
    cancel_->setAutoDefault(false);
    connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(accept_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    grid_->setFocus();
}

bool Tfpreginterfaz::windowKey(QKeyEvent* event) {
    // Keypad Enter carries only the keypad modifier, which is not tested here, so it still
    // accepts.
    if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter: accept(); return true;
    case Qt::Key_Escape: reject(); return true;
    default: return false;
    }
}

void Tfpreginterfaz::keyPressEvent(QKeyEvent* event) {
    if (!windowKey(event)) QDialog::keyPressEvent(event);
}

bool Tfpreginterfaz::eventFilter(QObject* watched, QEvent* event) {
    // Returning true for the grid's Enter, F2 and Esc stops the grid from handling them; other
    // keys go on to it.
    if (watched == grid_ && event->type() == QEvent::KeyPress)
        return windowKey(static_cast<QKeyEvent*>(event));
    return QDialog::eventFilter(watched, event);
}

} // namespace qv
