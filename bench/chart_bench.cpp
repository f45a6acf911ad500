// The chart of accounts over many accounts and voucher lines (default 20,000 accounts and
// 5,000,000 voucher lines added to a generated company), offscreen, medians of three runs:
// - the chart opened positioned on a search text (its list read and the first code that
//   begins with the text made current), against the raw cursor of the same SQL reading the
//   rows up to that account;
// - the movements check before a delete, against the raw indexed existence query;
// - "Crear Seleccionadas" of 1,000 rows of the official chart, against raw prepared inserts
//   of the same accounts in one transaction.
//   bench_chart [accounts] [voucher lines] [folder]
#include "BenchCompany.h"

#include "data/Tfdmcnt.h"
#include "masters/Tfcuentas.h"
#include "masters/TfcuentasForm.h"
#include "platform/DataSet.h"
#include "platform/SqlText.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

// Accounts 61000000.. under class 61 and their official chart rows 62050000.. under
// 620500..620509, whose ancestors the chart already holds; voucher lines spread over the
// accounts of class 61, on headers of 5,000 lines each, debits and credits by turns so that
// every voucher balances (an even number of lines is written). The parent check of CUENTAS
// is off while the rows are written in bulk.
void fill(fb::Database& db, int cuentas, int lineas) {
    const auto count = [&db](const QString& sql) {
        fb::Transaction tra(db);
        return fb::selectValue(tra, sql).toInt();
    };
    const auto ddl = [&db](const QString& sql) {
        fb::Transaction tra(db);
        tra.execute(sql);
        tra.commit();
    };
    if (count("select count(*) from cuentas where cuen_cod starting with '61'") < cuentas) {
        ddl("alter trigger cuentas_biu0 inactive");
        fb::Transaction tra(db);
        tra.execute(QString("execute block as declare i integer = 0; begin "
                            "update or insert into cuentas (cuen_cod, cuen_nom) values ('61', "
                            "'BENCH') matching (cuen_cod); while (i < %1) do begin update or "
                            "insert into cuentas (cuen_cod, cuen_nom) values (61000000 + :i, "
                            "'CUENTA ' || :i) matching (cuen_cod); i = i + 1; end "
                            "update or insert into cuentas (cuen_cod, cuen_nom) values ('62', "
                            "'BENCH') matching (cuen_cod); update or insert into cuentas "
                            "(cuen_cod, cuen_nom) values ('6205', 'BENCH') matching (cuen_cod); "
                            "i = 0; while (i < 10) do begin update or insert into cuentas "
                            "(cuen_cod, cuen_nom) values (620500 + :i, 'BENCH ' || :i) matching "
                            "(cuen_cod); update or insert into puc (tipu_cod, puc_cod, puc_nom) "
                            "values (1, 620500 + :i, 'BENCH') matching (tipu_cod, puc_cod); "
                            "i = i + 1; end i = 0; while (i < 1000) do begin update or insert "
                            "into puc (tipu_cod, puc_cod, puc_nom, puc_terc, puc_reten) values "
                            "(1, 62050000 + :i, 'PUC ' || :i, 'S', 'N') matching (tipu_cod, "
                            "puc_cod); i = i + 1; end end")
                        .arg(cuentas));
        tra.commit();
        ddl("alter trigger cuentas_biu0 active");
    }
    const long long tiene =
        count("select count(*) from comprobante_detalle where enco_consec >= 90000000");
    if (tiene < lineas) {
        fb::Transaction tra(db);
        // Lines go on after those of an earlier run, on headers of 5,000 lines.
        tra.execute(QString("execute block as declare i integer; declare s integer; declare e "
                            "integer; begin select count(*) from comprobante_detalle where "
                            "enco_consec >= 90000000 into :s; i = s; while (i < s + %1) do "
                            "begin e = 90000000 + :i / 5000; if (mod(:i, 5000) = 0 or i = s) "
                            "then update or insert into comprobante_encabezado (enco_consec, "
                            "tico_cod, prco_pref, enco_numero, enco_fecha) values (:e, 'NB', "
                            "'01', 900000 + :i / 5000, '20251201') matching (enco_consec); "
                            "insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                            "code_debito, code_credito) values (:e, mod(:i, 5000) + 1, 61000000 "
                            "+ mod(:i * 7, %2), iif(mod(:i, 2) = 0, 1, 0), iif(mod(:i, 2) = 0, "
                            "0, 1)); i = i + 1; end end")
                        .arg(lineas - tiene)
                        .arg(cuentas));
        tra.commit();
    }
}

