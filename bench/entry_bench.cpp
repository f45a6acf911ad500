// The whole save sequence of a cheque through the entry window's logic (identifier, apply,
// posting, voucher), per document, median over 1,000, on a company of many documents;
// against the raw operation alone in the same database and run: one row inserted and
// committed into a plain table with a primary key and no trigger. Beside the elapsed time,
// the processor time of this process (the client, and the database engine when it runs
// embedded in it), which other work on a shared machine does not inflate, and the writes
// each makes (/proc/self/io): with forced writes on, every page a commit changes is
// written through to the disk at once.
//   bench_entry [documents] [saves] [folder]
#include "BenchCompany.h"

#include "documents/Tfcheques.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>
#include <functional>

using namespace qv;

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Elapsed and processor time and writes of each run of one operation.
struct Runs {
    std::vector<double> elapsed, cpu;
    bench::WriteCount writes;

    void measure(const std::function<void()>& operation) {
        const bench::WriteCount start = bench::writesSoFar();
        QElapsedTimer t;
        const double c = cpuMs();
        t.start();
        operation();
        elapsed.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - c);
        const bench::WriteCount end = bench::writesSoFar();
        writes.calls += end.calls - start.calls;
        writes.bytes += end.bytes - start.bytes;
    }
    void print(const char* what) const {
        const auto n = static_cast<double>(elapsed.size());
        std::printf("%s: median %.2f ms (processor %.2f ms), %.1f writes (%.1f kB) each\n", what,
                    bench::median(elapsed), bench::median(cpu),
                    static_cast<double>(writes.calls) / n,
                    static_cast<double>(writes.bytes) / n / 1024);
    }
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int saves = argc > 2 ? atoi(argv[2]) : 1000;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    bench::registerDirectory(company, temp.filePath("config"));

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
    Runs sequence;
    for (int i = 0; i < saves; ++i) {
        clerk.type("900456789", "PAGO FACTURA", QString::number(100000 + i));
        sequence.measure([&clerk] { clerk.window().save(); });
    }
    for (const QString& text : clerk.messages().mid(0, 3))
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    const int stored = static_cast<int>(chequesOfAccount()) - before;

    {
        fb::Transaction ddl(db);
        ddl.execute("recreate table bench_plana (id integer not null primary key, "
                    "numero varchar(20), fecha date, monto decimal(15,2))");
        ddl.commit();
    }
    Runs single;
    for (int i = 0; i < saves; ++i)
        single.measure([&db, i] {
            fb::Transaction tra(db);
            tra.execute("insert into bench_plana (id, numero, fecha, monto) values (?, ?, "
                        "current_date, 1000)",
                        {i + 1, QString::number(900000 + i)});
            tra.commit();
        });
    std::printf("company of %d documents; %d cheques saved through the window (%d stored, %lld "
                "messages)\n",
                documents, saves, stored, static_cast<long long>(clerk.messages().size()));
    sequence.print("save sequence of a cheque");
    single.print("single-row insert into a plain table (primary key, no trigger), committed");
    std::printf("ratio %.1f (goal <= 6); processor time ratio %.1f\n",
                bench::median(sequence.elapsed) / bench::median(single.elapsed),
                bench::median(sequence.cpu) / bench::median(single.cpu));
    return stored == saves ? 0 : 1;
}
