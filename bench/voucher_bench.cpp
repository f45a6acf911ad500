// The voucher editor on the bench company, medians over the runs, each against its raw
// operation in the same run:
// - moving to a line with balances shown: the three balance procedures of the line's account,
//   third party and centre for its period, against the raw indexed sums of the same lines;
// - saving a voucher with 10 changed lines as the editor does (the cached dataset's apply
//   and the commit with the balance check), against raw updates of the same rows committed
//   in one transaction.
//   bench_voucher [documents] [runs] [folder]
#include "BenchCompany.h"

#include "platform/DataSet.h"
#include "platform/Decimal.h"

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

    fb::Database db;
    db.connect(company.company);
    // A voucher of ten lines, dated in the middle of the company's years, on the bank and
    // the payables account with a third party and a centre.
    int consec = 0;
    {
        fb::Transaction tra(db);
        consec = static_cast<int>(
            fb::selectValue(tra, "select max(enco_consec) + 1 from comprobante_encabezado")
                .toInt());
        tra.execute("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                    "enco_numero, enco_fecha, enco_concepto) values (?, 'CC', '01', '', "
                    "'20230615', 'BANCO DE PRUEBA')",
                    {consec});
        for (int item = 1; item <= 10; ++item)
            tra.execute("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                        "terc_nit, proy_cod, cent_cod, code_debito, code_credito) values (?, ?, ?, "
                        "'900456789', '01', '01', ?, ?)",
                        {consec, item, item % 2 ? QString("11100501") : QString("220505"),
                         item % 2 ? 1000 : 0, item % 2 ? 0 : 1000});
        tra.commit();
    }

    const QString periodo = "2023,6,'N'";
    const QString hasta = "'20230699'";
    bench::Times procedures, sums;
    for (int run = 0; run < runs; ++run) {
        procedures.measure([&] {
            fb::Transaction tra(db, fb::TransactionOptions::lookup());
            fb::selectValue(tra, "Select * from saldo_cuenta_mes('11100501'," + periodo + ")");
            fb::selectValue(tra, "Select * from saldo_tercero_mes('11100501','900456789'," +
                                     periodo + ")");
            fb::selectValue(tra,
                            "Select * from saldo_centro_mes('11100501','01','01'," + periodo + ")");
            tra.commit();
        });
        sums.measure([&] {
            fb::Transaction tra(db, fb::TransactionOptions::lookup());
            const QString join = "select sum(d.code_debito) - sum(d.code_credito) from "
                                 "comprobante_detalle d join comprobante_encabezado e on "
                                 "e.enco_consec = d.enco_consec where ";
            fb::selectValue(tra, join + "d.cuen_cod = '11100501' and e.enco_fecha <= " + hasta);
            fb::selectValue(tra, join +
                                     "d.terc_nit = '900456789' and d.cuen_cod = '11100501' "
                                     "and e.enco_fecha <= " +
                                     hasta);
            fb::selectValue(tra, join +
                                     "d.proy_cod = '01' and d.cent_cod = '01' and "
                                     "d.cuen_cod = '11100501' and e.enco_fecha <= " +
                                     hasta);
            tra.commit();
        });
    }
    std::printf("line balances: procedures %.2f ms, raw sums %.2f ms, ratio %.2f\n",
                procedures.median(), sums.median(), procedures.median() / sums.median());

    bench::Times saves, updates;
    for (int run = 0; run < runs; ++run) {
        const Decimal amount = Decimal::fromInt(1000 + 2 * run + 1);
        saves.measure([&] {
            DataSet h(nullptr, "CComprobante_encabezado");
            DataSet l(nullptr, "CComprobante_detalle");
            h.setDatabase(db);
            h.setCommandText("SELECT * FROM COMPROBANTE_ENCABEZADO WHERE ENCO_CONSEC = :ID");
            h.setParam("ID", consec);
            h.open();
            l.setDatabase(db);
            l.setCommandText("SELECT * FROM COMPROBANTE_DETALLE WHERE ENCO_CONSEC = :ENCO_CONSEC");
            l.setParam("ENCO_CONSEC", consec);
            l.setMaster(&h, "ENCO_CONSEC", "ENCO_CONSEC");
            l.open();
            for (l.first(); !l.eof(); l.next()) {
                l.edit();
                const bool debit = l.value("CODE_ITEM").toInt() % 2;
                l.setValue(debit ? "CODE_DEBITO" : "CODE_CREDITO", amount);
                l.post();
            }
            h.setValue("ENCO_USUARIO", QString("BENCH"));
            if (!h.applyUpdates()) std::fprintf(stderr, "the save was refused\n");
        });
        const Decimal raw = Decimal::fromInt(1000 + 2 * run + 2);
        updates.measure([&] {
            fb::Transaction tra(db);
            for (int item = 1; item <= 10; ++item)
                tra.execute(QString("update comprobante_detalle set %1 = ? where enco_consec = ? "
                                    "and code_item = ?")
                                .arg(item % 2 ? "code_debito" : "code_credito"),
                            {raw, consec, item});
            tra.commit();
        });
    }
    std::printf("save of 10 lines: editor %.2f ms, raw updates %.2f ms, ratio %.2f\n",
                saves.median(), updates.median(), saves.median() / updates.median());
    return 0;
}
