// Balance figures on a company of many documents (default 1,000,000 over 50 accounts and
// five years, each with its posting record and voucher): the balance summary of every
// account against the raw indexed month query of each account, and the movements of one
// account in one month against the raw indexed query of the same month.
//   bench_documents [documents] [folder]
#include "BenchCompany.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

double timeQuery(fb::Database& db, const QString& sql, const std::vector<Value>& params,
                 int* rows) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
    fb::Statement s(tra, sql);
    s.open(params);
    int n = 0;
    while (s.fetch()) ++n;
    if (rows) *rows = n;
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");

    QElapsedTimer gen;
    gen.start();
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    std::printf("company of %d documents ready in %.1f s (generated unless already there)\n",
                documents, static_cast<double>(gen.elapsed()) / 1000);

    fb::Database db;
    db.connect(company.company);
    std::vector<double> summary, summaryRaw, month, monthRaw;
    int summaryRows = 0, monthRows = 0;
    for (int m = 0; m < 12; ++m) {
        const QDate first(2024, m + 1, 1);
        const QDate last = first.addMonths(1).addDays(-1);
        summary.push_back(timeQuery(
            db, "select * from resumen_saldos_banco(?, ?, 'S')", {first, last}, &summaryRows));
        // The same figures read raw: the month's debits and credits of each account, one
        // indexed query per account.
        double raw = 0;
        for (int a = 0; a < company.accounts; ++a)
            raw += timeQuery(db,
                             "select sum(debito), sum(credito) from movimiento_banco where "
                             "cuba_cod = ? and fecha between ? and ?",
                             {company.firstAccount + a, first, last}, nullptr);
        summaryRaw.push_back(raw);
        const int account = company.firstAccount + m;
        month.push_back(timeQuery(db, "select * from movimiento_banco_mes(?, ?, ?)",
                                  {account, first, last}, &monthRows));
        monthRaw.push_back(timeQuery(db,
                                     "select * from movimiento_banco where cuba_cod = ? and "
                                     "fecha between ? and ? order by fecha",
                                     {account, first, last}, nullptr));
    }
    const double s = bench::median(summary), sr = bench::median(summaryRaw);
    const double mm = bench::median(month), mr = bench::median(monthRaw);
    std::printf("balance summary of all accounts, one month (%d rows): median %.1f ms; raw "
                "indexed month queries of the %d accounts %.1f ms; ratio %.2f (goal <= 2)\n",
                summaryRows, s, company.accounts, sr, s / sr);
    std::printf("movements of one account in one month (%d rows): median %.1f ms; raw indexed "
                "query %.1f ms; ratio %.2f (goal <= 2)\n",
                monthRows, mm, mr, mm / mr);
    return 0;
}
