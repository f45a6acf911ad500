#pragma once

#include "platform/ChildWindow.h"

#include <QDate>

class QLineEdit;
class QToolButton;

namespace qv {

class AppContext;

// The base of the two balance windows: their placement (top-left corner, client width
// less 145 and height less 140), a period of one month shown by its name and year in two
// read-only boxes with an arrow on each side, Alt+Left and Alt+Right to move one month
// back and forward (also while Alt alone is held, when the window's other keys are
// ignored), and the period read again after each move.
class BalanceWindow : public ChildWindow {
    Q_OBJECT
  public:
    BalanceWindow(AppContext& app, const ChildContext& context, int year, int month);

    int year() const { return year_; }
    int month() const { return month_; }
    QDate firstDay() const { return QDate(year_, month_, 1); }
    QDate lastDay() const { return firstDay().addMonths(1).addDays(-1); }
    QLineEdit* monthBox() const { return monthBox_; }
    QLineEdit* yearBox() const { return yearBox_; }
    QToolButton* previousButton() const { return previous_; }
    QToolButton* nextButton() const { return next_; }

    void previousMonth();
    void nextMonth();

  protected:
    // Reads what the window shows for its period.
    virtual void relee() = 0;
    AppContext& app_;

  private:
    void moveTo(int year, int month);

    int year_;
    int month_;
    QLineEdit* monthBox_;
    QLineEdit* yearBox_;
    QToolButton* previous_;
    QToolButton* next_;
};

} // namespace qv
