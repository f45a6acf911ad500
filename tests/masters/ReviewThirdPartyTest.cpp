// The posting review chooses a line's third party in the third-party search, modal and in
// selection mode, from a "?" value or a double click on the column.
#include "accounting/Tfcontabiliza.h"
#include "app/Windows.h"
#include "db/PostingSupport.h"
#include "masters/Tfterceros.h"
#include "platform/DataGrid.h"
#include "shell/Navigation.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class ReviewThirdPartyTest : public ::testing::Test {
  protected:
    TestInstallation inst;
    PostingCompany co{inst};
    TestInstallation::Context ctx = inst.context();
    std::unique_ptr<Navigator> navigator;

    void SetUp() override {
        navigator = std::make_unique<Navigator>(*ctx.app, [] { return ChildContext{}; });
        registerWindows(*ctx.app, *navigator);
        const int inter = co.createInterface(72, Sources{"B", "N", "B", "C"}, true);
        const int cheque = co.store({.kind = 72, .amount = "150000.00", .nit = "900456789"});
        ASSERT_GT(co.post(72, cheque, inter).record, 0);
        ctx.app->dm().solicitudRevision = {72, cheque};
    }

    // The search, run with its own loop: `steps` act in it with the keys.
    void inSearch(std::function<void(BusquedaTerceros&)> steps, QStringList* listed) {
        ctx.modal->actions.push_back([steps, listed](QDialog& d) {
            QTimer::singleShot(0, &d, [&d, steps, listed] {
                QApplication::setActiveWindow(&d);
                auto* b = d.findChild<BusquedaTerceros*>();
                ASSERT_NE(b, nullptr);
                EXPECT_FALSE(b->mantenimiento());
                EXPECT_FALSE(b->seleccionarButton()->isHidden());
                DataSet& t = b->terceros();
                t.fetchAll();
                for (t.first(); !t.eof(); t.next())
                    *listed << t.value("TERC_NOM").toString();
                t.first();
                steps(*b);
            });
            return d.exec();
        });
    }
};

TEST_F(ReviewThirdPartyTest, QuestionMarkAndDoubleClickChooseTheLinesThirdParty) {
    Tfcontabiliza w(*ctx.app);
    DataSet& l = *w.lineas();
    ASSERT_TRUE(l.locate("CNDE_TERC", {QString("900456789")}));

    QStringList listed;
    inSearch(
        [](BusquedaTerceros& b) {
            ASSERT_TRUE(b.terceros().locate("TERC_NIT", {QString("890903938")}));
            QTest::keyClick(b.grid(), Qt::Key_Return);
        },
        &listed);
    l.setValue("CNDE_TERC", Value(QString("?banco")));
    EXPECT_EQ(ctx.modal->shown.size(), 1);
    ASSERT_FALSE(listed.isEmpty());
    for (const QString& name : listed)
        EXPECT_TRUE(name.contains("BANCO")) << name.toStdString();
    EXPECT_EQ(l.value("CNDE_TERC").toString(), "890903938");

    // A double click on the column opens it with the current third party; Esc keeps it.
    listed.clear();
    inSearch([](BusquedaTerceros& b) { QTest::keyClick(b.grid(), Qt::Key_Escape); }, &listed);
    ASSERT_TRUE(l.post());
    w.show();
    QApplication::setActiveWindow(&w);
    const QRect cell =
        w.grid()->visualRect(w.grid()->model()->index(l.recNo(), Tfcontabiliza::ColTercero));
    // A double click: a click, and a second press that the system reports as double.
    QTest::mousePress(w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseRelease(w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w.grid()->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(ctx.modal->shown.size(), 2);
    EXPECT_EQ(listed, QStringList{"BANCOLOMBIA"});
    EXPECT_EQ(l.value("CNDE_TERC").toString(), "890903938");
}

} // namespace
