/*
 * Tests the output options dialog TdtSetupForm by setting its widgets directly and reading back
 * the OutputOptions that options() builds from them. Dialogs that run modally, the form itself
 * through ejecuta and the file dialog opened by its browse button, go through a
 * ScriptedModalRunner: each queued action receives the dialog, answers it and returns its result
 * code, and the runner records the class name of each dialog shown. The fixture builds a fresh
 * form per test with Printer as the starting destination. The tests cover the order of
 * destinations and formats, when OK and the printer-only controls are enabled, how extensions are
 * added to file names, the copies count, disallowed destinations, ejecuta and browsing.
 */
#include "platform/PageCanvas.h"
#include "reports/TdtSetupForm.h"
#include "reports/Texts.h"
#include "support/ScriptedAnswerer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValidator>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Destination = TdtSetupForm::Destination;
using Format = TdtSetupForm::Format;

class TdtSetupFormTest : public ::testing::Test {
protected:
    ScriptedModalRunner modal;
    // modal is declared before form, so it is constructed first and is still alive when the form
    // is built with it and later runs dialogs through it.
    TdtSetupForm form{modal, QString(), Destination::Printer, {}};

    void chooseFormat(Format f) {
        // The format is looked up by its item data, which holds the Format as an int, so the
        // choice does not depend on item positions; a format missing from the box would give
        // findData -1 and leave no item selected.
        form.formatBox()->setCurrentIndex(form.formatBox()->findData(static_cast<int>(f)));
    }
};

TEST_F(TdtSetupFormTest, OffersItsDestinationsAndFormatsInOrder) {
    EXPECT_EQ(form.windowTitle(), "Opciones de impresión");
    EXPECT_TRUE(form.toPrinter()->isChecked());
    QStringList formats;
    for (int i = 0; i < form.formatBox()->count(); ++i) formats << form.formatBox()->itemText(i);
    EXPECT_EQ(formats, (QStringList{texts::kFormatSnapshot, texts::kFormatPrinterOutput,
                                    texts::kFormatText, texts::kFormatRtf, texts::kFormatPdf,
                                    texts::kFormatHtml}));
    // The printer label and the configure button are checked only on a machine without printers,
    // because otherwise their state depends on the printers installed.
    if (PageCanvas::installedPrinters().isEmpty()) {
        EXPECT_EQ(form.printerLabel()->text(), texts::kSetupNoPrinters);
        EXPECT_FALSE(form.configureButton()->isEnabled());
    }
}

TEST_F(TdtSetupFormTest, OkStaysDisabledWhileTheFileNameIsEmpty) {
    EXPECT_TRUE(form.okButton()->isEnabled());
    form.toFile()->setChecked(true);
    EXPECT_FALSE(form.okButton()->isEnabled());
    // A name of only spaces counts as empty, so OK stays disabled.
    form.fileEdit()->setText("   ");
    EXPECT_FALSE(form.okButton()->isEnabled());
    QTest::keyClicks(form.fileEdit(), "informe");
    EXPECT_TRUE(form.okButton()->isEnabled());
    form.fileEdit()->clear();
    EXPECT_FALSE(form.okButton()->isEnabled());
    // Preview needs no file name: OK comes back even though the name is empty, and the file and
    // format controls are disabled.
    form.toPreview()->setChecked(true);
    EXPECT_TRUE(form.okButton()->isEnabled());
    EXPECT_FALSE(form.fileEdit()->isEnabled());
    EXPECT_FALSE(form.formatBox()->isEnabled());
}

TEST_F(TdtSetupFormTest, FileNamesGetTheFormatsExtensionWhenTheyHaveNoDot) {
    const struct {
        const char* typed;
        Format format;
        const char* name;
        // In these cases only PrinterOutput sets printToFile.
        bool printToFile;
    } cases[] = {
        {"informe", Format::Pdf, "informe.pdf", false},
        {"  informe  ", Format::Snapshot, "informe.ndr", false},
        {"informe", Format::PrinterOutput, "informe.prn", true},
        {"informe", Format::Text, "informe.txt", false},
        {"informe", Format::Rtf, "informe.rtf", false},
        {"informe", Format::Html, "informe.html", false},
        {"informe.txt", Format::Pdf, "informe.txt", false},
        {"cheque.", Format::Pdf, "cheque.", false},
        {"/tmp/mis.datos/informe", Format::Html, "/tmp/mis.datos/informe.html", false},
    };
    // Each case trims the typed name and adds the format's extension only when the last path
    // component has no dot. "informe.txt" and "cheque." are kept as typed, while
    // "/tmp/mis.datos/informe" still gets ".html" because its only dot is in a directory name.
    form.toFile()->setChecked(true);
    for (const auto& c : cases) {
        form.fileEdit()->setText(c.typed);
        chooseFormat(c.format);
        const OutputOptions o = form.options();
        EXPECT_EQ(o.destination, Destination::File);
        EXPECT_EQ(o.format, c.format);
        EXPECT_EQ(o.fileName, QString::fromLatin1(c.name)) << c.typed;
        EXPECT_EQ(o.printToFile, c.printToFile) << c.typed;
    }
}

