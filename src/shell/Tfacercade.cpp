/*
 * Builds the About window that also serves as the start-up splash: a white, fixed-size, frameless
 * window with the two logos, the module name in large bold type and the build revision, centred on
 * the primary screen. A single-shot timer started from showEvent closes it one second after it is
 * shown, and because it deletes itself on close a caller can create it with new and drop the
 * pointer.
 */
#include "shell/Tfacercade.h"

#include "shell/Logos.h"
#include "shell/Texts.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace qv {

Tfacercade::Tfacercade(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      closeTimer_(new QTimer(this)) {
    // Together with the close timer this frees the window after its second, so the About action's
    // plain new leaves nothing behind.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(365, 210);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    auto* logos = new QHBoxLayout;
    auto* suite = new QLabel(this);
    suite->setPixmap(suiteLogo({200, 70}));
    auto* bank = new QLabel(this);
    bank->setPixmap(bankLogo({80, 70}));
    logos->addWidget(suite);
    logos->addStretch();
    logos->addWidget(bank);
    layout->addLayout(logos);
    auto* title = new QLabel(texts::kModule, this);
    QFont font = title->font();
    font.setPixelSize(34);
    font.setBold(true);
    title->setFont(font);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto* revision = new QLabel(Tfacercade::revision(), this);
    revision->setObjectName(QStringLiteral("revision"));
    revision->setAlignment(Qt::AlignRight);
    layout->addWidget(revision);

    // Example: a 1920×1080 screen has centre (959, 539) and this 365×210 rect has centre (182,
    // 104), so the window moves to (777, 435).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    closeTimer_->setSingleShot(true);
    closeTimer_->setInterval(1000);
    connect(closeTimer_, &QTimer::timeout, this, &QWidget::close);
}

QString Tfacercade::revision() {
    return QStringLiteral("Revisión: ") + QStringLiteral(QUORVAN_BUILD_DATE);
}

void Tfacercade::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Started at each show, so showing the window again restarts the full second.
    closeTimer_->start();
}

} // namespace qv
