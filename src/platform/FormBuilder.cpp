/*
 * Lays out a window's labelled controls on a two-column grid owned by the parent widget, and
 * chains their tab order as they are added. Each call to row, wide or buttons appends one grid row
 * and records that row's caption, or null, in labels_, so label(n) matches grid row n. Every
 * control goes through follow, which links it after the last control chained.
 */
#include "platform/FormBuilder.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace qv {

namespace {

// The controls of `widget` that take the focus by tabbing, in their order of creation: the
// widget itself, or for a container (a group of radio buttons) its own such controls.
void focusTargets(QWidget* widget, std::vector<QWidget*>& out) {
    // A control that takes tab focus is chained itself and its children are not searched, so the
    // children of a focusable control never enter the chain separately.
    if (widget->focusPolicy() & Qt::TabFocus) {
        out.push_back(widget);
        return;
    }
    // Child windows are skipped. Children are visited in creation order, so a group's radio
    // buttons come out in the order they were made.
    for (QObject* child : widget->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow()) focusTargets(w, out);
}

} // namespace

FormBuilder::FormBuilder(QWidget* parent) : parent_(parent), grid_(new QGridLayout(parent)) {
    grid_->setColumnStretch(1, 1);
}

void FormBuilder::follow(QWidget* widget) {
    std::vector<QWidget*> targets;
    focusTargets(widget, targets);
    for (QWidget* w : targets) {
        // The first control starts the chain, and each later one is placed after the previous one,
        // so the tab order runs through all rows in declaration order.
        if (!chain_.empty()) QWidget::setTabOrder(chain_.back(), w);
        chain_.push_back(w);
    }
}

FormBuilder& FormBuilder::row(const QString& label, QWidget* field, QAbstractButton* trailing) {
    return row(label, {field}, trailing);
}

FormBuilder& FormBuilder::row(const QString& label, std::initializer_list<QWidget*> fields,
                              QAbstractButton* trailing) {
    auto* caption = new QLabel(label, parent_);
    grid_->addWidget(caption, rows_, 0);
    labels_.push_back(caption);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    for (QWidget* f : fields) {
        line->addWidget(f);
        follow(f);
    }
    // The caption's mnemonic leads only to the first field; with an empty list the caption has no
    // buddy.
    if (fields.size() > 0) caption->setBuddy(*fields.begin());
    if (trailing) {
        // Trailing buttons lose focus and are never passed to follow, so tabbing skips them.
        trailing->setFocusPolicy(Qt::NoFocus);
        line->addWidget(trailing);
    }
    grid_->addLayout(line, rows_++, 1);
    return *this;
}

FormBuilder& FormBuilder::wide(QWidget* widget) {
    grid_->addWidget(widget, rows_++, 0, 1, 2);
    labels_.push_back(nullptr);
    follow(widget);
    return *this;
}

FormBuilder& FormBuilder::buttons(std::initializer_list<QAbstractButton*> buttons) {
    auto* line = new QHBoxLayout;
    line->addStretch();
    for (QAbstractButton* b : buttons) {
        line->addWidget(b);
        follow(b);
    }
    grid_->addLayout(line, rows_++, 0, 1, 2);
    labels_.push_back(nullptr);
    return *this;
}

} // namespace qv
