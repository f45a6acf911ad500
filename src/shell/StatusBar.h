#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QStatusBar>
#include <QString>
#include <QTimer>

#include <functional>

class QLabel;

namespace qv {

// The state of the main window's status bar: idle, waiting for rows or showing a timed
// warning. Panel 0 carries the text; the colour tells the state.
class StatusBarModel : public QObject {
    Q_OBJECT
public:
    enum class State { Idle, Waiting, Warning };

    // `warningTenths` reads how long a warning stays, in tenths of a second, at each
    // warning; `beep` sounds the system beep.
    StatusBarModel(std::function<int()> warningTenths, std::function<void()> beep,
                   QObject* parent = nullptr);

    State state() const { return state_; }
    const QString& text() const { return text_; }
    QColor colour() const;
    const QTimer& warningTimer() const { return timer_; }

    // A warning for the configured time; it replaces whatever the bar showed.
    void mostrar_advertencia(const QString& message);
    // Before a fetch: the wait text, only when the bar is idle.
    void mostrar_mensaje();
    // After a fetch: back to idle, only when the bar is waiting.
    void quitar_mensaje();
    // The raw text of an error, in panel 0; the state and colour stay.
    void mostrar_texto(const QString& text);

signals:
    // Emitted after every change; the widget repaints at once.
    void changed();

private:
    void expire();
    void set(State state, const QString& text);

    std::function<int()> warningTenths_;
    std::function<void()> beep_;
    QTimer timer_;
    State state_ = State::Idle;
    QString text_;
};

// The status bar widget of the main window: panel 0 "Mensaje:" (650 wide) and panel 1
// "Fecha y hora:" at the right with the workstation's date and time, painted in the
// model's colour. It repaints at once when the model changes, so the wait text is seen
// while a fetch blocks the event loop.
class StatusBarWidget : public QStatusBar {
    Q_OBJECT
public:
    // `clock` tells the date and time shown; the system clock when not given.
    explicit StatusBarWidget(StatusBarModel& model, QWidget* parent = nullptr,
                             std::function<QDateTime()> clock = {});

    // "Fecha y hora: 2026/12/10 08:05": the program's date format and the time in minutes.
    static QString clockText(const QDateTime& now);

    QString panel0Text() const;
    QString panel1Text() const;
    QColor backgroundColour() const;

private:
    void refresh();
    void tick();

    StatusBarModel& model_;
    std::function<QDateTime()> clock_;
    QTimer ticker_;
    QLabel* panel0_;
    QLabel* panel1_;
};

} // namespace qv