// The raw cursor of `sql` up to the first row whose first column is at or after `codigo`.
double rawUpTo(fb::Database& db, const QString& sql, const QString& codigo, int* rows) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    fb::Statement st(tra, sql);
    st.open({});
    *rows = 0;
    while (st.fetch()) {
        ++*rows;
        if (st.value(0).toString() >= codigo) break;
    }
    st.close();
    tra.commit();
    return bench::msSince(t);
}

void borreCreadas(fb::Database& db) {
    fb::Transaction tra(db);
    tra.execute("delete from cuentas where cuen_cod starting with '6205' and "
                "char_length(cuen_cod) = 8");
    tra.commit();
}

double rawInserts(fb::Database& db, const QStringList& codigos) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db);
    fb::Statement st(tra, "insert into cuentas (cuen_cod, cuen_nom, cuen_tercero, "
                          "cuen_retencion, cuen_centro, cuen_tipo) values (?, ?, 'S', 'N', "
                          "'N', 'N')");
    for (const QString& codigo : codigos)
        st.execute({codigo, "PUC " + codigo});
    tra.commit();
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int cuentas = argc > 1 ? atoi(argv[1]) : 20000;
    const int lineas = (argc > 2 ? atoi(argv[2]) : 5000000) / 2 * 2;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, 1000);
    bench::registerDirectory(company, temp.filePath("config"));
    fb::Database db;
    db.connect(company.company);
    fill(db, cuentas, lineas);

    test::ChequeClerk clerk("AUXILIAR", "x");
    AppContext& app = clerk.app();
    const QString busqueda = QString::number(61000000 + cuentas / 2);
    const QString sql = ListaCuentas::consulta(true, {}, false);
    QStringList codigos;
    for (int i = 0; i < 1000; ++i)
        codigos << QString::number(62050000 + i);

    std::vector<double> abrir, abrirRaw, revision, revisionRaw, crear, crearRaw;
    int hasta = 0;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        {
            app.dmcnt().busqueda = busqueda;
            ListaCuentas lista(app, false, nullptr);
            abrir.push_back(bench::msSince(t));
            if (lista.cuentas().value("CUEN_COD").toString() != busqueda)
                std::printf("the chart opened on %s\n",
                            qPrintable(lista.cuentas().value("CUEN_COD").toString()));
        }
        abrirRaw.push_back(rawUpTo(db, sql, busqueda, &hasta));

        const QString movida = QString::number(61000000 + (round * 7919) % cuentas);
        t.start();
        tieneMovimientos(app, movida);
        revision.push_back(bench::msSince(t));
        revisionRaw.push_back(bench::rawRead(
            db,
            "select first 1 cuen_cod from comprobante_detalle where cuen_cod = " + quoted(movida)));

        borreCreadas(db);
        t.start();
        app.dmcnt().cree_cuentas_puc(codigos);
        crear.push_back(bench::msSince(t));
        borreCreadas(db);
        crearRaw.push_back(rawInserts(db, codigos));
    }
    borreCreadas(db);

    std::printf("chart of accounts: %d accounts and %d voucher lines added, medians of 3 runs\n",
                cuentas, lineas);
    std::printf("opening on %s: window %.1f ms; raw cursor of the same SQL up to it (%d rows) "
                "%.1f ms; ratio %.2f (goal <= 2)\n",
                qPrintable(busqueda), bench::median(abrir), hasta, bench::median(abrirRaw),
                bench::median(abrir) / bench::median(abrirRaw));
    std::printf("movements check before a delete: window %.2f ms; raw indexed existence query "
                "%.2f ms; ratio %.2f (goal <= 2)\n",
                bench::median(revision), bench::median(revisionRaw),
                bench::median(revision) / bench::median(revisionRaw));
    std::printf("Crear Seleccionadas of 1,000 rows: window %.1f ms; raw prepared inserts "
                "%.1f ms; the window at %.0f %% of the raw speed (goal >= 30 %%)\n",
                bench::median(crear), bench::median(crearRaw),
                100.0 * bench::median(crearRaw) / bench::median(crear));
    return 0;
}
