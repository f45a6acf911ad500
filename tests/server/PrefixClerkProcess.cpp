// One clerk at "Registro de consecutivos" while another saves cheques, for the test that
// proves an edit of a prefix's "Activo" leaves its counter as the other clerk moved it:
//   quorvan-consecutivos-prueba USER PASSWORD ACCOUNT
// Opens the window, clears "Activo" of the cheque prefix CH of the account, waits until
// the counter it read has been moved by someone else, then saves with F2 (again while the
// other clerk's save holds the row). Prints
// "leido N grabado" and exits with 0 when the save went through.
#include "masters/TFConsecut.h"
#include "platform/DataGrid.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTest>
#include <QThread>

#include <cstdio>

using namespace qv;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "uso: quorvan-consecutivos-prueba USUARIO CLAVE CUENTA\n");
        return 2;
    }
    try {
        test::ChequeClerk clerk(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
        AppContext& app = clerk.app();
        QMdiArea area;
        area.resize(1000, 700);
        area.show();
        ChildContext context;
        context.area = &area;
        context.clientSize = [] { return QSize(900, 600); };
        auto* window = new TFConsecut(app, context);
        window->open();
        QApplication::setActiveWindow(&area);

        const Value cuenta = [&] {
            fb::Transaction tra(app.dm().Quorvan());
            return fb::selectValue(tra, "select cuba_cod from cuentas_banco where cuba_codcta = ?",
                                   {QString::fromLocal8Bit(argv[3])});
        }();
        QComboBox* documento = window->documento();
        const QString cheques = [&] {
            fb::Transaction tra(app.dm().Quorvan());
            return fb::selectValue(tra,
                                   "select tido_nomlargo from tipo_documento where tido_cod = 72")
                .toString();
        }();
        documento->setCurrentIndex(documento->findText(cheques));
        DataSet& prefijos = window->prefijos();
        if (!prefijos.locate("CUBA_COD;PRBA_PREF", {cuenta, QString("CH")})) {
            std::fprintf(stderr, "no hay prefijo CH\n");
            return 2;
        }
        const QString leido = prefijos.value("PRBA_NUMERO").toString();
        prefijos.setValue("PRBA_ACTIVO", Value(QStringLiteral("N")));

        // The other clerk moves the counter meanwhile.
        QElapsedTimer espera;
        espera.start();
        QString ahora = leido;
        while (ahora == leido && espera.elapsed() < 10 * 60 * 1000) {
            QThread::msleep(50);
            fb::Transaction tra(app.dm().Quorvan());
            ahora = fb::selectValue(tra,
                                    "select prba_numero from prefijos_bancos where tido_cod = 72 "
                                    "and cuba_cod = ? and prba_pref = 'CH'",
                                    {cuenta})
                        .toString();
        }
        // A save that meets the other clerk's save of the same row is pressed again, as a
        // clerk does after reading the message.
        window->grid()->setFocus();
        for (int presses = 0; presses < 50 && prefijos.hasChanges(); ++presses)
            QTest::keyClick(window->grid(), Qt::Key_F2);
        const bool grabado = !prefijos.hasChanges();
        std::printf("leido %s %s\n", qPrintable(leido), grabado ? "grabado" : "rechazado");
        for (const QString& text : clerk.messages())
            std::printf("mensaje %s\n", qPrintable(text));
        return grabado && ahora != leido ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
