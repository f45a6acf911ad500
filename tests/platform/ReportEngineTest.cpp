/*
 * Drives the report engine end to end against a JSON project written into a temporary directory.
 * Each test binds rows to a connection name, then either builds a PageDocument or prints through a
 * ReportOutput, and checks the draw operations, messages and dialogs that result. The fixture
 * replaces the option, dialog, message and error callbacks with recorders, so the tests can see
 * how often options were asked, which dialog ran and what was said, without any user input. Tests
 * that rewrite the project with put() do so before building their Report from the path. The last
 * tests read real rows from a Firebird database created in the temporary directory, including a
 * read that is cancelled on the server.
 */
#include "platform/ReportEngine.h"
#include "platform/CancellableWork.h"
#include "platform/DataSet.h"
#include "platform/Firebird.h"
#include "platform/ScriptRunner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace qv;

namespace {

// A small page: six body lines under the page header.
const QByteArray kProject = R"({
  "formato": "QUORVAN-INFORMES", "version": 1,
  "informes": {
    "pagos": {
      "conexion": "dpagos",
      "encabezado": "Pagos por banco",
      "pagina": {"ancho": "6", "alto": "3", "margen_izquierdo": "0.5", "margen_derecho": "0.5",
                 "margen_superior": "0.5", "margen_inferior": "0.5"},
      "fuentes": {"titulo": {"nombre": "Arial", "tam": 12}, "detalle": {"nombre": "Arial", "tam": 8}},
      "columnas": [
        {"campo": "cuenta", "titulo": "Cuenta", "x": "0.5", "ancho": "0.6"},
        {"campo": "CONCEPTO", "titulo": "Concepto", "x": "1.2", "ancho": "2"},
        {"campo": "MONTO", "titulo": "Monto", "x": "3.3", "ancho": "1.2", "alineacion": "derecha",
         "formato": "#,###.00"}
      ],
      "grupos": [{"campo": "BANCO", "encabezado": "Banco: {BANCO}", "pie": "Total {BANCO}",
                  "sumas": ["MONTO"]}],
      "totales": {"texto": "Total general", "sumas": ["MONTO"]},
      "excluir": {"campo": "ANULADO", "valor": "S", "marca": "ANULADO", "x": "4.7"}
    }
  }
})";

// Seven rows in the order of fields: two for Alfa, one of them annulled, and five for Beta across
// accounts 02 and 03. The sums checked later follow from these amounts: Alfa 1,500.50 once the
// annulled 250.25 is left out, Beta 1,234,877.99, and 1,236,378.49 in all.
ReportRows payments() {
    ReportRows rows;
    rows.fields = {"BANCO", "CUENTA", "CONCEPTO", "MONTO", "ANULADO"};
    // Values are pushed by position, so each argument must line up with fields; amounts become
    // Decimal through parse().value(), so the sums compared later are exact.
    const auto row = [&](const char* bank, const char* account, const char* text,
                         const char* amount, const char* annulled) {
        rows.rows.push_back({QString(bank), QString(account), QString(text),
                             Decimal::parse(amount).value(), QString(annulled)});
    };
    row("Alfa", "01", "Pago uno", "1500.50", "N");
    row("Alfa", "01", "Pago anulado", "250.25", "S");
    row("Beta", "02", "Pago tres", "100", "N");
    row("Beta", "02", "Pago cuatro", "200", "N");
    row("Beta", "03", "Pago cinco", "0.10", "N");
    row("Beta", "03", "Pago seis", "1234567.89", "N");
    row("Beta", "03", "Pago siete", "10", "N");
    return rows;
}

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

