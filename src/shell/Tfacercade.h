#pragma once

#include <QWidget>

class QTimer;

namespace qv {

// The About window, also the start-up splash: borderless, on top, centred on the desktop;
// it closes itself one second after it is shown.
class Tfacercade : public QWidget {
    Q_OBJECT
public:
    explicit Tfacercade(QWidget* parent = nullptr);

    // "Revisión: " and the build's date, year.month.day.
    static QString revision();
    QTimer* closeTimer() const { return closeTimer_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTimer* closeTimer_;
};

} // namespace qv
