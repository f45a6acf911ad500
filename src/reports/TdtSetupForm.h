#pragma once

#include "platform/PageExport.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace qv {

class ModalRunner;

// Destinations a print offers in the output options window; the others are disabled.
struct OutputDestinations {
    bool printer = true;
    bool preview = true;
    bool file = true;
};

// The output options window: printer (with copies, collate and duplex where the printer
// supports them), screen preview or file in one of the formats, chosen before a print.
class TdtSetupForm : public QDialog {
    Q_OBJECT
public:
    using Destination = OutputOptions::Destination;
    using Format = OutputOptions::Format;

    using Allowed = OutputDestinations;

    // `printer` is the job's printer (empty: the default one); `destination` the print's
    // default destination.
    TdtSetupForm(ModalRunner& modal, const QString& printer, Destination destination,
                 Allowed allowed, QWidget* parent = nullptr);

    // Shows the window through the modal runner: the choices on "OK", nothing on "Cancelar".
    // A print may give the window a caption of its own.
    static std::optional<OutputOptions> ejecuta(ModalRunner& modal, const QString& printer,
                                                Destination destination, Allowed allowed = {},
                                                QWidget* parent = nullptr,
                                                const QString& caption = {});

    // The choices as the window stands: copies only when a number from 1 up is typed; the
    // file name trimmed and given the format's extension when its name has no dot.
    OutputOptions options() const;
    // "informe" as PDF gives "informe.pdf"; "informe.txt" stays as typed.
    static QString nombreArchivo(const QString& typed, Format format);

    QLabel* printerLabel() const { return printerLabel_; }
    QPushButton* configureButton() const { return configure_; }
    QLineEdit* copiesEdit() const { return copies_; }
    QCheckBox* collateBox() const { return collate_; }
    QCheckBox* duplexBox() const { return duplex_; }
    QRadioButton* toPrinter() const { return toPrinter_; }
    QRadioButton* toPreview() const { return toPreview_; }
    QRadioButton* toFile() const { return toFile_; }
    QLineEdit* fileEdit() const { return file_; }
    QToolButton* browseButton() const { return browse_; }
    QComboBox* formatBox() const { return format_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

private:
    void configurePrinter();
    void browseFile();
    void refreshPrinter();
    void refreshState();
    Destination destination() const;
    Format format() const;

    ModalRunner& modal_;
    QString printer_;
    bool canCopy_ = false;
    bool canDuplex_ = false;

    QLabel* printerLabel_;
    QPushButton* configure_;
    QLineEdit* copies_;
    QCheckBox* collate_;
    QCheckBox* duplex_;
    QRadioButton* toPrinter_;
    QRadioButton* toPreview_;
    QRadioButton* toFile_;
    QLineEdit* file_;
    QToolButton* browse_;
    QComboBox* format_;
    QPushButton* ok_;
    QPushButton* cancel_;
};

} // namespace qv
