#include "masters/MasterLists.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"
#include "shell/ErrorService.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv {

bool grabeGrid(DataGrid& grid) {
    QWidget* editor = QApplication::focusWidget();
    if (editor && grid.viewport()->isAncestorOf(editor))
        emit grid.itemDelegate()->commitData(editor);
    DataSet& rows = *grid.dataSet();
    if (!rows.post() && rows.state() != DataSet::State::Browse) return false;
    return rows.applyUpdates();
}

void dispongaEditor(QWidget* body, QWidget* top, DataGrid* grid, DataNavigator* navigator,
                    QPushButton* grabar, QPushButton* cancelar) {
    auto* layout = new QVBoxLayout(body);
    if (top) layout->addWidget(top);
    layout->addWidget(grid, 1);
    auto* abajo = new QHBoxLayout;
    abajo->addWidget(navigator);
    abajo->addStretch();
    for (QPushButton* b : {grabar, cancelar}) {
        b->setAutoDefault(false);
        abajo->addWidget(b);
    }
    layout->addLayout(abajo);
}

void relea(DataSet& list, const QString& key) {
    const Value actual = list.isActive() && !list.isEmpty() ? list.value(key) : Value();
    list.close();
    list.open();
    if (!actual.isNull()) list.locate(key, {actual});
}

void borreConPregunta(AppContext& app, DataSet& list, const QString& key, const QString& pregunta,
                      const QString& borrado) {
    if (!app.messages().ask(pregunta)) return;
    try {
        fb::Transaction tra(app.dm().Quorvan());
        tra.execute(borrado);
        tra.commit();
    } catch (const fb::Error& e) {
        app.dm().errors().ManejarError(&list, nullptr, e);
        return;
    }
    relea(list, key);
}

} // namespace qv
