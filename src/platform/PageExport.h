#pragma once

#include "platform/PageCanvas.h"

#include <QString>

#include <functional>
#include <optional>

class QDialog;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace qv {

// Paints one recorded page with a painter whose device holds dpiX × dpiY pixels to the inch.
void paintPage(QPainter& painter, const QList<DrawOp>& page, qreal dpiX, qreal dpiY);
// Told the number (from 1) of each page before it is drawn.
using PageProgress = std::function<void(int page)>;

// Gives the device the document's paper without margins (a printer draws on the full
// page) and paints every page, telling `painting` of each. Throws std::runtime_error when the
// device cannot be painted.
void paintDocument(const PageDocument& doc, QPagedPaintDevice& device,
                   const PageProgress& painting = {});

// File renderers. Each throws std::runtime_error with the clerk's message when the file
// cannot be written.
void writePdf(const PageDocument& doc, const QString& path);
// Plain text on a grid of 10 characters and 6 lines to the inch; pages end with a form feed.
void writeText(const PageDocument& doc, const QString& path);
// One drawing per page, texts on their baselines, fonts by name.
void writeHtml(const PageDocument& doc, const QString& path);
// Texts and pictures in frames placed on the page, lines and boxes as drawing objects.
void writeRtf(const PageDocument& doc, const QString& path);
// The print kept as it was drawn, to be reopened and printed later.
void writeSnapshot(const PageDocument& doc, const QString& path);
// Reads a snapshot back; throws std::runtime_error when the file is not one.
PageDocument readSnapshot(const QString& path);

// Where a print goes: what the output options window decides.
struct OutputOptions {
    enum class Destination { Printer, Preview, File };
    enum class Format { Snapshot, PrinterOutput, Text, Rtf, Pdf, Html };

    Destination destination = Destination::Printer;
    QString printer;            // printer of the job; empty keeps the document's
    std::optional<int> copies;  // when a valid number was typed
    bool collate = false;
    bool duplex = false;
    QString fileName;           // file destination: the name with its extension
    Format format = Format::Pdf;
    bool printToFile = false;   // native printer output sent to a file

    // "ndr", "prn", "txt", "rtf", "pdf", "html".
    static QString extension(Format format);
};

// How the screen preview shows itself: its caption (empty: the document's title) and whether
// it opens maximised.
struct PreviewWindow {
    QString title;
    bool maximised = false;
};

// Sends the document where the options say: the printer (with copies, collate and duplex),
// the screen preview (a modal window shown through `runModal`) or the chosen file. `printing`
// is told of each page sent to a printer or to a printer's file.
void deliver(const PageDocument& doc, const OutputOptions& options,
             const std::function<int(QDialog&)>& runModal, const PreviewWindow& window = {},
             const PageProgress& printing = {});

} // namespace qv
