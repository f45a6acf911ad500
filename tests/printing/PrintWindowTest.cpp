/*
 * Prints documents through printWindow and compares what was drawn, read as describe() lines, with
 * the expected operations. Each test stores a document with co.store, replaces its format with
 * replaceFormat and runs the window; positions follow units × factor, e.g. x 100 → 0.57 in and y
 * 200 → 1.1 in on letter paper. SetUp fixes the C locale so amounts print as 1,500,000.50, and
 * sets the preview setting to NO so output goes straight out unless a test changes it.
 */
#include "data/Tfdmbnc.h"
#include "platform/PageCanvas.h"
#include "printing/PrintTestSupport.h"
#include "printing/Tfimprimedocumento.h"
#include "reports/TdtSetupForm.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

const QString kPreview = "PREVISUALIZAR IMPRESION DE DOCUMENTOS";
// The describe() line of the annulled mark expected on annulled documents.
const QString kMark = "bitmap 1.0000,1.0000 408x96 \"anulado.bmp\"";

// E.g. text("0.5700,1.2100", "L01") gives: text left 0.5700,1.2100 "Arial" 10 "L01".
QString text(const char* at, const QString& value, bool right = false) {
    return QString("text %1 %2 \"Arial\" 10 \"%3\"").arg(right ? "right" : "left", at, value);
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        QLocale::setDefault(QLocale::c());
        inst.setSetting("GENERAL", "GENERAL", kPreview, "NO");
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    PrintCompany co{inst};
};

// Rows 1..9 of a page lie 0.11 in apart (spacing 20 × 0.0055) below the item's 1.1 in.
TEST_F(PrintTest, ChequePostingRowsGoOnToANewPageOrStopWithTheFormat) {
    // With rows 10 a page holds 9 posting rows, so 12 lines give 9 on page 1 and 3 on page 2, each
    // page repeating the NUMERO header at 1000 × 0.0057 = 5.7, 100 × 0.0055 = 0.55.
    const int id = co.store({.kind = 72, .amount = "1500000.50"});
    co.addPosting(72, id, 12);
    const QString number = co.value("select cheq_numero from cheques where cheq_id = ?", {id}).toString();
    const QString header = text("5.7000,0.5500", number);
    const QStringList page1 = {
        header,
        text("0.5700,1.2100", "L01"), text("0.5700,1.3200", "L02"), text("0.5700,1.4300", "L03"),
        text("0.5700,1.5400", "L04"), text("0.5700,1.6500", "L05"), text("0.5700,1.7600", "L06"),
        text("0.5700,1.8700", "L07"), text("0.5700,1.9800", "L08"), text("0.5700,2.0900", "L09")};
    const QStringList page2 = {header, text("0.5700,1.2100", "L10"), text("0.5700,1.3200", "L11"),
                               text("0.5700,1.4300", "L12")};
    const struct {
        QString pages;
        std::optional<int> rows;
        QStringList expected;
    } cases[] = {
        {"S", 10, QStringList{"page 1"} + page1 + QStringList{"page 2"} + page2},
        {"N", 10, QStringList{"page 1"} + page1},
        // No row fits a page: none is printed, and no page is started for them.
        {"S", 1, {"page 1", header}},
        {"S", {}, {"page 1", header}},
    };
    for (const auto& c : cases) {
        // The format is rewritten for each case, so no case sees another's settings.
        co.replaceFormat({.tido = 72, .prefix = "CH", .rows = c.rows, .pages = c.pages,
                          .items = {{"NUMERO", 1000, 100}, {"CUENTA CONTABLE", 100, 200, "S"}}});
        const PrintRun run = printWindow(*ctx.app, 72, id);
        ASSERT_TRUE(run.document) << c.pages.toStdString();
        EXPECT_EQ(run.document->describe(), c.expected) << c.pages.toStdString();
        EXPECT_EQ(run.document->title, "Cheque No. CH" + number);
        // The cheque window stays open for another print.
        EXPECT_FALSE(run.closed);
    }
}

