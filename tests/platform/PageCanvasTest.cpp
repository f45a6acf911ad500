/*
 * Tests PageCanvas, which records drawing calls in inches as a list of operations per page, and
 * the functions that paint, save, reload and export that list. paintPage draws a page onto a
 * QImage, and pixel checks show where things land; writeSnapshot and readSnapshot round-trip a
 * document; writePdf, writeText, writeHtml and writeRtf turn it into files; deliver sends it to a
 * file or a preview. drawCheque builds a two-page sample through the layout-unit factors, and
 * render paints a letter-size page at a given dpi.
 */
#include "platform/PageCanvas.h"
#include "platform/PageExport.h"

#include <QDialog>
#include <QFile>
#include <QFontMetricsF>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace qv;

namespace {

// Parses the text as a Decimal; every literal used here is valid.
Decimal dec(const char* text) { return Decimal::parse(QString::fromLatin1(text)).value(); }

// Layout units of a cheque drawn through the factors, as the print windows place items.
struct Layout {
    PageCanvas& canvas;
    // Layout units times the canvas factor give inches, e.g. on letter 60 × 0.0057 = 0.3420 and
    // 200 × 0.0055 = 1.1000.
    Decimal x(int units) const { return Decimal::fromInt(units) * canvas.xFactor(); }
    Decimal y(int units) const { return Decimal::fromInt(units) * canvas.yFactor(); }
};

void drawCheque(PageCanvas& canvas) {
    const Layout at{canvas};
    canvas.setTitle("Cheque No. CH01000123");
    // The pen width and font hold for every later call, and after newPage later items go to page
    // 2.
    canvas.setPenWidth(2);
    canvas.rect(at.x(60), at.y(60), at.x(1440), at.y(620));
    canvas.line(at.x(100), at.y(400), at.x(1400), at.y(400));
    canvas.setFont("Arial", 10);
    canvas.text(at.x(100), at.y(200), "Páguese a la orden de");
    canvas.setFont("Courier New", 12);
    canvas.text(at.x(1400), at.y(200), "1,500,000.50", PageCanvas::Align::Right);
    canvas.text(at.x(100), at.y(380), "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE");
    canvas.newPage();
    canvas.setFont("Arial", 8);
    canvas.text(at.x(100), at.y(100), "11100501");
}

// Ink bounds of a rendered image (pixels darker than mid grey).
QRect inkBounds(const QImage& image) {
    // Grows the box by each dark pixel; it stays empty if no pixel is dark.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) box |= QRect(x, y, 1, 1);
    return box;
}

QImage render(const QList<DrawOp>& page, int dpi) {
    // A letter page at `dpi`, e.g. 850 × 1100 at 100; setting dots per metre makes point-sized
    // fonts scale at the same dpi.
    QImage image(static_cast<int>(8.5 * dpi), 11 * dpi, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    // The page is painted with the same dpi on both axes.
    paintPage(painter, page, dpi, dpi);
    return image;
}

TEST(PageCanvas, RecordsWhatItDrawsPageByPage) {
    PageCanvas canvas;
    canvas.setPaperInches(dec("8.5"), dec("11"));
    drawCheque(canvas);
    QImage mark(64, 32, QImage::Format_RGB32);
    mark.fill(Qt::red);
    canvas.bitmap(dec("1"), dec("1"), mark, "anulado.bmp");
    // A null image is not recorded: the list below has only anulado.bmp, which falls on page 2
    // after newPage.
    canvas.bitmap(dec("2"), dec("2"), QImage(), "vacio.bmp");

    EXPECT_EQ(canvas.document().title, "Cheque No. CH01000123");
    // On letter the rect runs from 60,60 to 1440,620 units, i.e. 0.3420,0.3300 to 8.2080,3.4100
    // inches, and the amount is recorded right-aligned at its right edge.
    EXPECT_EQ(canvas.document().describe(),
              (QStringList{
                  "page 1",
                  "rect 0.3420,0.3300 8.2080,3.4100 pen 2",
                  "line 0.5700,2.2000 7.9800,2.2000 pen 2",
                  "text left 0.5700,1.1000 \"Arial\" 10 \"Páguese a la orden de\"",
                  "text right 7.9800,1.1000 \"Courier New\" 12 \"1,500,000.50\"",
                  "text left 0.5700,2.0900 \"Courier New\" 12 "
                  "\"UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE\"",
                  "page 2",
                  "text left 0.5700,0.5500 \"Arial\" 8 \"11100501\"",
                  "bitmap 1.0000,1.0000 64x32 \"anulado.bmp\"",
              }));
}

// The cases match width / 1500 and height / 2000 rounded to four places, half to even: 11 / 2000 =
// 0.0055, 3.5 / 2000 = 0.00175 → 0.0018, 2.5 / 2000 = 0.00125 → 0.0012.
TEST(PageCanvas, FactorsAreInchesPerLayoutUnitRoundedHalfToEven) {
    const struct {
        const char* width;
        const char* height;
        const char* xFactor;
        const char* yFactor;
    } cases[] = {
        {"8.5", "11", "0.0057", "0.0055"},   // letter: 0.005667 rounds up
        {"8.5", "3.5", "0.0057", "0.0018"},  // 0.00175: the tie goes to the even digit
        {"6", "2.5", "0.0040", "0.0012"},    // 0.00125: the tie goes to the even digit
        {"8.27", "11.69", "0.0055", "0.0058"},
    };
    for (const auto& c : cases) {
        PageCanvas canvas;
        canvas.setPaperInches(dec(c.width), dec(c.height));
        EXPECT_EQ(canvas.pageWidth(), dec(c.width));
        EXPECT_EQ(canvas.xFactor(), dec(c.xFactor)) << c.width;
        EXPECT_EQ(canvas.yFactor(), dec(c.yFactor)) << c.height;
    }
}

TEST(PageCanvas, PrinterNotInstalledFallsBackToTheDefault) {
    PageCanvas canvas;
    // An unknown name selects the default printer.
    EXPECT_EQ(canvas.selectPrinter("IMPRESORA QUE NO EXISTE"), PageCanvas::defaultPrinter());
    EXPECT_EQ(canvas.printerName(), PageCanvas::defaultPrinter());
    // Letter size is only expected when no printer is installed.
    if (PageCanvas::installedPrinters().isEmpty()) {
        EXPECT_EQ(canvas.pageWidth(), dec("8.5"));
        EXPECT_EQ(canvas.pageHeight(), dec("11"));
    }
}

TEST(PageCanvas, TextSitsOnItsBaselineLeftOrRightAligned) {
    PageCanvas canvas;
    canvas.setFont("Liberation Sans", 14);
    canvas.text(dec("2"), dec("1"), "TOTAL 1234", PageCanvas::Align::Right);
    const QRect right = inkBounds(render(canvas.document().pages[0], 100));
    // At 100 dpi x = 2 in is pixel 200, so right-aligned ink ends near 199, and with no descenders
    // it rests on the baseline at pixel 99.
    EXPECT_NEAR(right.right(), 199, 3);  // ends at x = 2 in
    EXPECT_NEAR(right.bottom(), 99, 1);  // rests on y = 1 in
    EXPECT_GT(right.width(), 80);

    PageCanvas left;
    left.setFont("Liberation Sans", 14);
    left.text(dec("1"), dec("2"), "TOTAL 1234");
    const QRect box = inkBounds(render(left.document().pages[0], 100));
    EXPECT_NEAR(box.left(), 100, 3);
    EXPECT_NEAR(box.bottom(), 199, 1);
    // The same text left-aligned at x = 1 in starts near pixel 100 and has the same width.
    EXPECT_NEAR(box.width(), right.width(), 1);
}

TEST(PageCanvas, MissingFontsFallBackToMetricCompatibleOnes) {
    const QString text = "UN MILLON QUINIENTOS MIL PESOS";
    for (const auto& [asked, installed] :
         {std::pair<QString, QString>{"Arial", "Liberation Sans"},
          {"Times New Roman", "Liberation Serif"},
          {"Courier New", "Liberation Mono"}}) {
        // Each requested font must measure like the named replacement; this only passes when the
        // first is missing and replaced by the second, or both measure alike.
        QFont a(asked), b(installed);
        a.setPointSize(12);
        b.setPointSize(12);
        EXPECT_DOUBLE_EQ(QFontMetricsF(a).horizontalAdvance(text),
                         QFontMetricsF(b).horizontalAdvance(text))
            << asked.toStdString();
    }
}

TEST(PageCanvas, FilledBoxesAreFilledWithoutBorder) {
    PageCanvas canvas;
    canvas.fill(dec("1"), dec("1"), dec("3"), dec("2"), QColor(Qt::blue));
    // A fill records two corners and a colour, and has no pen.
    EXPECT_EQ(canvas.document().describe().last(), "fill 1.0000,1.0000 3.0000,2.0000 #0000ff");
    const QImage image = render(canvas.document().pages[0], 96);
    // At 96 dpi the fill covers pixels 96 to 288 across and 96 to 192 down, so 200,140 is blue and
    // 300,140 is white.
    EXPECT_EQ(QColor(image.pixel(200, 140)), QColor(Qt::blue));
    EXPECT_EQ(QColor(image.pixel(300, 140)), QColor(Qt::white));
}

TEST(PageCanvas, LinesBoxesAndBitmapsArePaintedWhereRecorded) {
    PageCanvas canvas;
    canvas.setPenWidth(2);
    canvas.rect(dec("1"), dec("1"), dec("3"), dec("2"));
    canvas.line(dec("4"), dec("3"), dec("6"), dec("3"));
    QImage mark(96, 48, QImage::Format_RGB32);
    mark.fill(Qt::black);
    canvas.bitmap(dec("1"), dec("5"), mark, "marca.bmp");
    const QImage image = render(canvas.document().pages[0], 96);
    // At 96 dpi the box's sides fall on pixels 96 and 288, its top and bottom on 96 and 192, and
    // the line on row 288; row 292 is clear with pen 2.
    const auto dark = [&](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    EXPECT_TRUE(dark(96, 140));    // left side of the box
    EXPECT_TRUE(dark(288, 140));   // right side
    EXPECT_TRUE(dark(200, 96));    // top
    EXPECT_TRUE(dark(200, 192));   // bottom
    EXPECT_FALSE(dark(200, 140));  // not filled
    EXPECT_TRUE(dark(500, 288));   // the line
    EXPECT_FALSE(dark(500, 292));
    // One pixel of the bitmap is 1/96 inch: 96 × 48 pixels cover 1 × 0.5 inch.
    EXPECT_TRUE(dark(96, 480));
    // The bitmap at 1,5 in starts at pixel 96,480, so its last pixel is 191,527.
    EXPECT_TRUE(dark(191, 527));
    EXPECT_FALSE(dark(193, 500));
    EXPECT_FALSE(dark(150, 529));
}

TEST(PageExport, SnapshotReadsBackTheSameDocument) {
    PageCanvas canvas;
    // The printer name, paper size, escapes, non-ASCII text, indexed image, bold and text colour
    // are all kept in the snapshot.
    canvas.selectPrinter("CAJA1");
    canvas.setPaperInches(dec("8.5"), dec("3.67"));
    drawCheque(canvas);
    canvas.setFont("Arial", 9);
    canvas.text(dec("0.5"), dec("0.75"), "Comillas \" y \\ barra, ñandú {llaves}");
    QImage mark(20, 10, QImage::Format_Indexed8);
    mark.setColorCount(2);
    mark.setColor(0, qRgb(255, 255, 255));
    mark.setColor(1, qRgb(0, 0, 0));
    mark.fill(1);
    canvas.bitmap(dec("1"), dec("1"), mark, "anulado.bmp");
    // A grid's print: a bold title, a painted row, a coloured text.
    canvas.setBold(true);
    canvas.text(dec("2"), dec("0.4"), "Título");
    canvas.setBold(false);
    canvas.fill(dec("0.5"), dec("2"), dec("8"), dec("2.2"), QColor(Qt::yellow));
    canvas.setTextColour(QColor(Qt::red));
    canvas.text(dec("0.6"), dec("2.15"), "Mov 5");

    QTemporaryDir dir;
    const QString path = dir.filePath("cheque.ndr");
    writeSnapshot(canvas.document(), path);
    const PageDocument back = readSnapshot(path);
    EXPECT_EQ(back.describe(), canvas.document().describe());
    // Equality is checked as well as describe, since describe need not show every field.
    EXPECT_TRUE(back == canvas.document());

    QFile other(dir.filePath("otro.ndr"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("{\"formato\": \"OTRO\"}");
    other.close();
    // A file of another format and a missing file both throw runtime_error.
    EXPECT_THROW(readSnapshot(other.fileName()), std::runtime_error);
    EXPECT_THROW(readSnapshot(dir.filePath("no-existe.ndr")), std::runtime_error);
}

TEST(PageExport, PdfHasOnePageOfThePaperPerRecordedPage) {
    PageCanvas canvas;
    canvas.setPaperInches(dec("8.5"), dec("11"));
    drawCheque(canvas);
    QTemporaryDir dir;
    const QString path = dir.filePath("cheque.pdf");
    writePdf(canvas.document(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    // Two recorded pages give two PDF pages, each 612 × 792 points, i.e. 8.5 × 11 inches at 72 per
    // inch.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/Type /Page\\b")), 2);
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression("/MediaBox \\[0 0 612(\\.0+)? 792(\\.0+)?\\]")), 2);
    // A folder that does not exist makes writePdf throw.
    EXPECT_THROW(writePdf(canvas.document(), dir.filePath("no/existe/cheque.pdf")),
                 std::runtime_error);
}

TEST(PageExport, FileRenderersCarryTheTextsAtTheirPlaces) {
    PageCanvas canvas;
    canvas.setPaperInches(dec("8.5"), dec("11"));
    canvas.setFont("Arial", 10);
    canvas.text(dec("1"), dec("1"), "FECHA 2024/05/31");
    canvas.text(dec("3"), dec("1.5"), "1,234.00", PageCanvas::Align::Right);
    canvas.line(dec("1"), dec("2"), dec("3"), dec("2"));
    canvas.newPage();
    canvas.text(dec("0.5"), dec("0.5"), "Pagina <2> & \"fin\"");
    QTemporaryDir dir;
    const auto read = [&](const QString& name) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };

    writeText(canvas.document(), dir.filePath("a.txt"));
    EXPECT_EQ(read("a.txt"), QString("\n\n\n\n\n\n          FECHA 2024/05/31\n\n\n"
                                     "                      1,234.00\n\f"
                                     "\n\n\n     Pagina <2> & \"fin\"\n\f"));

    writeHtml(canvas.document(), dir.filePath("a.html"));
    const QString html = read("a.html");
    // One SVG per page in inches, with 10 pt as 10/72 = 0.1389 in, right alignment as text-anchor
    // end, and markup characters escaped.
    EXPECT_EQ(html.count("<svg"), 2);
    EXPECT_TRUE(html.contains("<text x=\"3.0000\" y=\"1.5000\" font-family=\"Arial\" "
                              "font-size=\"0.1389\" text-anchor=\"end\">1,234.00</text>"));
    EXPECT_TRUE(html.contains("Pagina &lt;2&gt; &amp; &quot;fin&quot;"));

    writeRtf(canvas.document(), dir.filePath("a.rtf"));
    const QString rtf = read("a.rtf");
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The paper size in twips is 8.5 × 1440 = 12240 by 11 × 1440 = 15840, with one \page between
    // the two pages.
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840"));
    EXPECT_TRUE(rtf.contains(" FECHA 2024/05/31\\par}"));
    EXPECT_TRUE(rtf.contains("\\qr"));
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_TRUE(rtf.contains("\\dpline"));
}

TEST(PageExport, DeliverSendsToTheChosenFileOrPreview) {
    PageCanvas canvas;
    drawCheque(canvas);
    QTemporaryDir dir;
    using F = OutputOptions::Format;
    int shown = 0;
    // Only a print preview may be shown; it counts each showing and accepts it.
    const auto runModal = [&](QDialog& d) {
        EXPECT_STREQ(d.metaObject()->className(), "QPrintPreviewDialog");
        ++shown;
        return int(QDialog::Accepted);
    };
    // Each format goes to a file named with its extension, and none of them shows the preview.
    for (const F format : {F::Snapshot, F::PrinterOutput, F::Text, F::Rtf, F::Pdf, F::Html}) {
        OutputOptions options;
        options.destination = OutputOptions::Destination::File;
        options.format = format;
        options.fileName = dir.filePath("salida." + OutputOptions::extension(format));
        deliver(canvas.document(), options, runModal);
        EXPECT_GT(QFile(options.fileName).size(), 0) << options.fileName.toStdString();
    }
    // The Snapshot output reads back as the same document.
    EXPECT_EQ(readSnapshot(dir.filePath("salida.ndr")).describe(), canvas.document().describe());
    EXPECT_EQ(shown, 0);

    OutputOptions preview;
    preview.destination = OutputOptions::Destination::Preview;
    // The Preview destination shows the preview once.
    deliver(canvas.document(), preview, runModal);
    EXPECT_EQ(shown, 1);
}

} // namespace
