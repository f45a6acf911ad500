// The balance windows and the balance recalculation over a company of many documents
// (default 1,000,000, five years 2021-2025, 50 accounts), offscreen, medians of nine runs of
// the windows' reads and three of the recalculation:
// - the summary window's read (F2) for the 50 accounts against the raw indexed queries of
//   the same figures (each account's stored months before the month and its stored month)
//   by a raw cursor, prepared once in one transaction;
// - the movement window's read (F2) of the busiest account in one month against the raw
//   cursor of its opening and its movements in the window's order;
//   both in December 2021 (one year of history) and December 2025 (five years);
// - CHEQUEO_SALDOS_BANCOS on balances that agree with the documents against the raw
//   aggregate by account and month over the seven document tables.
//   bench_balances [documents] [folder]
#include "BenchCompany.h"

#include "balances/Tfmovcuenta.h"
#include "balances/Tfresumensaldos.h"
#include "data/Tfdmbnc.h"
#include "platform/DataGrid.h"
#include "platform/SqlText.h"
#include "shell/AppContext.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <cstdio>

using namespace qv;

namespace {

// The summary's figures for one month straight from the tables by the raw cursor, in one
// read-only transaction: the accounts, then for each account one prepared indexed query of
// its stored months before the month and one of its stored month; the milliseconds it took.
double rawSummary(fb::Database& db, const bench::BenchCompany& company, const QDate& first) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    fb::Statement accounts(tra, "select cuba_cod, cuba_codcta, cuba_numero, cuba_titular "
                                "from cuentas_banco where cuba_estado = 'N' "
                                "order by cuba_codcta");
    accounts.open();
    while (accounts.fetch()) {
    }
    fb::Statement stored(tra, "select sum(saba_debitos - saba_creditos) from saldos_banco "
                              "where cuba_cod = ? and saba_ano * 12 + saba_mes < ?");
    fb::Statement month(tra, "select sum(saba_debitos), sum(saba_creditos) from saldos_banco "
                             "where cuba_cod = ? and saba_ano * 12 + saba_mes = ?");
    const int period = first.year() * 12 + first.month();
    for (int a = 0; a < company.accounts; ++a) {
        const int account = company.firstAccount + a;
        stored.execute({Value(int64_t{account}), Value(int64_t{period})});
        month.execute({Value(int64_t{account}), Value(int64_t{period})});
    }
    tra.commit();
    return bench::msSince(t);
}

// The raw aggregate of what the seven document tables move, by account and month.
const char* kRawAggregate =
    "select cuba_cod, extract(year from fecha), extract(month from fecha), sum(debito), "
    "sum(credito) from ("
    "select c.cuba_cod, c.cons_fecha fecha, d.code_monto debito, 0 credito from consigna c "
    "join consigna_detalle d on d.cons_id = c.cons_id where c.cons_id <> 0 and c.cons_anulado "
    "is distinct from 'S' "
    "union all select cuba_cod, cheq_fecha, 0, cheq_monto + coalesce(cheq_gmfmonto, 0) from "
    "cheques where cheq_id <> 0 and cheq_anulado is distinct from 'S' "
    "union all select cuba_cod, reti_fecha, 0, reti_monto + coalesce(reti_gmfmonto, 0) from "
    "retiros where reti_id <> 0 and reti_anulado is distinct from 'S' "
    "union all select cuba_cod, ndbc_fecha, 0, ndbc_monto + coalesce(ndbc_ivamonto, 0) + "
    "coalesce(ndbc_gmfmonto, 0) from notas_debito where ndbc_id <> 0 and ndbc_anulado is "
    "distinct from 'S' "
    "union all select cuba_cod, ncbc_fecha, ncbc_monto, 0 from notas_credito where ncbc_id <> 0 "
    "and ncbc_anulado is distinct from 'S' "
    "union all select cuba_cod, tras_fecha, 0, tras_monto + coalesce(tras_gmfmonto, 0) from "
    "traslados where tras_id <> 0 and tras_anulado is distinct from 'S' "
    "union all select tras_ctadest, tras_fecha, tras_monto, 0 from traslados where tras_id <> 0 "
    "and tras_anulado is distinct from 'S' "
    "union all select cuba_cod, dvch_fecha, 0, dvch_monto from devolucion_cheques where "
    "dvch_id <> 0 and dvch_anulado is distinct from 'S') group by 1, 2, 3";

// The window made the active one with its grid focused, as the clerk finds it before F2:
// the read that activation itself does is not the F2's.
void bringUp(QMdiArea& area, QMdiSubWindow* window, DataGrid* grid) {
    area.setActiveSubWindow(window);
    grid->setFocus();
    QApplication::processEvents();
}

