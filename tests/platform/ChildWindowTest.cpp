/*
 * Tests the child-window layer built over a QMdiArea. It covers the rectangle each Placement gives
 * for a client size and a count of open children, the parsing of settings colour text, and how
 * opened ChildWindow subclasses behave. The Probe subclass counts the hooks the base calls and
 * records F2 at window level. The fixture hands every window a context whose client size is fixed
 * at 900 × 600, so the expected geometries can be worked out by hand. Closed windows go away
 * through deferred deletion, so tests flush DeferredDelete events before checking their QPointers.
 */
#include "platform/ChildWindow.h"
#include "platform/ColorText.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// The numbers give the margins: the bank margin is 120 across (900 − 458 − 120 = 322) and 120
// down, and the shared margin is 125 across (442 − 125 = 317). A design-size placement takes its
// left edge from the design width, ⌈(1000 − 346 − 125) / 2⌉ = 265, but keeps the real size. Each
// open child shifts a cascade by 6 × 8, so the first cascade sits at 6, 8 and the third at 18, 24.
// In the menu case, 31 equals 600 − 289 − 280.
TEST(PlacementTest, WindowsTakeTheirPlaceOverTheClientArea) {
    struct Case {
        const char* name;
        Placement placement;
        QSize client;
        int openChildren;
        QRect expected;
    } cases[] = {
        // ⌈322 / 2⌉ = 161, ⌈223 / 2⌉ = 112
        {"bank window", Placement::centred({458, 257}, Placement::kBankMargin), {900, 600}, 1,
         {161, 112, 458, 257}},
        // ⌈317 / 2⌉ = 159
        {"shared window", Placement::centred({458, 257}, Placement::kSharedMargin), {900, 600},
         1, {159, 112, 458, 257}},
        {"own margins", Placement::centred({300, 200}, 80, 80), {900, 600}, 1,
         {260, 160, 300, 200}},
        // larger than the client: halves still rounded up, ⌈−277 / 2⌉ = −138
        {"too large", Placement::centred({457, 481}, Placement::kBankMargin), {300, 600}, 1,
         {-138, 0, 457, 481}},
        // placed from its design size 346 × 265: 13 further right than a 372-wide window
        {"design size", Placement::fromDesign({346, 265}, {372, 265}, Placement::kSharedMargin),
         {1000, 700}, 1, {265, 158, 372, 265}},
        {"plain 372 wide", Placement::centred({372, 265}, Placement::kSharedMargin),
         {1000, 700}, 1, {252, 158, 372, 265}},
        {"first cascaded", Placement::cascaded(), {900, 600}, 1, {6, 8, 764, 472}},
        {"third cascaded", Placement::cascaded(), {900, 600}, 3, {18, 24, 752, 456}},
        {"balance", Placement::balance(), {900, 600}, 4, {0, 0, 755, 460}},
        {"menu window", Placement::aboveBottom({174, 289}, 1, 280), {900, 600}, 2,
         {1, 31, 174, 289}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rect takes both the client size and the number of open children, so one Placement can
        // yield different rectangles as windows open.
        EXPECT_EQ(c.placement.rect(c.client, c.openChildren), c.expected);
    }
}

// Numbers are read in blue-green-red byte order, so $000000FF is red. -16777201 is the same 32-bit
// pattern as $FF00000F, which is why both give the system face colour. Names match whatever their
// case.
TEST(ColorTextTest, SettingsColoursInTheirThreeForms) {
    struct Case {
        const char* text;
        QColor expected; // invalid: keep the default
    } cases[] = {
        {"clSkyBlue", QColor(0xA6, 0xCA, 0xF0)},
        {"CLSKYBLUE", QColor(0xA6, 0xCA, 0xF0)},
        {"clMoneyGreen", QColor(0xC0, 0xDC, 0xC0)},
        {"clRed", QColor(255, 0, 0)},
        {"clNavy", QColor(0, 0, 0x80)},
        {"clBtnFace", QColor(0xF0, 0xF0, 0xF0)},
        {"$00FF0000", QColor(0, 0, 255)},   // blue-green-red order
        {"$000000FF", QColor(255, 0, 0)},
        {"$0080C0", QColor(0xC0, 0x80, 0)},
        {"0x00FFFF", QColor(255, 255, 0)},
        {"16711680", QColor(0, 0, 255)},
        {"255", QColor(255, 0, 0)},
        {"-16777201", QColor(0xF0, 0xF0, 0xF0)}, // the system face colour as a number
        {"$FF00000F", QColor(0xF0, 0xF0, 0xF0)},
        {"clAzulCielo", QColor()},
        {"", QColor()},
        {"$GG", QColor()},
        {"12 ", QColor()},
        {"$7F000000", QColor()},  // neither a colour nor a system colour
        {"$FF0000FE", QColor()},  // an unknown system colour
        {"99999999999", QColor()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QColor colour = colorFromText(QString::fromLatin1(c.text));
        // Validity is compared first; rgb is compared only for valid colours, since an invalid one
        // stands for "keep the default".
        EXPECT_EQ(colour.isValid(), c.expected.isValid());
        if (c.expected.isValid()) {
            EXPECT_EQ(colour.rgb(), c.expected.rgb());
        }
    }
}

// A window with two fields, a memo and a button, recording its hooks.
class Probe : public ChildWindow {
public:
    // With the fixture's 900 × 600 client, the default placement lands at (161, 112). Controls go
    // into body() rather than straight onto the subwindow.
    Probe(const ChildContext& context, KeyPolicy keys = KeyPolicy::Bank,
          Placement placement = Placement::centred({458, 257}, Placement::kBankMargin))
        : ChildWindow(context, placement, keys) {
        auto* layout = new QVBoxLayout(body());
        first = new QLineEdit(body());
        second = new QLineEdit(body());
        memo = new QPlainTextEdit(body());
        button = new QPushButton(QStringLiteral("F2: Grabar"), body());
        for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(second),
                           static_cast<QWidget*>(memo), static_cast<QWidget*>(button)})
            layout->addWidget(w);
    }
    // A static counter still tells how many probes were destroyed after their QPointers have gone
    // null.
    ~Probe() override { ++destroyed; }

    // Counts F2 and Esc seen at window level, on top of the base's Esc.
    int f2 = 0;

    QLineEdit* first;
    QLineEdit* second;
    QPlainTextEdit* memo;
    QPushButton* button;
    int providers = 0;
    int activations = 0;
    int closings = 0;
    static inline int destroyed = 0;

protected:
    // Each hook only counts, so tests can check how often the base calls it.
    void configurarProviders() override { ++providers; }
    void activated() override { ++activations; }
    // Returning true consumes F2 at window level. Every other key goes to the base, which applies
    // the Esc rule of the window's key policy.
    bool windowKey(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F2) return ++f2, true;
        return ChildWindow::windowKey(event);
    }
    // Counts the close request, then leaves the decision to the base, which may put the close off.
    void closeEvent(QCloseEvent* event) override {
        ++closings;
        ChildWindow::closeEvent(event);
    }
};

