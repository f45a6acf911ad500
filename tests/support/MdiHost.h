#pragma once

#include "app/Windows.h"
#include "platform/ChildWindow.h"
#include "shell/AppContext.h"
#include "shell/Navigation.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace qv::test {

// The main window's area for the windows of a test, shown and active so that focus and
// keys behave as they do for the clerk. The windows opened or found through it are freed
// with it: declare it after the context the windows use.
class MdiHost {
public:
    MdiHost() {
        area.resize(1000, 700);
        area.show();
        QApplication::setActiveWindow(&area);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    ~MdiHost() {
        for (const QPointer<ChildWindow>& w : windows)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MdiHost(const MdiHost&) = delete;
    MdiHost& operator=(const MdiHost&) = delete;

    ChildContext context() {
        ChildContext c;
        c.area = &area;
        c.clientSize = [] { return QSize(900, 600); };
        return c;
    }
    template <class Window> Window* open(AppContext& app) {
        auto* w = new Window(app, context());
        w->open();
        windows.emplace_back(w);
        return w;
    }
    // The window that `target` opens as the main window opens it, every window registered;
    // null when it opened none of this class.
    template <class Window> Window* openTarget(AppContext& app, Target target) {
        Navigator navigator(app, [this] { return context(); });
        registerWindows(app, navigator);
        EXPECT_TRUE(navigator.available(target));
        EXPECT_EQ(navigator.openGranted(target), Navigator::Result::Opened);
        auto* w = qobject_cast<Window*>(area.activeSubWindow());
        if (w) windows.emplace_back(w);
        return w;
    }
    // The window of a class that another window opened.
    template <class Window> Window* opened() {
        for (QMdiSubWindow* w : area.subWindowList())
            if (auto* found = qobject_cast<Window*>(w)) {
                windows.emplace_back(found);
                return found;
            }
        return nullptr;
    }

    QMdiArea area;
    std::vector<QPointer<ChildWindow>> windows;
};

} // namespace qv::test
