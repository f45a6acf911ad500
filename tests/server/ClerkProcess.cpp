// One clerk saving cheques at the cheque window, for the tests that put several clerks to
// work at once against the server, on the installation the user's settings name:
//   quorvan-cajero-prueba USER PASSWORD ACCOUNT COUNT [PRESSES]
// A save that does not go through is saved again, as a clerk presses F2 again after
// reading the message, up to PRESSES times for one cheque (50 unless given). Prints
// "guardados N intentos M", then "mensaje K TEXT" for each message seen K times; exits
// with 0 when every cheque was stored.
#include "documents/Tfcheques.h"
#include "support/ChequeClerk.h"

#include <QApplication>

#include <cstdio>
#include <map>

using namespace qv;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr,
                     "uso: quorvan-cajero-prueba USUARIO CLAVE CUENTA CANTIDAD [INTENTOS]\n");
        return 2;
    }
    const QString user = QString::fromLocal8Bit(argv[1]);
    const int count = atoi(argv[4]);
    const int mostPresses = argc == 6 ? atoi(argv[5]) : 50; // then the cheque is given up
    try {
        test::ChequeClerk clerk(user, QString::fromLocal8Bit(argv[2]));
        clerk.chooseAccount(QString::fromLocal8Bit(argv[3]));
        int saved = 0, presses = 0;
        for (int i = 0; i < count; ++i) {
            clerk.type("900456789",
                       QString("PAGO CAJERO %1 %2").arg(QCoreApplication::applicationPid()).arg(i),
                       QString::number(1000 + i));
            int tries = 0;
            do {
                clerk.window().save();
                ++tries;
            } while (clerk.holdsUnsaved() && tries < mostPresses);
            presses += tries;
            if (clerk.holdsUnsaved()) break;
            ++saved;
        }
        std::map<QString, int> seen;
        for (const QString& text : clerk.messages())
            ++seen[text];
        std::printf("guardados %d intentos %d\n", saved, presses);
        for (const auto& [text, times] : seen)
            std::printf("mensaje %d %s\n", times, qPrintable(text));
        return saved == count ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
