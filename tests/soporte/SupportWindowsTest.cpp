#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "reports/TdtSetupForm.h"
#include "reports/Texts.h"
#include "shell/Tfprincipal.h"
#include "soporte/Texts.h"
#include "soporte/Tfinfovisita.h"
#include "soporte/Tfsoporte.h"
#include "support/ModuleWindow.h"
#include "support/SaveDialogKeys.h"
#include "support/Shots.h"
#include "support/TestInstallation.h"

#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;
namespace stexts = qv::soportetexts;

namespace {

class SupportWindowsTest : public ::testing::Test {
  protected:
    void SetUp() override { openModuleWindow(*ctx.app, *principal); }
    void TearDown() override { closeModuleWindow(principal); }

    static QWidget* focus() { return QApplication::focusWidget(); }

    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }

    Tfsoporte* openEvent() {
        EXPECT_EQ(principal->navigator().open(Target::SupportEvent), Navigator::Result::Opened);
        auto* window = qobject_cast<Tfsoporte*>(principal->mdiArea()->activeSubWindow());
        EXPECT_NE(window, nullptr);
        if (window) QApplication::setActiveWindow(principal.get());
        return window;
    }

    Tfinfovisita* openReport(const QDate& date) {
        // The report's window is not a child of the main window: the navigator opens none.
        principal->navigator().open(Target::VisitReport);
        Tfinfovisita* window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Tfinfovisita*>(w); found && found->isVisible())
                window = found;
        EXPECT_NE(window, nullptr);
        if (!window) return nullptr;
        QApplication::setActiveWindow(window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        // The clerk types the date over today's.
        EXPECT_TRUE(focus() == window->fecha() || window->fecha()->isAncestorOf(focus()));
        EXPECT_EQ(window->fecha()->date(), QDate::currentDate());
        QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(focus(), date.toString("yyyy/MM/dd"));
        EXPECT_EQ(window->fecha()->date(), date);
        return window;
    }

    // Types `text` into `field` as the clerk does after clicking it.
    static void type(QWidget* field, const QString& text) {
        field->setFocus();
        QTest::keyClicks(field, text);
    }

    static QString pdfText(const QString& pdf) {
        QProcess text;
        text.start("pdftotext", {"-layout", pdf, "-"});
        EXPECT_TRUE(text.waitForFinished(30000));
        return QString::fromUtf8(text.readAllStandardOutput());
    }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("AUXILIAR");
    std::unique_ptr<Tfprincipal> principal = std::make_unique<Tfprincipal>(*ctx.app);
};

} // namespace

// Both entries of "Ayuda" open their windows with no access option, even for a clerk
// refused every option.
TEST_F(SupportWindowsTest, TheHelpEntriesOpenTheirWindowsWithoutAnAccessOption) {
    inst.exec("update acceso_usuario set acus_si = 'N' where user_cod = 'AUXILIAR'");
    QStringList enabled;
    for (QAction* menu : principal->menuBar()->actions())
        if (menu->text() == "Ayuda")
            for (QAction* entry : menu->menu()->actions())
                if (entry->isEnabled()) enabled << entry->text();
    EXPECT_TRUE(enabled.contains("&Evento soporte")) << enabled.join('|').toStdString();
    EXPECT_TRUE(enabled.contains("&Informe visita")) << enabled.join('|').toStdString();
    Tfsoporte* event = openEvent();
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->windowTitle(), "Nuevo evento de soporte");
    QPointer<Tfinfovisita> report = openReport(QDate::currentDate());
    ASSERT_TRUE(report);
    EXPECT_EQ(report->windowTitle(), "Informe de visita");
    EXPECT_EQ(report->size(), report->size().expandedTo(Tfinfovisita::kSize));
    QTest::keyClick(focus(), Qt::Key_Escape);
    QTest::qWait(10);
    EXPECT_TRUE(!report || !report->isVisible());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
}

