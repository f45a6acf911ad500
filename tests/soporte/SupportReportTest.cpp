#include "platform/PageExport.h"
#include "platform/ReportEngine.h"
#include "soporte/Tfinfovisita.h"
#include "support/Shots.h"
#include "support/TestInstallation.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

QString read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<none>");
}

} // namespace

// The demo visit of 5 March as the layout "infovisita" draws it: the company and the date
// as heading, the events in the order of their time with their state in words, the long
// diagnoses wrapped within the page and running on onto the second page, the event
// without advisor, module or option among them.
TEST(SupportReport, TheVisitReportMatchesItsDrawList) {
    TestInstallation inst;
    fb::Database db;
    db.connect(inst.company());
    Report report(QStringLiteral(QUORVAN_REPORTS_DIR) + "/soporte.rav");
    report.setParam("Compania", "Comercializadora Andina S.A.S.");
    report.setParam("Titulo", "Fecha de visita: 2026/03/05");
    report.setParam("Usuario", "Asesor de soporte");
    report.bind("dsoporte", ReportRows::read(db, Tfinfovisita::consulta(QDate(2026, 3, 5))));
    const std::optional<PageDocument> doc = report.document("infovisita", QDate(2026, 3, 6));
    ASSERT_TRUE(doc);
    const QStringList lines = doc->describe();
    const QString golden = QStringLiteral(QUORVAN_GOLDEN_DIR) + "/infovisita.txt";
    if (qEnvironmentVariableIsSet("QUORVAN_WRITE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(lines.join('\n').toUtf8() + '\n');
    }
    EXPECT_EQ(lines.join('\n') + '\n', read(golden));
    // For people to look at: the same pages as a PDF.
    if (!shotsFolder().isEmpty()) writePdf(*doc, QDir(shotsFolder()).filePath("infovisita.pdf"));

    ASSERT_GE(doc->pages.size(), 2);
    const int pages = static_cast<int>(doc->pages.size());
    EXPECT_EQ(lines.filter("\"Comercializadora Andina S.A.S.\" bold").size(), pages);
    EXPECT_EQ(lines.filter("\"Informe de visita\" bold").size(), pages);
    // Events 1 to 5 by time; the states in words, never the codes.
    qsizetype last = -1;
    for (const char* event : {"08:30:00", "10:15:00", "11:40:00", "14:05:00", "16:20:00"}) {
        const qsizetype at = lines.indexOf(lines.filter(QString("\"%1\"").arg(event)).value(0));
        EXPECT_GT(at, last) << event;
        last = at;
    }
    EXPECT_EQ(lines.filter("\"Resuelto\"").size(), 3);
    EXPECT_EQ(lines.filter("\"Pendiente\"").size(), 2);
    EXPECT_EQ(lines.filter(QRegularExpression("\"[RP]\"$")).size(), 0);
    // No line runs past the right margin (8 inches from the edge) and the long texts
    // take several lines each.
    EXPECT_GT(lines.filter("\"Diagnóstico:\"").size(), 0);
    const qsizetype wrappedLines = lines.filter(QRegularExpression("^text left 1\\.7000,")).size();
    EXPECT_GT(wrappedLines, 40);
    // The first page ends inside the fourth event's diagnosis: the second page goes on
    // with it, right under the page's heading, before the fifth event.
    const QList<DrawOp>& second = doc->pages[1];
    const auto rule = std::find_if(second.begin(), second.end(),
                                   [](const DrawOp& op) { return op.kind == DrawOp::Kind::Line; });
    ASSERT_NE(rule, second.end());
    ASSERT_NE(rule + 1, second.end());
    EXPECT_EQ((rule + 1)->x.toString(4), "1.7000");
    EXPECT_TRUE((rule + 1)->text.contains("comillas")) << (rule + 1)->text.toStdString();
    EXPECT_LT(lines.indexOf(QRegularExpression(".*\"14:05:00\"")), lines.indexOf("page 2"));
}
