/*
 * Implements the shared month navigation of the balance windows: arrows and Alt shortcuts step the
 * period, moveTo refreshes both boxes and calls the subclass's relee().
 */
#include "balances/BalanceWindow.h"

#include "data/Tfdmcnt.h"

#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>

namespace qv {

BalanceWindow::BalanceWindow(AppContext& app, const ChildContext& context, int year, int month)
    : ChildWindow(context, Placement::balance(), KeyPolicy::Bank), app_(app), year_(year),
      month_(month), monthBox_(new QLineEdit(body())), yearBox_(new QLineEdit(body())),
      previous_(new QToolButton(body())), next_(new QToolButton(body())) {
    monthBox_->setReadOnly(true);
    yearBox_->setReadOnly(true);
    monthBox_->setFocusPolicy(Qt::ClickFocus);
    yearBox_->setFocusPolicy(Qt::ClickFocus);
    previous_->setArrowType(Qt::LeftArrow);
    next_->setArrowType(Qt::RightArrow);
    previous_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);
    connect(previous_, &QToolButton::clicked, this, &BalanceWindow::previousMonth);
    connect(next_, &QToolButton::clicked, this, &BalanceWindow::nextMonth);
    // Shortcuts work anywhere inside the window, its children included, and each one calls the
    // given member function.
    const auto shortcut = [this](QKeyCombination keys, void (BalanceWindow::*move)()) {
        auto* s = new QShortcut(QKeySequence(keys), this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, move);
    };
    shortcut(Qt::ALT | Qt::Key_Left, &BalanceWindow::previousMonth);
    shortcut(Qt::ALT | Qt::Key_Right, &BalanceWindow::nextMonth);
    // The month names are indexed from zero, so month must be between 1 and 12.
    monthBox_->setText(Tfdmcnt::periodos().at(month_ - 1));
    yearBox_->setText(QString::number(year_));
}

void BalanceWindow::previousMonth() {
    // Stepping back from January wraps to December of the previous year; for example, 1/2024
    // becomes 12/2023.
    if (month_ == 1)
        moveTo(year_ - 1, 12);
    else
        moveTo(year_, month_ - 1);
}

void BalanceWindow::nextMonth() {
    // Stepping forward from December wraps to January of the next year.
    if (month_ == 12)
        moveTo(year_ + 1, 1);
    else
        moveTo(year_, month_ + 1);
}

void BalanceWindow::moveTo(int year, int month) {
    // The fields change before relee() runs, so the reread uses the new period's firstDay() and
    // lastDay().
    year_ = year;
    month_ = month;
    monthBox_->setText(Tfdmcnt::periodos().at(month_ - 1));
    yearBox_->setText(QString::number(year_));
    relee();
}

} // namespace qv