// ASSERT_TRUE inside a helper ends only the helper on failure; the calling test carries on and
// fails on its own later checks.
void put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ReportEngineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        path = dir.filePath("informes.rav");
        put(path, kProject);
        // Each call is counted in asked and returns chosen as it stands at that moment; an empty
        // chosen acts as a cancelled choice.
        output.choose = [this]() -> std::optional<OutputOptions> {
            ++asked;
            return chosen;
        };
        // Records the dialog's title, whether it was maximised and whether it is a print preview,
        // then returns Accepted at once, so the engine carries on as if the user had confirmed and
        // no modal loop runs.
        output.runModal = [this](QDialog& dialog) {
            shown << dialog.windowTitle();
            maximised = dialog.windowState().testFlag(Qt::WindowMaximized);
            previewed = qobject_cast<QPrintPreviewDialog*>(&dialog) != nullptr;
            return int(QDialog::Accepted);
        };
        output.inform = [this](const QString& text) { informed << text; };
        output.error = [this](const QString& text) { errors << text; };
    }

    // The parameters feed the page headings; the first test expects "Compañía Demo" and "Usuario:
    // AUXILIAR" once on each of the three pages.
    Report report() const {
        Report r(path);
        r.setParam("Compania", "Compañía Demo");
        r.setParam("Titulo", "Marzo");
        r.setParam("Usuario", "AUXILIAR");
        return r;
    }

    QTemporaryDir dir;
    QString path;
    ReportOutput output;
    // What choose hands back; it starts empty and each test sets it before printing.
    std::optional<OutputOptions> chosen;
    int asked = 0;
    QStringList shown, informed, errors;
    bool maximised = false;
    bool previewed = false;
};

} // namespace

// Headings on every page, amounts right-aligned, the annulled row marked and kept out of the
// sums, the group crossing the page repeating its header, the totals, "Página n de m".
TEST_F(ReportEngineTest, APrintedReportMatchesItsDrawList) {
    Report r = report();
    r.bind("dpagos", payments());
    // document builds the pages without asking for output, and the given date is printed on each
    // page as "2024/03/31".
    const std::optional<PageDocument> doc = r.document("pagos", QDate(2024, 3, 31));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->title, "Imprimiendo documento");
    // Width and height come straight from the project's "pagina" ancho and alto.
    EXPECT_EQ(doc->width.toString(4), "6.0000");
    EXPECT_EQ(doc->height.toString(4), "3.0000");
    const QStringList lines = doc->describe();
    const QString golden = QStringLiteral(QUORVAN_GOLDEN_DIR) + "/report_print.txt";
    // With QUORVAN_WRITE_GOLDEN set, the current draw list is written as the golden file before
    // the comparison, so that run records the expected output and then passes.
    if (qEnvironmentVariableIsSet("QUORVAN_WRITE_GOLDEN"))
        put(golden, lines.join('\n').toUtf8() + '\n');
    EXPECT_EQ(lines.join('\n') + '\n', read(golden));

    ASSERT_EQ(doc->pages.size(), 3);
    for (int p = 1; p <= 3; ++p)
        EXPECT_EQ(lines.filter(QString("\"Página %1 de 3\"").arg(p)).size(), 1) << p;
    EXPECT_EQ(lines.filter("\"Compañía Demo\" bold").size(), 3);
    EXPECT_EQ(lines.filter("\"Usuario: AUXILIAR\"").size(), 3);
    EXPECT_EQ(lines.filter("\"2024/03/31\"").size(), 3);
    EXPECT_EQ(lines.filter("\"Monto\" bold").size(), 3);
    // Group Beta starts on the first page and goes on under its repeated header.
    EXPECT_EQ(lines.filter("\"Banco: Beta\" bold").size(), 2);
    EXPECT_EQ(lines.filter("\"Banco: Alfa\" bold").size(), 1);
    // The annulled row is printed and marked, but kept out of the group's sum and the totals.
    EXPECT_EQ(lines.filter("\"250.25\"").size(), 1);
    EXPECT_EQ(lines.filter("\"ANULADO\"").size(), 1);
    // Alfa's footer sums only "Pago uno" (1500.50), because "Pago anulado" has ANULADO "S". It is
    // right-aligned at 4.5, the MONTO column's x of 3.3 plus its width of 1.2.
    EXPECT_EQ(
        lines.filter(QRegularExpression("text right 4.5000,[0-9.]+ \"Arial\" 8 \"1,500.50\" bold"))
            .size(),
        1);
    // Beta's footer: 100 + 200 + 0.10 + 1234567.89 + 10 = 1234877.99.
    EXPECT_EQ(lines.filter("\"1,234,877.99\" bold").size(), 1);
    EXPECT_EQ(lines.filter("\"Total general\" bold").size(), 1);
    // The grand total is 1500.50 + 1234877.99 = 1236378.49, so the excluded 250.25 stays out here
    // as well.
    EXPECT_EQ(lines
                  .filter(QRegularExpression(
                      "text right 4.5000,[0-9.]+ \"Arial\" 8 \"1,236,378.49\" bold"))
                  .size(),
              1);
    // Every amount ends at the column's right edge.
    EXPECT_EQ(lines.filter(QRegularExpression("text right 4.5000,.*\"1,234,567.89\"$")).size(), 1);
}