class ChildWindowTest : public ::testing::Test {
protected:
    // The area must really be shown and active for subwindow activation and focus to happen. The
    // ASSERT stops the test if activation never comes.
    void SetUp() override {
        area.resize(1000, 700);
        area.show();
        QApplication::setActiveWindow(&area);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&area));
    }
    ChildContext context(ChildWindow* owner = nullptr) {
        ChildContext c;
        c.area = &area;
        // The client size is fixed whatever the area's actual 1000 × 700 size, so geometries match
        // the Placement cases above.
        c.clientSize = [] { return QSize(900, 600); };
        c.searchDuration = 2000;
        c.owner = owner;
        return c;
    }
    Probe* openProbe(ChildWindow::KeyPolicy keys = ChildWindow::KeyPolicy::Bank,
                     ChildWindow* owner = nullptr) {
        auto* probe = new Probe(context(owner), keys);
        probe->open();
        return probe;
    }
    // Sending posted DeferredDelete events runs pending deleteLater deletions now, so a closed
    // window's QPointer reads null within the same test.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QMdiArea area;
};

TEST_F(ChildWindowTest, OpeningHooksPlacesAndActivatesTheWindow) {
    Probe* probe = openProbe();
    EXPECT_EQ(probe->providers, 1);
    EXPECT_EQ(probe->geometry(), QRect(161, 112, 458, 257));
    EXPECT_EQ(area.activeSubWindow(), probe);
    EXPECT_EQ(probe->activations, 1);
    EXPECT_EQ(probe->searchDuration(), 2000);

    Probe* other = openProbe();
    // A centred placement ignores how many children are open, so the second window lands on the
    // first.
    EXPECT_EQ(other->geometry(), probe->geometry());
    area.setActiveSubWindow(probe);
    // Reactivating a window calls its activated hook again; the window left behind gets no call.
    EXPECT_EQ(probe->activations, 2);
    EXPECT_EQ(other->activations, 1);
}