// A new event starts on today, now, the banks module with its options and "Pendiente";
// choosing another module offers that module's options and drops the one chosen before.
TEST_F(SupportWindowsTest, ANewEventStartsOnTheBanksModuleAndTheOptionsFollowTheModule) {
    const QTime before = QTime::currentTime().addSecs(-1);
    Tfsoporte* w = openEvent();
    ASSERT_NE(w, nullptr);
    DataSet& ds = *w->soporte();
    EXPECT_EQ(ds.value("SOPO_FECHA").toDate(), QDate::currentDate());
    EXPECT_GE(ds.value("SOPO_HORA").toTime(), before);
    EXPECT_EQ(w->hora()->time(), ds.value("SOPO_HORA").toTime());
    EXPECT_EQ(ds.value("SOPO_MODULO").toInt(), 11);
    EXPECT_EQ(w->modulo()->currentText(), "Bancos");
    EXPECT_EQ(ds.value("SOPO_ESTADO").toString(), "P");
    EXPECT_TRUE(ds.value("SOPO_ID").isNull());
    EXPECT_EQ(w->opciones()->recordCount(), 5);
    // For people to look at: the window as it opens.
    leaveShot(*principal, "evento");

    w->opcion()->setFocus();
    QTest::keyClick(w->opcion(), Qt::Key_Down);
    EXPECT_FALSE(ds.value("SOPO_OPCION").isNull());
    // Bancos → Cartera, the next module by name.
    w->modulo()->setFocus();
    QTest::keyClick(w->modulo(), Qt::Key_Down);
    EXPECT_EQ(ds.value("SOPO_MODULO").toInt(), 12);
    ASSERT_EQ(w->opciones()->recordCount(), 2);
    QStringList offered;
    for (int i = 0; i < w->opcion()->count(); ++i)
        offered << w->opcion()->itemText(i);
    EXPECT_TRUE(offered.contains("Recibos de caja")) << offered.join('|').toStdString();
    EXPECT_FALSE(offered.contains("Cheques"));
    EXPECT_TRUE(ds.value("SOPO_OPCION").isNull());

    // The time picker's changes reach the event.
    w->hora()->setFocus();
    w->hora()->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClicks(w->hora(), "07");
    EXPECT_EQ(ds.value("SOPO_HORA").toTime().hour(), 7);
}

// OK refuses a subject of blanks and stays; F2 with Ctrl, Shift or Alt does nothing; a
// refusal of the server keeps what was typed; then F2 stores the event with the server's
// number and closes.
TEST_F(SupportWindowsTest, F2StoresTheEventOnceItHasASubjectAndTheServerTakesIt) {
    Tfsoporte* w = openEvent();
    ASSERT_NE(w, nullptr);
    QPointer<Tfsoporte> window(w);
    type(w->tema(), "   ");
    QTest::keyClick(focus(), Qt::Key_F2);
    EXPECT_EQ(ctx.answers->texts(), QStringList{stexts::kSubjectRequired});
    EXPECT_TRUE(window && window->isVisible());
    ctx.answers->clear();

    w->tema()->setFocus();
    QTest::keyClick(focus(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(focus(), "Cheque que no imprime");
    type(w->diagnostico(), "La impresora, \"la de caja\",");
    QTest::keyClick(focus(), Qt::Key_Return);
    QTest::keyClicks(focus(), "no respondia.");
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    w->estado()->findChildren<QRadioButton*>()[0]->setFocus();
    QTest::keyClick(focus(), Qt::Key_Space); // "Resuelto"
    for (Qt::KeyboardModifier m : {Qt::ControlModifier, Qt::ShiftModifier, Qt::AltModifier})
        QTest::keyClick(focus(), Qt::Key_F2, m);
    EXPECT_TRUE(window && window->isVisible());
    EXPECT_EQ(count("select count(*) from soporte"), 8);
    // Those keys belong to the main window's menus (a search window may have opened): the
    // clerk comes back to the event.
    principal->mdiArea()->setActiveSubWindow(w);
    w->tema()->setFocus();

    // The server refuses events while a row stands in the way.
    inst.exec("create table soporte_bloqueo (motivo varchar(10))");
    inst.exec("create trigger soporte_prueba for soporte before insert position 5 as begin "
              "if (exists (select 1 from soporte_bloqueo)) then "
              "exception e_general 'El servidor no recibe eventos.'; end");
    inst.exec("grant select on soporte_bloqueo to trigger soporte_prueba");
    inst.exec("insert into soporte_bloqueo values ('prueba')");
    QTest::keyClick(focus(), Qt::Key_F2);
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_TRUE(ctx.answers->texts()[0].contains("El servidor no recibe eventos."))
        << ctx.answers->texts()[0].toStdString();
    ASSERT_TRUE(window && window->isVisible());
    EXPECT_EQ(w->tema()->text(), "Cheque que no imprime");
    ctx.answers->clear();

    inst.exec("delete from soporte_bloqueo");
    QTest::keyClick(focus(), Qt::Key_F2);
    QTest::qWait(10);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    EXPECT_TRUE(!window || !window->isVisible());
    // The refused try took a number of the generator: the event has the next one.
    EXPECT_EQ(count("select count(*) from soporte where sopo_id = 10 and sopo_tema = "
                    "'Cheque que no imprime' and sopo_estado = 'R' and sopo_modulo = 11 and "
                    "sopo_fecha = current_date and sopo_explicacion = ?",
                    {"La impresora, \"la de caja\",\nno respondia."}),
              1);
    EXPECT_EQ(count("select count(*) from soporte"), 9);
}

// Esc and the Cancel button abandon the event; Esc with a modifier does not.
TEST_F(SupportWindowsTest, CancelAndEscAbandonTheEvent) {
    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "Cancelar" : "Esc");
        Tfsoporte* w = openEvent();
        ASSERT_NE(w, nullptr);
        QPointer<Tfsoporte> window(w);
        type(w->tema(), "Se abandona");
        QTest::keyClick(focus(), Qt::Key_Escape, Qt::ShiftModifier);
        EXPECT_TRUE(window && window->isVisible());
        if (button) {
            w->cancelButton()->setFocus();
            QTest::keyClick(focus(), Qt::Key_Space);
        } else {
            QTest::keyClick(focus(), Qt::Key_Escape);
        }
        QTest::qWait(10);
        EXPECT_TRUE(!window || !window->isVisible());
    }
    EXPECT_EQ(count("select count(*) from soporte"), 8);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
}

