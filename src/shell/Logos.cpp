/*
 * Paints two logos with antialiasing into transparent pixmaps of the requested size. One is the
 * suite mark: a navy ring with a gold stroke, beside the bold name. The other is a bank building
 * with a roof, a gold disc, columns and a base, sized as fractions of the pixmap.
 */
#include "shell/Logos.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace qv {

namespace {
const QColor kNavy(0x1F, 0x3A, 0x68);
const QColor kGold(0xD8, 0xA3, 0x1A);
} // namespace

QPixmap suiteLogo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The ring's diameter is the height or a third of the width, whichever is smaller, less 4. For
    // 300 by 60 it is min(60, 100) − 4 = 56.
    const int d = qMin(size.height(), size.width() / 3) - 4;
    const QRectF ring(2, (size.height() - d) / 2.0, d, d);
    p.setPen(QPen(kNavy, d / 7.0));
    // The ellipse is inset by d/10 on each side, so a pen d/7 wide, which reaches d/14 outward,
    // stays inside the ring's square.
    p.drawEllipse(ring.adjusted(d / 10.0, d / 10.0, -d / 10.0, -d / 10.0));
    p.setPen(QPen(kGold, d / 7.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(ring.center(), ring.bottomRight() - QPointF(d / 12.0, d / 12.0));
    const QString name = QStringLiteral("Quorvan");
    const QRectF room(ring.right() + 6, 0, size.width() - ring.right() - 8, size.height());
    QFont font(QStringLiteral("Sans"));
    font.setBold(true);
    // The font starts at two fifths of the height, at least 8 pixels. It then shrinks one pixel at
    // a time until the name fits, stopping at 8 even if the name still overflows.
    font.setPixelSize(qMax(8, size.height() * 2 / 5));
    // The name fits the room left by the ring.
    while (font.pixelSize() > 8 && QFontMetrics(font).horizontalAdvance(name) > room.width())
        font.setPixelSize(font.pixelSize() - 1);
    p.setFont(font);
    p.setPen(kNavy);
    p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, name);
    return pixmap;
}

QPixmap bankLogo(QSize size) {
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath roof;
    roof.moveTo(w * 0.08, h * 0.32);
    roof.lineTo(w * 0.5, h * 0.05);
    roof.lineTo(w * 0.92, h * 0.32);
    roof.closeSubpath();
    p.fillPath(roof, kNavy);
    p.setBrush(kGold);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(w * 0.5, h * 0.22), w * 0.05, h * 0.05);
    p.setBrush(kNavy);
    for (int i = 0; i < 4; ++i)
        p.drawRect(QRectF(w * (0.16 + i * 0.19), h * 0.38, w * 0.1, h * 0.42));
    p.drawRect(QRectF(w * 0.06, h * 0.84, w * 0.88, h * 0.1));
    return pixmap;
}

} // namespace qv
