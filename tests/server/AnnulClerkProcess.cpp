// One clerk annulling documents from a search window, for the tests that put several
// clerks to work at once against the server:
//   quorvan-anulador-prueba DATABASE USER PASSWORD REASON START KIND:ID...
// Attached, the clerk waits for START (milliseconds since the epoch), so that several
// clerks begin at the same moment. Each document is annulled as the window does it, in one
// transaction: the statement changes the row only while it is live, and only when it changed one is
// the reason written into the audit row and the transaction committed; otherwise it is rolled back
// and the clerk told. Prints "anulado KIND:ID" for each document this clerk annulled, then
// "anulados N avisados M", then "mensaje K TEXT" for each refusal seen K times.
#include "platform/Firebird.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QStringList>

#include <chrono>
#include <cstdio>
#include <map>
#include <thread>

using namespace qv;

namespace {

struct Kind {
    const char* table;
    const char* id;
    const char* flag;
};

const std::map<int, Kind> kKinds = {
    {71, {"consigna", "cons_id", "cons_anulado"}},
    {72, {"cheques", "cheq_id", "cheq_anulado"}},
    {73, {"retiros", "reti_id", "reti_anulado"}},
    {74, {"notas_debito", "ndbc_id", "ndbc_anulado"}},
    {75, {"notas_credito", "ncbc_id", "ncbc_anulado"}},
    {76, {"traslados", "tras_id", "tras_anulado"}},
    {77, {"devolucion_cheques", "dvch_id", "dvch_anulado"}},
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 7) {
        std::fprintf(stderr,
                     "uso: quorvan-anulador-prueba BASE USUARIO CLAVE RAZON INICIO TIPO:ID...\n");
        return 2;
    }
    const QString reason = QString::fromLocal8Bit(argv[4]);
    try {
        fb::Database db;
        db.connect({QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]),
                    QString::fromLocal8Bit(argv[3]), "QUORVAN_AUXILIAR"});
        const qint64 start = QString::fromLocal8Bit(argv[5]).toLongLong();
        while (QDateTime::currentMSecsSinceEpoch() < start)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        int annulled = 0, told = 0;
        std::map<QString, int> refusals;
        for (int a = 6; a < argc; ++a) {
            const QStringList parts = QString::fromLocal8Bit(argv[a]).split(':');
            const int kind = parts.value(0).toInt();
            const int id = parts.value(1).toInt();
            const Kind& k = kKinds.at(kind);
            fb::Transaction tra(db);
            try {
                fb::Statement annul(tra, QString("update %1 set %2 = 'S' where %3 = ? and %2 = 'N'")
                                             .arg(k.table, k.flag, k.id));
                annul.execute({id});
                if (annul.affectedRows() == 0) {
                    tra.rollback();
                    ++told;
                    continue;
                }
                tra.execute("update auditoria set AUDI_RAZON = ? where tido_cod = ? and "
                            "audi_iddoc = ? and audi_oper = 'A'",
                            {reason, kind, id});
                tra.commit();
                ++annulled;
                std::printf("anulado %d:%d\n", kind, id);
            } catch (const fb::Error& e) {
                // Another clerk's annulment of the same document went first.
                tra.rollback();
                ++told;
                ++refusals[e.isUserException() ? e.exceptionMessage()
                                               : e.text().section('\n', 0, 1)];
            }
        }
        std::printf("anulados %d avisados %d\n", annulled, told);
        for (const auto& [text, times] : refusals)
            std::printf("mensaje %d %s\n", times, qPrintable(QString(text).replace('\n', ' ')));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}
