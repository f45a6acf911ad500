/*
 * Checks how list windows offer saving and printing from their grids. Three paths are covered:
 * each grid's context menu entries, file types, suggested file name and print title; the
 * tab-separated text file the accounts list writes; and the accounts list printing to a PDF
 * through the output options form. Dialogs are never answered by hand. A callback is pushed onto
 * `ctx.modal->actions` before the menu pick that shows the dialog, and that callback decides how
 * the dialog closes.
 */
#include "documents/Tfconsignacion.h"
#include "masters/MastersTestSupport.h"
#include "masters/TFConsecut.h"
#include "masters/Tfarticulos.h"
#include "masters/Tfbancos.h"
#include "masters/Tfcuentasbnco.h"
#include "masters/Tfnvotercero.h"
#include "masters/Tfterceros.h"
#include "platform/DataGrid.h"
#include "platform/GridOutput.h"
#include "printing/FormatEditor.h"
#include "printing/Tfformatos.h"
#include "reports/TdtSetupForm.h"
#include "support/MdiHost.h"
#include "support/QtPrinters.h"
#include "support/SaveDialogKeys.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

using Types = GridOutputSettings::Types;

// Fixture with an installation, a context for the user ADMIN and an MDI host. The members are
// destroyed in reverse order, so the host and its windows go before the context and the
// installation.
class GridOutputWindowsTest : public ::testing::Test {
  protected:
    // What the grid's save and print entries show, the grid clicked first as the clerk does.
    struct Offered {
        QStringList entries;
        QStringList types;
        QString name;
        QString printTitle;
    };
    // The menu entries are read first, with separators as "-". The viewport is then clicked so the
    // grid holds the focus. The save entry (G) and the print entry (I) are each picked after
    // pushing a callback that records what the dialog shows and rejects it, so no file is written
    // and nothing is printed.
    Offered offered(DataGrid* grid) {
        Offered out;
        for (QAction* a : grid->contextMenu()->actions())
            out.entries << (a->isSeparator() ? "-" : a->text());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        ctx.modal->actions.push_back([&out](QDialog& d) {
            auto* files = qobject_cast<QFileDialog*>(&d);
            // The early return keeps the next lines from dereferencing a dialog that is not a file
            // dialog.
            EXPECT_NE(files, nullptr);
            if (!files) return int(QDialog::Rejected);
            out.types = files->nameFilters();
            // The suggested name is read from the dialog's name field as it first appears.
            out.name = files->findChild<QLineEdit*>("fileNameEdit")->text();
            return int(QDialog::Rejected);
        });
        pickFromGridMenu(grid, Qt::Key_G);
        ctx.modal->actions.push_back([&out](QDialog& d) {
            out.printTitle = d.windowTitle();
            return int(QDialog::Rejected);
        });
        pickFromGridMenu(grid, Qt::Key_I);
        return out;
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("ADMIN");
    MdiHost host;
};

TEST_F(GridOutputWindowsTest, EveryListWindowNamesItsPrintAndFile) {
    // Every grid is expected to offer this same list, with the separator written as "-".
    const QStringList entries{"&Copiar", "Se&lecccionar todo", "-", "&Imprimir",
                              "&Guardar selección"};
    // Kept outside the lambda so the top-level window outlives the call and is deleted at the end
    // of the test.
    std::unique_ptr<Tfciudades> ciudades;
    const struct {
        const char* window;
        std::function<std::vector<DataGrid*>()> open;
        const char* title;
        const char* name;
        Types types;
    } windows[] = {
        {"Tfcuentasbnco", [&] { return std::vector{host.open<Tfcuentasbnco>(*ctx.app)->grid()}; },
         "Cuentas", "ResCuentas", Types::Spanish},
        {"Tfbancos", [&] { return std::vector{host.open<Tfbancos>(*ctx.app)->grid()}; },
         "Comprobante contable", "Bancos", Types::Spanish},
        {"Tfformatos", [&] { return std::vector{host.open<Tfformatos>(*ctx.app)->grid()}; },
         "Formatos", "Formatos", Types::English},
        {"Tfdefformato",
         [&] {
             auto* w = host.open<Tfdefformato>(*ctx.app);
             return std::vector{w->itemGrid(), w->elementGrid()};
         },
         "Comprobante contable", "formatos", Types::English},
        {"Tfmodformato",
         [&] {
             // This window is built directly with its own arguments, then handed to `host.windows`
             // so the host owns it like the windows from `host.open`.
             auto* w = new Tfmodformato(*ctx.app, host.context(), 72, "CH");
             w->open();
             host.windows.emplace_back(w);
             return std::vector{w->itemGrid(), w->elementGrid()};
         },
         "Modificar Formato", "Modformato", Types::English},
        {"Tfconsignacion",
         [&] { return std::vector{host.open<Tfconsignacion>(*ctx.app)->grid()}; }, "Consignación",
         "Consignación", Types::Spanish},
        {"TFConsecut", [&] { return std::vector{host.open<TFConsecut>(*ctx.app)->grid()}; },
         "Registro de Consecutivos", "Consecut", Types::Spanish},
        {"Tfterceros",
         [&] { return std::vector{host.open<Tfterceros>(*ctx.app)->busqueda()->grid()}; },
         "Registro de Tercero", "Terceros", Types::Spanish},
        {"Tfciudades",
         [&] {
             // Tfciudades has no parent here, so it is shown and made the active window by hand
             // before its grid is clicked.
             ciudades = std::make_unique<Tfciudades>(*ctx.app, nullptr);
             ciudades->show();
             QApplication::setActiveWindow(ciudades.get());
             return std::vector{ciudades->grid()};
         },
         "Ciudades", "Ciudades", Types::Spanish},
        {"Tfarticulos", [&] { return std::vector{host.open<Tfarticulos>(*ctx.app)->grid()}; },
         "Articulos por Inventario", "Articulos", Types::Spanish},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // Some windows return two grids, and each one is checked on its own.
        for (DataGrid* grid : w.open()) {
            const Offered got = offered(grid);
            EXPECT_EQ(got.entries, entries);
            // The expected filters are the list that GridOutput builds for the window's type
            // setting, not a literal.
            EXPECT_EQ(got.types, GridOutput::typeList(w.types));
            EXPECT_EQ(got.name, w.name);
            EXPECT_EQ(got.printTitle, w.title);
        }
    }
    // Pins the first entry of the English list, which the loop above only compares against itself.
    EXPECT_EQ(GridOutput::typeList(Types::English).first(), "Text files (*.txt)");
    // No message box may appear for any of the windows; on failure the texts shown are printed.
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
}

TEST_F(GridOutputWindowsTest, TheAccountsListSavesItsRowsAndNothingFromItsSearchField) {
    auto* w = host.open<Tfcuentasbnco>(*ctx.app);
    // The temporary directory and the file written into it are removed when the test ends.
    QTemporaryDir dir;
    // The focus in the search field: neither print nor save shows a window.
    QTest::mouseClick(w->texto(), Qt::LeftButton);
    pickFromGridMenu(w->grid(), Qt::Key_I);
    pickFromGridMenu(w->grid(), Qt::Key_G);
    // `shown` records every modal dialog, so an empty list means neither pick opened anything.
    EXPECT_TRUE(ctx.modal->shown.isEmpty());

    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The path is given without an extension; answering with filter index 0 yields `cuentas.txt`,
    // as the next line opens.
    ctx.modal->actions.push_back(
        [&](QDialog& d) { return answerSaveDialog(d, dir.filePath("cuentas"), 0); });
    pickFromGridMenu(w->grid(), Qt::Key_G);
    QFile file(dir.filePath("cuentas.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Lines end with CRLF, so splitting on it leaves an empty string after the final line break.
    const QStringList lines = QString::fromUtf8(file.readAll()).split("\r\n");
    EXPECT_EQ(lines.first(), "Cod\tNo. cuenta\tBanco\tTitular\tSaldo Hoy\tSaldo final");
    // One line per account, then the sums, then the end of the last line.
    EXPECT_EQ(lines.size(), w->cuentas().recordCount() + 3);
    // The sums line is second to last. Its four leading tabs leave Cod, No. cuenta, Banco and
    // Titular empty, so the sums fall under the two balance columns.
    EXPECT_TRUE(lines.at(lines.size() - 2).startsWith("\t\t\t\t"));
}

class GridPrintToPdfTest : public MastersTest {};

// The grid's print goes through the output options like every print of the module: to a
// PDF whose text holds the rows and their sums.
TEST_F(GridPrintToPdfTest, TheAccountsListPrintsToAPdfThroughTheOutputOptions) {
    // The list is opened through the module's menu, as a clerk would open it, not through a host.
    trigger({"&Cuentas", "&Busqueda de cuentas"});
    auto* w = active<Tfcuentasbnco>();
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->grid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTemporaryDir dir;
    const QString pdf = dir.filePath("cuentas");
    // The callback expects the setup form with preview preselected. It switches to file output,
    // picks PDF by its item data, types the path without extension and presses OK. It returns the
    // form's own result.
    ctx.modal->actions.push_back([&pdf](QDialog& d) {
        auto* form = dynamic_cast<TdtSetupForm*>(&d);
        EXPECT_NE(form, nullptr);
        if (!form) return int(QDialog::Rejected);
        EXPECT_TRUE(form->toPreview()->isChecked());
        QTest::mouseClick(form->toFile(), Qt::LeftButton);
        form->formatBox()->setCurrentIndex(
            form->formatBox()->findData(static_cast<int>(OutputOptions::Format::Pdf)));
        QTest::keyClicks(form->fileEdit(), pdf);
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        return d.result();
    });
    pickFromGridMenu(w->grid(), Qt::Key_I);
    // Only the setup form may appear; no preview or other dialog follows it.
    EXPECT_EQ(ctx.modal->shown, QStringList{"qv::TdtSetupForm"});
    QProcess text;
    // pdftotext with `-layout` keeps the columns on their lines and writes the text to standard
    // output ("-"). The form adds ".pdf" to the typed path.
    text.start("pdftotext", {"-layout", pdf + ".pdf", "-"});
    // The wait is bounded at 60 seconds so a hung pdftotext fails the test rather than blocking
    // it.
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("Page. 1"));
    EXPECT_TRUE(printed.contains("Cuentas"));
    EXPECT_TRUE(printed.contains("Impreso: " + QDate::currentDate().toString("yyyy/MM/dd")));
    DataSetModel* model = w->grid()->dataModel();
    // Only columns whose footer is a sum are checked, each by the footer text the grid model
    // shows.
    for (int c = 0; c < model->columnCount(); ++c) {
        if (w->grid()->gridColumn(c).footer == GridColumn::Footer::Sum) {
            EXPECT_TRUE(printed.contains(model->footerText(c)))
                << model->footerText(c).toStdString();
        }
    }
    // Each row is found in the PDF by its first column's text.
    for (int r = 0; r < model->rowCount(); ++r)
        EXPECT_TRUE(printed.contains(model->text(r, 0))) << model->text(r, 0).toStdString();
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
}

} // namespace
