/*
 * Turns a recorded PageDocument into output: painted through QPainter on a printer, a PDF writer
 * or the print preview, or written to a file as aligned plain text, HTML with one SVG per page,
 * RTF with positioned frames and drawing objects, or a JSON snapshot that readSnapshot reads back
 * into a PageDocument. deliver picks the path from the options' destination and, for files, their
 * format. Positions stay in inches until each renderer scales them to its own unit: device pixels,
 * characters and lines, twips or SVG inches. Failures surface as std::runtime_error with a Spanish
 * message.
 */
#include "platform/PageExport.h"

#include "platform/TableWriters.h"

#include <QBuffer>
#include <QFile>
#include <QFontMetricsF>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QSaveFile>

#include <map>
#include <stdexcept>

namespace qv {

namespace {

constexpr qreal kBitmapDpi = 96.0; // natural size of a bitmap: 96 pixels to the inch
constexpr qreal kPenDpi = 96.0;    // pen widths are pixels of 1/96 inch
constexpr int kDefaultSize = 10;
// Written into every snapshot; readSnapshot refuses a file unless both the mark and the version
// match.
const QString kSnapshotMagic = QStringLiteral("QUORVAN-NDR");
constexpr int kSnapshotVersion = 1;

[[noreturn]] void cannotWrite(const QString& path) {
    throw std::runtime_error(("No se pudo escribir el archivo " + path).toStdString());
}

// Decimal to floating inches for Qt, which works in qreal.
qreal real(Decimal d) { return static_cast<qreal>(d.units()) / Decimal::kOne; }

QFont fontOf(const DrawOp& op) {
    QFont font(op.font);
    // A size of zero or less is drawn at 10 points, as in every renderer below.
    font.setPointSize(op.size > 0 ? op.size : kDefaultSize);
    font.setBold(op.bold);
    return font;
}

// Metrics of a text in points (a device of 72 pixels to the inch).
struct TextMetrics {
    qreal width;
    qreal ascent;
};
// Measured on a 72-pixel-per-inch device, so width and ascent come out in points; the RTF writer
// turns them into twips.
TextMetrics metricsInPoints(const DrawOp& op) {
    const QFontMetricsF fm = pointMetrics(op.font, op.size > 0 ? op.size : kDefaultSize);
    return {fm.horizontalAdvance(op.text), fm.ascent()};
}

QPageLayout layoutOf(const PageDocument& doc) {
    // ExactMatch keeps the recorded size instead of snapping it to a nearby standard paper; with
    // no margins, inches from the paper's corner map straight onto the page.
    const QPageSize paper(QSizeF(real(doc.width), real(doc.height)), QPageSize::Inch, {},
                          QPageSize::ExactMatch);
    return QPageLayout(paper, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes elsewhere and replaces the file only on commit, so a failed or short write
    // throws and leaves any earlier file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        cannotWrite(path);
}

// The PNG bytes are embedded as base64 in HTML and snapshots and as hex in RTF.
QByteArray pngOf(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QString num(Decimal d) { return d.toString(4); }

} // namespace

// The extension a file of each format takes; a value outside the enumeration gives an empty one.
QString OutputOptions::extension(Format format) {
    switch (format) {
    case Format::Snapshot: return QStringLiteral("ndr");
    case Format::PrinterOutput: return QStringLiteral("prn");
    case Format::Text: return QStringLiteral("txt");
    case Format::Rtf: return QStringLiteral("rtf");
    case Format::Pdf: return QStringLiteral("pdf");
    case Format::Html: return QStringLiteral("html");
    }
    return {};
}

// ---- painting ---------------------------------------------------------------------------

void paintPage(QPainter& painter, const QList<DrawOp>& page, qreal dpiX, qreal dpiY) {
    // The painter's state is saved and restored so that the caller's pen, brush and font are
    // unchanged after each page.
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const DrawOp& op : page) {
        // Inches times the device's dots per inch give device coordinates.
        const QPointF at(real(op.x) * dpiX, real(op.y) * dpiY);
        const QPointF to(real(op.x2) * dpiX, real(op.y2) * dpiY);
        switch (op.kind) {
        case DrawOp::Kind::Text: {
            painter.setPen(op.colour.isValid() ? op.colour : QColor(Qt::black));
            painter.setFont(fontOf(op));
            QPointF origin = at;
            // drawText places the baseline's left end at the point, so a right-aligned text moves
            // left by its width measured on this device, ending at x.
            if (op.align == DrawOp::Align::Right)
                origin.rx() -= QFontMetricsF(painter.font(), painter.device()).horizontalAdvance(op.text);
            painter.drawText(origin, op.text);
            break;
        }
        case DrawOp::Kind::Line:
        case DrawOp::Kind::Rect: {
            // A coloured rectangle is filled without border; a line keeps its colour only in the
            // record.
            if (op.colour.isValid()) {
                painter.fillRect(QRectF(at, to).normalized(), op.colour);
                break;
            }
            // Pen widths are 1/96-inch pixels: pen 2 at 1200 dpi is 2 × 1200 ÷ 96 = 25 device
            // pixels.
            QPen pen(Qt::black, op.pen * dpiX / kPenDpi, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
            painter.setPen(pen);
            if (op.kind == DrawOp::Kind::Line) painter.drawLine(at, to);
            else painter.drawRect(QRectF(at, to).normalized());
            break;
        }
        case DrawOp::Kind::Bitmap: {
            // Natural size: a 96-pixel-wide image is one inch wide, 600 device pixels at 600 dpi.
            const QSizeF size(op.image.width() * dpiX / kBitmapDpi, op.image.height() * dpiY / kBitmapDpi);
            painter.drawImage(QRectF(at, size), op.image);
            break;
        }
        }
    }
    painter.restore();
}

void paintDocument(const PageDocument& doc, QPagedPaintDevice& device,
                   const PageProgress& painting) {
    // Full page makes coordinates count from the paper's corner, not from the printable area.
    if (auto* printer = dynamic_cast<QPrinter*>(&device)) printer->setFullPage(true);
    device.setPageLayout(layoutOf(doc));
    QPainter painter;
    if (!painter.begin(&device))
        throw std::runtime_error("No se pudo iniciar la impresión de " + doc.title.toStdString());
    for (qsizetype i = 0; i < doc.pages.size(); ++i) {
        // Each page after the first needs a new device page first; the progress callback then gets
        // the 1-based page number before the page is painted.
        if (i > 0) device.newPage();
        if (painting) painting(static_cast<int>(i) + 1);
        paintPage(painter, doc.pages[i], device.logicalDpiX(), device.logicalDpiY());
    }
    painter.end();
}

// ---- file renderers ---------------------------------------------------------------------

void writePdf(const PageDocument& doc, const QString& path) {
    {
        // The inner block destroys the writer before the file's existence is checked.
        QPdfWriter writer(path);
        writer.setTitle(doc.title);
        writer.setCreator(QStringLiteral("Bancos Quorvan"));
        try {
            paintDocument(doc, writer);
        } catch (const std::runtime_error&) {
            cannotWrite(path);
        }
    }
    if (!QFile::exists(path)) cannotWrite(path);
}

void writeText(const PageDocument& doc, const QString& path) {
    const Decimal cpi = Decimal::fromInt(10);
    const Decimal lpi = Decimal::fromInt(6);
    const auto cell = [](Decimal inches, Decimal per) {
        return static_cast<int>((inches * per).roundedHalfEven(0).wholePart());
    };
    QString out;
    for (const auto& page : doc.pages) {
        std::map<int, QString> rows;
        for (const DrawOp& op : page) {
            // Only texts with content are written; lines, rectangles and bitmaps leave nothing in
            // the text.
            if (op.kind != DrawOp::Kind::Text || op.text.isEmpty()) continue;
            const int row = std::max(0, cell(op.y, lpi));
            int col = cell(op.x, cpi);
            // A right-aligned text ends at its column: "123" at x 2.0 starts at column 17; columns
            // below 0 become 0.
            if (op.align == DrawOp::Align::Right) col -= static_cast<int>(op.text.size());
            col = std::max(0, col);
            QString& line = rows[row];
            // The line is padded with spaces up to the text's end before the text is put over it,
            // so a later text on the same line overwrites what it overlaps.
            if (line.size() < col + op.text.size()) line = line.leftJustified(col + op.text.size());
            line.replace(col, op.text.size(), op.text);
        }
        int next = 0;
        // The map gives lines in order; missing lines become empty ones, trailing spaces are cut,
        // and each page ends with a form feed.
        for (const auto& [row, line] : rows) {
            for (; next < row; ++next) out += '\n';
            out += QString(line).remove(QRegularExpression(QStringLiteral("\\s+$")));
            out += '\n';
            next = row + 1;
        }
        out += '\f';
    }
    writeBytes(path, out.toUtf8());
}

void writeHtml(const PageDocument& doc, const QString& path) {
    QString out;
    out += "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" +
           doc.title.toHtmlEscaped() + "</title>\n<style>body{background:#808080;margin:0}"
           "svg{background:#fff;display:block;margin:1em auto}"
           "text{white-space:pre}</style></head><body>\n";
    for (const auto& page : doc.pages) {
        // The viewBox is the paper in inches, so every coordinate below is written in inches as
        // recorded.
        out += QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1in\" height=\"%2in\" "
                              "viewBox=\"0 0 %1 %2\" xml:space=\"preserve\">\n")
                   .arg(num(doc.width), num(doc.height));
        for (const DrawOp& op : page) {
            switch (op.kind) {
            case DrawOp::Kind::Text:
                // Font size in inches is points ÷ 72: 10 points gives 0.1389. Right alignment uses
                // text-anchor end, and the texts are escaped for HTML.
                out += QStringLiteral("<text x=\"%1\" y=\"%2\" font-family=\"%3\" font-size=\"%4\"%5>%6</text>\n")
                           .arg(num(op.x), num(op.y), op.font.toHtmlEscaped(),
                                num(Decimal::fromInt(op.size > 0 ? op.size : kDefaultSize) / Decimal::fromInt(72)),
                                (op.align == DrawOp::Align::Right ? QStringLiteral(" text-anchor=\"end\"") : QString()) +
                                    (op.bold ? QStringLiteral(" font-weight=\"bold\"") : QString()) +
                                    (op.colour.isValid() ? " fill=\"" + op.colour.name() + '"' : QString()),
                                op.text.toHtmlEscaped());
                break;
            case DrawOp::Kind::Line:
                out += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"black\" stroke-width=\"%5\"/>\n")
                           .arg(num(op.x), num(op.y), num(op.x2), num(op.y2),
                                num(Decimal::fromInt(op.pen) / Decimal::fromInt(96)));
                break;
            case DrawOp::Kind::Rect:
                out += QStringLiteral("<rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" %5/>\n")
                           .arg(num(std::min(op.x, op.x2)), num(std::min(op.y, op.y2)),
                                num(std::max(op.x, op.x2) - std::min(op.x, op.x2)),
                                num(std::max(op.y, op.y2) - std::min(op.y, op.y2)),
                                op.colour.isValid()
                                    ? "fill=\"" + op.colour.name() + '"'
                                    : "fill=\"none\" stroke=\"black\" stroke-width=\"" +
                                          num(Decimal::fromInt(op.pen) / Decimal::fromInt(96)) + '"');
                break;
            case DrawOp::Kind::Bitmap:
                out += QStringLiteral("<image x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" href=\"data:image/png;base64,%5\"/>\n")
                           .arg(num(op.x), num(op.y),
                                num(Decimal::fromInt(op.image.width()) / Decimal::fromInt(96)),
                                num(Decimal::fromInt(op.image.height()) / Decimal::fromInt(96)),
                                QString::fromLatin1(pngOf(op.image).toBase64()));
                break;
            }
        }
        out += "</svg>\n";
    }
    out += "</body></html>\n";
    writeBytes(path, out.toUtf8());
}

namespace {

// 1440 twips to the inch, halves to even: 8.5 inches gives 12240.
int twips(Decimal inches) {
    return static_cast<int>((inches * Decimal::fromInt(1440)).roundedHalfEven(0).wholePart());
}

} // namespace

void writeRtf(const PageDocument& doc, const QString& path) {
    // The font table lists each font name once in order of first use, and a text's \f number is
    // its position in that list.
    QStringList fonts;
    for (const auto& page : doc.pages)
        for (const DrawOp& op : page)
            if (op.kind == DrawOp::Kind::Text && !fonts.contains(op.font)) fonts << op.font;
    QString out = "{\\rtf1\\ansi\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += QStringLiteral("{\\f%1 %2;}").arg(i).arg(rtfText(fonts[i]));
    out += "}\n";
    out += QStringLiteral("\\paperw%1\\paperh%2\\margl0\\margr0\\margt0\\margb0\n")
               .arg(twips(doc.width))
               .arg(twips(doc.height));
    for (qsizetype p = 0; p < doc.pages.size(); ++p) {
        if (p > 0) out += "\\page\n";
        for (const DrawOp& op : doc.pages[p]) {
            const int x = twips(op.x), y = twips(op.y);
            switch (op.kind) {
            case DrawOp::Kind::Text: {
                const TextMetrics m = metricsInPoints(op);
                // The frame is the text's width in twips (points × 20) plus a tenth and 60 twips:
                // a 100-point text gives a 2260-twip frame.
                const int width = qRound(m.width * 20 * 1.1) + 60; // room against wrapping
                // A right-aligned frame starts its width to the left of x, at 0 at least, and
                // aligns its text right inside it.
                const int left = op.align == DrawOp::Align::Right ? std::max(0, x - width) : x;
                out += QStringLiteral("{\\pard\\plain\\phpg\\pvpg\\posx%1\\posy%2\\absw%3\\nowrap%4\\f%5\\fs%6 %7\\par}\n")
                           .arg(left)
                           .arg(std::max(0, y - qRound(m.ascent * 20)))
                           .arg(width)
                           .arg(op.align == DrawOp::Align::Right ? "\\qr" : "\\ql")
                           .arg(fonts.indexOf(op.font))
                           .arg((op.size > 0 ? op.size : kDefaultSize) * 2)
                           .arg(rtfText(op.text));
                break;
            }
            case DrawOp::Kind::Line:
            case DrawOp::Kind::Rect: {
                const int x2 = twips(op.x2), y2 = twips(op.y2);
                const int left = std::min(x, x2), top = std::min(y, y2);
                const int w = std::abs(x2 - x), h = std::abs(y2 - y);
                // 1440 ÷ 96 makes each pen pixel 15 twips.
                const int pen = op.pen * 1440 / 96;
                if (op.kind == DrawOp::Kind::Line)
                    out += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dpline\\dpptx%1\\dppty%2\\dpptx%3\\dppty%4"
                                          "\\dpx%5\\dpy%6\\dpxsize%7\\dpysize%8\\dplinew%9\\dplinesolid}\n")
                               .arg(x - left).arg(y - top).arg(x2 - left).arg(y2 - top)
                               .arg(left).arg(top).arg(w).arg(h).arg(pen);
                else
                    out += QStringLiteral("{\\*\\do\\dobxpage\\dobypage\\dprect\\dpx%1\\dpy%2\\dpxsize%3\\dpysize%4"
                                          "\\dplinew%5\\dplinesolid\\dpfillpat0}\n")
                               .arg(left).arg(top).arg(w).arg(h).arg(pen);
                break;
            }
            case DrawOp::Kind::Bitmap: {
                // The goal size is the natural size in twips: 96 pixels give 1440.
                const int w = op.image.width() * 1440 / 96, h = op.image.height() * 1440 / 96;
                out += QStringLiteral("{\\pard\\plain\\phpg\\pvpg\\posx%1\\posy%2\\absw%3{\\pict\\pngblip\\picw%4\\pich%5"
                                      "\\picwgoal%6\\pichgoal%7\n%8}\\par}\n")
                           .arg(x).arg(y).arg(w)
                           .arg(op.image.width()).arg(op.image.height()).arg(w).arg(h)
                           .arg(QString::fromLatin1(pngOf(op.image).toHex()));
                break;
            }
            }
        }
    }
    out += "}\n";
    writeBytes(path, out.toLatin1());
}

// ---- snapshot ---------------------------------------------------------------------------

void writeSnapshot(const PageDocument& doc, const QString& path) {
    // Decimals are stored as four-decimal strings so they parse back to the same values; bold is
    // written only when set, colour only when valid.
    QJsonArray pages;
    for (const auto& page : doc.pages) {
        QJsonArray ops;
        for (const DrawOp& op : page) {
            QJsonObject o;
            switch (op.kind) {
            case DrawOp::Kind::Text:
                o["k"] = "texto";
                o["texto"] = op.text;
                o["fuente"] = op.font;
                o["tam"] = op.size;
                o["alin"] = op.align == DrawOp::Align::Right ? "der" : "izq";
                if (op.bold) o["negrita"] = true;
                break;
            case DrawOp::Kind::Line:
            case DrawOp::Kind::Rect:
                o["k"] = op.kind == DrawOp::Kind::Line ? "linea" : "cuadro";
                o["x2"] = num(op.x2);
                o["y2"] = num(op.y2);
                o["pluma"] = op.pen;
                break;
            case DrawOp::Kind::Bitmap:
                o["k"] = "grafico";
                o["origen"] = op.text;
                o["png"] = QString::fromLatin1(pngOf(op.image).toBase64());
                break;
            }
            o["x"] = num(op.x);
            o["y"] = num(op.y);
            if (op.colour.isValid()) o["color"] = op.colour.name();
            ops.append(o);
        }
        pages.append(ops);
    }
    QJsonObject root;
    root["formato"] = kSnapshotMagic;
    root["version"] = kSnapshotVersion;
    root["titulo"] = doc.title;
    root["impresora"] = doc.printer;
    root["ancho"] = num(doc.width);
    root["alto"] = num(doc.height);
    root["paginas"] = pages;
    writeBytes(path, QJsonDocument(root).toJson(QJsonDocument::Indented));
}

// Reads what writeSnapshot wrote; an unreadable file throws one message, and anything else not
// matching the format throws the other.
PageDocument readSnapshot(const QString& path) {
    const auto invalid = [&path]() {
        return std::runtime_error(
            ("El archivo " + path + " no es una impresión guardada válida.").toStdString());
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("No se pudo abrir el archivo " + path).toStdString());
    // Text that is not JSON gives an empty object, which then fails the format check.
    const QJsonDocument json = QJsonDocument::fromJson(file.readAll());
    const QJsonObject root = json.object();
    if (root["formato"].toString() != kSnapshotMagic || root["version"].toInt() != kSnapshotVersion)
        throw invalid();
    const auto decimal = [&](const QJsonValue& v) {
        const auto d = Decimal::parse(v.toString());
        if (!d) throw invalid();
        return *d;
    };
    PageDocument doc;
    doc.title = root["titulo"].toString();
    doc.printer = root["impresora"].toString();
    doc.width = decimal(root["ancho"]);
    doc.height = decimal(root["alto"]);
    for (const QJsonValue& pageValue : root["paginas"].toArray()) {
        QList<DrawOp> page;
        for (const QJsonValue& v : pageValue.toArray()) {
            const QJsonObject o = v.toObject();
            const QString kind = o["k"].toString();
            DrawOp op;
            op.x = decimal(o["x"]);
            op.y = decimal(o["y"]);
            if (o.contains("color")) op.colour = QColor(o["color"].toString());
            if (kind == "texto") {
                op.bold = o["negrita"].toBool();
                op.kind = DrawOp::Kind::Text;
                op.text = o["texto"].toString();
                op.font = o["fuente"].toString();
                // A missing size reads as 0, which is drawn at 10 points.
                op.size = o["tam"].toInt();
                op.align = o["alin"].toString() == "der" ? DrawOp::Align::Right : DrawOp::Align::Left;
            } else if (kind == "linea" || kind == "cuadro") {
                op.kind = kind == "linea" ? DrawOp::Kind::Line : DrawOp::Kind::Rect;
                op.x2 = decimal(o["x2"]);
                op.y2 = decimal(o["y2"]);
                op.pen = o["pluma"].toInt();
            } else if (kind == "grafico") {
                op.kind = DrawOp::Kind::Bitmap;
                op.text = o["origen"].toString();
                // A picture that does not decode as PNG makes the whole file invalid.
                if (!op.image.loadFromData(QByteArray::fromBase64(o["png"].toString().toLatin1()), "PNG"))
                    throw invalid();
            } else {
                throw invalid();
            }
            page.append(std::move(op));
        }
        doc.pages.append(std::move(page));
    }
    // A snapshot always has at least one page, as every canvas does.
    if (doc.pages.isEmpty()) throw invalid();
    return doc;
}

// ---- destinations -----------------------------------------------------------------------

namespace {

void setUpPrinter(QPrinter& printer, const PageDocument& doc, const OutputOptions& options) {
    // The options' printer wins over the one recorded; with neither, QPrinter keeps its default.
    const QString name = options.printer.isEmpty() ? doc.printer : options.printer;
    if (!name.isEmpty()) printer.setPrinterName(name);
    printer.setDocName(doc.title);
    printer.setCopyCount(options.copies.value_or(1));
    printer.setCollateCopies(options.collate);
    printer.setDuplex(options.duplex ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
}

} // namespace

void deliver(const PageDocument& doc, const OutputOptions& options,
             const std::function<int(QDialog&)>& runModal, const PreviewWindow& window,
             const PageProgress& printing) {
    using D = OutputOptions::Destination;
    using F = OutputOptions::Format;
    switch (options.destination) {
    case D::Printer: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, doc, options);
        // With no printer installed QPrinter does not use the native format, so a print is refused
        // rather than sent elsewhere.
        if (printer.outputFormat() != QPrinter::NativeFormat)
            throw std::runtime_error("No hay impresoras instaladas!");
        paintDocument(doc, printer, printing);
        return;
    }
    case D::Preview: {
        QPrinter printer(QPrinter::HighResolution);
        setUpPrinter(printer, doc, options);
        printer.setFullPage(true);
        printer.setPageLayout(layoutOf(doc));
        QPrintPreviewDialog preview(&printer);
        preview.setWindowTitle(window.title.isEmpty() ? doc.title : window.title);
        if (window.maximised) preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
        // The preview asks for painting whenever it refreshes; doc is captured by reference, which
        // holds because the dialog runs modally within this call.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested,
                         [&doc](QPrinter* p) { paintDocument(doc, *p); });
        // runModal must hold a function, as it is called without a check.
        runModal(preview);
        return;
    }
    case D::File:
        switch (options.format) {
        case F::Snapshot: writeSnapshot(doc, options.fileName); return;
        case F::Text: writeText(doc, options.fileName); return;
        case F::Rtf: writeRtf(doc, options.fileName); return;
        case F::Html: writeHtml(doc, options.fileName); return;
        case F::Pdf: writePdf(doc, options.fileName); return;
        case F::PrinterOutput: {
            // What the printer would receive, kept in a file.
            QPrinter printer(QPrinter::HighResolution);
            setUpPrinter(printer, doc, options);
            // The printer's output is sent to the file instead of a device; the file's existence
            // afterwards is the only sign it was written.
            printer.setOutputFileName(options.fileName);
            paintDocument(doc, printer, printing);
            if (!QFile::exists(options.fileName)) cannotWrite(options.fileName);
            return;
        }
        }
    }
}

} // namespace qv
