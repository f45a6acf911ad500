/*
 * Drives the two-page bank import wizard by keyboard, as a clerk would, against a test
 * installation. It checks both the widgets' state and the rows the database ends up with. The
 * first test takes the demo movements file through choosing the file, mapping its columns, a check
 * pass that stores nothing, and a second pass that stores the rows and closes the wizard. The
 * second test first saves a profile and writes a two-line file. It then covers filling the choices
 * from a profile, saving and replacing profiles, the per-line check table, and deleting a profile
 * back on the first page. The namespace helpers press keys after focusing a widget and read table
 * headers and rows as string lists.
 */
#include "import/Profiles.h"
#include "import/Tfimportar1.h"
#include "import/Tfimportar3.h"
#include "support/MdiHost.h"
#include "support/TestInstallation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Focus can depend on the event loop, so QTRY_VERIFY polls until the widget really has it and
// fails the test if it never does. The key then goes to whichever widget holds focus, so a focus
// proxy or inner editor gets it rather than the outer widget.
void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The administrator imports the demo movements file from the main window's entry, by keys
// alone, leaving the voucher column out.
TEST(ImportWizard, ImportsTheDemoMovementsEndToEnd) {
    // The default locale is kept so the end of the test can restore it; without that, later tests
    // in the same process would read numbers with a decimal comma.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); // decimal comma
    TestInstallation inst;
    auto ctx = inst.context("ADMIN");
    MdiHost host;
    // Opens the bank import entry the way the main window does and returns its first page; the
    // ASSERT stops the test if no page came up.
    auto* step1 = host.openTarget<Tfimportar1>(*ctx.app, Target::BankImport);
    ASSERT_NE(step1, nullptr);
    EXPECT_EQ(step1->windowTitle(), "Importación de datos de bancos");
    EXPECT_TRUE(step1->cuentas()->isChecked());
    EXPECT_TRUE(step1->separador()->isEnabled());

    // With no path typed, Next only answers with a message; ctx.answers records the messages
    // shown, and last() is the newest.
    press(step1->siguiente(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Debe indicar antes el archivo con los datos a importar.");
    step1->ubicacion()->setFocus();
    // A path under the installation that does not exist is refused by Next with its own message.
    QTest::keyClicks(step1->ubicacion(), inst.directory() + "/ejemplos/no-existe.txt");
    press(step1->siguiente(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "No se encontró el archivo a importar.");

    step1->ubicacion()->setFocus();
    // Ctrl+A selects the missing path, so the keys typed next replace it instead of being
    // appended.
    QTest::keyClick(step1->ubicacion(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(step1->ubicacion(), inst.directory() + "/ejemplos/movimientos.txt");
    // Index 0 shows that nothing is proposed while the path is being typed; the proposal comes
    // when focus leaves the field, which pressing the fixed-width radio does.
    EXPECT_EQ(step1->separador()->currentIndex(), 0);
    press(step1->anchoFijo(), Qt::Key_Space);
    // Leaving the file's field proposes the separator its first lines show.
    EXPECT_EQ(step1->separador()->currentText(), "Punto y coma (;)");
    // Fixed width disables the separator box, and choosing delimited again re-enables it.
    EXPECT_FALSE(step1->separador()->isEnabled());
    press(step1->delimitado(), Qt::Key_Space);
    EXPECT_TRUE(step1->separador()->isEnabled());
    press(step1->movimientos(), Qt::Key_Space);
    EXPECT_TRUE(step1->movimientos()->isChecked());
    press(step1->delimitador(), Qt::Key_Down); // double quotes
    EXPECT_EQ(step1->delimitador()->currentIndex(), 1);
    press(step1->siguiente(), Qt::Key_Space);

    auto* step2 = host.opened<Tfimportar3>();
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->windowTitle(), "Importación de datos de bancos 2/2");
    // The warning about the movement type going in the first column is visible once movements are
    // being imported.
    EXPECT_TRUE(step2->advertencia()->isVisibleTo(step2));
    EXPECT_EQ(step2->advertencia()->text(),
              "Advertencia: El tipo de movimiento debe ir en la primera columna.");
    ASSERT_EQ(step2->mapeo()->rowCount(), 8);
    // Last column first: the voucher number, then the beneficiary ...
    EXPECT_EQ(step2->mapeo()->item(0, 0)->text(), "Número egreso");
    // Column 1 holds the file column a field is read from and column 3 holds a combo saying
    // whether it is imported; row 7, the account code, ends the list.
    EXPECT_EQ(step2->mapeo()->item(0, 1)->text(), "9");
    EXPECT_EQ(step2->mapeo()->item(7, 0)->text(), "Código cuenta");
    auto* egreso = static_cast<QComboBox*>(step2->mapeo()->cellWidget(0, 3));
    // Down on row 0's combo sets the voucher number to NO, which leaves it out of what is stored.
    press(egreso, Qt::Key_Down);
    EXPECT_EQ(egreso->currentText(), "NO");

    // First "&Siguiente": the whole file checked, nothing stored yet.
    const auto cheques = [&] {
        return inst
            .value("select count(*) from cheques where prba_pref = 'CH' and cheq_numero "
                   "in ('000301', '000302')")
            .toInt();
    };
    // cheques counts the two demo cheques under prefix CH, to tell whether anything was stored.
    // This first Next checks every line and fills the summary and the refusal table.
    press(step2->siguiente(), Qt::Key_Space);
    EXPECT_EQ(step2->resumen()->text(), "Líneas: 12. Por grabar: 7. Rechazadas: 5.");
    ASSERT_EQ(step2->rechazos()->rowCount(), 5);
    EXPECT_EQ(step2->rechazos()->item(1, 0)->text(), "8");
    EXPECT_EQ(step2->rechazos()->item(1, 1)->text(), "Tipo de documento no importable: 76");
    EXPECT_TRUE(step2->rechazos()->item(1, 2)->text().startsWith("76;02;TR;901"));
    EXPECT_EQ(cheques(), 0);

    // Second "&Siguiente": stored, the end told with the counts and the log.
    QPointer<Tfimportar3> open = step2;
    press(step2->siguiente(), Qt::Key_Space);
    // The end message ends with the path of a log under importaciones named after the imported
    // file, so only its start is compared.
    const QString end = ctx.answers->texts().last();
    EXPECT_TRUE(end.startsWith("Importación finalizada.\nLíneas leídas: 12. Grabadas: 7. "
                               "Rechazadas: 5.\nRegistro: " +
                               inst.directory() + "/importaciones/movimientos.txt-"))
        << end.toStdString();
    // QTRY_VERIFY keeps processing events until the deferred deletion has happened.
    QTRY_VERIFY(open.isNull());
    EXPECT_EQ(cheques(), 2);
    // The voucher column was switched to NO, so cheq_egreso is null and coalesces to empty.
    EXPECT_EQ(inst.value("select coalesce(cheq_egreso, '') || '|' || cheq_monto from cheques "
                         "where prba_pref = 'CH' and cheq_numero = '000301'")
                  .toString(),
              "|2350000.00");
    QLocale::setDefault(before);
}

QComboBox* importar(Tfimportar3* step2, int row) {
    return static_cast<QComboBox*>(step2->mapeo()->cellWidget(row, 3));
}

QStringList headers(const QTableWidget* table) {
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->horizontalHeaderItem(c)->text();
    return out;
}

QStringList rowTexts(const QTableWidget* table, int row) {
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << (table->item(row, c) ? table->item(row, c)->text() : QString());
    return out;
}

// A profile chosen on the first page fills its choices and brings its columns; the choices
// are saved as a profile under the name typed, replacing one only when the clerk says so;
// the check lists each line with its fields, the refused one with its reason.
TEST(ImportWizard, AProfileFillsTheChoicesAndTheCheckShowsEachLine) {
    TestInstallation inst;
    {
        // The profile goes straight into the company database before any window opens, so the
        // first page finds it among the saved profiles. The Database object lives only inside this
        // block.
        fb::Database db;
        db.connect(inst.company());
        import::Profile sur{"BANCO SUR", {}};
        sur.format.kind = import::Kind::Movimientos;
        sur.format.separator = u';';
        sur.format.delimiter = u'"';
        sur.format.decimalSeparator = u',';
        sur.format.encoding = import::Encoding::Windows1252;
        // Starts from the mapping stored for movements, then moves the amount to column 6 and the
        // concept to column 7 and switches the voucher number off. This makes the profile differ
        // from the default in ways the second page can show.
        sur.format.mapping = import::storedMapping(db, import::Kind::Movimientos);
        for (import::MappingRow& row : sur.format.mapping) {
            if (row.dato == "MOBA_TOTAL") row.columna = 6;
            if (row.dato == "MOBA_CONCEPTO") row.columna = 7;
            if (row.dato == "CHEQ_EGRESO") row.importar = false;
        }
        import::saveProfile(db, sur);
    }
    // The first line is valid; the second is dated February 30, which the check must refuse.
    const QString path = QDir(inst.directory()).filePath("sur.txt");
    {
        // The QFile closes when the block ends, so the bytes are on disk before the wizard reads
        // the path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("75;02;NC;5;2024/03/05;1500,50;PAGO SUR\n"
                "75;02;NC;6;2024/02/30;20;MALA\n");
    }
    auto ctx = inst.context("ADMIN");
    MdiHost host;
    auto* step1 = host.openTarget<Tfimportar1>(*ctx.app, Target::BankImport);
    ASSERT_NE(step1, nullptr);
    // The list holds "(Ninguno)" plus the one saved profile, and the encoding starts at detection.
    ASSERT_EQ(step1->perfil()->count(), 2);
    EXPECT_EQ(step1->perfil()->currentText(), "(Ninguno)");
    EXPECT_EQ(step1->codificacion()->currentText(), "Detectar");
    // Choosing BANCO SUR fills the kind, format, separator, delimiter, decimal mark and encoding
    // from the profile, as the checks below show.
    press(step1->perfil(), Qt::Key_Down);
    EXPECT_EQ(step1->perfil()->currentText(), "BANCO SUR");
    EXPECT_TRUE(step1->movimientos()->isChecked());
    EXPECT_TRUE(step1->delimitado()->isChecked());
    EXPECT_EQ(step1->separador()->currentText(), "Punto y coma (;)");
    EXPECT_EQ(step1->delimitador()->currentIndex(), 1);
    EXPECT_EQ(step1->decimal()->currentText(), "Coma (,)");
    EXPECT_EQ(step1->codificacion()->currentText(), "Windows-1252");
    step1->ubicacion()->setFocus();
    QTest::keyClicks(step1->ubicacion(), path);
    press(step1->siguiente(), Qt::Key_Space);

    auto* step2 = host.opened<Tfimportar3>();
    ASSERT_NE(step2, nullptr);
    // The chosen profile's name is carried over as the name to save under.
    EXPECT_EQ(step2->nombrePerfil()->text(), "BANCO SUR");
    // The profile's columns, last first: the voucher number left out, the concept after
    // the amount.
    ASSERT_EQ(step2->mapeo()->rowCount(), 8);
    EXPECT_EQ(step2->mapeo()->item(0, 0)->text(), "Número egreso");
    EXPECT_EQ(importar(step2, 0)->currentText(), "NO");
    EXPECT_EQ(step2->mapeo()->item(2, 0)->text(), "Concepto");
    EXPECT_EQ(step2->mapeo()->item(2, 1)->text(), "7");
    EXPECT_EQ(step2->mapeo()->item(3, 0)->text(), "Monto");
    EXPECT_EQ(step2->mapeo()->item(3, 1)->text(), "6");

    // Saved under the profile's own name: replaced only when the clerk says so.
    const auto egreso = [&](const QString& perfil) {
        return inst
            .value("select impd_importar from importacion_perfiles_datos where impe_nombre = ? "
                   "and impd_dato = 'CHEQ_EGRESO'",
                   {perfil})
            .toString();
    };
    // egreso reads a profile's stored import flag for the voucher number, with the name bound as a
    // parameter. Up turns row 0 back to SI, which is the change a save must carry.
    press(importar(step2, 0), Qt::Key_Up);
    EXPECT_EQ(importar(step2, 0)->currentText(), "SI");
    // answer(false) sets the reply to the next question. Saving under an existing name asks
    // whether to replace it, and a no keeps the stored flag at N.
    ctx.answers->answer(false);
    press(step2->guardarPerfil(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Ya existe el perfil de importación BANCO SUR. ¿Desea reemplazarlo?");
    EXPECT_EQ(egreso("BANCO SUR"), "N");
    // With yes the profile is overwritten and the flag becomes S.
    ctx.answers->answer(true);
    press(step2->guardarPerfil(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "Perfil de importación guardado: BANCO SUR.");
    EXPECT_EQ(egreso("BANCO SUR"), "S");
    // No name, then a new one.
    step2->nombrePerfil()->setFocus();
    // Ctrl+A then Delete empties the name, and saving with no name is refused with a message.
    QTest::keyClick(step2->nombrePerfil(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(step2->nombrePerfil(), Qt::Key_Delete);
    press(step2->guardarPerfil(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "Debe indicar el nombre del perfil de importación.");
    QTest::keyClicks(step2->nombrePerfil(), "BANCO NORTE");
    press(step2->guardarPerfil(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "Perfil de importación guardado: BANCO NORTE.");
    // A new name creates a second profile. Its six header columns are compared joined into one
    // string, and its amount column keeps the 6 of the profile it was copied from.
    EXPECT_EQ(inst.value("select impe_tipo || impe_tipoarchivo || impe_separador || "
                         "impe_delimitador || impe_decimal || impe_codificacion from "
                         "importacion_perfiles where impe_nombre = 'BANCO NORTE'")
                  .toString(),
              "91;\",WINDOWS-1252");
    EXPECT_EQ(inst.value("select impd_columna from importacion_perfiles_datos where impe_nombre "
                         "= 'BANCO NORTE' and impd_dato = 'MOBA_TOTAL'")
                  .toInt(),
              6);
    EXPECT_EQ(egreso("BANCO NORTE"), "S");

    // The check: the refused line first, with its reason.
    press(step2->siguiente(), Qt::Key_Space);
    EXPECT_EQ(step2->resumen()->text(), "Líneas: 2. Por grabar: 1. Rechazadas: 1.");
    QTableWidget* lineas = step2->rechazos();
    EXPECT_TRUE(step2->soloRechazadas()->isChecked());
    ASSERT_EQ(lineas->rowCount(), 1);
    EXPECT_EQ(lineas->item(0, 0)->text(), "2");
    EXPECT_EQ(lineas->item(0, 1)->text(), "Fecha inválida: 2024/02/30");
    // Every line with its fields under the data's names; the refused one painted.
    press(step2->soloRechazadas(), Qt::Key_Space);
    // Unchecking the filter lists every line. Línea, Motivo and Texto come first, then one column
    // per mapped field under its data name.
    EXPECT_FALSE(step2->soloRechazadas()->isChecked());
    ASSERT_EQ(lineas->rowCount(), 2);
    EXPECT_EQ(headers(lineas),
              QStringList({"Línea", "Motivo", "Texto", "Tipo de documento", "Código cuenta",
                           "Prefijo", "Número", "Fecha", "Monto", "Concepto", "Beneficiario",
                           "Número egreso"}));
    EXPECT_EQ(rowTexts(lineas, 0),
              QStringList({"1", "", "75;02;NC;5;2024/03/05;1500,50;PAGO SUR", "75", "02", "NC",
                           "5", "2024/03/05", "1500,50", "PAGO SUR", "", ""}));
    EXPECT_EQ(rowTexts(lineas, 1).mid(0, 2), QStringList({"2", "Fecha inválida: 2024/02/30"}));
    // Columns 7 to 9 of the refused line hold its date, amount and concept as read.
    EXPECT_EQ(rowTexts(lineas, 1).mid(7, 3), QStringList({"2024/02/30", "20", "MALA"}));
    // Accepted cells have no brush while the refused line is painted light red; cell 5 is checked
    // for that row.
    EXPECT_EQ(lineas->item(0, 0)->background().style(), Qt::NoBrush);
    EXPECT_EQ(lineas->item(1, 5)->background().color(), QColor(255, 215, 215));
    const QString stored = "select ncbc_concepto || '|' || ncbc_monto from notas_credito where "
                           "prba_pref = 'NC' and ncbc_numero = '000005'";
    // Before the second Next nothing is stored, so the credit note query yields an empty string.
    EXPECT_EQ(inst.value(stored).toString(), "");

    // Stored with the profile's decimal comma and columns.
    press(step2->siguiente(), Qt::Key_Space);
    EXPECT_TRUE(ctx.answers->texts().last().startsWith(
        "Importación finalizada.\nLíneas leídas: 2. Grabadas: 1. Rechazadas: 1."))
        << ctx.answers->texts().last().toStdString();
    // The amount 1500,50 was read with the profile's decimal comma; this test sets no locale, so
    // the comma comes from the profile alone.
    EXPECT_EQ(inst.value(stored).toString(), "PAGO SUR|1500.50");

    // Back at step 1 the profile saved in step 2 is offered, the chosen one still chosen;
    // a profile is deleted only when the clerk says so.
    host.area.setActiveSubWindow(step1);
    // Reactivating the first page reloads its profiles. BANCO NORTE, saved on page 2, sits at
    // index 1 before BANCO SUR, which stays selected.
    ASSERT_EQ(step1->perfil()->count(), 3);
    EXPECT_EQ(step1->perfil()->itemText(1), "BANCO NORTE");
    EXPECT_EQ(step1->perfil()->currentText(), "BANCO SUR");
    press(step1->perfil(), Qt::Key_Up);
    EXPECT_EQ(step1->perfil()->currentText(), "BANCO NORTE");
    // With a no reply the delete question is asked, but the profile stays both in the table and as
    // the selection.
    ctx.answers->answer(false);
    press(step1->eliminarPerfil(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "¿Desea eliminar el perfil de importación BANCO NORTE?");
    const QString norte = "select count(*) from importacion_perfiles where impe_nombre = "
                          "'BANCO NORTE'";
    EXPECT_EQ(inst.value(norte).toInt(), 1);
    EXPECT_EQ(step1->perfil()->currentText(), "BANCO NORTE");
    ctx.answers->answer(true);
    // With yes the profile's header and its mapping rows are both removed. The list drops back to
    // two entries and the selection returns to "(Ninguno)", leaving nothing to delete, so the
    // button is disabled.
    press(step1->eliminarPerfil(), Qt::Key_Space);
    EXPECT_EQ(inst.value(norte).toInt(), 0);
    EXPECT_EQ(inst.value("select count(*) from importacion_perfiles_datos where impe_nombre = "
                         "'BANCO NORTE'")
                  .toInt(),
              0);
    EXPECT_EQ(step1->perfil()->count(), 2);
    EXPECT_EQ(step1->perfil()->currentText(), "(Ninguno)");
    EXPECT_FALSE(step1->eliminarPerfil()->isEnabled());
}

} // namespace
