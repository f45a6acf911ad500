// One annulment of a posted cheque end to end, as the search window does it for a clerk:
// the statement (with the server's triggers: balances, audit row, posting record and
// voucher removed), the reason written into the audit row, the commit; against the raw
// operation alone in the same database and run: one committed update of one row of a
// plain table with a primary key and no trigger. The cheque search's reload after it (the
// account's first packet of 1,000 rows in date order) is printed beside them. Medians over
// the runs, the two operations taking turns.
//   bench_annul [documents] [runs] [folder]
#include "BenchCompany.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? atoi(argv[2]) : 30;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    QElapsedTimer generation;
    generation.start();
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    std::printf("company of %d documents ready in %.1f s\n", documents,
                bench::msSince(generation) / 1000.0);

    fb::Database owner;
    owner.connect(company.company);
    std::vector<int> cheques;
    {
        fb::Transaction tra(owner);
        for (const auto& row : fb::selectAll(
                 tra, QString("select first %1 h.cheq_id from cheques h where h.cheq_anulado = 'N' "
                              "and exists (select 1 from comprobante_encabezado e where "
                              "e.enco_tiporef = 72 and e.enco_idref = h.cheq_id) order by "
                              "h.cheq_id")
                          .arg(runs + 3)))
            cheques.push_back(static_cast<int>(row[0].toInt()));
        tra.execute("recreate table bench_plano (id integer not null primary key, texto "
                    "varchar(250), monto decimal(15,2))");
        tra.commit();
    }
    {
        fb::Transaction tra(owner);
        tra.execute("insert into bench_plano select first 1000 cheq_id, cheq_concepto, cheq_monto "
                    "from cheques");
        tra.execute("grant all on bench_plano to role quorvan_auxiliar");
        tra.commit();
    }
    if (static_cast<int>(cheques.size()) < runs + 3) {
        std::fprintf(stderr, "the company has too few live posted cheques\n");
        return 1;
    }

    // The clerk's own attachment, with the clerk's role, as the window works.
    fb::Database clerk;
    clerk.connect({company.company.database, "AUXILIAR", "", "QUORVAN_AUXILIAR"});
    // Where the annulment's time goes: the statement with its triggers, the reason, the
    // commit that writes what they changed.
    std::vector<double> statements, reasons, commits;
    auto annul = [&](int id) {
        QElapsedTimer t;
        t.start();
        fb::Transaction tra(clerk);
        fb::Statement st(tra, "update cheques set cheq_anulado = 'S' where cheq_id = ? and "
                              "cheq_anulado = 'N'");
        st.execute({id});
        if (st.affectedRows() != 1) {
            std::fprintf(stderr, "cheque %d was not annulled\n", id);
            std::exit(1);
        }
        statements.push_back(bench::msSince(t));
        t.restart();
        tra.execute("update auditoria set AUDI_RAZON = ? where tido_cod = 72 and audi_iddoc = ? "
                    "and audi_oper = 'A'",
                    {QString("Anulado por la prueba de rendimiento"), id});
        reasons.push_back(bench::msSince(t));
        t.restart();
        tra.commit();
        commits.push_back(bench::msSince(t));
    };
    auto update = [&](int run) {
        fb::Transaction tra(clerk);
        tra.execute("update bench_plano set texto = ? where id = (select min(id) from bench_plano)",
                    {QString("cambio %1").arg(run)});
        tra.commit();
    };
    int account = 0;
    {
        fb::Transaction tra(clerk);
        account = static_cast<int>(
            fb::selectValue(tra, "select cuba_cod from cheques where cheq_id = ?", {cheques[0]})
                .toInt());
    }
    const QString reload =
        QString("select cheq_id, prba_pref, cheq_numero, cheq_fecha, cheq_benef, cheq_concepto, "
                "cheq_monto, cuba_codcta, cheq_anulado from cheques ch, cuentas_banco c where "
                "ch.cuba_cod = c.cuba_cod and ch.cuba_cod = %1 order by cheq_fecha,cheq_id desc")
            .arg(account);

    // Warm-up: statements prepared, pages read once.
    for (int i = 0; i < 3; ++i) {
        annul(cheques[static_cast<size_t>(i)]);
        update(i);
        bench::rawRead(clerk, reload, 1000);
    }
    statements.clear();
    reasons.clear();
    commits.clear();
    std::vector<double> annulments, updates, reloads;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        annul(cheques[static_cast<size_t>(run + 3)]);
        annulments.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        t.restart();
        update(run);
        updates.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        reloads.push_back(bench::rawRead(clerk, reload, 1000));
    }
    const double a = bench::median(annulments);
    const double u = bench::median(updates);
    std::printf(
        "annulment end to end (statement, triggers, reason, commit): %.2f ms median of %d\n", a,
        runs);
    std::printf(
        "one committed single-row update of a plain table:           %.2f ms median of %d\n", u,
        runs);
    std::printf("ratio %.2f (goal <= 3)\n", u > 0 ? a / u : 0.0);
    std::printf("the annulment's parts: statement and triggers %.2f ms, reason %.2f ms, commit "
                "%.2f ms\n",
                bench::median(statements), bench::median(reasons), bench::median(commits));
    std::printf("the search's reload beside it (first 1,000 rows of the account): %.2f ms\n",
                bench::median(reloads));
    return 0;
}
