/*
 * Tests how a data grid writes out its rows: the context menu, the text made from the current
 * selection, clipboard copy, select-all across packets, saving under a chosen type, cancelled and
 * refused saves, the focus rule and the printed page list. The fixture swaps GridOutput's services
 * for recorders: each modal dialog's class name goes into `shown` and is answered by the next
 * queued action, and each error text goes into `errors`. A test calls build first; it fills the
 * movs table, opens a DataSet on it, sets up the grid's columns and shows the window. TearDown
 * puts default services back.
 */
#include "WidgetTestData.h"

#include "platform/DataGrid.h"
#include "platform/GridOutput.h"
#include "support/QtPrinters.h"
#include "support/SaveDialogKeys.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <deque>
#include <functional>

#include <unistd.h>

using namespace qv;
using qv::test::WidgetTest;

namespace {

class GridOutputTest : public WidgetTest {
  protected:
    // Installed after the base setup; each dialog pops the front action, so actions answer dialogs
    // in the order they were queued, and with an empty queue the dialog counts as rejected.
    void SetUp() override {
        WidgetTest::SetUp();
        GridOutputServices services;
        services.runModal = [this](QDialog& d) {
            shown << QString::fromLatin1(d.metaObject()->className());
            if (actions.empty()) return int(QDialog::Rejected);
            auto action = std::move(actions.front());
            actions.pop_front();
            return action(d);
        };
        services.error = [this](const QString& text) { errors << text; };
        // The progress shows at once, so that a test can press its "Cancelar".
        services.progressDelay = 0;
        GridOutput::setServices(std::move(services));
    }
    // The services capture `this`, so they are reset here so that no later code calls into a
    // fixture that is gone.
    void TearDown() override { GridOutput::setServices({}); }

    // `rows` movements: "Mov 1", 1.01, ... every even one dated 2024/02/29 and active.
    // Columns: Nombre, Monto (money, summed), Fecha, Act. (check box), Nota (hidden).
    void build(int rows, int packet = 1000) {
        // Each row is {id, 1, name, amount, active}; amounts are in units of 1/10000, e.g. i = 4
        // gives 40000 + 400 = 40400 units, shown as 4.04, and odd ids are "N", even ones "S".
        std::vector<std::vector<Value>> values;
        for (int i = 1; i <= rows; ++i)
            values.push_back({i, 1, QString("Mov %1").arg(i),
                              Decimal::fromUnits(int64_t(i) * 10000 + (i % 10) * 100),
                              i % 2 ? "N" : "S"});
        insertMovs(values);
        fb::Transaction tra(db);
        // Only even ids get a date and a note, which is why odd rows have an empty Fecha in kAll.
        tra.execute("update movs set fecha = '2024-02-29', nota = 'oculta' where mod(id, 2) = 0");
        tra.commit();
        movs = std::make_unique<DataSet>();
        // Rows are read this many at a time, so build(35, 30) first shows only 30 rows.
        movs->packetRecords = packet;
        movs->setDatabase(db);
        movs->setCommandText("select * from movs order by id");
        movs->open();
        grid = new DataGrid(&window);
        grid->addColumn("NOMBRE", "Nombre", 120);
        grid->addColumn("MONTO", "Monto", 100).money().sum();
        grid->addColumn("FECHA", "Fecha", 90);
        grid->addColumn("ACTIVO", "Act.", 40).checkBox();
        grid->addColumn("NOTA", "Nota", 80);
        grid->setReadOnly(true);
        grid->setDataSet(movs.get());
        // Column 4 is Nota; being hidden, "oculta" must not reach any output.
        grid->setColumnHidden(4, true);
        // The title shows on the preview and the print; the second text is the name the save
        // dialog offers.
        grid->setOutput("Movimiento Cuentas", "movimientos");
        // A field outside the grid, so a test can take the focus away from it.
        field = new QLineEdit(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(grid);
        window.resize(600, 400);
        window.show();
        // Clicks and key presses only reach the grid once the window is active.
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void click(int row, int column, Qt::KeyboardModifiers modifiers = {}) {
        // Clicks the centre of the cell in the viewport; Ctrl adds a row to the selection, Shift
        // extends it.
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, modifiers, cell.center());
    }

    // Writes the table into memory and decodes it as UTF-8; the Text format gives tab-separated
    // lines ending in CRLF.
    static QString written(TableSource& table, TableFormat format = TableFormat::Text) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        writeTable(format, table, buffer);
        return QString::fromUtf8(bytes);
    }
    // The table the grid offers for its current selection and focus.
    QString written() { return written(*GridOutput::tableOf(*grid)); }