// No rows: one page with its header, headings and zero totals.
TEST_F(ReportEngineTest, AnEmptyReportPrintsItsHeaderAndZeroTotals) {
    Report r = report();
    ReportRows empty;
    // The empty set keeps the same field list, so the field checks pass and only the absence of
    // rows differs.
    empty.fields = payments().fields;
    r.bind("dpagos", empty);
    const std::optional<PageDocument> doc = r.document("pagos", QDate(2024, 3, 31));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 1);
    const QStringList lines = doc->describe();
    EXPECT_EQ(lines.filter("\"Página 1 de 1\"").size(), 1);
    EXPECT_EQ(lines.filter("\"Banco: ").size(), 0);
    // With no rows, no group header or footer is drawn, and the only bold ".00" is the grand
    // total; zero under "#,###.00" prints no digit before the point.
    EXPECT_EQ(lines.filter("\".00\" bold").size(), 1);
}

// A group on two fields, a header of two lines naming an amount without a column, and an
// outer group that starts each of its values on a page of its own.
TEST_F(ReportEngineTest, GroupsKeyOnSeveralFieldsAndMayStartAPage) {
    QByteArray project = kProject;
    // Makes each BANCO value start a new page and gives its header a second line naming SALDO,
    // which has no column.
    project.replace(R"("grupos": [{"campo": "BANCO", "encabezado": "Banco: {BANCO}",)",
                    R"("grupos": [{"campo": "BANCO", "nueva_pagina": true,
                                   "encabezado": "Banco: {BANCO}\nSaldo: {SALDO}",)");
    // Adds an inner group keyed on two fields joined by ';'.
    project.replace(R"("sumas": ["MONTO"]}],)",
                    R"("sumas": ["MONTO"]}, {"campo": "CUENTA;CONCEPTO",
                                   "encabezado": "Doc {CUENTA} {CONCEPTO}"}],)");
    project.replace(R"("alto": "3")", R"("alto": "4")");
    // QByteArray::replace leaves the bytes unchanged when a pattern is not found; this check
    // proves that at least one replacement took effect.
    ASSERT_NE(project, kProject);
    put(path, project);
    ReportRows rows;
    // SALDO is a sixth field; every row carries -1234.5, which the header shows as "-1,234.50".
    rows.fields = {"BANCO", "CUENTA", "CONCEPTO", "MONTO", "ANULADO", "SALDO"};
    const auto row = [&](const char* bank, const char* account, const char* text,
                         const char* amount) {
        rows.rows.push_back({QString(bank), QString(account), QString(text),
                             Decimal::parse(amount).value(), QString("N"),
                             Decimal::parse("-1234.5").value()});
    };
    // Alfa has the keys (01, A) twice and (02, A) once, giving exactly two "Doc" headers on page
    // one. Beta then starts page two because of nueva_pagina.
    row("Alfa", "01", "A", "1");
    row("Alfa", "01", "A", "2");
    row("Alfa", "02", "A", "3");
    row("Beta", "02", "A", "4");
    Report r = report();
    r.bind("dpagos", rows);
    const std::optional<PageDocument> doc = r.document("pagos", QDate(2024, 3, 31));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->pages.size(), 2);
    // Collects only the non-empty texts of one page, in drawing order.
    const auto texts = [&](int page) {
        QStringList out;
        for (const DrawOp& op : doc->pages[page])
            if (!op.text.isEmpty()) out << op.text;
        return out;
    };
    const QStringList first = texts(0), second = texts(1);
    EXPECT_TRUE(first.contains("Banco: Alfa"));
    EXPECT_TRUE(first.contains("Saldo: -1,234.50"));
    EXPECT_EQ(first.filter("Doc ").size(), 2) << first.join('|').toStdString();
    EXPECT_TRUE(first.contains("Doc 01 A"));
    EXPECT_TRUE(first.contains("Doc 02 A"));
    EXPECT_TRUE(first.contains("Total Alfa"));
    EXPECT_FALSE(first.contains("Banco: Beta"));
    EXPECT_TRUE(second.contains("Banco: Beta"));
    EXPECT_TRUE(second.contains("Total general"));
    // The grand total is 1 + 2 + 3 + 4 = 10, printed as "10.00".
    EXPECT_TRUE(second.contains("10.00")) << second.join('|').toStdString();
}

