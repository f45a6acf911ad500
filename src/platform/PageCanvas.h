#pragma once

#include "platform/Decimal.h"

#include <QColor>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace qv {

// The metrics of a font of `size` points on a device of 72 pixels to the inch, so that a
// width reads in points.
QFontMetricsF pointMetrics(const QString& font, int size);

// One thing the page engine draws. Positions are inches from the top-left corner of the
// paper, exact to four decimals.
struct DrawOp {
    enum class Kind { Text, Line, Rect, Bitmap };
    enum class Align { Left, Right };

    Kind kind = Kind::Text;
    // Text: the anchor on the baseline, its left end (Left) or right end (Right).
    // Line: the first end. Rectangle: one corner. Bitmap: the top-left corner.
    Decimal x, y;
    // Line: the second end. Rectangle: the opposite corner.
    Decimal x2, y2;
    QString text;     // the text drawn; for a bitmap, where the picture came from
    QString font;     // text: font name as asked for
    int size = 0;     // text: font size in points
    Align align = Align::Left;
    int pen = 1;      // line and rectangle: pen width in pixels of 1/96 inch
    QImage image;     // bitmap
    bool bold = false; // text
    QColor colour;    // text: its colour, black when invalid; rectangle: filled with it, no border

    // One line for golden lists, e.g.
    //   text left 1.0000,2.0000 "Arial" 10 "PAGUESE A"
    //   line 0.5700,1.1000 4.2750,1.1000 pen 2
    //   rect 0.5700,1.1000 4.2750,2.2000 pen 2
    //   bitmap 1.0000,1.0000 64x32 "anulado.bmp"
    // A bold text ends in " bold", a coloured text or filled rectangle in " #rrggbb".
    QString describe() const;
    bool operator==(const DrawOp& other) const;
};

// Everything a print drew: its pages in order, the paper and the job.
struct PageDocument {
    QString title;      // print job title
    QString printer;    // printer chosen for the job; empty for the default printer
    Decimal width;      // paper width in inches
    Decimal height;     // paper height in inches
    QList<QList<DrawOp>> pages;

    // "page 1", its operations, "page 2", ...
    QStringList describe() const;
    bool operator==(const PageDocument& other) const = default;
};

// The page engine: fonts by name and size, texts on their baseline left- or right-aligned,
// lines, rectangles, bitmaps at natural size (96 pixels to the inch), new pages, printer
// and paper choice and the job title. Everything drawn is recorded in a PageDocument, which
// PageExport paints on a printer, a PDF or the preview, or writes to a file.
class PageCanvas {
public:
    using Align = DrawOp::Align;

    // Letter paper, the default printer, one empty page.
    PageCanvas();

    static QStringList installedPrinters();
    static QString defaultPrinter();
    // Chooses the installed printer of that name, else the default printer, and takes its
    // paper. Returns the printer chosen (empty when no printer is installed).
    QString selectPrinter(const QString& name);
    QString printerName() const { return doc_.printer; }

    // Custom paper; the factors follow it.
    void setPaperInches(Decimal width, Decimal height);
    void setTitle(const QString& title) { doc_.title = title; }

    // Full paper size in inches.
    Decimal pageWidth() const { return doc_.width; }
    Decimal pageHeight() const { return doc_.height; }
    // Inches per layout unit: width ÷ 1500 and height ÷ 2000, four decimals, halves to
    // even. Letter paper gives 0.0057 and 0.0055.
    Decimal xFactor() const;
    Decimal yFactor() const;

    void setFont(const QString& name, int size);
    // The width of a text in a font, in inches, as the page is painted.
    static Decimal textWidth(const QString& font, int size, const QString& text);
    QString fontName() const { return font_; }
    int fontSize() const { return size_; }
    void setPenWidth(int width) { pen_ = width; }
    void setBold(bool bold) { bold_ = bold; }
    // The colour of the texts drawn from now on; an invalid colour is black.
    void setTextColour(const QColor& colour) { colour_ = colour; }

    void text(Decimal x, Decimal y, const QString& text, Align align = Align::Left);
    void line(Decimal x1, Decimal y1, Decimal x2, Decimal y2);
    void rect(Decimal x1, Decimal y1, Decimal x2, Decimal y2);
    // A rectangle filled with `colour`, without border.
    void fill(Decimal x1, Decimal y1, Decimal x2, Decimal y2, const QColor& colour);
    // A bitmap at natural size, top-left corner at (x, y); `source` names it in the record.
    // A null image draws nothing.
    void bitmap(Decimal x, Decimal y, const QImage& image, const QString& source);
    void newPage();

    const PageDocument& document() const { return doc_; }

private:
    void add(DrawOp op) { doc_.pages.back().append(std::move(op)); }

    PageDocument doc_;
    QString font_ = QStringLiteral("Arial");
    int size_ = 10;
    int pen_ = 1;
    bool bold_ = false;
    QColor colour_;
};

} // namespace qv
