// One support advisor saving events as the event window does, for the tests that put
// several advisors to work at once against the server:
//   quorvan-asesor-prueba DATABASE USER PASSWORD START EVENTS SUBJECT
// Attached, the advisor waits for START (milliseconds since the epoch), so that several
// begin at the same moment, then stores EVENTS events, each in a transaction of its own,
// without a number: the server gives it. Prints "evento N" with the number of each event
// stored, then "guardados K"; a refusal prints "rechazo TEXT" and ends with status 1.
#include "platform/Firebird.h"

#include <QCoreApplication>
#include <QDateTime>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace qv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr, "uso: quorvan-asesor-prueba BASE USUARIO CLAVE INICIO EVENTOS TEMA\n");
        return 2;
    }
    try {
        fb::Database db;
        db.connect({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), "QUORVAN_AUXILIAR"});
        const qint64 start = QString::fromLocal8Bit(argv[4]).toLongLong();
        const int events = QString::fromLocal8Bit(argv[5]).toInt();
        const QString subject = QString::fromLocal8Bit(argv[6]);
        while (QDateTime::currentMSecsSinceEpoch() < start)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        for (int i = 0; i < events; ++i) {
            fb::Transaction tra(db);
            const Value number = fb::selectValue(
                tra,
                "execute block (tema varchar(100) = ?) returns (id integer) as begin "
                "insert into soporte (sopo_fecha, sopo_hora, sopo_tema, sopo_estado) "
                "values (current_date, current_time, :tema, 'P') returning sopo_id into :id; "
                "suspend; end",
                {subject + " " + QString::number(i + 1)});
            tra.commit();
            std::printf("evento %lld\n", static_cast<long long>(number.toInt()));
        }
        std::printf("guardados %d\n", events);
        return 0;
    } catch (const std::exception& e) {
        std::printf("rechazo %s\n", e.what());
        return 1;
    }
}