// A text wider than its column is cut to the column, so that it never runs into the next.
TEST_F(ReportEngineTest, ATextIsCutToItsColumn) {
    Report r = report();
    ReportRows rows = payments();
    // Keeps only the first row; index 2 is CONCEPTO, whose column is 2 units wide.
    rows.rows.resize(1);
    rows.rows[0][2] =
        QString("Pago de la factura de papelería y útiles de oficina del mes de marzo");
    r.bind("dpagos", rows);
    const std::optional<PageDocument> doc = r.document("pagos", QDate(2024, 3, 31));
    ASSERT_TRUE(doc);
    const auto cut = std::find_if(doc->pages[0].begin(), doc->pages[0].end(), [](const DrawOp& op) {
        return op.text.startsWith("Pago de la");
    });
    ASSERT_NE(cut, doc->pages[0].end());
    // The cut text ends in an ellipsis (U+2026), and its width in the detail font, Arial 8, stays
    // within the column's 2 units.
    EXPECT_TRUE(cut->text.endsWith(QChar(0x2026))) << cut->text.toStdString();
    EXPECT_LE(PageCanvas::textWidth("Arial", 8, cut->text), Decimal::fromInt(2));
}

// A missing file, layout or connection says so and prints nothing: no options, no output.
TEST_F(ReportEngineTest, AMissingReportSaysSoAndPrintsNothing) {
    struct Case {
        const char* label;
        QString file;
        QString layout;
        QString connection;
        QString message;
    };
    // A path that does not exist; the message must repeat it exactly as given, double slash
    // included.
    const QString nowhere = dir.filePath("bancos//reportes/ninguno.rav");
    // Three cases: no file, a layout the project lacks, and a layout whose connection "dpagos" is
    // left unbound because the rows go to "dcuentas". Each one is reported through inform.
    const std::vector<Case> cases = {
        {"no file", nowhere, "pagos", "dpagos", "No se encontró el reporte " + nowhere},
        {"no layout", path, "cuentas", "dpagos", "No se encontró el reporte cuentas"},
        {"unbound connection", path, "pagos", "dcuentas", "No se encontró el reporte pagos"},
    };
    for (const Case& c : cases) {
        // Clears the recorders for each case; errors is never cleared here, so every case must
        // leave it empty.
        informed.clear();
        asked = 0;
        shown.clear();
        Report r(c.file);
        r.bind(c.connection, payments());
        // Preview is chosen so that, had the engine reached the options, asked and shown would
        // have changed; their staying untouched shows it stopped earlier.
        chosen = OutputOptions{};
        chosen->destination = OutputOptions::Destination::Preview;
        EXPECT_FALSE(r.print(c.layout, output)) << c.label;
        EXPECT_EQ(informed, QStringList{c.message}) << c.label;
        EXPECT_EQ(asked, 0) << c.label;
        EXPECT_TRUE(shown.isEmpty()) << c.label;
        EXPECT_TRUE(errors.isEmpty()) << c.label;
    }
}