TEST_F(PrintTest, ItemsCutTextsAndFormatNumbersAsTheirFormatSays) {
    const int id = co.store({.kind = 72, .amount = "1500000.50", .levy = "6000.50"});
    // MONTO, GMF MONTO and GMF PORC. at x 1400 print right aligned at 7.98 in; CONCEPTO takes ini
    // 3 and length 4; NO EXISTE names no data and draws nothing.
    co.replaceFormat({.tido = 72, .prefix = "CH",
                      .items = {{"MONTO", 1400, 100, "N", "N", "N", 1, {}, "xy"},
                                {"GMF MONTO", 1400, 200, "N", "N", "N", 1, {}, "0"},
                                {"GMF PORC.", 1400, 300, "N", "N", "N", 1, {}, "3"},
                                {"CONCEPTO", 100, 300, "N", "N", "N", 3, 4},
                                {"BENEFICIARIO", 100, 400, "N", "N", "N", 1, 0},
                                {"BANCO", 100, 500, "N", "N", "N", 3, {}},
                                {"NO EXISTE", 100, 600},
                                {"MONTO LETRAS", 100, 700}}});
    const PrintRun run = printWindow(*ctx.app, 72, id);
    ASSERT_TRUE(run.document);
    EXPECT_EQ(run.document->describe(),
              (QStringList{"page 1",
                           // Letters in the decimals: 2 decimals; 0: none, halves to even.
                           text("7.9800,0.5500", "1,500,000.50", true),
                           text("7.9800,1.1000", "6,000", true),
                           text("7.9800,1.6500", "4.000", true),
                           // Characters 3 to 6; a length of 0 or none prints it all.
                           text("0.5700,1.6500", "GO F"),
                           text("0.5700,2.2000", "BENEFICIARIO"),
                           text("0.5700,2.7500", "BANCO DE BOGOTA"),
                           text("0.5700,3.8500", "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE")}));
}

