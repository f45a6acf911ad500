/*
 * Shows a modal output dialog that picks a printer, copies, collation, duplex and a destination of
 * printer, preview or file, with a file name and format. ejecuta builds the form, runs it through
 * the ModalRunner and converts the accepted state into OutputOptions, or returns nullopt on
 * cancel. refreshPrinter reads the chosen printer's capabilities into canCopy_ and canDuplex_, and
 * refreshState uses those flags plus the checked destination to enable the dependent inputs and
 * OK, so any change of printer, destination or file name passes through refreshState.
 */
#include "reports/TdtSetupForm.h"

#include "platform/PageCanvas.h"
#include "reports/Texts.h"
#include "shell/Messages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// caption refers to a text constant rather than a copy, so each entry reads the text as it is
// defined.
struct FormatEntry {
    OutputOptions::Format format;
    const QString& caption;
};

// The formats in the order the window offers them.
const FormatEntry kFormats[] = {
    {OutputOptions::Format::Snapshot, texts::kFormatSnapshot},
    {OutputOptions::Format::PrinterOutput, texts::kFormatPrinterOutput},
    {OutputOptions::Format::Text, texts::kFormatText},
    {OutputOptions::Format::Rtf, texts::kFormatRtf},
    {OutputOptions::Format::Pdf, texts::kFormatPdf},
    {OutputOptions::Format::Html, texts::kFormatHtml},
};

} // namespace

