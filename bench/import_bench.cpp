// Import of movement files of 10,000 and 100,000 lines (and 1,000,000 when asked) over the
// 50 accounts of a company of many documents: the whole import (the file checked whole, then
// stored a line per procedure call, a commit every 1,000 lines) against the raw operation
// alone in the same run: the same rows inserted by prepared statements into the same
// tables, with the same triggers and a commit every 1,000 rows. Time per line at each size,
// and the process's peak memory after each. The lines of a file are dated in the order of
// a bank's statement, over eleven months of 2026; with "dispersas" each line jumps to
// another month and day, so that every batch of 1,000 lines lands all over the date index.
//   bench_import [documents] [largest lines] [folder] [dispersas]
#include "BenchCompany.h"

#include "data/DocumentKinds.h"
#include "import/Importer.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

// Cheques, debit notes and credit notes in turn, over every account; the numbers of each
// account and kind follow one another.
struct Line {
    int tido;
    int account; // index from 0
    int number;
    QDate date;
    int cents;
};

struct FileShape {
    int64_t lines;
    int accounts;
    bool scattered; // dates jump line by line instead of following one another
};

Line lineAt(int64_t i, const FileShape& shape) {
    static const int kinds[] = {72, 74, 75};
    constexpr int kDays = 11 * 28; // eleven months of 28 days
    const int account = static_cast<int>(i % shape.accounts);
    const int kind = kinds[(i / shape.accounts) % 3];
    const int number = static_cast<int>(i / (shape.accounts * 3)) + 1;
    const int day = shape.scattered ? static_cast<int>((i % 11) * 28 + i % 28)
                                    : static_cast<int>(i * kDays / shape.lines);
    return {kind, account, number, QDate(2026, 1 + day / 28, 1 + day % 28),
            static_cast<int>(1000 + (i * 7919) % 9000000)};
}