// The options are asked first; the preview opens maximised under the engine's caption, a
// file receives the pages, a cancelled choice prints nothing.
TEST_F(ReportEngineTest, PrintingGoesWhereTheOptionsSay) {
    Report r = report();
    r.bind("dpagos", payments());

    // With no options, choose returns nothing: print fails after exactly one ask and runs no
    // dialog.
    chosen.reset();
    EXPECT_FALSE(r.print("pagos", output));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shown.isEmpty());

    chosen = OutputOptions{};
    chosen->destination = OutputOptions::Destination::Preview;
    EXPECT_TRUE(r.print("pagos", output));
    // runModal ran once, for a dialog titled "Vista preliminar".
    EXPECT_EQ(shown, QStringList{"Vista preliminar"});
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(previewed);

    // Reuses the same options, now sending text to a file in the temporary directory.
    chosen->destination = OutputOptions::Destination::File;
    chosen->format = OutputOptions::Format::Text;
    chosen->fileName = dir.filePath("pagos.txt");
    EXPECT_TRUE(r.print("pagos", output, QDate(2024, 3, 31)));
    const QString text = read(chosen->fileName);
    EXPECT_TRUE(text.contains("Página 3 de 3")) << text.toStdString();
    EXPECT_TRUE(text.contains("1,236,378.49")) << text.toStdString();
    // One form feed per page, three pages.
    EXPECT_EQ(text.count('\f'), 3);
    EXPECT_TRUE(informed.isEmpty());
    EXPECT_TRUE(errors.isEmpty());
}

// The status names each page as it is made and, for a printer or its file, as it is printed;
// the engine's own status window is gone before the output options are asked.
TEST_F(ReportEngineTest, TheStatusTellsEachPageMadeAndPrinted) {
    Report r = report();
    r.bind("dpagos", payments());
    // Looks for a visible top-level window titled "Estado del reporte", the title ReportStatus
    // gives its window.
    const auto statusWindowShown = [] {
        for (const QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->windowTitle() == "Estado del reporte") return true;
        return false;
    };
    // Starts true, so the check fails unless choose actually ran and saw no status window.
    bool shownAtChoice = true;
    output.choose = [&]() -> std::optional<OutputOptions> {
        shownAtChoice = statusWindowShown();
        return chosen;
    };
    chosen = OutputOptions{};
    chosen->destination = OutputOptions::Destination::File;
    chosen->format = OutputOptions::Format::Pdf;
    chosen->fileName = dir.filePath("pagos.pdf");
    // No status callback is set for this first print.
    EXPECT_TRUE(r.print("pagos", output));
    EXPECT_FALSE(shownAtChoice);
    EXPECT_FALSE(statusWindowShown());

    QStringList said;
    output.status = [&said](const QString& text) { said << text; };
    EXPECT_TRUE(r.print("pagos", output));
    // A PDF file gets only the "Generando" messages, one per page.
    EXPECT_EQ(said, (QStringList{"Generando página 1", "Generando página 2", "Generando página 3"}));

    said.clear();
    chosen->format = OutputOptions::Format::PrinterOutput;
    chosen->fileName = dir.filePath("pagos.prn");
    EXPECT_TRUE(r.print("pagos", output));
    // Printer output to a file gets all the "Generando" messages first, then one "Imprimiendo"
    // message per page, in page order.
    EXPECT_EQ(said, (QStringList{"Generando página 1", "Generando página 2", "Generando página 3",
                                 "Imprimiendo página 1", "Imprimiendo página 2",
                                 "Imprimiendo página 3"}));
    EXPECT_TRUE(errors.isEmpty());
}

