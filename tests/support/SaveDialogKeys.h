#pragma once

#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qv::test {

// What a save dialog offered before the clerk typed in it.
struct SaveDialogSeen {
    QStringList types;
    QString name;
};

// The clerk in a save dialog shown through the modal runner: reads what it offers, types
// `name` over the name offered, moves down the type list to the `type`-th entry and
// presses Enter. Returns the dialog's result.
inline int answerSaveDialog(QDialog& dialog, const QString& name, int type,
                            SaveDialogSeen* seen = nullptr) {
    auto* files = qobject_cast<QFileDialog*>(&dialog);
    EXPECT_NE(files, nullptr) << dialog.metaObject()->className();
    if (!files) return QDialog::Rejected;
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    EXPECT_TRUE(edit && types);
    if (!edit || !types) return QDialog::Rejected;
    if (seen) *seen = {files->nameFilters(), edit->text()};
    types->setFocus();
    for (int i = 0; i < type; ++i)
        QTest::keyClick(types, Qt::Key_Down);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, name);
    QTest::keyClick(edit, Qt::Key_Return);
    return dialog.result();
}

// A right click on the grid's rows that leaves the focus where it is, and the entry of
// the menu that opens picked by its underlined key.
inline void pickFromGridMenu(QAbstractScrollArea* grid, Qt::Key key) {
    QTimer::singleShot(0, [key] {
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        if (popup) QTest::keyClick(popup, key);
    });
    const QPoint at(5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
}

} // namespace qv::test
