// A deposit of 500 cheques saved through the deposit window's logic (identifier, apply of
// the header and its lines with their marks on the box documents and the balances, posting
// and voucher), on a company of many documents plus 20 cash boxes, one of which holds
// 100,000 payment documents, 5,000 of them still in the box; against the raw operation
// alone in the same database and run: the same 501 rows inserted by prepared statements
// into plain tables with a primary key and no trigger, in one transaction. Then the
// cash-box documents window's list of that box, first packet, against the raw indexed query
// fetching as many rows. Medians over the runs.
//   bench_deposit [documents] [runs] [folder]
#include "BenchCompany.h"

#include "documents/Tfconsignacion.h"
#include "documents/Tfdocencaja.h"
#include "platform/DataSet.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

constexpr int kBox = 901;
constexpr int kLines = 500;

// Boxes 901..920; box 901 holds 100,000 cheques of which the first 5,000 are pending,
// the others taken out by the cash module's own documents (kind 62).
const char* kBoxes = R"(
EXECUTE BLOCK AS
DECLARE I INTEGER = 0;
BEGIN
  WHILE (I < 20) DO
  BEGIN
    INSERT INTO CAJAS (CAJA_ID, CAJA_NOMBRE, CAJA_CUENTA, SUCU_ID)
    VALUES (901 + :I, 'CAJA DE PRUEBA ' || (901 + :I), '11050501', 0);
    I = I + 1;
  END
  I = 1;
  WHILE (I <= 100000) DO
  BEGIN
    INSERT INTO DOCUMENTOS_PAGO_CAJA (DPCA_ID, FOPA_ID, CAJA_ID, DPCA_BANCO, DPCA_CUENTA,
                                      DPCA_NUMERO, DPCA_FECHA, DPCA_MONTO, DPCA_TIPOSAL, DPCA_IDSAL)
    VALUES (NEXT VALUE FOR GEN_DOCUMENTOS_PAGO_CAJA, 2, 901, LPAD(MOD(:I, 97), 2, '0'),
            '7' || LPAD(:I, 9, '0'), LPAD(:I, 8, '0'), CURRENT_DATE - MOD(:I, 30),
            1000 + MOD(:I * 37, 900000), IIF(:I <= 5000, 0, 62), IIF(:I <= 5000, 0, :I));
    I = I + 1;
  END
