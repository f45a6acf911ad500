// The whole save sequence of a cheque through the entry window's logic (identifier,
// apply, posting, voucher: each its own committed transaction), per document, median over
// 1,000, on a company of many documents; against one single-row insert into a plain table
// (a primary key, no trigger) committed on its own in the same run. Beside the elapsed
// time, the processor time of this process (the client, and the database engine when it
// runs embedded in it), which other work on a shared machine does not inflate.
//   bench_entry [documents] [saves]
#include "BenchCompany.h"

#include "documents/Tfcheques.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

using namespace qv;

namespace {
double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}
} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int saves = argc > 2 ? atoi(argv[2]) : 1000;
    QTemporaryDir temp;
    const bench::BenchCompany company = bench::generateCompany(temp.filePath("co"), documents);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.filePath("config"));
    QSettings(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan")
        .setValue("Directorio", company.directory);

    // Account 02: one cheque interface, automatic numbering.
    test::ChequeClerk clerk("AUXILIAR", "x");
    clerk.chooseAccount("02");
    std::vector<double> sequence, sequenceCpu;
    for (int i = 0; i < saves; ++i) {
        clerk.type("900456789", "PAGO FACTURA", QString::number(100000 + i));
        QElapsedTimer t;
        const double cpu = cpuMs();
        t.start();
        clerk.window().save();
        sequence.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        sequenceCpu.push_back(cpuMs() - cpu);
    }
    for (const QString& text : clerk.messages().mid(0, 3))
        std::fprintf(stderr, "message: %s\n", qPrintable(text));

    fb::Database db;
    db.connect(company.company);
    const int stored = static_cast<int>([&] {
        fb::Transaction tra(db);
        return fb::selectValue(tra, "select count(*) from cheques where cuba_cod = 2 and "
                                    "cheq_id >= 2000000").toInt();
    }());
    {
        fb::Transaction tra(db);
        tra.execute("create table bench_plana (id integer not null primary key, "
                    "numero varchar(20), fecha date, monto decimal(15,2))");
        tra.commit();
    }
    std::vector<double> single, singleCpu;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        const double cpu = cpuMs();
        t.start();
        fb::Transaction tra(db);
        tra.execute("insert into bench_plana (id, numero, fecha, monto) values (?, ?, "
                    "current_date, 1000)",
                    {3000000 + i, QString::number(900000 + i)});
        tra.commit();
        single.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        singleCpu.push_back(cpuMs() - cpu);
    }
    const double s = bench::median(sequence), r = bench::median(single);
    std::printf("company of %d documents; %d cheques saved through the window (%d stored, %lld "
                "messages)\n",
                documents, saves, stored, static_cast<long long>(clerk.messages().size()));
    std::printf("save sequence of a cheque: median %.2f ms; single-row insert into a plain table: "
                "median %.2f ms; ratio %.1f (goal <= 6)\n",
                s, r, s / r);
    const double sc = bench::median(sequenceCpu), rc = bench::median(singleCpu);
    std::printf("processor time: save sequence median %.2f ms; plain-table insert median %.2f "
                "ms; ratio %.1f\n",
                sc, rc, sc / rc);
    return stored == saves ? 0 : 1;
}
