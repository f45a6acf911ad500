/*
 * Checks StatusBarModel's idle, waiting and warning states with their texts and colours, and
 * StatusBarWidget's two panels, which mirror the model and show a clock. The model takes two
 * callbacks: one returns the warning duration in tenths of a second and is read at each warning;
 * the other sounds a beep. The fixture controls the tenths and counts the beeps. A warning ends
 * through a single-shot timer, which the tests fire directly instead of waiting for it.
 */
#include "shell/StatusBar.h"
#include "shell/Texts.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;

namespace {

class StatusBarTest : public ::testing::Test {
protected:
    int tenths = 25;
    int beeps = 0;
    StatusBarModel model{[this] { return tenths; }, [this] { ++beeps; }};
    // The idle background is the palette's button colour, so the expected value follows the
    // platform style.
    const QColor idle = QApplication::palette().color(QPalette::Button);

    void fireWarningTimer() {
        // warningTimer is exposed read-only. Casting away const lets the test emit timeout through
        // the meta-object system, so the model leaves the warning without running an event loop.
        auto& timer = const_cast<QTimer&>(model.warningTimer());
        ASSERT_TRUE(QMetaObject::invokeMethod(&timer, "timeout"));
    }
};

TEST_F(StatusBarTest, AWarningStaysForTheConfiguredTenthsOfASecond) {
    model.mostrar_advertencia("Documento sin interfaz contable");
    EXPECT_EQ(model.state(), StatusBarModel::State::Warning);
    EXPECT_EQ(model.colour(), QColor(Qt::red));
    EXPECT_EQ(model.text(), "Advertencia: Documento sin interfaz contable");
    EXPECT_EQ(beeps, 1);
    EXPECT_TRUE(model.warningTimer().isActive());
    EXPECT_TRUE(model.warningTimer().isSingleShot());
    // The default 25 tenths give 2500 ms.
    EXPECT_EQ(model.warningTimer().interval(), 2500);

    fireWarningTimer();
    EXPECT_EQ(model.state(), StatusBarModel::State::Idle);
    EXPECT_EQ(model.colour(), idle);
    EXPECT_EQ(model.text(), "");
    EXPECT_FALSE(model.warningTimer().isActive());

    // The duration is read at each warning.
    tenths = 7;
    model.mostrar_advertencia("otra");
    EXPECT_EQ(model.warningTimer().interval(), 700);
}

// The wait message appears only from Idle and is removed only from Waiting. mostrar_texto replaces
// the text without changing the state, and a warning ignores both wait actions until its timer
// fires.
TEST_F(StatusBarTest, WaitMessageOnlyFromIdleAndOffOnlyFromWaiting) {
    struct Step {
        const char* action;
        StatusBarModel::State state;
        QString text;
    } steps[] = {
        {"mostrar", StatusBarModel::State::Waiting, texts::kWaitMessage},
        {"mostrar", StatusBarModel::State::Waiting, texts::kWaitMessage},
        {"quitar", StatusBarModel::State::Idle, ""},
        {"quitar", StatusBarModel::State::Idle, ""},
        {"error", StatusBarModel::State::Idle, "violation of FOREIGN KEY"},
        {"mostrar", StatusBarModel::State::Waiting, texts::kWaitMessage},
        {"advertencia", StatusBarModel::State::Warning, "Advertencia: Fecha bloqueada"},
        {"mostrar", StatusBarModel::State::Warning, "Advertencia: Fecha bloqueada"},
        {"quitar", StatusBarModel::State::Warning, "Advertencia: Fecha bloqueada"},
        {"error", StatusBarModel::State::Warning, "violation of FOREIGN KEY"},
    };
    for (const auto& s : steps) {
        const QString action = s.action;
        SCOPED_TRACE(s.action);
        if (action == "mostrar") model.mostrar_mensaje();
        if (action == "quitar") model.quitar_mensaje();
        if (action == "error") model.mostrar_texto("violation of FOREIGN KEY");
        if (action == "advertencia") model.mostrar_advertencia("Fecha bloqueada");
        EXPECT_EQ(model.state(), s.state);
        EXPECT_EQ(model.text(), s.text);
    }
    // The last text came during a warning, so the warning's red remains.
    EXPECT_EQ(model.colour(), QColor(Qt::red));
}

TEST_F(StatusBarTest, WidgetShowsBothPanelsInTheStateColour) {
    // A fixed clock lets the date panel be checked exactly; the panel shows minutes only, so
    // 08:05:59 reads 08:05.
    QDateTime now(QDate(2026, 12, 10), QTime(8, 5, 59));
    StatusBarWidget bar(model, nullptr, [&now] { return now; });
    bar.resize(1000, 24);
    bar.show();
    EXPECT_EQ(bar.panel0Text(), texts::kStatusPanel0);
    EXPECT_EQ(bar.panel1Text(), "Fecha y hora: 2026/12/10 08:05");
    const auto labels = bar.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    // The first panel takes 650 of the bar's 1000 pixels.
    EXPECT_EQ(labels[0]->width(), 650);
    EXPECT_EQ(bar.backgroundColour(), idle);
    // No event loop runs between the change and the check: the bar follows at once.
    model.mostrar_mensaje();
    EXPECT_EQ(bar.panel0Text(), texts::kWaitMessage);
    EXPECT_EQ(bar.backgroundColour(), QColor(Qt::yellow));
    model.mostrar_advertencia("x");
    EXPECT_EQ(bar.backgroundColour(), QColor(Qt::red));
    fireWarningTimer();
    EXPECT_EQ(bar.panel0Text(), "");
    EXPECT_EQ(bar.backgroundColour(), idle);
    // The clock goes on while the event loop runs.
    now = now.addSecs(1);
    QTest::qWait(1100);
    EXPECT_EQ(bar.panel1Text(), "Fecha y hora: 2026/12/10 08:06");
}

} // namespace