// F2 in the focused grid, as the clerk presses it; the window's reads run within.
void pressF2() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2); }

void line(const char* what, double window, double raw) {
    std::printf("%s: %.1f ms; raw %.1f ms; ratio %.2f (goal <= 2)\n", what, window, raw,
                window / raw);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    QTemporaryDir temp;
    int documents = 0;
    const bench::BenchCompany company = bench::companyFromArguments(argc, argv, temp, documents);
    fb::Database db;
    db.connect(company.company);
    // The account with the most cheques.
    const int busiest = [&] {
        fb::Transaction tra(db);
        return static_cast<int>(fb::selectValue(tra, "select first 1 cuba_cod from cheques "
                                                     "group by cuba_cod order by count(*) desc")
                                    .toInt());
    }();

    test::ChequeClerk clerk("AUXILIAR", "x");
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    if (!QTest::qWaitForWindowActive(&area)) {
        std::fprintf(stderr, "no active window\n");
        return 1;
    }
    ChildContext context;
    context.area = &area;
    context.clientSize = [] { return QSize(900, 600); };

    std::printf("balance windows over %d documents, medians of 9 runs (recalculation 3)\n",
                documents);
    struct Figures {
        double summary, summaryRaw, movements, movementsRaw;
        int rows;
    };
    std::vector<std::pair<QDate, Figures>> years;
    auto* summary = new Tfresumensaldos(clerk.app(), context);
    summary->open();
    for (const QDate first : {QDate(2021, 12, 1), QDate(2025, 12, 1)}) {
        const QDate last = first.addMonths(1).addDays(-1);
        while (summary->year() * 12 + summary->month() > first.year() * 12 + first.month())
            summary->previousMonth();
        while (summary->year() * 12 + summary->month() < first.year() * 12 + first.month())
            summary->nextMonth();
        clerk.app().dm().mesActual = QString::number(first.month());
        clerk.app().dm().anoActual = QString::number(first.year());
        clerk.app().dmbnc().cuentaMovimiento = QString::number(busiest);
        auto* movements = new Tfmovcuenta(clerk.app(), context);
        movements->open();
        bench::Times s, sRaw, m, mRaw;
        for (int run = 0; run < 9; ++run) {
            bringUp(area, summary, summary->grid());
            s.measure(pressF2);
            sRaw.ms.push_back(rawSummary(db, company, first));
            bringUp(area, movements, movements->grid());
            m.measure(pressF2);
            mRaw.ms.push_back(
                bench::rawRead(db, "select coalesce(sum(saba_debitos - saba_creditos), 0) from "
                                   "saldos_banco where cuba_cod = " +
                                       QString::number(busiest) +
                                       " and saba_ano * 12 + saba_mes < " +
                                       QString::number(first.year() * 12 + first.month())) +
                bench::rawRead(db, "select fecha, tipo, prefijo, numero, concepto, debito, "
                                   "credito, tipoid, id from movimiento_banco where cuba_cod = " +
                                       QString::number(busiest) + " and fecha between " +
                                       sqlDate(first) + " and " + sqlDate(last) +
                                       " and anulado = 'N' order by fecha, tido_cod, prefijo, "
                                       "numero, id, tipoid"));
        }
        years.push_back({first,
                         {s.median(), sRaw.median(), m.median(), mRaw.median(),
                          movements->movimientos().recordCount()}});
        delete movements;
    }
    for (const auto& [first, f] : years) {
        std::printf("%s (%d years of history before):\n", qPrintable(first.toString("MMMM yyyy")),
                    first.year() - 2020);
        line("  summary of 50 accounts, window F2 against the raw query", f.summary, f.summaryRaw);
        std::printf("  movements of account %d: %d rows\n", busiest, f.rows);
        line("  movement window F2 against the raw cursor", f.movements, f.movementsRaw);
    }
    std::printf("five years against one: summary %.2f, movements %.2f (goal <= 1.2)\n",
                years[1].second.summary / years[0].second.summary,
                years[1].second.movements / years[0].second.movements);
    delete summary;

    bench::Times recalc, raw;
    int changed = -1;
    for (int run = 0; run < 3; ++run) {
        recalc.measure([&] {
            fb::Transaction tra(db, fb::TransactionOptions::reserving({"SALDOS_BANCO"}));
            {
                fb::Statement st(tra, "execute procedure chequeo_saldos_bancos");
                changed = static_cast<int>(st.execute().at(0).toInt());
            }
            tra.commit();
        });
        raw.ms.push_back(bench::rawRead(db, kRawAggregate));
    }
    std::printf("recalculation (%d months changed) against the raw aggregate by account and "
                "month:\n",
                changed);
    line("  CHEQUEO_SALDOS_BANCOS", recalc.median(), raw.median());
    return 0;
}
