/*
 * Commits the open cell editor, posts the current row, and applies the cached updates only when
 * the row was stored or dropped.
 */
#include "masters/GridSave.h"

#include "platform/DataGrid.h"
#include "platform/DataSet.h"

#include <QAbstractItemDelegate>
#include <QApplication>

namespace qv {

bool grabeGrid(DataGrid& grid) {
    QWidget* editor = QApplication::focusWidget();
    if (editor && grid.viewport()->isAncestorOf(editor))
        emit grid.itemDelegate()->commitData(editor);
    DataSet& rows = *grid.dataSet();
    // When post() fails but the set is back in Browse, the row was dropped, so the save continues.
    if (!rows.post() && rows.state() != DataSet::State::Browse) return false;
    return rows.applyUpdates();
}

} // namespace qv
