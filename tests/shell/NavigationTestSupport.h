/*
 * Helpers shared by the shell tests that drive Tfprincipal. They provide a fake child window for
 * any navigation target, lookups of menu entries and buttons by caption, the titles of the visible
 * sub-windows, and a flush of deferred deletes. Captions are compared literally, ampersands and
 * trailing spaces included.
 */
#pragma once

#include "platform/ChildWindow.h"
#include "shell/AppContext.h"
#include "shell/Navigation.h"
#include "shell/Tfprincipal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace qv::test {

// Stands in for a window that a later part of the module builds: a bank window of
// 458 × 257 with one field, titled after its target.
class FakeWindow : public ChildWindow {
public:
    FakeWindow(const ChildContext& context, const QString& title)
        : ChildWindow(context, Placement::centred({458, 257}, Placement::kBankMargin),
                      KeyPolicy::Bank) {
        setWindowTitle(title);
        // The field is a child of the body, and tests reach it through the public pointer.
        field = new QLineEdit(body());
        (new QVBoxLayout(body()))->addWidget(field);
    }
    QLineEdit* field;
};

inline void addFake(Navigator& navigator, Target target, const QString& title) {
    // The title is captured by value, so the factory stays valid after the caller's string is
    // gone.
    navigator.add(target, [title](AppContext&, const ChildContext& c) -> ChildWindow* {
        return new FakeWindow(c, title);
    });
}

// The entry at `path` of the menu bar, by captions.
inline QAction* menuEntry(QMenuBar* bar, const QStringList& path) {
    QList<QAction*> actions = bar->actions();
    QAction* found = nullptr;
    for (const QString& caption : path) {
        // Each level is searched afresh; when captions repeat, the last match wins.
        found = nullptr;
        for (QAction* a : actions)
            if (a->text() == caption) found = a;
        if (!found) return nullptr;
        // The next caption is looked for in the matched entry's submenu.
        if (found->menu()) actions = found->menu()->actions();
    }
    return found;
}

// The first button of the given type whose text is exactly the caption, searched through all
// descendants; null when there is none.
template <class Button = QAbstractButton>
Button* buttonOf(QWidget* parent, const QString& caption) {
    for (Button* b : parent->findChildren<Button*>())
        if (b->text() == caption) return b;
    return nullptr;
}

inline QStringList titlesOf(QMdiArea* area) {
    QStringList titles;
    for (QMdiSubWindow* w : area->subWindowList())
        if (!w->isHidden()) titles << w->windowTitle();
    return titles;
}

// Deletes, for all receivers, the objects queued by deleteLater, so closed sub-windows leave
// subWindowList before a test counts them.
inline void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

} // namespace qv::test