// The window stays hidden until show, shows the text in a QLabel under "Estado del reporte", and
// is destroyed with the ReportStatus, which is why the QPointer is null after the block.
TEST(ReportStatus, ShowsTheTextUnderTheEnginesCaptionUntilItGoes) {
    QPointer<QWidget> window;
    {
        ReportStatus status;
        window = status.window();
        EXPECT_FALSE(window->isVisible());
        status.show(reportStatusText(reporttexts::kPrinting, 12));
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(window->windowTitle(), "Estado del reporte");
        const QLabel* label = window->findChild<QLabel*>();
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), "Imprimiendo página 12");
    }
    EXPECT_TRUE(window.isNull());
}

// A project that is not one is refused with the file and the fault named; nothing prints.
TEST_F(ReportEngineTest, AnInvalidProjectIsRefused) {
    struct Case {
        const char* label;
        QByteArray json;
        QString fault;
    };
    // Each case fails while the project is loaded and names its own fault: bad JSON, a wrong
    // "formato", a sum over a field with no column, an unknown alignment, an unknown number
    // format, a measure that is not a number, and wrapping without a width.
    const std::vector<Case> cases = {
        {"not json", "{", "no es válido"},
        {"another format", R"({"formato": "OTRO", "version": 1})", "no es un proyecto de informes"},
        {"sum without column",
         R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"x": {"conexion": "d",
             "totales": {"sumas": ["MONTO"]}}}})",
         "la suma de MONTO no tiene columna en el informe x"},
        {"alignment",
         R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"x": {"conexion": "d",
             "columnas": [{"campo": "A", "alineacion": "centro"}]}}})",
         "la alineación \"centro\""},
        {"format",
         R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"x": {"conexion": "d",
             "columnas": [{"campo": "A", "formato": "0.0"}]}}})",
         "el formato \"0.0\""},
        {"measure",
         R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"x": {"conexion": "d",
             "columnas": [{"campo": "A", "x": "dos"}]}}})",
         "la medida \"x\""},
        {"record field wrapped without width",
         R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"x": {"conexion": "d",
             "registro": [{"campo": "CONCEPTO", "envolver": true}]}}})",
         "el campo CONCEPTO se envuelve sin ancho"},
    };
    for (const Case& c : cases) {
        errors.clear();
        put(path, c.json);
        Report r(path);
        r.bind("d", payments());
        // Options are ready, so a project that did load would reach choose. asked is never reset
        // in this loop, so its staying 0 covers every case.
        chosen = OutputOptions{};
        EXPECT_FALSE(r.print("x", output)) << c.label;
        ASSERT_EQ(errors.size(), 1) << c.label;
        // Each message begins with the project path, so the user can tell which file is at fault.
        EXPECT_TRUE(errors[0].startsWith("El archivo de reportes " + path))
            << errors[0].toStdString();
        EXPECT_TRUE(errors[0].contains(c.fault)) << errors[0].toStdString();
        EXPECT_EQ(asked, 0) << c.label;
    }
    // A field the layout names but the rows lack.
    errors.clear();
    put(path, kProject);
    Report r(path);
    ReportRows rows = payments();
    // Index 4 was ANULADO, the field "excluir" names; renaming it leaves the layout asking for a
    // field the rows lack.
    rows.fields[4] = "OTRO";
    r.bind("dpagos", rows);
    EXPECT_FALSE(r.print("pagos", output));
    EXPECT_EQ(errors, QStringList{"El campo ANULADO no está en los datos del reporte pagos"});
}

