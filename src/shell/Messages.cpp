/*
 * Shows messages and modal dialogs with Qt's standard boxes. Each box has the module's title and
 * is parented to the active window, or to none when no window is active.
 */
#include "shell/Messages.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace qv {

namespace {
QWidget* parentWindow() { return QApplication::activeWindow(); }
const QString kTitle = QStringLiteral("Bancos Quorvan");
} // namespace

void BoxMessageService::inform(const QString& text) {
    QMessageBox::information(parentWindow(), kTitle, text);
}

void BoxMessageService::error(const QString& text) {
    QMessageBox::critical(parentWindow(), kTitle, text);
}

bool BoxMessageService::ask(const QString& text) {
    // Only a Yes answer returns true.
    return QMessageBox::question(parentWindow(), kTitle, text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void BoxMessageService::beep() { QApplication::beep(); }

int ExecModalRunner::run(QDialog& dialog) { return dialog.exec(); }

} // namespace qv