TdtSetupForm::TdtSetupForm(ModalRunner& modal, const QString& printer, Destination destination,
                           Allowed allowed, QWidget* parent)
    : QDialog(parent), modal_(modal) {
    setWindowTitle(texts::kSetupCaption);

    auto* printerGroup = new QGroupBox(texts::kSetupPrinterGroup, this);
    printerLabel_ = new QLabel(printerGroup);
    configure_ = new QPushButton(texts::kSetupConfigure, printerGroup);
    auto* printerRow = new QHBoxLayout(printerGroup);
    printerRow->addWidget(printerLabel_, 1);
    printerRow->addWidget(configure_);

    auto* optionsGroup = new QGroupBox(texts::kSetupOptionsGroup, this);
    copies_ = new QLineEdit(QStringLiteral("1"), optionsGroup);
    // Only digits can be typed, though the box may be left empty; options() disregards empty or
    // zero and keeps the default copy count.
    copies_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), copies_));
    auto* copiesLabel = new QLabel(texts::kSetupCopies, optionsGroup);
    copiesLabel->setBuddy(copies_);
    collate_ = new QCheckBox(texts::kSetupCollate, optionsGroup);
    duplex_ = new QCheckBox(texts::kSetupDuplex, optionsGroup);
    auto* optionsRow = new QHBoxLayout(optionsGroup);
    optionsRow->addWidget(copiesLabel);
    optionsRow->addWidget(copies_);
    optionsRow->addWidget(collate_);
    optionsRow->addWidget(duplex_);

    auto* destinationGroup = new QGroupBox(texts::kSetupDestinationGroup, this);
    toPrinter_ = new QRadioButton(texts::kSetupToPrinter, destinationGroup);
    toPreview_ = new QRadioButton(texts::kSetupToPreview, destinationGroup);
    toFile_ = new QRadioButton(texts::kSetupToFile, destinationGroup);
    auto* destinations = new QButtonGroup(this);
    destinations->addButton(toPrinter_);
    destinations->addButton(toPreview_);
    destinations->addButton(toFile_);
    file_ = new QLineEdit(destinationGroup);
    browse_ = new QToolButton(destinationGroup);
    browse_->setText(QStringLiteral("..."));
    format_ = new QComboBox(destinationGroup);
    // Each item carries its Format as an int, and format() casts it back.
    for (const FormatEntry& entry : kFormats) format_->addItem(entry.caption, static_cast<int>(entry.format));
    format_->setCurrentIndex(format_->findData(static_cast<int>(Format::Pdf)));
    auto* destinationGrid = new QGridLayout(destinationGroup);
    destinationGrid->addWidget(toPrinter_, 0, 0);
    destinationGrid->addWidget(toPreview_, 1, 0);
    destinationGrid->addWidget(toFile_, 2, 0);
    destinationGrid->addWidget(file_, 2, 1);
    destinationGrid->addWidget(browse_, 2, 2);
    destinationGrid->addWidget(new QLabel(texts::kSetupFormat, destinationGroup), 3, 0);
    destinationGrid->addWidget(format_, 3, 1, 1, 2);

    ok_ = new QPushButton(texts::kSetupOk, this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(texts::kSetupCancel, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(printerGroup);
    layout->addWidget(optionsGroup);
    layout->addWidget(destinationGroup);
    layout->addLayout(buttons);

    // A destination that is not allowed is disabled; if the requested one is disabled, the first
    // enabled one in the order printer, preview, file is checked instead, and if none is enabled
    // the requested one is checked anyway.
    toPrinter_->setEnabled(allowed.printer);
    toPreview_->setEnabled(allowed.preview);
    toFile_->setEnabled(allowed.file);
    QRadioButton* initial = destination == Destination::Printer   ? toPrinter_
                            : destination == Destination::Preview ? toPreview_
                                                                  : toFile_;
    if (!initial->isEnabled()) {
        for (QRadioButton* b : {toPrinter_, toPreview_, toFile_})
            if (b->isEnabled()) {
                initial = b;
                break;
            }
    }
    initial->setChecked(true);

    // A name that is not installed, empty included, falls back to the default printer.
    printer_ = PageCanvas::installedPrinters().contains(printer) ? printer : PageCanvas::defaultPrinter();
    refreshPrinter();

    connect(configure_, &QPushButton::clicked, this, &TdtSetupForm::configurePrinter);
    connect(browse_, &QToolButton::clicked, this, &TdtSetupForm::browseFile);
    // Toggling a destination or editing the file name re-applies the enabling rules.
    connect(destinations, &QButtonGroup::buttonToggled, this, [this] { refreshState(); });
    connect(file_, &QLineEdit::textChanged, this, [this] { refreshState(); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<OutputOptions> TdtSetupForm::ejecuta(ModalRunner& modal, const QString& printer,
                                                   Destination destination, Allowed allowed,
                                                   QWidget* parent, const QString& caption) {
    TdtSetupForm form(modal, printer, destination, allowed, parent);
    // A given caption replaces the default window title.
    if (!caption.isEmpty()) form.setWindowTitle(caption);
    if (modal.run(form) != QDialog::Accepted) return std::nullopt;
    return form.options();
}

// Only the last path component is checked for a dot, so "datos.v1/informe" still gets the format's
// extension, while "informe.txt" is kept as typed whatever the format.
QString TdtSetupForm::nombreArchivo(const QString& typed, Format format) {
    const QString name = typed.trimmed();
    if (QFileInfo(name).fileName().contains('.')) return name;
    return name + '.' + OutputOptions::extension(format);
}

OutputOptions TdtSetupForm::options() const {
    OutputOptions out;
    out.destination = destination();
    out.printer = printer_;
    bool ok = false;
    const int copies = copies_->text().toInt(&ok);
    // A copy count is set only when it parses as a positive number; otherwise the OutputOptions
    // default stands.
    if (ok && copies > 0) out.copies = copies;
    out.collate = collate_->isChecked();
    out.duplex = duplex_->isChecked();
    out.format = format();
    // A file name and print-to-file are set only for the file destination; print-to-file means the
    // printer-output format.
    if (out.destination == Destination::File) {
        out.fileName = nombreArchivo(file_->text(), out.format);
        out.printToFile = out.format == Format::PrinterOutput;
    }
    return out;
}

// Printer is the fallback when neither preview nor file is checked.
TdtSetupForm::Destination TdtSetupForm::destination() const {
    if (toPreview_->isChecked()) return Destination::Preview;
    if (toFile_->isChecked()) return Destination::File;
    return Destination::Printer;
}

TdtSetupForm::Format TdtSetupForm::format() const {
    return static_cast<Format>(format_->currentData().toInt());
}

// The print dialog opens on the current printer, and only an accepted dialog changes it and
// refreshes the label and capabilities.
void TdtSetupForm::configurePrinter() {
    QPrinter printer;
    if (!printer_.isEmpty()) printer.setPrinterName(printer_);
    QPrintDialog dialog(&printer, this);
    if (modal_.run(dialog) != QDialog::Accepted) return;
    printer_ = printer.printerName();
    refreshPrinter();
}

void TdtSetupForm::browseFile() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList filters;
    for (const FormatEntry& entry : kFormats) filters << entry.caption;
    dialog.setNameFilters(filters);
    // The filter matching the current format is preselected, and a name already typed is offered
    // again.
    dialog.selectNameFilter(format_->currentText());
    if (!file_->text().trimmed().isEmpty()) dialog.selectFile(file_->text().trimmed());
    if (modal_.run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    // A chosen filter sets the format, because the filters list follows the combo's order.
    const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
    if (chosen >= 0) format_->setCurrentIndex(static_cast<int>(chosen));
    file_->setText(dialog.selectedFiles().first());
}

// With no printer or an unknown one, the label shows no printers and copies and duplex are turned
// off; otherwise the label adds the location when known, and duplex counts as supported when
// automatic or long-side mode is available.
void TdtSetupForm::refreshPrinter() {
    const QPrinterInfo info = QPrinterInfo::printerInfo(printer_);
    if (printer_.isEmpty() || info.isNull()) {
        printerLabel_->setText(texts::kSetupNoPrinters);
        canCopy_ = canDuplex_ = false;
    } else {
        printerLabel_->setText(info.location().isEmpty()
                                   ? printer_
                                   : texts::kSetupPrinterOnPort.arg(printer_, info.location()));
        QPrinter printer;
        printer.setPrinterName(printer_);
        canCopy_ = printer.supportsMultipleCopies();
        const auto modes = info.supportedDuplexModes();
        canDuplex_ = modes.contains(QPrinter::DuplexAuto) || modes.contains(QPrinter::DuplexLongSide);
    }
    // Configure stays enabled while any printer is installed, even if the current one is unknown,
    // so another can be chosen.
    configure_->setEnabled(!PageCanvas::installedPrinters().isEmpty());
    refreshState();
}

// Copies, collation and duplex apply only when printing on a printer that supports them; the file
// inputs apply only to file output, where OK also needs a non-blank name.
void TdtSetupForm::refreshState() {
    const Destination d = destination();
    const bool printing = d == Destination::Printer;
    copies_->setEnabled(printing && canCopy_);
    collate_->setEnabled(printing && canCopy_);
    duplex_->setEnabled(printing && canDuplex_);
    const bool toFile = d == Destination::File;
    file_->setEnabled(toFile);
    browse_->setEnabled(toFile);
    format_->setEnabled(toFile);
    ok_->setEnabled(!toFile || !file_->text().trimmed().isEmpty());
}

} // namespace qv
