#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

namespace qv::test {

// For people to look at: when QUORVAN_SHOTS names a folder, `widget` as drawn now is saved
// there as `name`.png; without it nothing is taken.
inline void leaveShot(QWidget& widget, const QString& name) {
    const QString dir = qEnvironmentVariable("QUORVAN_SHOTS");
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QApplication::processEvents();
    widget.grab().save(QDir(dir).filePath(name + ".png"));
}

} // namespace qv::test
