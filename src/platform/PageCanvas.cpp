/*
 * Records drawing rather than painting it: each text, line, rectangle or bitmap call builds a
 * DrawOp from the canvas's current font, size, pen, bold and colour and appends it to the last
 * page of its PageDocument, and newPage starts another page. The constructor opens one page and
 * takes the default printer's paper, and selectPrinter or setPaperInches later change the paper
 * that the layout factors divide. describe turns each operation and page into one line of text for
 * comparing prints.
 */
#include "platform/PageCanvas.h"

#include <QPageSize>
#include <QPrinterInfo>

namespace qv {

namespace {

// The paper is laid out as 1500 by 2000 units whatever its size, so the same layout numbers scale
// to any paper through xFactor and yFactor.
constexpr int kLayoutWidth = 1500;
constexpr int kLayoutHeight = 2000;

// Four decimals on both axes, e.g. "1.0000,2.0000".
QString point(Decimal x, Decimal y) { return x.toString(4) + "," + y.toString(4); }

// Backslashes are doubled before quotes are escaped; the other order would double the backslash
// just added before a quote. a"b gives "a\"b".
QString quotedText(const QString& s) {
    QString out = s;
    out.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + out + '"';
}

// A paper size in inches, exact for sizes defined in millimetres, points or inches.
std::pair<Decimal, Decimal> inches(const QPageSize& size) {
    // definitionSize keeps the size in the units it was defined in, so the division happens in
    // Decimal rather than in floating inches; 612 points gives 612 ÷ 72 = 8.5 exactly.
    const QSizeF def = size.definitionSize();
    const auto scaled = [](qreal v) { return Decimal::fromUnits(qRound64(v * Decimal::kOne)); };
    switch (size.definitionUnits()) {
    case QPageSize::Millimeter: {
        const Decimal mm = Decimal::parse("25.4").value();
        return {scaled(def.width()) / mm, scaled(def.height()) / mm};
    }
    case QPageSize::Point:
        return {scaled(def.width()) / Decimal::fromInt(72), scaled(def.height()) / Decimal::fromInt(72)};
    case QPageSize::Inch:
        return {scaled(def.width()), scaled(def.height())};
    // Sizes defined in other units go through Qt's floating conversion to inches, rounded to
    // Decimal units.
    default: {
        const QSizeF in = size.size(QPageSize::Inch);
        return {scaled(in.width()), scaled(in.height())};
    }
    }
}

} // namespace

QString DrawOp::describe() const {
    const QString colourText = colour.isValid() ? " " + colour.name() : QString();
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("text %1 %2 %3 %4 %5")
                   .arg(align == Align::Left ? "left" : "right", point(x, y), quotedText(font))
                   .arg(size)
                   .arg(quotedText(text)) +
               (bold ? " bold" : "") + colourText;
    case Kind::Line:
        return QStringLiteral("line %1 %2 pen %3").arg(point(x, y), point(x2, y2)).arg(pen);
    case Kind::Rect:
        if (colour.isValid()) return QStringLiteral("fill %1 %2").arg(point(x, y), point(x2, y2)) + colourText;
        return QStringLiteral("rect %1 %2 pen %3").arg(point(x, y), point(x2, y2)).arg(pen);
    case Kind::Bitmap:
        return QStringLiteral("bitmap %1 %2x%3 %4")
            .arg(point(x, y))
            .arg(image.width())
            .arg(image.height())
            .arg(quotedText(text));
    }
    return {};
}

// Every field takes part, the image too; bitmap() gives every image one pixel format so that equal
// pictures compare equal.
bool DrawOp::operator==(const DrawOp& o) const {
    return kind == o.kind && x == o.x && y == o.y && x2 == o.x2 && y2 == o.y2 && text == o.text &&
           font == o.font && size == o.size && align == o.align && pen == o.pen &&
           image == o.image && bold == o.bold && colour == o.colour;
}

QStringList PageDocument::describe() const {
    QStringList out;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        // Pages are numbered from 1.
        out << QStringLiteral("page %1").arg(i + 1);
        for (const DrawOp& op : pages[i]) out << op.describe();
    }
    return out;
}

// The first page is opened here so that add() always has a last page to append to.
PageCanvas::PageCanvas() {
    doc_.pages.append(QList<DrawOp>());
    selectPrinter({});
}

