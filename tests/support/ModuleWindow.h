#pragma once

#include "app/Windows.h"
#include "shell/Tfprincipal.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {

// The main window as the clerk finds it after start-up: every window of the module joined,
// shown, active and its first activation run. For tests that link qv_windows.
inline void openModuleWindow(AppContext& app, Tfprincipal& principal) {
    registerWindows(app, principal.navigator());
    principal.show();
    principal.activateWindow();
    QApplication::setActiveWindow(&principal);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&principal));
    principal.runFirstActivation();
}

// Frees the main window and the windows it closed.
inline void closeModuleWindow(std::unique_ptr<Tfprincipal>& principal) {
    principal.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace qv::test
