#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace qv::test {

// A modal window of class `Window` run with its own loop: `steps` act in it once it is up,
// with the keys. Another window showing up fails the test and is rejected.
template <class Window> std::function<int(QDialog&)> inModal(std::function<void(Window&)> steps) {
    return [steps = std::move(steps)](QDialog& d) {
        QTimer::singleShot(0, &d, [&d, steps] {
            QApplication::setActiveWindow(&d);
            auto* w = dynamic_cast<Window*>(&d);
            if (!w) {
                ADD_FAILURE() << "another window: " << d.metaObject()->className();
                d.reject();
                return;
            }
            steps(*w);
        });
        return d.exec();
    };
}

// A key pressed in `field` of its window, made active first, as the clerk presses it.
inline void press(QWidget* field, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QApplication::setActiveWindow(field->window());
    field->setFocus();
    QTest::keyClick(field, static_cast<Qt::Key>(key), modifiers);
}

} // namespace qv::test
