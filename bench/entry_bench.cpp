// The whole save sequence of a cheque through the entry window's logic (identifier, apply,
// posting, voucher), per document, median over 1,000, on a company of many documents;
// against the raw operation alone in the same database and run: one row inserted and
// committed into a plain table with a primary key and no trigger. Both also count the
// writes they make (/proc/self/io): with forced writes on, every page a commit changes is
// written through to the disk at once.
//   bench_entry [documents] [saves] [folder]
#include "BenchCompany.h"

#include "documents/Tfcheques.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int saves = argc > 2 ? atoi(argv[2]) : 1000;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.filePath("config"));
    QSettings(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan")
        .setValue("Directorio", company.directory);

    // Account 02: one cheque interface, automatic numbering.
    test::ChequeClerk clerk("AUXILIAR", "x");
    clerk.chooseAccount("02");
    fb::Database db;
    db.connect(company.company);
    const auto chequesOfAccount = [&db] {
        fb::Transaction tra(db);
        return fb::selectValue(tra, "select count(*) from cheques where cuba_cod = 2").toInt();
    };
    const int before = static_cast<int>(chequesOfAccount());
    std::vector<double> sequence;
    bench::WriteCount sequenceWrites;
    for (int i = 0; i < saves; ++i) {
        clerk.type("900456789", "PAGO FACTURA", QString::number(100000 + i));
        const bench::WriteCount start = bench::writesSoFar();
        QElapsedTimer t;
        t.start();
        clerk.window().save();
        sequence.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        const bench::WriteCount end = bench::writesSoFar();
        sequenceWrites.calls += end.calls - start.calls;
        sequenceWrites.bytes += end.bytes - start.bytes;
    }
    for (const QString& text : clerk.messages().mid(0, 3))
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    const int stored = static_cast<int>(chequesOfAccount()) - before;

    {
        fb::Transaction ddl(db);
        ddl.execute("recreate table bench_plano (id integer not null primary key, "
                    "cuba_cod integer not null, numero varchar(20), fecha date, "
                    "monto decimal(15,2))");
        ddl.commit();
    }
    std::vector<double> single;
    bench::WriteCount singleWrites;
    for (int i = 0; i < saves; ++i) {
        const bench::WriteCount start = bench::writesSoFar();
        QElapsedTimer t;
        t.start();
        fb::Transaction tra(db);
        tra.execute("insert into bench_plano (id, cuba_cod, numero, fecha, monto) "
                    "values (?, 2, ?, current_date, 1000)",
                    {i + 1, QString::number(900000 + i)});
        tra.commit();
        single.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        const bench::WriteCount end = bench::writesSoFar();
        singleWrites.calls += end.calls - start.calls;
        singleWrites.bytes += end.bytes - start.bytes;
    }
    const double s = bench::median(sequence), r = bench::median(single);
    std::printf("company of %d documents; %d cheques saved through the window (%d stored, %lld "
                "messages)\n",
                documents, saves, stored, static_cast<long long>(clerk.messages().size()));
    std::printf("save sequence of a cheque: median %.2f ms, %.1f writes (%.1f kB) a save\n", s,
                static_cast<double>(sequenceWrites.calls) / saves,
                static_cast<double>(sequenceWrites.bytes) / saves / 1024);
    std::printf("plain insert committed (primary key, no trigger): median %.2f ms, %.1f writes "
                "(%.1f kB) an insert\n",
                r, static_cast<double>(singleWrites.calls) / saves,
                static_cast<double>(singleWrites.bytes) / saves / 1024);
    std::printf("ratio %.1f (goal <= 6)\n", s / r);
    return stored == saves ? 0 : 1;
}