QStringList PageCanvas::installedPrinters() { return QPrinterInfo::availablePrinterNames(); }

QString PageCanvas::defaultPrinter() { return QPrinterInfo::defaultPrinterName(); }

QString PageCanvas::selectPrinter(const QString& name) {
    // A name no installed printer has, the empty one included, falls back to the default printer.
    const QString chosen = installedPrinters().contains(name) ? name : defaultPrinter();
    doc_.printer = chosen;
    const QPrinterInfo info = QPrinterInfo::printerInfo(chosen);
    // With no printer, or one reporting no valid paper, the page is Letter.
    const QPageSize paper = (!info.isNull() && info.defaultPageSize().isValid())
                                ? info.defaultPageSize()
                                : QPageSize(QPageSize::Letter);
    std::tie(doc_.width, doc_.height) = inches(paper);
    return chosen;
}

void PageCanvas::setPaperInches(Decimal width, Decimal height) {
    doc_.width = width;
    doc_.height = height;
}

// Letter: 8.5 ÷ 1500 is about 0.00567, kept as 0.0057.
Decimal PageCanvas::xFactor() const { return doc_.width / Decimal::fromInt(kLayoutWidth); }

Decimal PageCanvas::yFactor() const { return doc_.height / Decimal::fromInt(kLayoutHeight); }

QFontMetricsF pointMetrics(const QString& font, int size) {
    // 72 ÷ 0.0254 is about 2834.6 dots per metre, rounded to 2835, so one pixel of the metrics is
    // one point.
    QImage device(1, 1, QImage::Format_ARGB32);
    device.setDotsPerMeterX(qRound(72 / 0.0254));
    device.setDotsPerMeterY(qRound(72 / 0.0254));
    QFont f(font);
    // A size of zero or less measures as 10 points, the size the renderers also use.
    f.setPointSize(size > 0 ? size : 10);
    return QFontMetricsF(f, &device);
}

Decimal PageCanvas::textWidth(const QString& font, int size, const QString& text) {
    const qreal points = pointMetrics(font, size).horizontalAdvance(text);
    // Points ÷ 72 are inches; 36 points give 0.5.
    return Decimal::fromUnits(qRound64(points / 72 * Decimal::kOne));
}

void PageCanvas::setFont(const QString& name, int size) {
    font_ = name;
    size_ = size;
}

void PageCanvas::text(Decimal x, Decimal y, const QString& text, Align align) {
    // The operation copies the canvas's current font, size, bold and colour, so later setters do
    // not change texts already drawn.
    DrawOp op;
    op.kind = DrawOp::Kind::Text;
    op.x = x;
    op.y = y;
    op.text = text;
    op.font = font_;
    op.size = size_;
    op.align = align;
    op.bold = bold_;
    op.colour = colour_;
    add(std::move(op));
}

void PageCanvas::line(Decimal x1, Decimal y1, Decimal x2, Decimal y2) {
    DrawOp op;
    op.kind = DrawOp::Kind::Line;
    op.x = x1;
    op.y = y1;
    op.x2 = x2;
    op.y2 = y2;
    op.pen = pen_;
    add(std::move(op));
}

void PageCanvas::rect(Decimal x1, Decimal y1, Decimal x2, Decimal y2) {
    // The line records the ends and pen, and the last operation of the last page is that line,
    // which is then retyped as a rectangle.
    line(x1, y1, x2, y2);
    doc_.pages.back().back().kind = DrawOp::Kind::Rect;
}

void PageCanvas::fill(Decimal x1, Decimal y1, Decimal x2, Decimal y2, const QColor& colour) {
    // A rectangle with a valid colour is painted and written filled, without border.
    rect(x1, y1, x2, y2);
    doc_.pages.back().back().colour = colour;
}

void PageCanvas::bitmap(Decimal x, Decimal y, const QImage& image, const QString& source) {
    if (image.isNull()) return;
    DrawOp op;
    op.kind = DrawOp::Kind::Bitmap;
    op.x = x;
    op.y = y;
    op.text = source;
    // One pixel format, so that a bitmap read back from a saved print compares equal.
    op.image = image.convertToFormat(QImage::Format_ARGB32);
    add(std::move(op));
}

// Everything drawn after this goes to the new page.
void PageCanvas::newPage() { doc_.pages.append(QList<DrawOp>()); }

} // namespace qv
