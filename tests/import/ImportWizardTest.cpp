#include "import/Tfimportar1.h"
#include "import/Tfimportar3.h"
#include "support/MdiHost.h"
#include "support/TestInstallation.h"

#include <QComboBox>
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

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), key, modifiers);
}

// The administrator imports the demo movements file from the main window's entry, by keys
// alone, leaving the voucher column out.
TEST(ImportWizard, ImportsTheDemoMovementsEndToEnd) {
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Colombia)); // decimal comma
    TestInstallation inst;
    auto ctx = inst.context("ADMIN");
    MdiHost host;
    auto* step1 = host.openTarget<Tfimportar1>(*ctx.app, Target::BankImport);
    ASSERT_NE(step1, nullptr);
    EXPECT_EQ(step1->windowTitle(), "Importación de datos de bancos");
    EXPECT_TRUE(step1->cuentas()->isChecked());
    EXPECT_TRUE(step1->separador()->isEnabled());

    press(step1->siguiente(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(),
              "Debe indicar antes el archivo con los datos a importar.");
    step1->ubicacion()->setFocus();
    QTest::keyClicks(step1->ubicacion(), inst.directory() + "/ejemplos/no-existe.txt");
    press(step1->siguiente(), Qt::Key_Space);
    EXPECT_EQ(ctx.answers->texts().last(), "No se encontró el archivo a importar.");

    step1->ubicacion()->setFocus();
    QTest::keyClick(step1->ubicacion(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(step1->ubicacion(), inst.directory() + "/ejemplos/movimientos.txt");
    EXPECT_EQ(step1->separador()->currentIndex(), 0);
    press(step1->anchoFijo(), Qt::Key_Space);
    // Leaving the file's field proposes the separator its first lines show.
    EXPECT_EQ(step1->separador()->currentText(), "Punto y coma (;)");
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
    EXPECT_TRUE(step2->advertencia()->isVisibleTo(step2));
    EXPECT_EQ(step2->advertencia()->text(),
              "Advertencia: El tipo de movimiento debe ir en la primera columna.");
    ASSERT_EQ(step2->mapeo()->rowCount(), 8);
    // Last column first: the voucher number, then the beneficiary ...
    EXPECT_EQ(step2->mapeo()->item(0, 0)->text(), "Número egreso");
    EXPECT_EQ(step2->mapeo()->item(0, 1)->text(), "9");
    EXPECT_EQ(step2->mapeo()->item(7, 0)->text(), "Código cuenta");
    auto* egreso = static_cast<QComboBox*>(step2->mapeo()->cellWidget(0, 3));
    press(egreso, Qt::Key_Down);
    EXPECT_EQ(egreso->currentText(), "NO");

    // First "&Siguiente": the whole file checked, nothing stored yet.
    const auto cheques = [&] {
        return inst
            .value("select count(*) from cheques where prba_pref = 'CH' and cheq_numero "
                   "in ('000301', '000302')")
            .toInt();
    };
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
    const QString end = ctx.answers->texts().last();
    EXPECT_TRUE(end.startsWith("Importación finalizada.\nLíneas leídas: 12. Grabadas: 7. "
                               "Rechazadas: 5.\nRegistro: " +
                               inst.directory() + "/importaciones/movimientos.txt-"))
        << end.toStdString();
    QTRY_VERIFY(open.isNull());
    EXPECT_EQ(cheques(), 2);
    EXPECT_EQ(inst.value("select coalesce(cheq_egreso, '') || '|' || cheq_monto from cheques "
                         "where prba_pref = 'CH' and cheq_numero = '000301'")
                  .toString(),
              "|2350000.00");
    QLocale::setDefault(before);
}

} // namespace