    static QString read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                              : QString("<none>");
    }
    static void put(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The save entry, the clerk typing `name` and choosing the `type`-th type.
    void saveAs(const QString& name, int type) {
        // Queued before the menu pick because the file dialog opens inside it; `type` indexes the
        // type list (0 txt, 1 csv, 4 xls, 5 xlsx) and `seen` records what the dialog offered.
        actions.push_back([this, name, type](QDialog& d) {
            return test::answerSaveDialog(d, name, type, &seen);
        });
        // Key_G is the accelerator of "&Guardar selección".
        test::pickFromGridMenu(grid, Qt::Key_G);
    }

    std::unique_ptr<DataSet> movs;
    QWidget window;
    DataGrid* grid = nullptr;
    QLineEdit* field = nullptr;
    QStringList shown;
    QStringList errors;
    std::deque<std::function<int(QDialog&)>> actions;
    test::SaveDialogSeen seen;
};

// The whole grid as text: captions, four rows and the sums row, whose only value is 1.01 + 2.02 +
// 3.03 + 4.04 = 10.10; Nota is left out.
const QString kAll = "Nombre\tMonto\tFecha\tAct.\r\n"
                     "Mov 1\t1.01\t\tN\r\n"
                     "Mov 2\t2.02\t2024/02/29\tS\r\n"
                     "Mov 3\t3.03\t\tN\r\n"
                     "Mov 4\t4.04\t2024/02/29\tS\r\n"
                     "\t10.10\t\t\r\n";

// The extension is compared case-insensitively with the name's end, so "resumencsv" already ends
// in "csv" and gets nothing added.
TEST(GridOutputNames, TheTypesExtensionIsAddedUnlessTheNameEndsInIt) {
    const struct {
        const char* typed;
        const char* extension;
        const char* file;
    } cases[] = {
        {"movimientos", "csv", "movimientos.csv"},
        {"movimientos.csv", "csv", "movimientos.csv"},
        {"movimientos.txt", "csv", "movimientos.txt.csv"},
        {"MOVIMIENTOS.CSV", "csv", "MOVIMIENTOS.CSV"},
        {"informe", "xlsx", "informe.xlsx"},
        {"informe.xls", "xlsx", "informe.xls.xlsx"},
        // The last characters are compared, dot or not, as the clerk's program always did.
        {"resumencsv", "csv", "resumencsv"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GridOutput::fileNameFor(c.typed, c.extension), c.file) << c.typed;
}

TEST_F(GridOutputTest, TheMenuHasTheFourEntries) {
    build(1);
    QStringList captions;
    for (QAction* a : grid->contextMenu()->actions())
        captions << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(captions, (QStringList{"&Copiar", "Se&lecccionar todo", "-", "&Imprimir",
                                     "&Guardar selección"}));
}

TEST_F(GridOutputTest, WhatIsWrittenFollowsTheSelection) {
    build(4);
    // Only the current row: the whole grid with its sums, the hidden column left out.
    click(1, 0);
    // One selected row counts as no choice, so the whole list and its sums are written.
    EXPECT_EQ(written(), kAll);
    // Rows picked with Ctrl: those rows, no sums.
    click(3, 0, Qt::ControlModifier);
    EXPECT_EQ(written(), "Nombre\tMonto\tFecha\tAct.\r\nMov 2\t2.02\t2024/02/29\tS\r\n"
                         "Mov 4\t4.04\t2024/02/29\tS\r\n");
    // Every row selected: the sums follow.
    test::pickFromGridMenu(grid, Qt::Key_L);
    EXPECT_EQ(written(), kAll);
    // A block of cells.
    grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    click(1, 1);
    // Shift from (1,1) to (2,2) selects Monto and Fecha of Mov 2 and Mov 3, and only those cells
    // are written.
    click(2, 2, Qt::ShiftModifier);
    EXPECT_EQ(written(), "Monto\tFecha\r\n2.02\t2024/02/29\r\n3.03\t\r\n");
    // The columns in the order shown.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    click(0, 0);
    // moveSection changes only the visual order, and the output follows it, putting Act. first.
    grid->horizontalHeader()->moveSection(3, 0);
    EXPECT_TRUE(written().startsWith("Act.\tNombre\tMonto\tFecha\r\nN\tMov 1\t1.01\t\r\n"));
}

// A column whose footer is the whole list's total, given by its window, is written under
// its own column, as the grid shows it.
TEST_F(GridOutputTest, AWholeListTotalIsWrittenUnderItsColumn) {
    build(4);
    // The new column is index 5; its footer is set by hand, as a window would.
    grid->addColumn("ID", "Total", 60).total();
    grid->setFooterText(5, "9,999.00");
    click(1, 0);
    // In the sums row Nombre, Fecha and Act. are empty, Nota is hidden, and the total follows in
    // column 5.
    EXPECT_TRUE(written().endsWith("\r\n\t10.10\t\t\t9,999.00\r\n")) << written().toStdString();
}

TEST_F(GridOutputTest, CopyPutsTheSelectionAsTextAndAsATable) {
    build(4);
    click(0, 0);
    click(2, 0, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    // The plain text has no captions and no sums, joins rows with LF and has no final line break.
    EXPECT_EQ(mime->text(), "Mov 1\t1.01\t\tN\nMov 3\t3.03\t\tN");
    // The HTML copy right-aligns the money column.
    EXPECT_TRUE(mime->html().contains("<td>Mov 3</td><td align=\"right\">3.03</td>"));
    EXPECT_FALSE(mime->html().contains("oculta"));
}

TEST_F(GridOutputTest, SelectAllFetchesThePacketsNotYetRead) {
    // With packets of 30, the first read brings 30 of the 35 rows.
    build(35, 30);
    click(0, 0);
    ASSERT_EQ(grid->model()->rowCount(), 30);
    test::pickFromGridMenu(grid, Qt::Key_L);
    EXPECT_EQ(grid->model()->rowCount(), 35);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 35);
}

TEST_F(GridOutputTest, AWindowThatKeepsOnePacketSelectsOnlyIt) {
    build(35, 30);
    // With onePacket set, select all keeps to the rows already read.
    grid->output().onePacket = true;
    click(0, 0);
    test::pickFromGridMenu(grid, Qt::Key_L);
    EXPECT_EQ(grid->model()->rowCount(), 30);
    EXPECT_EQ(grid->selectionModel()->selectedRows().size(), 30);
}

TEST_F(GridOutputTest, SavingAddsTheTypesExtension) {
    build(4);
    click(0, 0);
    const struct {
        const char* typed;
        int type;
        const char* file;
    } cases[] = {
        {"movimientos", 1, "movimientos.csv"},
        {"otro.csv", 1, "otro.csv"},
        {"movimientos.txt", 1, "movimientos.txt.csv"},
        {"MAYUSCULAS.CSV", 1, "MAYUSCULAS.CSV"},
        {"informe", 5, "informe.xlsx"},
        {"texto", 0, "texto.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        saveAs(dir.filePath(c.typed), c.type);
        EXPECT_TRUE(QFile::exists(dir.filePath(c.file)));
    }
    // The save dialog was offered the Spanish list and the name given to setOutput.
    EXPECT_EQ(seen.types, GridOutput::typeList(GridOutputSettings::Types::Spanish));
    EXPECT_EQ(seen.name, "movimientos");
    EXPECT_EQ(read(dir.filePath("texto.txt")), kAll);
    QFile csv(dir.filePath("movimientos.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The CSV starts with three bytes before the captions, separates by commas and, unlike the
    // text file, has no sums row.
    EXPECT_EQ(csv.readAll(),
              "\xEF\xBB\xBFNombre,Monto,Fecha,Act.\r\nMov 1,1.01,,N\r\nMov 2,2.02,2024/02/29,S\r\n"
              "Mov 3,3.03,,N\r\nMov 4,4.04,2024/02/29,S\r\n");
    EXPECT_TRUE(errors.isEmpty());
}

// The order of these lists fixes the index that saveAs passes as the type.
TEST_F(GridOutputTest, TheTypeListsReadAsTheWindowsDeclareThem) {
    EXPECT_EQ(GridOutput::typeList(GridOutputSettings::Types::Spanish),
              (QStringList{"Archivo texto (*.txt)", "Valores separados por comas (*.csv)",
                           "Archivo HTML (*.htm)", "Texto con formato (*.rtf)",
                           "Libro de Microsoft Excel (*.xls)", "Libro de Excel (*.xlsx)"}));
    EXPECT_EQ(GridOutput::typeList(GridOutputSettings::Types::English),
              (QStringList{"Text files (*.txt)", "Comma separated values (*.csv)",
                           "HTML file (*.htm)", "Rich Text Format (*.rtf)",
                           "Microsoft Excel Workbook (*.xls)", "Excel Workbook (*.xlsx)"}));
}

TEST_F(GridOutputTest, ACancelledSaveLeavesTheEarlierFile) {
    // 3000 rows so the progress dialog lasts long enough to be cancelled half way.
    build(3000);
    click(0, 0);
    const QString path = dir.filePath("movimientos.xls");
    put(path, "anterior");
    int cancelledAt = -1;
    QTimer watch;
    // Runs while the save's progress dialog is modal; once it passes half way it checks the "n de
    // 3000 filas" label, records the value once and presses Cancelar.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || cancelledAt >= 0 || progress->value() < progress->maximum() / 2) return;
        EXPECT_EQ(progress->labelText(), QString("%1 de 3000 filas").arg(progress->value()));
        cancelledAt = progress->value();
        for (QPushButton* b : progress->findChildren<QPushButton*>())
            if (b->text() == "Cancelar") QTest::mouseClick(b, Qt::LeftButton);
    });
    // Interval 0 fires on every pass of the event loop, including the progress dialog's own loop.
    watch.start(0);
    saveAs(path, 4);
    watch.stop();
    EXPECT_GE(cancelledAt, 1500);
    EXPECT_LT(cancelledAt, 3000);
    EXPECT_EQ(read(path), "anterior");
    // No other file starting with "movimientos" is left behind by the cancelled save.
    EXPECT_EQ(QDir(dir.path()).entryList({"movimientos*"}, QDir::Files),
              QStringList{"movimientos.xls"});
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(GridOutputTest, AFolderThatCannotBeWrittenIsToldAndKeepsTheEarlierFile) {
    build(4);
    click(0, 0);
    const QString folder = dir.filePath("solo-lectura");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/movimientos.csv";
    put(path, "anterior");
    // The parent keeps owner write; the folder itself gets no write bit, so no file can be made in
    // it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                          QFileDevice::ExeOther);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ReadOther | QFileDevice::ExeOther);
    // The superuser writes anywhere: the save runs as somebody else.
    const bool root = geteuid() == 0;
    // The effective user id is switched away from the superuser only for the save, and back
    // straight after.
    if (root) {
        ASSERT_EQ(seteuid(65534), 0);
    }
    saveAs(path, 1);
    if (root) {
        ASSERT_EQ(seteuid(0), 0);
    }
    // The error names the full path and the reason.
    EXPECT_EQ(errors, QStringList{"No se pudo guardar el archivo " + path +
                                  ": no tiene permiso para escribir en esa carpeta"});
    EXPECT_EQ(read(path), "anterior");
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{"movimientos.csv"});
    // Gives the owner write permission back on the folder once the test has checked it.
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(GridOutputTest, PrintAndSaveDoNothingWithTheFocusInAField) {
    build(4);
    // With the focus in the field, Print (Key_I) and Save (Key_G) show nothing.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_EQ(QApplication::focusWidget(), field);
    test::pickFromGridMenu(grid, Qt::Key_I);
    test::pickFromGridMenu(grid, Qt::Key_G);
    EXPECT_TRUE(shown.isEmpty());
    // With the focus on the grid, both show their windows.
    click(0, 0);
    test::pickFromGridMenu(grid, Qt::Key_I);
    test::pickFromGridMenu(grid, Qt::Key_G);
    // No action is queued, so both dialogs are rejected right after being recorded.
    EXPECT_EQ(shown, (QStringList{"QPrintPreviewDialog", "QFileDialog"}));
}

TEST_F(GridOutputTest, ThePrintGoesToThePreviewUnderItsTitle) {
    build(4);
    click(0, 0);
    QString title;
    // The preview is rejected once its title has been read.
    actions.push_back([&](QDialog& d) {
        title = d.windowTitle();
        return int(QDialog::Rejected);
    });
    test::pickFromGridMenu(grid, Qt::Key_I);
    EXPECT_EQ(title, "Movimiento Cuentas");
}

// Three pages: the header and its double line on each, the title on the first, the
// captions again on each, a row grown by its wrapped name, a painted row, the sums and
// "Impreso: ".
TEST_F(GridOutputTest, APrintedGridMatchesItsDrawList) {
    // 110 rows, with row 3 renamed and the DataSet reopened, so the new name is read.
    build(110);
    {
        fb::Transaction tra(db);
        tra.execute("update movs set nombre = 'Nombre largo partido' where id = 3");
        tra.commit();
        movs->open();
    }
    // A 40-wide Nombre column makes the long name wrap and its row grow.
    grid->setColumnWidth(0, 40);
    // Only row ID 5 gets colours; the checks below find yellow once and red at the end of the "Mov
    // 5" line.
    grid->setRowPainter([](const GridRow& row) {
        return row.value("ID").toInt() == 5 ? RowColors{QColor(Qt::yellow), QColor(Qt::red)}
                                            : RowColors{};
    });
    // A fixed date makes the footer read "Impreso: 2024/02/29".
    const PageDocument doc = GridOutput::printedGrid(*grid, QDate(2024, 2, 29));
    ASSERT_EQ(doc.pages.size(), 3);
    EXPECT_EQ(doc.title, "Movimiento Cuentas");
    const QStringList lines = doc.describe();
    const QString golden = QStringLiteral(QUORVAN_GOLDEN_DIR) + "/grid_print.txt";
    // With QUORVAN_WRITE_GOLDEN set the golden file is rewritten from this run, so the next
    // comparison matches it.
    if (qEnvironmentVariableIsSet("QUORVAN_WRITE_GOLDEN"))
        put(golden, lines.join('\n').toUtf8() + '\n');
    EXPECT_EQ(lines.join('\n') + '\n', read(golden));
    // One "Page. " line per page, and captions in bold on each of the three pages.
    EXPECT_EQ(lines.filter("\"Page. ").size(), 3);
    EXPECT_EQ(lines.filter("\"Movimiento Cuentas\" bold").size(), 1);
    EXPECT_EQ(lines.filter("\"Nombre\" bold").size(), 3);
    EXPECT_EQ(lines.filter("\"Impreso: 2024/02/29\"").size(), 1);
    EXPECT_EQ(lines.filter(" #ffff00").size(), 1);
    EXPECT_EQ(lines.filter("\"Mov 5\"").first().endsWith(" #ff0000"), true);
}

} // namespace
