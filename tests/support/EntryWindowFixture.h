#pragma once

#include "data/Tfdmbnc.h"
#include "platform/DataWidgets.h"
#include "shell/AppContext.h"
#include "support/MdiHost.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace qv::test {

// What the tests of the document windows share: the demo company opened by a clerk, the
// windows' area, and the windows that a document window opens for another recorded
// instead of shown: the print window ("kind:identifier" of the slot it would print), the
// consultation ("kind:identifier") and the posting review ("kind:identifier" of the
// request).
class EntryWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        app().printDocument = [this](int tido, QWidget*) {
            printed << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
        };
        app().consultDocument = [this](int tido, QWidget*) {
            consulted << QString("%1:%2").arg(tido).arg(app().dmbnc().slot(tido));
        };
        app().reviewPosting = [this](QWidget*) {
            const auto& request = app().dm().solicitudRevision;
            reviewed << QString("%1:%2").arg(request.tido).arg(request.id);
        };
    }

    AppContext& app() { return *ctx.app; }
    QStringList messages() const { return ctx.answers->texts(); }
    Value value(const QString& sql, const std::vector<Value>& params = {}) {
        return inst.value(sql, params);
    }
    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
    // The CUBA_COD of the account of this code.
    int account(const QString& codcta) {
        return count("select cuba_cod from cuentas_banco where cuba_codcta = ?", {codcta});
    }
    // The clerk chooses the account by typing its code in an account lookup and leaving it.
    static void chooseAccount(LookupBox* box, const QString& codcta) {
        box->setFocus();
        QTest::keyClicks(box, codcta);
        QTest::keyClick(box, Qt::Key_Tab);
    }
    // The clerk accepts the interface choice window, on the interface of this name (the one
    // it proposes when no name is given).
    void chooseInterface(const QString& name = {}) {
        ctx.modal->actions.push_back([this, name](QDialog&) {
            if (!name.isEmpty()) {
                EXPECT_TRUE(app().dmbnc().interfaces().locate("NOMBRE", {name}));
            }
            return int(QDialog::Accepted);
        });
    }
    // The clerk comes back to `w` once the windows closed meanwhile are gone.
    void backTo(QMdiSubWindow* w) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host.area.setActiveSubWindow(w);
        QApplication::processEvents();
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    MdiHost host;
    QStringList printed, consulted, reviewed;
};

} // namespace qv::test