TEST_F(ChildWindowTest, CascadedWindowsCountTheOpenChildren) {
    openProbe();
    auto* cascaded = new Probe(context(), ChildWindow::KeyPolicy::Shared, Placement::cascaded());
    cascaded->open();
    // This is the second open child, so it is offset 12 × 16 and sized from the client minus the
    // offset minus 130 × 120.
    EXPECT_EQ(cascaded->geometry(), QRect(12, 16, 900 - 12 - 130, 600 - 16 - 120));
}

// Under the bank policy, Esc closes the window unless Alt is the only modifier. Under the shared
// policy, only a plain Esc closes it.
TEST_F(ChildWindowTest, KeysUnderModifiersFollowTheWindowsPolicy) {
    using P = ChildWindow::KeyPolicy;
    struct Case {
        const char* name;
        P policy;
        Qt::KeyboardModifiers modifiers;
        bool closes;
    } cases[] = {
        {"bank, none", P::Bank, Qt::NoModifier, true},
        {"bank, Alt alone", P::Bank, Qt::AltModifier, false},
        {"bank, Shift", P::Bank, Qt::ShiftModifier, true},
        {"bank, Ctrl", P::Bank, Qt::ControlModifier, true},
        {"bank, Alt with Ctrl", P::Bank, Qt::AltModifier | Qt::ControlModifier, true},
        {"shared, none", P::Shared, Qt::NoModifier, true},
        {"shared, Alt", P::Shared, Qt::AltModifier, false},
        {"shared, Shift", P::Shared, Qt::ShiftModifier, false},
        {"shared, Ctrl", P::Shared, Qt::ControlModifier, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<Probe> probe = openProbe(c.policy);
        probe->first->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), probe->first);
        QTest::keyClick(probe->first, Qt::Key_Escape, c.modifiers);
        flushDeletes();
        EXPECT_EQ(probe.isNull(), c.closes);
        // Deletes a window that stayed open, so the next case starts with no leftover child. If
        // the window was already freed, this deletes a null pointer and does nothing.
        delete probe.data();
    }
}

// Enter (and keypad Enter) in a line edit moves focus to the next control. It is consumed before
// QLineEdit can emit returnPressed.
TEST_F(ChildWindowTest, EnterInAFieldMovesToTheNextFieldAndIsConsumed) {
    Probe* probe = openProbe();
    int returns = 0;
    QObject::connect(probe->first, &QLineEdit::returnPressed, [&] { ++returns; });
    probe->first->setFocus();
    QTest::keyClick(probe->first, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), probe->second);
    EXPECT_EQ(returns, 0);
    QTest::keyClick(probe->second, Qt::Key_Enter);
    EXPECT_EQ(QApplication::focusWidget(), probe->memo);

    // A memo keeps Enter for its lines.
    QTest::keyClick(probe->memo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), probe->memo);
    EXPECT_EQ(probe->memo->toPlainText(), "\n");
}