// A date without events says so and the window closes, for F2 and for F4.
TEST_F(SupportWindowsTest, ADateWithoutEventsShowsTheMessageAndCloses) {
    for (const Qt::Key key : {Qt::Key_F2, Qt::Key_F4}) {
        SCOPED_TRACE(key == Qt::Key_F2 ? "F2" : "F4");
        QPointer<Tfinfovisita> w = openReport(QDate(2026, 1, 2));
        ASSERT_TRUE(w);
        QTest::keyClick(focus(), key);
        QTest::qWait(10);
        EXPECT_TRUE(!w || !w->isVisible());
        EXPECT_EQ(ctx.answers->texts(), QStringList{"No hay datos para el reporte."});
        EXPECT_TRUE(ctx.modal->shown.isEmpty());
        ctx.answers->clear();
    }
}

TEST(SupportExportName, IsVisitMonthDashDayWithoutLeadingZeros) {
    const struct {
        QDate date;
        const char* name;
    } cases[] = {{QDate(2026, 3, 5), "Visita3-5"},
                 {QDate(2026, 11, 12), "Visita11-12"},
                 {QDate(2027, 1, 31), "Visita1-31"}};
    for (const auto& c : cases)
        EXPECT_EQ(Tfinfovisita::nombreExportado(c.date), c.name);
}

// F4 proposes Visita3-5 and saves every event of the date as CSV, the event without
// advisor, module or option too, in the eleven columns of the log; a diagnosis with a
// comma, a quote and a line break reads back as it was stored.
TEST_F(SupportWindowsTest, F4SavesTheDatesEventsInTheLogsColumnsAndTheyReadBack) {
    const QString diagnosis = "Coma, \"comillas\"\nsegunda línea";
    inst.exec("update soporte set sopo_explicacion = ? where sopo_id = 2", {diagnosis});
    QTemporaryDir dir;
    SaveDialogSeen seen;
    ctx.modal->actions.push_back(
        [&](QDialog& d) { return answerSaveDialog(d, dir.filePath("visita"), 1, &seen); });
    QPointer<Tfinfovisita> w = openReport(QDate(2026, 3, 5));
    ASSERT_TRUE(w);
    QTest::keyClick(focus(), Qt::Key_F4);
    QTest::qWait(10);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(seen.name, "Visita3-5");
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    const QString file = dir.filePath("visita.csv");
    ASSERT_TRUE(QFile::exists(file));

    QProcess reader;
    reader.start("python3",
                 {"-c",
                  "import csv, json, sys\n"
                  "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline='')))\n"
                  "print(json.dumps(rows))",
                  file});
    ASSERT_TRUE(reader.waitForFinished(30000));
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 6); // the captions and the five events of the day
    const QStringList columns = {"SOPO_ID",          "SOPO_FECHA",     "SOPO_HORA",
                                 "MODU_NOMBRE",      "OPCI_NOMBRE",    "SOPO_TEMA",
                                 "SOPO_EXPLICACION", "SOPO_RESPUESTA", "SOPO_ESTADO",
                                 "SOPO_PENDIENTE",   "ASES_NOMBRE"};
    QStringList captions;
    for (const QJsonValue& v : rows[0].toArray())
        captions << v.toString();
    EXPECT_EQ(captions, columns);
    QStringList numbers;
    for (int r = 1; r < rows.size(); ++r) {
        const QJsonArray row = rows[r].toArray();
        ASSERT_EQ(row.size(), 11) << r;
        numbers << row[0].toString();
        if (row[0].toString() == "2") {
            EXPECT_EQ(row[6].toString(), diagnosis);
            EXPECT_EQ(row[3].toString(), "Bancos");
            EXPECT_EQ(row[10].toString(), "CARLOS RÍOS");
        }
        if (row[0].toString() == "3") { // no advisor, module or option
            EXPECT_EQ(row[5].toString(), "Consulta general sobre copias de seguridad");
            EXPECT_EQ(row[3].toString(), "");
            EXPECT_EQ(row[10].toString(), "");
        }
    }
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
}

