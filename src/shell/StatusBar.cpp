/*
 * Drives the module's status bar. StatusBarModel holds the state and text of the message panel. It
 * moves between Idle, Waiting and Warning, with a single-shot timer ending each warning, and it
 * emits `changed` on each update. StatusBarWidget repaints on that signal and shows a clock panel
 * that is checked every second.
 */
#include "shell/StatusBar.h"

#include "shell/Texts.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace qv {

StatusBarModel::StatusBarModel(std::function<int()> warningTenths, std::function<void()> beep,
                               QObject* parent)
    : QObject(parent), warningTenths_(std::move(warningTenths)), beep_(std::move(beep)),
      text_(texts::kStatusPanel0) {
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &StatusBarModel::expire);
}

QColor StatusBarModel::colour() const {
    switch (state_) {
    // Yellow marks a wait and red a warning; Idle uses the palette's button colour.
    case State::Waiting: return QColor(Qt::yellow);
    case State::Warning: return QColor(Qt::red);
    case State::Idle: break;
    }
    return QApplication::palette().color(QPalette::Button);
}

void StatusBarModel::mostrar_advertencia(const QString& message) {
    if (beep_) beep_();
    const int tenths = warningTenths_ ? warningTenths_() : 0;
    timer_.stop();
    // Tenths become milliseconds: 30 tenths gives a 3000 ms warning. No duration source gives 0,
    // and the warning ends at the next event-loop pass.
    timer_.setInterval(tenths * 100);
    set(State::Warning, texts::kWarningPrefix + message);
    timer_.start();
}

void StatusBarModel::mostrar_mensaje() {
    // Only an idle bar shows the wait message, so a warning is never overwritten by it.
    if (state_ == State::Idle) set(State::Waiting, texts::kWaitMessage);
}

void StatusBarModel::quitar_mensaje() {
    // A warning is not cleared here; it stays until the timer expires.
    if (state_ == State::Waiting) set(State::Idle, QString());
}

// The text changes but the colour and state stay as they are.
void StatusBarModel::mostrar_texto(const QString& text) { set(state_, text); }

void StatusBarModel::expire() {
    timer_.stop();
    set(State::Idle, QString());
}

void StatusBarModel::set(State state, const QString& text) {
    state_ = state;
    text_ = text;
    emit changed();
}

// Tests may pass a fixed clock; without one, the current time is used.
StatusBarWidget::StatusBarWidget(StatusBarModel& model, QWidget* parent,
                                 std::function<QDateTime()> clock)
    : QStatusBar(parent), model_(model),
      clock_(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); }),
      panel0_(new QLabel(this)), panel1_(new QLabel(this)) {
    setSizeGripEnabled(false);
    setAutoFillBackground(true);
    panel0_->setFixedWidth(650);
    panel1_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    addWidget(panel0_);
    // The clock panel takes the remaining width, right-aligned beside the fixed 650-pixel message
    // panel.
    addPermanentWidget(panel1_, 1);
    connect(&model_, &StatusBarModel::changed, this, &StatusBarWidget::refresh);
    refresh();
    // The clock is read every second; the text changes once a minute.
    connect(&ticker_, &QTimer::timeout, this, &StatusBarWidget::tick);
    ticker_.start(1000);
    tick();
}

QString StatusBarWidget::clockText(const QDateTime& now) {
    return texts::kStatusPanel1 + ' ' + now.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
}

void StatusBarWidget::tick() {
    const QString text = clockText(clock_());
    // The text is compared first, so the label is updated only when the minute changes.
    if (panel1_->text() != text) panel1_->setText(text);
}

QString StatusBarWidget::panel0Text() const { return panel0_->text(); }
QString StatusBarWidget::panel1Text() const { return panel1_->text(); }
QColor StatusBarWidget::backgroundColour() const {
    return palette().color(QPalette::Window);
}

void StatusBarWidget::refresh() {
    QPalette p = palette();
    p.setColor(QPalette::Window, model_.colour());
    setPalette(p);
    panel0_->setText(model_.text());
    // The fetch that follows blocks the event loop: paint now.
    if (isVisible()) repaint();
}

} // namespace qv