// The rows of a query and of a dataset reach the report alike, in their order.
TEST_F(ReportEngineTest, RowsComeFromAQueryOrADataSet) {
    fb::Database db;
    db.create({dir.filePath("r.fdb"), "SYSDBA", ""}, false);
    // Id 2 is inserted before id 1, so "order by id" has to reorder them, and both readers must
    // keep that order.
    runScript(db, R"(
        create table pagos (id integer not null primary key, banco varchar(10), monto decimal(15,2));
        insert into pagos values (2, 'Beta', 10.10);
        insert into pagos values (1, 'Alfa', 1500.50);
    )",
              "pagos");
    const QString sql = "select banco, monto from pagos order by id";
    const ReportRows read = ReportRows::read(db, sql);
    // Firebird returns unquoted column names in upper case.
    EXPECT_EQ(read.fields, (QStringList{"BANCO", "MONTO"}));
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0][0].toString(), "Alfa");
    EXPECT_EQ(read.rows[1][1].toDecimal(), Decimal::parse("10.10").value());

    DataSet ds;
    ds.setDatabase(db);
    ds.setCommandText(sql);
    ds.packetRecords = 1;
    ds.open();
    const ReportRows fromDataSet = ReportRows::fromDataSet(ds);
    EXPECT_EQ(fromDataSet.fields, read.fields);
    ASSERT_EQ(fromDataSet.rows.size(), 2u);
    // The two row sets are compared cell by cell through toString.
    for (size_t i = 0; i < 2; ++i)
        for (size_t j = 0; j < 2; ++j)
            EXPECT_EQ(fromDataSet.rows[i][j].toString(), read.rows[i][j].toString());
    // The dataset is closed before the database is dropped.
    ds.close();
    db.drop();
}

// A record layout: each row as labelled lines, a long text broken between words (a word
// wider than the width cut), at its own line breaks too, every piece within the width and
// the pieces running on onto the next page; codes shown as their words.
TEST_F(ReportEngineTest, ARecordLayoutWrapsLongTextsOntoTheNextPage) {
    // Each record field has its label at x and its value at x_valor within "ancho". CONCEPTO wraps
    // within 1.5, and ANULADO's codes are shown through "valores".
    put(path, R"({"formato": "QUORVAN-INFORMES", "version": 1, "informes": {"fichas": {
        "conexion": "dfichas", "encabezado": "Fichas",
        "pagina": {"ancho": "6", "alto": "3", "margen_izquierdo": "0.5", "margen_derecho": "0.5",
                   "margen_superior": "0.5", "margen_inferior": "0.5"},
        "fuentes": {"titulo": {"nombre": "Arial", "tam": 12}, "detalle": {"nombre": "Arial", "tam": 8}},
        "registro": [
          {"campo": "CUENTA", "etiqueta": "Cuenta:", "linea": 0, "x": "0.5", "x_valor": "1.2", "ancho": "1"},
          {"campo": "ANULADO", "etiqueta": "Estado:", "linea": 0, "x": "3", "x_valor": "3.6", "ancho": "1",
           "valores": {"S": "Anulado", "N": "Vigente"}},
          {"campo": "CONCEPTO", "etiqueta": "Concepto:", "linea": 1, "x": "0.5", "x_valor": "1.2",
           "ancho": "1.5", "envolver": true}]}}})");
    ReportRows rows = payments();
    rows.rows.resize(2);
    // The CRLF forces a break of its own, and the long word is wider than 1.5, so it has to be cut
    // rather than wrapped.
    rows.rows[0][2] = QString("Primera línea\r\nsegunda línea del concepto que sigue y sigue "
                              "SUPERCALIFRAGILISTICOESPIALIDOSOSUPERCALIFRAGILISTICO fin");
    Report r = report();
    r.bind("dfichas", rows);
    const std::optional<PageDocument> doc = r.document("fichas", QDate(2024, 3, 31));
    ASSERT_TRUE(doc);
    QStringList pieces;
    int pageOfFin = -1;
    for (int p = 0; p < doc->pages.size(); ++p)
        for (const DrawOp& op : doc->pages[p]) {
            // Only value texts at x 1.2 are kept (the CUENTA and CONCEPTO values); labels at 0.5
            // and the state at 3.6 are skipped.
            if (op.kind != DrawOp::Kind::Text || op.x.toString(4) != "1.2000") continue;
            pieces << op.text;
            EXPECT_LE(PageCanvas::textWidth("Arial", 8, op.text), Decimal::parse("1.5").value())
                << op.text.toStdString();
            if (op.text.endsWith("fin")) pageOfFin = p;
        }
    ASSERT_GE(pieces.size(), 8) << pieces.join('|').toStdString();
    EXPECT_EQ(pieces[0], "01");
    EXPECT_EQ(pieces[1], "Primera línea");
    EXPECT_TRUE(pieces[2].startsWith("segunda")) << pieces[2].toStdString();
    // With spaces removed, the pieces rebuild the whole concept without its CRLF, followed by the
    // second row's "01" and "Pago anulado". This shows no character was lost or repeated by
    // wrapping or cutting.
    EXPECT_EQ(pieces.join("").remove(' '),
              QString("01Primeralíneasegundalíneadelconceptoquesigueysigue"
                      "SUPERCALIFRAGILISTICOESPIALIDOSOSUPERCALIFRAGILISTICOfin01Pagoanulado"));
    EXPECT_GT(pageOfFin, 0) << "the text runs on onto the next page";
    const QStringList lines = doc->describe();
    // The first row's "N" prints as Vigente and the second's "S" as Anulado; "Concepto:" is drawn
    // once per record.
    EXPECT_EQ(lines.filter("\"Vigente\"").size(), 1);
    EXPECT_EQ(lines.filter("\"Anulado\"").size(), 1);
    EXPECT_EQ(lines.filter("\"Concepto:\"").size(), 2);
}