// End to end: two events recorded in the window, then the day's report printed to a PDF
// through the output options window, titled "Opciones" with the printer preselected.
TEST_F(SupportWindowsTest, TwoRecordedEventsPrintToAPdfThroughTheOptions) {
    inst.setSetting("GENERAL", "GENERAL", "NOMBRE COMPAÑIA", "Soportes Andinos S.A.S.");
    for (const QString subject : {"Primer evento del dia", "Segundo evento del dia"}) {
        Tfsoporte* w = openEvent();
        ASSERT_NE(w, nullptr);
        type(w->tema(), subject);
        QTest::keyClick(focus(), Qt::Key_F2);
        QTest::qWait(10);
    }
    ASSERT_EQ(count("select count(*) from soporte where sopo_fecha = current_date"), 2);
    // The second event gets the earlier time, whatever the clock says: the report orders by
    // time, not by the order of recording.
    inst.exec("update soporte set sopo_hora = '10:00' where sopo_tema = 'Primer evento del dia'");
    inst.exec("update soporte set sopo_hora = '08:00' where sopo_tema = 'Segundo evento del dia'");

    QTemporaryDir dir;
    const QString pdf = dir.filePath("visita.pdf");
    QString caption;
    bool printerFirst = false;
    ctx.modal->actions.push_back([&](QDialog& d) {
        auto* setup = qobject_cast<TdtSetupForm*>(&d);
        EXPECT_NE(setup, nullptr) << d.metaObject()->className();
        if (!setup) return int(QDialog::Rejected);
        caption = d.windowTitle();
        printerFirst = setup->toPrinter()->isChecked();
        d.show();
        QApplication::setActiveWindow(&d);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        for (int i = 0; i < 10 && !setup->toFile()->isChecked(); ++i)
            QTest::keyClick(focus(),
                            qobject_cast<QRadioButton*>(focus()) ? Qt::Key_Down : Qt::Key_Tab);
        EXPECT_TRUE(setup->toFile()->isChecked());
        for (int i = 0; i < 10 && focus() != setup->fileEdit(); ++i)
            QTest::keyClick(focus(), Qt::Key_Tab);
        QTest::keyClicks(focus(), pdf);
        EXPECT_EQ(setup->formatBox()->currentText(), qv::texts::kFormatPdf);
        QTest::keyClick(focus(), Qt::Key_Return);
        return d.result();
    });
    QPointer<Tfinfovisita> w = openReport(QDate::currentDate());
    ASSERT_TRUE(w);
    QTest::keyClick(focus(), Qt::Key_F2);
    QTest::qWait(10);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(caption, "Opciones");
    EXPECT_TRUE(printerFirst);
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('\n').toStdString();
    ASSERT_TRUE(QFile::exists(pdf));
    const QString printed = pdfText(pdf);
    for (const QString& expected :
         {QString("Soportes Andinos S.A.S."), QString("Informe de visita"),
          QString("Fecha de visita: ") + QDate::currentDate().toString("yyyy/MM/dd"),
          QString("Pendiente"), QString("Bancos"), QString("Página 1 de 1")})
        EXPECT_TRUE(printed.contains(expected)) << expected.toStdString() << "\n"
                                                << printed.toStdString();
    EXPECT_LT(printed.indexOf("Segundo evento"), printed.indexOf("Primer evento"));
}