// The owner chain is menu → banks → nested; alone has no owner. The four destructions are menu,
// banks, nested and closedFirst, which leaves alone as the single subwindow.
TEST_F(ChildWindowTest, ClosingFreesTheWindowAndTheWindowsItOwns) {
    Probe::destroyed = 0;
    QPointer<Probe> menu = openProbe();
    QPointer<Probe> banks = openProbe(ChildWindow::KeyPolicy::Bank, menu);
    QPointer<Probe> nested = openProbe(ChildWindow::KeyPolicy::Bank, banks);
    QPointer<Probe> alone = openProbe();

    // An owned window closed on its own leaves its owner open.
    QPointer<Probe> closedFirst = openProbe(ChildWindow::KeyPolicy::Bank, menu);
    closedFirst->close();
    flushDeletes();
    EXPECT_TRUE(closedFirst.isNull());
    EXPECT_FALSE(menu.isNull());

    menu->close();
    EXPECT_EQ(menu->closings, 1);
    // Owned windows are freed along with their owner without their own closeEvent being called.
    EXPECT_EQ(banks->closings, 0);
    flushDeletes();
    EXPECT_TRUE(menu.isNull());
    EXPECT_TRUE(banks.isNull());
    EXPECT_TRUE(nested.isNull());
    EXPECT_FALSE(alone.isNull());
    EXPECT_EQ(Probe::destroyed, 4);
    EXPECT_EQ(area.subWindowList().size(), 1);
}

// A dialog opened by a child window, as the print prompt is opened by an entry window.
class OwnedDialog : public QDialog {
public:
    explicit OwnedDialog(QWidget* parent) : QDialog(parent), field(new QLineEdit(this)) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(field);
    }
    int f2 = 0;
    QLineEdit* field;

protected:
    // F2 is counted and then passed on, so QDialog still handles Enter and Esc itself.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_F2) ++f2;
        QDialog::keyPressEvent(event);
    }
};

TEST_F(ChildWindowTest, KeysOfAModalWindowAreItsOwnAndItsOwnerWaitsForItToClose) {
    QPointer<Probe> probe = openProbe();
    bool ranInside = false;
    QPointer<OwnedDialog> dialog = new OwnedDialog(probe);
    // A zero-delay timer fires inside the nested loop that exec starts, so these checks run while
    // the dialog is modal.
    QTimer::singleShot(0, [&] {
        ranInside = true;
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        dialog->field->setFocus();
        QWidget* focus = dialog->field;
        // F2 and Enter go to the dialog, not to the window behind it.
        QTest::keyClick(focus, Qt::Key_F2);
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_EQ(probe->f2, 0);
        EXPECT_EQ(dialog->f2, 1);
        // Closing the owner now is put off: the dialog and its loop stay sound.
        probe->close();
        flushDeletes();
        EXPECT_FALSE(probe.isNull());
        EXPECT_TRUE(dialog && dialog->isVisible());
        // Esc is the dialog's: it closes the dialog, not the window.
        if (dialog) QTest::keyClick(dialog->field, Qt::Key_Escape);
        // Rejecting here makes sure exec returns even if Esc did not close the dialog, so the test
        // cannot hang.
        if (dialog && dialog->isVisible()) dialog->reject();
    });
    if (dialog) dialog->exec();
    EXPECT_TRUE(ranInside);
    EXPECT_FALSE(probe.isNull());
    // Once the modal loop is over the put-off close goes through and frees both.
    QTest::qWait(50);
    flushDeletes();
    EXPECT_TRUE(probe.isNull());
    EXPECT_TRUE(dialog.isNull());
}

// A 120 × 60 window is smaller than its layout's minimum. It grows to minimumSizeHint, and its
// position is worked out again from the grown size with the 120 bank margin, rounding halves up.
TEST_F(ChildWindowTest, AWindowTooSmallForItsControlsGrowsAndStaysCentred) {
    auto* probe = new Probe(context(), ChildWindow::KeyPolicy::Bank,
                            Placement::centred({120, 60}, Placement::kBankMargin));
    probe->open();
    const QSize need = probe->minimumSizeHint();
    ASSERT_GT(need.height(), 60);
    EXPECT_EQ(probe->size(), need.expandedTo({120, 60}));
    EXPECT_EQ(probe->geometry().topLeft(),
              QPoint(halfUp(900 - probe->width() - 120), halfUp(600 - probe->height() - 120)));
    // The window was never closed, so the test frees it itself.
    delete probe;
}

} // namespace
