#pragma once

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace qv::test {

// For people to look at: the folder QUORVAN_SHOTS names, made when missing; empty when the
// variable is not set, and then nothing is to be left.
inline QString shotsFolder() {
    const QString dir = qEnvironmentVariable("QUORVAN_SHOTS");
    if (!dir.isEmpty()) QDir().mkpath(dir);
    return dir;
}

// `widget` as drawn now, saved as `name`.png in the folder of shotsFolder().
inline void leaveShot(QWidget& widget, const QString& name) {
    const QString dir = shotsFolder();
    if (dir.isEmpty()) return;
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(dir).filePath(name + ".png"))) << name.toStdString();
}

} // namespace qv::test
