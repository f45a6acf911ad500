#pragma once

#include "app/Windows.h"
#include "platform/DataSet.h"
#include "shell/AppContext.h"
#include "shell/Tfprincipal.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace qv::test {

// A modal window run with its own loop: `steps` act in it once it is up, as the clerk
// would, and must leave it closed.
inline std::function<int(QDialog&)> inModal(std::function<void(QDialog&)> steps) {
    return [steps = std::move(steps)](QDialog& d) {
        QTimer::singleShot(0, &d, [&d, steps] {
            d.activateWindow();
            steps(d);
        });
        return d.exec();
    };
}

// The main window of a fresh demo company with every window registered, as the module
// starts; the clerk AUXILIAR holds options 1 and 80 but not 0 and 2.
class MastersTest : public ::testing::Test {
protected:
    explicit MastersTest(const QString& user = "AUXILIAR") : ctx(inst.context(user)) {}

    void SetUp() override {
        principal = std::make_unique<Tfprincipal>(*ctx.app);
        principal->show();
        QApplication::setActiveWindow(principal.get());
        principal->runFirstActivation();
        ASSERT_FALSE(principal->firstActivationPending());
        registerWindows(*ctx.app, principal->navigator());
    }

    AppContext& app() { return *ctx.app; }

    void setOption(int option, bool granted) {
        inst.exec("update acceso_usuario set acus_si = ? where user_cod = 'AUXILIAR' and "
                  "acus_modulo = 'BANCOS' and acus_opcion = ?",
                  {granted ? "S" : "N", option});
    }

    // The menu entry at `path` (captions), triggered.
    void trigger(const QStringList& path) {
        QList<QAction*> actions = principal->menuBar()->actions();
        QAction* found = nullptr;
        for (const QString& caption : path) {
            found = nullptr;
            for (QAction* a : actions)
                if (a->text() == caption) found = a;
            ASSERT_NE(found, nullptr) << caption.toStdString();
            if (found->menu()) actions = found->menu()->actions();
        }
        ASSERT_TRUE(found->isEnabled()) << path.join(" > ").toStdString();
        found->trigger();
    }

    template <class Window> Window* active() const {
        return qobject_cast<Window*>(principal->mdiArea()->activeSubWindow());
    }

    QStringList openTitles() const {
        QStringList titles;
        for (QMdiSubWindow* w : principal->mdiArea()->subWindowList())
            if (!w->isHidden()) titles << w->windowTitle();
        return titles;
    }

    // Where a bank window of this size sits over the main window's client area.
    QRect placed(QSize size) const {
        const QSize client = principal->clientSize();
        auto halfUp = [](int v) { return v >= 0 ? (v + 1) / 2 : v / 2; };
        return {halfUp(client.width() - size.width() - 120),
                halfUp(client.height() - size.height() - 120), size.width(), size.height()};
    }

    // A key pressed in `field` of the active window, as the clerk presses it. Its window is
    // made active again first, as the window system does when a modal window closes.
    static void press(QWidget* field, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        QTest::keyClick(field, static_cast<Qt::Key>(key), modifiers);
    }

    // Text typed into a field and Enter.
    static void type(QWidget* field, const QString& text) {
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // The values of `field` over every row of `ds`, in its order.
    static QStringList column(DataSet& ds, const QString& field) {
        QStringList values;
        const int keep = ds.recNo();
        for (ds.first(); !ds.eof(); ds.next()) values << ds.value(field).toString();
        if (keep >= 0) ds.setRecNo(keep);
        return values;
    }

    static void flushDeletes() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    TestInstallation inst;
    TestInstallation::Context ctx;
    std::unique_ptr<Tfprincipal> principal;
};

} // namespace qv::test