// A value wider than its room on the stationery is drawn smaller, down to 6 points; the
// amount in words then goes on onto the second words line; what still does not fit is
// told to the clerk.
TEST_F(PrintTest, LongAmountsShrinkToTheirBoxAndWordsWrapOntoTheSecondLine) {
    // The largest amount the test uses, so neither the figure nor its words fit at size 10.
    const int id = co.store({.kind = 72, .amount = "9999999999999.99"});
    // Letter paper: X factor 0.0057, Y factor 0.0055, Arial 10.
    const auto inches = [](int units) { return Decimal::fromInt(units) * Decimal::parse("0.0057").value(); };
    // A box from x 1200 to 1404 with the "$" at 1210; the amount item ends at 1386.
    const ElementSpec box{"C", 1200, 208, 204, 94};
    const ElementSpec dollar{"T", 1210, 271, 0, 0, "$"};
    // Words lines end at 228 + 500 = 728 and 228 + 1250 = 1478 units.
    const ElementSpec wordsLine{"L", 228, 494, 500, 0};
    const ElementSpec secondLine{"L", 228, 560, 1250, 0};
    const struct {
        const char* name;
        std::vector<ElementSpec> elements;
        int wordsOps;        // text operations of the amount in words
        bool told;           // the clerk is told that something does not fit
    } cases[] = {
        {"two words lines", {box, dollar, wordsLine, secondLine}, 2, false},
        {"one words line", {box, dollar, wordsLine}, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ctx.answers->clear();
        co.replaceFormat({.tido = 72, .prefix = "CH",
                          .items = {{"MONTO", 1386, 271}, {"MONTO LETRAS", 237, 479}},
                          .elements = c.elements});
        const PrintRun run = printWindow(*ctx.app, 72, id);
        ASSERT_TRUE(run.document);
        const QList<DrawOp>& page = run.document->pages.front();
        std::vector<DrawOp> amount, letters;
        // Right-aligned text is the amount; every other text except the "$" belongs to the words.
        for (const DrawOp& op : page) {
            if (op.kind != DrawOp::Kind::Text || op.text == "$") continue;
            (op.align == DrawOp::Align::Right ? amount : letters).push_back(op);
        }
        // The amount shrinks until it fits between the "$" and its right end.
        ASSERT_EQ(amount.size(), 1u);
        EXPECT_EQ(amount[0].text, "9,999,999,999,999.99");
        EXPECT_LT(amount[0].size, 10);
        EXPECT_GE(amount[0].size, 6);
        // The amount's room runs from the end of "$ " at size 10 to x 1386; the chosen size is the
        // largest that fits, since one point more overflows.
        const Decimal dollarEnd = inches(1210) + PageCanvas::textWidth("Arial", 10, "$ ");
        EXPECT_LE(PageCanvas::textWidth("Arial", amount[0].size, amount[0].text), inches(1386) - dollarEnd);
        EXPECT_GT(PageCanvas::textWidth("Arial", amount[0].size + 1, amount[0].text), inches(1386) - dollarEnd);
        // The words, on one or two lines, read whole.
        ASSERT_EQ(int(letters.size()), c.wordsOps);
        QStringList read;
        for (const DrawOp& op : letters) read << op.text;
        EXPECT_TRUE(read.join(' ').startsWith("NUEVE BILLONES")) << read.join(' ').toStdString();
        EXPECT_TRUE(read.join(' ').endsWith("M/CTE"));
        if (c.wordsOps == 2) {
            EXPECT_EQ(letters[0].size, letters[1].size);
            // The second words line sits 560 − 494 = 66 units lower, i.e. 66 × 0.0055 = 0.363 in.
            EXPECT_EQ(letters[1].y - letters[0].y, Decimal::fromInt(66) * Decimal::parse("0.0055").value());
            EXPECT_LE(PageCanvas::textWidth("Arial", letters[0].size, letters[0].text), inches(728 - 237));
            EXPECT_LE(PageCanvas::textWidth("Arial", letters[1].size, letters[1].text), inches(1478 - 237));
        } else {
            // With one line the words shrink to the 6-point floor and still overflow, which is
            // what the clerk is told.
            EXPECT_EQ(letters[0].size, 6);
        }
        EXPECT_EQ(ctx.answers->texts(),
                  c.told ? QStringList{"Los datos MONTO LETRAS no caben en su espacio del formato de "
                                       "impresión; revise el documento impreso."}
                         : QStringList());
    }
}

TEST_F(PrintTest, PaperIsTheFormatsOnlyWhenWidthAndHeightAreBothGiven) {
    const int id = co.store({.kind = 72, .amount = "100"});
    // A default canvas supplies the printer's paper, expected whenever the format lacks width or
    // height.
    const PageCanvas printerPaper;
    const struct {
        std::optional<QString> width, height;
        const char* expectedWidth;
        const char* expectedHeight;
    } cases[] = {
        {QString("8.5"), QString("3.5"), "8.5", "3.5"},
        {QString("5"), {}, nullptr, nullptr},
        {{}, QString("4"), nullptr, nullptr},
    };
    for (const auto& c : cases) {
        co.replaceFormat({.tido = 72, .prefix = "CH", .width = c.width, .height = c.height,
                          .items = {{"NUMERO", 1500, 2000}}});
        const PrintRun run = printWindow(*ctx.app, 72, id);
        ASSERT_TRUE(run.document);
        const Decimal w = c.expectedWidth ? *Decimal::parse(c.expectedWidth) : printerPaper.pageWidth();
        const Decimal h = c.expectedHeight ? *Decimal::parse(c.expectedHeight) : printerPaper.pageHeight();
        EXPECT_EQ(run.document->width, w);
        EXPECT_EQ(run.document->height, h);
        // The item at the far corner sits at 1500 × X factor, 2000 × Y factor of that paper.
        const DrawOp& op = run.document->pages[0][0];
        // The X and Y factors become width / 1500 and height / 2000, so the item at 1500, 2000
        // lands at the paper's width and height.
        EXPECT_EQ(op.x, Decimal::fromInt(1500) * (w / Decimal::fromInt(1500)));
        EXPECT_EQ(op.y, Decimal::fromInt(2000) * (h / Decimal::fromInt(2000)));
    }
}

TEST_F(PrintTest, AnnulledWithdrawalCarriesTheMarkOnEveryPage) {
    // The same format is printed once annulled and once not; only the mark lines differ.
    for (bool annulled : {true, false}) {
        const int id = co.store({.kind = 73, .amount = "50000", .annulled = annulled});
        co.addPosting(73, id, 3);
        // With rows 3 a page holds two posting rows, so three lines split 2 and 1.
        co.replaceFormat({.tido = 73, .prefix = "RT", .rows = 3,
                          .items = {{"CUENTA CONTABLE", 100, 200, "S"}}});
        const PrintRun run = printWindow(*ctx.app, 73, id);
        ASSERT_TRUE(run.document);
        QStringList expected = {"page 1", kMark, text("0.5700,1.2100", "L01"),
                                text("0.5700,1.3200", "L02"), "page 2", kMark,
                                text("0.5700,1.2100", "L03")};
        if (!annulled) expected.removeAll(kMark);
        EXPECT_EQ(run.document->describe(), expected) << annulled;
        EXPECT_TRUE(run.closed);
    }
}

TEST_F(PrintTest, AnnulledDepositCarriesTheMarkOnlyInItsNormalPasses) {
    // Three detail lines of 100, 200 and 300.50 total 600.50.
    const int id = co.store({.kind = 71, .lines = {{2, "100"}, {2, "200"}, {2, "300.50"}}, .annulled = true});
    co.replaceFormat({.tido = 71, .prefix = "CN", .rows = 3,
                      .items = {{"MONTO PAGO", 1400, 300, "S"}, {"TOTAL", 1400, 300, "N", "S"}},
                      .elements = {{"T", 100, 300, 0, 0, "TOTAL", "S"}}});
    const PrintRun run = printWindow(*ctx.app, 71, id);
    ASSERT_TRUE(run.document);
    // Rows start at 1.65 + 0.11 = 1.76; totals land at 1.65 + 2 × 0.11 = 1.87.
    EXPECT_EQ(run.document->describe(),
              (QStringList{"page 1", kMark, text("7.9800,1.7600", "100.00", true),
                           text("7.9800,1.8700", "200.00", true), "page 2", kMark,
                           text("7.9800,1.7600", "300.50", true),
                           // Totals pass at R = 2, without the mark.
                           text("0.5700,1.8700", "TOTAL"), text("7.9800,1.8700", "600.50", true)}));
    // The title holds two blanks before No.
    EXPECT_EQ(run.document->title, "Consignación  No. CN" +
                                       co.value("select cons_numero from consigna where cons_id = ?", {id}).toString());
}

TEST_F(PrintTest, DepositTotalsFollowTheLastDetailRow) {
    // Each line is stored with 2 as its first value, which the format's TOTAL FORMA PAGO 2 item
    // follows.
    const int id = co.store({.kind = 71, .lines = {{2, "100"}, {2, "200"}, {2, "300.50"}}});
    const QStringList rows = {text("7.9800,1.7600", "100.00", true), text("7.9800,1.8700", "200.00", true),
                              text("7.9800,1.9800", "300.50", true)};
    // Marked "Liq.": printed after the rows, 4 row spacings down (R = 4), with a floating
    // totals item; a totals item that does not float keeps its place.
    co.replaceFormat({.tido = 71, .prefix = "CN",
                      .items = {{"MONTO PAGO", 1400, 300, "S"},
                                {"TOTAL", 1400, 300, "N", "S"},
                                {"TOTAL FORMA PAGO 2", 1000, 300, "N", "S", "S"},
                                {"TOTAL FORMA PAGO 1", 1000, 100, "N", "S", "N"}},
                      .elements = {{"L", 1000, 290, 400, 0, {}, "S"}}});
    PrintRun run = printWindow(*ctx.app, 71, id);
    ASSERT_TRUE(run.document);
    // At R = 4 the floating items sit at 1.65 + 4 × 0.11 = 2.09 and the line at 290 × 0.0055 +
    // 0.44 = 2.035, from x 5.7 to (1000 + 400) × 0.0057 = 7.98; TOTAL FORMA PAGO 1 stays at y 0.55
    // with 0.00.
    EXPECT_EQ(run.document->describe(),
              (QStringList{"page 1"} + rows +
               QStringList{"line 5.7000,2.0350 7.9800,2.0350 pen 2",
                           text("7.9800,2.0900", "600.50", true),
                           text("5.7000,2.0900", "600.50", true),
                           text("5.7000,0.5500", "0.00", true)}));
    EXPECT_TRUE(run.closed);

    // Not marked "Liq.": printed with the header, at its stored place.
    co.replaceFormat({.tido = 71, .prefix = "CN",
                      .items = {{"MONTO PAGO", 1400, 300, "S"}, {"TOTAL", 1400, 300}}});
    run = printWindow(*ctx.app, 71, id);
    ASSERT_TRUE(run.document);
    // TOTAL prints before the rows at its stored 1.65.
    EXPECT_EQ(run.document->describe(),
              (QStringList{"page 1", text("7.9800,1.6500", "600.50", true)} + rows));
}

TEST_F(PrintTest, CreditNoteBankNameHasTheKeyWithALeadingBlank) {
    const int id = co.store({.kind = 75, .amount = "250000"});
    // Only the key " BANCO" draws the bank name for kind 75; plain BANCO draws nothing.
    co.replaceFormat({.tido = 75, .prefix = "NC", .items = {{"BANCO", 100, 100}, {" BANCO", 100, 200}}});
    const PrintRun run = printWindow(*ctx.app, 75, id);
    ASSERT_TRUE(run.document);
    EXPECT_EQ(run.document->describe(), (QStringList{"page 1", text("0.5700,1.1000", "BANCO DE BOGOTA")}));
    // The credit note window empties the slot it read.
    EXPECT_TRUE(ctx.app->dmbnc().slot(75).isEmpty());
}

// With no format there is no output, one message, and the window closes itself.
TEST_F(PrintTest, WithoutAFormatNothingIsPrinted) {
    const int id = co.store({.kind = 74, .amount = "1000"});
    co.exec("delete from formatos where tido_cod = 74");
    const PrintRun run = printWindow(*ctx.app, 74, id);
    EXPECT_EQ(run.outputs, 0);
    EXPECT_EQ(ctx.answers->texts(), QStringList{"No se encontró el formato de impresión."});
    EXPECT_TRUE(run.closed);
}

TEST_F(PrintTest, PreviewSettingLetsTheOutputOptionsDecideInsteadOfTheFormatsPrinter) {
    const int cheque = co.store({.kind = 72, .amount = "1000"});
    const int withdrawal = co.store({.kind = 73, .amount = "1000"});
    for (int kind : {72, 73})
        co.replaceFormat({.tido = kind, .prefix = kind == 72 ? "CH" : "RT", .printer = "CAJA1",
                          .items = {{"NUMERO", 100, 100}}});
    // The message joins its text and the absolute path of impresoras.cfg in the installation
    // directory.
    const QString mapMissing =
        "Error abriendo el archivo" + QFileInfo(QDir(inst.directory()).filePath("impresoras.cfg")).absoluteFilePath();

    // "NO": straight to the printer the map names; the missing map is told.
    PrintRun run = printWindow(*ctx.app, 72, cheque);
    EXPECT_EQ(run.outputs, 1);
    EXPECT_EQ(run.options->destination, OutputOptions::Destination::Printer);
    EXPECT_TRUE(ctx.modal->shown.isEmpty());
    EXPECT_EQ(ctx.answers->texts(), QStringList{mapMissing});

    // "SI": the options window decides, and the format's printer is not looked up.
    inst.setSetting("GENERAL", "GENERAL", kPreview, "SI");
    ctx.answers->clear();
    const QString pdf = QDir(inst.directory()).filePath("cheque");
    // The queued action answers the options window by choosing file output with this name; the
    // file name comes back with .pdf added.
    ctx.modal->actions.push_back([&pdf](QDialog& d) {
        auto& form = dynamic_cast<TdtSetupForm&>(d);
        form.toFile()->setChecked(true);
        form.fileEdit()->setText(pdf);
        return int(QDialog::Accepted);
    });
    run = printWindow(*ctx.app, 72, cheque);
    EXPECT_EQ(run.outputs, 1);
    EXPECT_EQ(run.options->destination, OutputOptions::Destination::File);
    EXPECT_EQ(run.options->fileName, pdf + ".pdf");
    EXPECT_TRUE(ctx.answers->texts().isEmpty());

    // "Cancelar" prints nothing; the cheque window stays, the others close.
    for (const auto& [kind, id, closes] : {std::tuple{72, cheque, false}, std::tuple{73, withdrawal, true}}) {
        ctx.modal->shown.clear();
        run = printWindow(*ctx.app, kind, id);
        EXPECT_EQ(ctx.modal->shown, QStringList{"qv::TdtSetupForm"});
        EXPECT_EQ(run.outputs, 0);
        EXPECT_FALSE(run.document);
        EXPECT_EQ(run.closed, closes) << kind;
    }
}

// Every kind prints from the demo formats, on real paper, with its header, its posting
// rows and, for deposits, its detail rows; a PDF of each is written.
TEST_F(PrintTest, DemoFormatsPrintEveryKindToPdf) {
    // Each case expects one page, its text once, and postingRows lines whose text starts with L0;
    // the deposit text 470,000.50 is 150000 + 320000.50.
    const struct {
        Document doc;
        const char* expectedText;
        int postingRows;
    } cases[] = {
        // The deposit slip goes to the bank: its rows are the cheques, not the posting.
        {{.kind = 71, .lines = {{1, "150000"}, {2, "320000.50"}}}, "470,000.50", 0},
        {{.kind = 72, .amount = "1500000.50", .levy = "6000"}, "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE", 3},
        {{.kind = 73, .amount = "200000"}, "200,000.00", 3},
        {{.kind = 74, .amount = "35000", .tax = "6650"}, "35,000.00", 3},
        {{.kind = 75, .amount = "90000"}, "BANCO DE BOGOTA", 3},
        {{.kind = 76, .amount = "2500000"}, "BANCOLOMBIA", 3},
        {{.kind = 77, .amount = "80000"}, "80,000.00", 3},
    };
    for (const auto& c : cases) {
        const int id = co.store(c.doc);
        co.addPosting(c.doc.kind, id, 3);
        const PrintRun run = printWindow(*ctx.app, c.doc.kind, id);
        ASSERT_TRUE(run.document) << c.doc.kind;
        EXPECT_TRUE(ctx.answers->texts().isEmpty()) << ctx.answers->texts().join("|").toStdString();
        const QStringList drawn = run.document->describe();
        EXPECT_EQ(drawn.filter("page ").size(), 1) << c.doc.kind;
        EXPECT_EQ(drawn.filter(QString("\"%1\"").arg(c.expectedText)).size(), 1) << c.doc.kind;
        EXPECT_EQ(drawn.filter("\"L0").size(), c.postingRows) << c.doc.kind;
        const QString pdf = QDir(inst.directory()).filePath(QString("demo%1.pdf").arg(c.doc.kind));
        // A PDF over 2000 bytes shows the page was written with content.
        writePdf(*run.document, pdf);
        EXPECT_GT(QFileInfo(pdf).size(), 2000) << c.doc.kind;
    }
}

} // namespace