// A long read shows its progress after the delay; its Cancel button, pressed by key, stops
// the statement on the server and the read ends as cancelled. A short one ends unseen.
TEST_F(ReportEngineTest, ALongReadIsCancelledOnTheServer) {
    fb::Database db;
    db.create({dir.filePath("c.fdb"), "SYSDBA", ""}, false);
    // count(*) over four copies of rdb$fields must visit every combination, which keeps the
    // statement running long enough to be cancelled.
    const QString slow = "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, "
                         "rdb$fields d";
    bool shown = false;
    QTimer press;
    press.setSingleShot(true);
    // At 700 ms the active modal widget should be the progress dialog with the given text. The
    // handler records that it is visible, then presses Space on its button to cancel.
    QObject::connect(&press, &QTimer::timeout, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        shown = progress && progress->isVisible() &&
                progress->labelText() == "Generando informe. espere un momento...";
        // Without a dialog or a button nothing is pressed; shown stays false and only the late
        // timer can end the read.
        if (!progress) return;
        auto* cancel = progress->findChild<QPushButton*>();
        if (!cancel) return;
        cancel->setFocus();
        QTest::keyClick(cancel, Qt::Key_Space);
    });
    press.start(700);
    // Should the button not stop it, the statement is stopped late, and the time shows it.
    QTimer late;
    late.setSingleShot(true);
    // The late cancel fires at 15 s, so an elapsed time under 10 s shows that the button stopped
    // the statement.
    QObject::connect(&late, &QTimer::timeout, [&] { db.cancelOperation(); });
    late.start(15000);
    QElapsedTimer clock;
    clock.start();
    // runCancellable returns false when the work ended by cancellation.
    const bool finished = runCancellable(nullptr, db, "Generando informe. espere un momento...",
                                         [&] { ReportRows::read(db, slow); });
    EXPECT_FALSE(finished);
    EXPECT_TRUE(shown);
    EXPECT_LT(clock.elapsed(), 10000);

    int rows = 0;
    // rdb$database has one row, and this read finishes uncancelled, leaving no modal widget
    // behind.
    EXPECT_TRUE(runCancellable(nullptr, db, "x", [&] {
        rows = static_cast<int>(ReportRows::read(db, "select 1 from rdb$database").rows.size());
    }));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