END
)";

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? atoi(argv[2]) : 5;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    bench::registerDirectory(company, temp.filePath("config"));

    fb::Database db;
    db.connect(company.company);
    {
        fb::Transaction tra(db);
        if (fb::selectValue(tra, "select count(*) from cajas where caja_id = ?", {kBox}).toInt() ==
            0)
            tra.execute(kBoxes);
        // Every run deposits pending documents: those of earlier runs go back to the box.
        tra.execute("delete from consigna where cons_concepto = 'BENCH'");
        tra.execute("recreate table bench_consigna (cons_id integer not null primary key, "
                    "cuba_cod integer, prba_pref varchar(4), cons_numero varchar(8), cons_fecha "
                    "date, cons_concepto varchar(60))");
        tra.commit();
    }
    {
        fb::Transaction ddl(db);
        ddl.execute("recreate table bench_consigna_detalle (cons_id integer not null, code_item2 "
                    "integer not null, fopa_id integer, code_banco char(2), code_cuenta "
                    "varchar(20), code_numero varchar(20), code_fecha date, code_monto "
                    "decimal(15,2), caja_id integer, primary key (cons_id, code_item2))");
        ddl.commit();
    }

    test::ChequeClerk clerk("AUXILIAR", "x");
    QMdiArea area;
    area.resize(1000, 700);
    ChildContext context;
    context.area = &area;
    context.clientSize = [] { return QSize(900, 600); };
    auto* window = new Tfconsignacion(clerk.app(), context);
    window->open();

    // The pending documents of the box, 500 for each run.
    std::vector<std::vector<Value>> pending;
    {
        fb::Transaction tra(db);
        pending = fb::selectAll(tra, "select dpca_banco, dpca_cuenta, dpca_numero, dpca_fecha, "
                                     "dpca_monto from documentos_pago_caja where caja_id = 901 "
                                     "and dpca_tiposal = 0 and dpca_idsal = 0 order by dpca_id");
    }
    bench::Times apply, raw;
    int stored = 0;
    for (int run = 0; run < runs && (run + 1) * kLines <= static_cast<int>(pending.size()); ++run) {
        DataSet& header = window->document();
        header.setValue("CUBA_COD", 2);
        header.setValue("CONS_CONCEPTO", "BENCH");
        DataSet& lines = window->lines();
        for (int k = 0; k < kLines; ++k) {
            const std::vector<Value>& doc = pending[run * kLines + k];
            lines.append();
            lines.setValue("CAJA_ID", kBox);
            lines.setValue("FOPA_ID", 2);
            lines.setValue("CODE_BANCO", doc[0]);
            lines.setValue("CODE_CUENTA", doc[1]);
            lines.setValue("CODE_NUMERO", doc[2]); // the box document's amount and date
        }
        lines.post();
        apply.measure([&] { window->save(); });
        stored += window->lines().isEmpty() && header.value("CONS_ID").toInt() == 0 ? 1 : 0;

        raw.measure([&] {
            fb::Transaction tra(db);
            fb::Statement head(tra, "insert into bench_consigna values (?, 2, 'CN', ?, "
                                    "current_date, 'BENCH')");
            head.execute({run + 1, QString::number(run + 1)});
            fb::Statement line(tra, "insert into bench_consigna_detalle values (?, ?, 2, ?, ?, "
                                    "?, ?, ?, 901)");
            for (int k = 0; k < kLines; ++k) {
                const std::vector<Value>& doc = pending[run * kLines + k];
                line.execute({run + 1, k + 1, doc[0], doc[1], doc[2], doc[3], doc[4]});
            }
            tra.commit();
        });
    }
    for (const QString& text : clerk.messages().mid(0, 3))
        std::fprintf(stderr, "message: %s\n", qPrintable(text));

    // The box's list: the window's first packet against the raw indexed query; once with
    // the window's opening and closing, once as the box is chosen in the window already
    // open on an empty box (the list and both balances read again).
    bench::Times list, chosen, query;
    for (int run = 0; run < runs; ++run) {
        clerk.app().dm().seleccionCaja.caja = QString::number(kBox);
        list.measure([&] {
            auto* docs = new Tfdocencaja(clerk.app(), context);
            delete docs;
        });
        clerk.app().dm().seleccionCaja.caja = QString::number(kBox + 1);
        auto* docs = new Tfdocencaja(clerk.app(), context);
        QComboBox* box = docs->boxLookup();
        const int ours = box->findData(QString::number(kBox));
        chosen.measure([&] { box->setCurrentIndex(ours); });
        delete docs;
        query.measure([&] {
            fb::Transaction tra(db, fb::TransactionOptions::lookup());
            fb::Statement s(tra, "select d.fopa_id, dpca_banco, dpca_cuenta, dpca_numero, "
                                 "dpca_fecha, dpca_monto, fopa_nom from documentos_pago_caja d, "
                                 "formas_pago f where d.fopa_id = f.fopa_id and d.fopa_id > 1 "
                                 "and dpca_tiposal = 0 and caja_id = 901");
            s.open();
            for (int n = 0; n < 1000 && s.fetch(); ++n) {
            }
        });
    }

    std::printf("company of %d documents, 20 boxes, box %d of 100,000 documents (5,000 pending)\n",
                documents, kBox);
    std::printf("deposit of %d lines saved and posted through the window: median %.1f ms over "
                "%zu runs (%d stored)\n",
                kLines, apply.median(), apply.ms.size(), stored);
    std::printf("raw: the same %d rows by prepared inserts into plain tables, one transaction: "
                "median %.1f ms\n",
                kLines + 1, raw.median());
    std::printf("ratio %.2f (goal <= 4)\n", apply.median() / raw.median());
    std::printf("cash-box documents window opened on the box (first packet, balances): median "
                "%.1f ms; raw indexed query, first 1,000 rows: median %.1f ms; ratio %.2f (goal "
                "<= 2)\n",
                list.median(), query.median(), list.median() / query.median());
    std::printf("the box chosen in the window open on an empty box (first packet, balances): "
                "median %.1f ms; ratio %.2f to the raw query (goal <= 2)\n",
                chosen.median(), chosen.median() / query.median());
    delete window;
    return 0;
}