QString writeFile(const QString& path, const FileShape& shape, const QString& prefix) {
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray chunk;
    for (int64_t i = 0; i < shape.lines; ++i) {
        const Line l = lineAt(i, shape);
        chunk += QString("%1;X%2;%3;%4;%5;MOVIMIENTO %6;%7,%8\n")
                     .arg(l.tido)
                     .arg(l.account, 2, 10, QChar('0'))
                     .arg(prefix)
                     .arg(l.number)
                     .arg(l.date.toString("yyyy/MM/dd"))
                     .arg(i)
                     .arg(l.cents / 100)
                     .arg(l.cents % 100, 2, 10, QChar('0'))
                     .toUtf8();
        if (chunk.size() > (1 << 20)) {
            f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
    return path;
}

// The same rows by prepared inserts, a commit every 1,000.
double rawInserts(fb::Database& db, const FileShape& shape, const bench::BenchCompany& company,
                  const QString& prefix) {
    {
        fb::Transaction tra(db);
        for (int a = 0; a < company.accounts; ++a)
            for (int tido : {72, 74, 75})
                tra.execute("insert into prefijos_bancos (tido_cod, cuba_cod, prba_pref, "
                            "prba_numero, prba_auto) values (?, ?, ?, '000001', 'N')",
                            {tido, company.firstAccount + a, prefix});
        tra.commit();
    }
    const std::map<int, QString> inserts = {
        {72, "insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
             "cheq_idegreso, cheq_concepto, cheq_benef, cheq_monto, cheq_gmfporc, cheq_gmfmonto, "
             "cheq_anulado, cheq_transmit, cheq_egreso, cheq_usuario) values (next value for "
             "gen_cheque, ?, ?, ?, ?, 0, ?, '', ?, 0, 0, 'N', 'N', '', 'ADMIN')"},
        {74, "insert into notas_debito (ndbc_id, cuba_cod, prba_pref, ndbc_numero, ndbc_fecha, "
             "ndbc_concepto, ndbc_monto, ndbc_ivaporc, ndbc_ivamonto, ndbc_gmfporc, ndbc_gmfmonto, "
             "ndbc_anulado, ndbc_transmit, ndbc_usuario) values (next value for "
             "gen_nota_db_banco, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0, 'N', 'N', 'ADMIN')"},
        {75, "insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, ncbc_fecha, "
             "ncbc_concepto, ncbc_monto, ncbc_anulado, ncbc_transmit, ncbc_usuario) values (next "
             "value for gen_nota_cr_banco, ?, ?, ?, ?, ?, ?, 'N', 'N', 'ADMIN')"},
    };
    QElapsedTimer t;
    t.start();
    int64_t i = 0;
    while (i < shape.lines) {
        fb::Transaction tra(db);
        std::map<int, std::unique_ptr<fb::Statement>> statements;
        for (const auto& [tido, sql] : inserts)
            statements[tido] = std::make_unique<fb::Statement>(tra, sql);
        for (int n = 0; n < import::kBatchLines && i < shape.lines; ++n, ++i) {
            const Line l = lineAt(i, shape);
            statements[l.tido]->execute({company.firstAccount + l.account, prefix,
                                         completeDocumentNumber(QString::number(l.number)), l.date,
                                         QString("MOVIMIENTO %1").arg(i),
                                         Decimal::fromScaled(l.cents, 2)});
        }
        statements.clear();
        tra.commit();
    }
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 100000;
    const int64_t largest = argc > 2 ? atoll(argv[2]) : 100000;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bool scattered = argc > 4 && QByteArray(argv[4]) == "dispersas";

    QElapsedTimer gen;
    gen.start();
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    std::printf("company of %d documents ready in %.1f s (generated unless already there)\n",
                documents, static_cast<double>(gen.elapsed()) / 1000);
    fb::Database db;
    db.connect(company.company);
    // Each run takes prefixes of its own, so that a company used again stores every line.
    const QString run = QString::number(QDateTime::currentSecsSinceEpoch() % 1000, 36).toUpper();

    std::printf("dates %s\n", scattered ? "scattered line by line" : "in a statement's order");
    std::printf("%10s %12s %12s %12s %12s %8s %10s\n", "lines", "import ms", "us/line", "raw ms",
                "raw us/line", "raw/imp", "peak MB");
    int sizeIndex = 0;
    for (int64_t lines = 10000; lines <= largest; lines *= 10, ++sizeIndex) {
        const QString tag = QString("%1%2").arg(run.right(2)).arg(sizeIndex);
        const FileShape shape{lines, company.accounts, scattered};
        const QString file = writeFile(QDir(temp.path()).filePath(QString("mov%1.txt").arg(lines)),
                                       shape, "I" + tag);
        import::Options o;
        o.kind = import::Kind::Movimientos;
        o.file = file;
        o.separator = u';';
        o.decimalSeparator = u',';
        o.user = "ADMIN";
        o.applicationDirectory = temp.path();
        o.mapping = {{"CUBA_CODCTA", "", 2, 0, true},   {"PRBA_PREF", "", 3, 0, true},
                     {"MOBA_NUMERO", "", 4, 0, true},   {"MOBA_FECHA", "", 5, 0, true},
                     {"MOBA_CONCEPTO", "", 6, 0, true}, {"MOBA_TOTAL", "", 7, 0, true}};
        QElapsedTimer t;
        t.start();
        const import::Result r = import::store(db, o);
        const double importMs = bench::msSince(t);
        if (r.accepted != lines) {
            std::printf("import stored %lld of %lld lines: %s\n",
                        static_cast<long long>(r.accepted), static_cast<long long>(lines),
                        r.refused.empty() ? qPrintable(r.fileRefusal)
                                          : qPrintable(r.refused.front().reason));
            return 1;
        }
        const double rawMs = rawInserts(db, shape, company, "R" + tag);
        std::printf("%10lld %12.0f %12.1f %12.0f %12.1f %7.0f%% %10.1f\n",
                    static_cast<long long>(lines), importMs, importMs * 1000 / lines, rawMs,
                    rawMs * 1000 / lines, 100 * rawMs / importMs,
                    static_cast<double>(bench::statusKb("VmHWM:")) / 1024);
        std::fflush(stdout);
        QFile::remove(file);
    }
    return 0;
}