TEST_F(TdtSetupFormTest, CopiesTakeDigitsOnlyAndCountWhenValid) {
    const QValidator* digits = form.copiesEdit()->validator();
    ASSERT_NE(digits, nullptr);
    for (const auto& [typed, accepted] : {std::pair<QString, bool>{"12", true},
                                          {"", true},
                                          {"3a", false},
                                          {"-1", false},
                                          {"1.5", false}}) {
        QString text = typed;
        int pos = 0;
        // The validator accepts an empty box and plain digits, and rejects letters, a sign or a
        // decimal point.
        EXPECT_EQ(digits->validate(text, pos) == QValidator::Acceptable, accepted)
            << typed.toStdString();
    }
    form.copiesEdit()->setText("3");
    EXPECT_EQ(form.options().copies, 3);
    // Both an empty box and "0" leave copies unset, so zero never counts as a number of copies.
    for (const char* text : {"", "0"}) {
        form.copiesEdit()->setText(text);
        EXPECT_FALSE(form.options().copies.has_value()) << text;
    }
}

TEST_F(TdtSetupFormTest, PrinterOptionsOnlyForThePrinterDestination) {
    for (QRadioButton* other : {form.toPreview(), form.toFile()}) {
        other->setChecked(true);
        EXPECT_FALSE(form.copiesEdit()->isEnabled());
        EXPECT_FALSE(form.collateBox()->isEnabled());
        EXPECT_FALSE(form.duplexBox()->isEnabled());
    }
}

TEST(TdtSetupForm, DestinationsTheFormDoesNotAllowAreDisabled) {
    ScriptedModalRunner modal;
    // With the first flag false the printer button is disabled, and the form starts on Preview
    // even though Printer was asked for.
    TdtSetupForm form(modal, QString(), Destination::Printer, {false, true, true});
    EXPECT_FALSE(form.toPrinter()->isEnabled());
    EXPECT_TRUE(form.toPreview()->isChecked());
    EXPECT_EQ(form.options().destination, Destination::Preview);
}

TEST(TdtSetupForm, RunsThroughTheModalRunner) {
    ScriptedModalRunner modal;
    modal.actions.push_back([](QDialog& d) {
        auto& form = static_cast<TdtSetupForm&>(d);
        form.toFile()->setChecked(true);
        form.fileEdit()->setText("cheque");
        form.okButton()->click();
        return d.result();
    });
    // No format is chosen in the action, yet the name comes back as "cheque.pdf".
    const auto chosen = TdtSetupForm::ejecuta(modal, QString(), Destination::Printer);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->destination, Destination::File);
    EXPECT_EQ(chosen->fileName, "cheque.pdf");
    EXPECT_EQ(modal.shown, QStringList{"qv::TdtSetupForm"});

    modal.actions.push_back([](QDialog& d) {
        static_cast<TdtSetupForm&>(d).cancelButton()->click();
        return d.result();
    });
    // A cancelled form makes ejecuta return no options.
    EXPECT_FALSE(TdtSetupForm::ejecuta(modal, QString(), Destination::Preview).has_value());
}

TEST_F(TdtSetupFormTest, BrowsingChoosesTheFileAndItsFormat) {
    QTemporaryDir dir;
    const QString path = dir.filePath("consignacion");
    form.toFile()->setChecked(true);
    modal.actions.push_back([&](QDialog& d) {
        auto& dialog = static_cast<QFileDialog&>(d);
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        dialog.selectNameFilter(texts::kFormatRtf);
        dialog.selectFile(path);
        return int(QDialog::Accepted);
    });
    // The save dialog's chosen name filter sets the format box to Rtf, and the edit receives the
    // bare path; options() adds ".rtf" afterwards.
    form.browseButton()->click();
    EXPECT_EQ(form.fileEdit()->text(), path);
    EXPECT_EQ(form.options().format, Format::Rtf);
    EXPECT_EQ(form.options().fileName, path + ".rtf");

    // A rejected file dialog leaves the typed name as it was.
    modal.actions.push_back([](QDialog&) { return int(QDialog::Rejected); });
    form.browseButton()->click();
    EXPECT_EQ(form.fileEdit()->text(), path);
}

} // namespace
