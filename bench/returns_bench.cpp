// The returned-cheque window's search of a deposited cheque and the customer who paid with
// it, and the deposited-cheques window's first packet by date for an account of 20,000
// cheques, on a company of many documents plus 1,000,000 deposited cheques (20,000 deposits
// of 50, 400 of them into account X00), a fifth of them and all of X00's paid through cash
// receipts; each against the raw indexed queries of the same SQL in the same run. Medians.
//   bench_returns [documents] [runs] [folder]
#include "BenchCompany.h"

#include "data/Tfdmbnc.h"
#include "documents/Tfchequeconsigna.h"
#include "documents/Tfdevoluciondecheque.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace qv;

namespace {

// kFirstDeposit is the CONS_ID of deposit 0. The block inserts 3000001 + D, so the deposits take
// ids 3000001 to 3020000. addCheques looks only at this first id to decide whether the cheques are
// already there.
constexpr int kFirstDeposit = 3000001;
constexpr int kDeposits = 20000;
constexpr int kLines = 50;
// The first 400 deposits (D < 400) go into account 101, and every one of their cheques also gets a
// cash receipt. The search loop picks its deposits only from this range.
constexpr int kAccountDeposits = 400; // into account 101, X00

// Deposit D (0..19999) holds cheques D*50+1..D*50+50, numbered so, of bank 10+D mod 90 and
// account 8 followed by D.
const char* kCheques = R"(
EXECUTE BLOCK AS
DECLARE D INTEGER = 0;
DECLARE L INTEGER;
DECLARE FECHA DATE;
DECLARE CUENTA INTEGER;
DECLARE N INTEGER;
BEGIN
  WHILE (D < 20000) DO
  BEGIN
    FECHA = DATE '2021-01-01' + MOD(D * 7, 1826);
    CUENTA = IIF(D < 400, 101, 102 + MOD(D, 49));
    INSERT INTO CONSIGNA (CONS_ID, CUBA_COD, PRBA_PREF, CONS_NUMERO, CONS_FECHA, CONS_CONCEPTO,
                          CONS_USUARIO, CONS_ANULADO)
    VALUES (3000001 + :D, :CUENTA, 'BK', 'R' || LPAD(:D, 6, '0'), :FECHA, 'CHEQUES DEL DIA',
            'AUXILIAR', 'N');
    L = 1;
    WHILE (L <= 50) DO
    BEGIN
      N = D * 50 + L;
      INSERT INTO CONSIGNA_DETALLE (CONS_ID, CODE_ITEM2, FOPA_ID, CODE_BANCO, CODE_CUENTA,
                                    CODE_NUMERO, CODE_FECHA, CODE_MONTO, CODE_ANULADO,
                                    CODE_DEVUELTO)
      VALUES (3000001 + :D, :L, 2, LPAD(10 + MOD(:D, 90), 2, '0'), '8' || LPAD(:D, 8, '0'),
              LPAD(:N, 8, '0'), :FECHA, 1000 + MOD(:N * 37, 900000), 'N', 'N');
      IF (D < 400 OR MOD(N, 5) = 0) THEN
      BEGIN
        INSERT INTO RECIBOS_CAJA (RECA_ID, RECA_NUMERO, RECA_FECHA, TERC_NIT, RECA_SUCURSAL,
                                  RECA_MONTO, CAJA_ID)
        VALUES (:N, LPAD(:N, 8, '0'), :FECHA, '79456123', '01', 1000 + MOD(:N * 37, 900000), 1);
        INSERT INTO RECIBOS_CAJA_PAGO (RECA_ID, RCPA_ITEM, FOPA_ID, RCPA_BANCO, RCPA_CUENTA,
                                       RCPA_NUMERO, RCPA_MONTO)
        VALUES (:N, 1, 2, LPAD(10 + MOD(:D, 90), 2, '0'), '8' || LPAD(:D, 8, '0'),
                LPAD(:N, 8, '0'), 1000 + MOD(:N * 37, 900000));
      END
      L = L + 1;
    END
    D = D + 1;
  END
END
)";

// Adds the cheques once per company folder. A rerun on the same folder finds deposit 3000001 and
// returns before the insert, the balances procedure and the statistics.
void addCheques(fb::Database& db) {
    {
        // The inner braces end the check's transaction before the triggers are switched off and
        // the bulk insert opens its own transaction.
        fb::Transaction tra(db);
        if (fb::selectValue(tra, "select count(*) from consigna where cons_id = ?", {kFirstDeposit})
                .toInt() > 0)
            return;
    }
    std::printf("adding %d deposited cheques...\n", kDeposits * kLines);
    std::fflush(stdout);
    // Document triggers are off only around the block that writes the million detail rows. They
    // are switched back on before chequeo_saldos_bancos runs.
    bench::setDocumentTriggers(db, false);
    {
        fb::Transaction tra(db);
        tra.execute(kCheques);
        tra.commit();
    }
    bench::setDocumentTriggers(db, true);
    fb::Transaction tra(db);
    tra.execute("execute procedure chequeo_saldos_bancos");
    // Recomputes the selectivity of the indexes the measured queries use, now that a million rows
    // were added, so the optimizer plans them on current figures.
    for (const char* index : {"IX_CONSIGNA_DETALLE_CHEQUE", "IX_RECIBOS_CAJA_PAGO_CHEQUE",
                              "IX_CONSIGNA_FECHA"})
        tra.execute(QString("set statistics index %1").arg(index));
    tra.commit();
}

// The clerk goes to the field of a column and types over what it holds; leaves it when
// `leave`.
void type(Tfdevoluciondecheque* w, const QString& column, const QString& text, bool leave = true) {
    QWidget* edit = w->edit(column);
    edit->setFocus();
    // Ctrl+A then Delete empties the field, so the typed text replaces what it held instead of
    // adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // The last field of the search is typed with leave false, so the only Tab out of it is the one
    // the loop times.
    if (leave) QTest::keyClick(edit, Qt::Key_Tab);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform lets the windows run and take key clicks without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    // Defaults are 1,000,000 documents and 11 runs. A third argument reuses a company folder
    // instead of one inside the temporary directory, which is how addCheques can find its cheques
    // already present.
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? atoi(argv[2]) : 11;
    QTemporaryDir temp;
    const QString folder = argc > 3 ? QString::fromLocal8Bit(argv[3]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    bench::registerDirectory(company, temp.filePath("config"));
    fb::Database db;
    db.connect(company.company);
    addCheques(db);

    test::ChequeClerk clerk("AUXILIAR", "x");
    // printDocument is replaced by a lambda that does nothing, so nothing is printed during the
    // bench.
    clerk.app().printDocument = [](int, QWidget*) {};
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QApplication::setActiveWindow(&area);
    // Exits with 1 if the area never becomes the active window, since the key clicks that follow
    // go to focused widgets.
    if (!QTest::qWaitForWindowActive(&area)) return 1;
    ChildContext context;
    context.area = &area;
    context.clientSize = [] { return QSize(900, 600); };
    auto* window = new Tfdevoluciondecheque(clerk.app(), context);
    window->open();
    window->accountBox()->setFocus();
    // Account X00 is chosen once, before both loops; the search and the deposited-cheques window
    // both work on it.
    QTest::keyClicks(window->accountBox(), "X00");
    QTest::keyClick(window->accountBox(), Qt::Key_Tab);

    // The search: Tab out of the cheque number, the bank and account typed before it.
    bench::Times search, rawSearch;
    int found = 0;
    for (int run = 0; run < runs; ++run) {
        // d walks the 400 deposits of account 101 in steps of 37, and n is cheque run mod 50 + 1
        // of that deposit. For example, run 1 gives d = 37 and n = 37*50 + 1 + 1 = 1852.
        const int d = (run * 37) % kAccountDeposits;
        const int n = d * kLines + 1 + run % kLines;
        // These three strings rebuild exactly what the block wrote. For d = 37 and n = 1852, banco
        // is "47", cuenta is "800000037" and numero is "00001852".
        const QString banco = QString("%1").arg(10 + d % 90, 2, 10, QChar('0'));
        const QString cuenta = "8" + QString("%1").arg(d, 8, 10, QChar('0'));
        const QString numero = QString("%1").arg(n, 8, 10, QChar('0'));
        // The number is emptied before bank and account are typed, so the previous run's number is
        // not in the field when they are left.
        type(window, "DVCH_NROCH", "");
        type(window, "DVCH_BANCO", banco);
        type(window, "DVCH_CUENTA", cuenta);
        type(window, "DVCH_NROCH", numero, false);
        // Only the Tab out of the number is timed; the typing before it is not.
        search.measure([&] { QTest::keyClick(window->edit("DVCH_NROCH"), Qt::Key_Tab); });
        // A run counts as found when the window holds the NIT written into every generated receipt
        // and a non-null amount.
        found += window->document().value("TERC_NIT").toString() == "79456123" &&
                 !window->document().value("DVCH_MONTO").isNull();
        // The raw measure runs the same two indexed lookups. The first finds the latest unreturned
        // cheque of account 101, ordering voided ones last. The second finds the receipt that paid
        // with that cheque.
        rawSearch.measure([&] {
            bench::rawRead(db,
                           QString("select first 1 d.code_fecha, d.code_monto, d.caja_id from "
                                   "consigna_detalle d join consigna c on c.cons_id = d.cons_id "
                                   "where c.cuba_cod = 101 and d.code_devuelto = 'N' and "
                                   "d.code_banco = '%1' and d.code_cuenta = '%2' and "
                                   "d.code_numero = '%3' order by iif(c.cons_anulado = 'S' or "
                                   "d.code_anulado = 'S', 1, 0), c.cons_fecha desc, c.cons_id desc")
                               .arg(banco, cuenta, numero));
            bench::rawRead(db, QString("select first 1 r.terc_nit, r.reca_sucursal from "
                                       "recibos_caja r join recibos_caja_pago p on p.reca_id = "
                                       "r.reca_id where p.rcpa_banco = '%1' and p.rcpa_cuenta = "
                                       "'%2' and p.rcpa_numero = '%3'")
                                   .arg(banco, cuenta, numero));
        });
    }

    // The deposited-cheques window of the account, by date: opened from its button, then
    // searched again.
    bench::Times opening, packet, rawPacket;
    int rows = 0, rawRows = 0;
    // The raw query bounds code_fecha by the current date, written as a yyyy/MM/dd string.
    const QString today = QDate::currentDate().toString("yyyy/MM/dd");
    for (int run = 0; run < runs; ++run) {
        Tfchequeconsigna* cheques = nullptr;
        opening.measure([&] {
            // The click opens the deposited-cheques window in the area, and the loop finds it
            // among the subwindows by its type. The timing covers both steps.
            QTest::mouseClick(window->depositedChequesButton(), Qt::LeftButton);
            for (QMdiSubWindow* w : area.subWindowList())
                if ((cheques = qobject_cast<Tfchequeconsigna*>(w))) break;
        });
        // If no Tfchequeconsigna subwindow turned up, the bench stops with 1 rather than
        // dereferencing null.
        if (!cheques) {
            std::printf("the deposited-cheques window did not open\n");
            return 1;
        }
        // Space on the search button searches again on the open window; rows is the record count
        // it holds afterwards.
        packet.measure([&] { QTest::keyClick(cheques->searchButton(), Qt::Key_Space); });
        rows = cheques->cheques().recordCount();
        // The raw cursor is given the window's row count, and rawRows receives the count rawRead
        // reports, so both figures are printed side by side.
        rawPacket.measure([&] {
            bench::rawRead(db,
                           "select code_banco, code_cuenta, code_numero, code_fecha, code_monto "
                           "from consigna_detalle d, consigna c where d.cons_id = c.cons_id and "
                           "fopa_id = 2 and c.cuba_cod = 101 and code_anulado = 'N' and "
                           "code_devuelto = 'N' and code_fecha <= '" +
                               today + "' order by code_fecha desc",
                           rows, &rawRows);
        });
        cheques->close();
        // Sending the posted DeferredDelete events runs any deletion the close queued now, so the
        // next run's subwindow search cannot find the old window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The returns window is made active again before the next run clicks its button.
        area.setActiveSubWindow(window);
    }
    delete window;

    std::printf("company of %d documents and %d deposited cheques; medians of %d runs\n",
                documents, kDeposits * kLines, runs);
    // Each ratio divides the window's median by the raw median; found is out of runs.
    std::printf("cheque search with its receipt (window, Tab out of the number): %.2f ms; raw "
                "indexed queries %.2f ms; ratio %.2f (found with customer %d of %d)\n",
                search.median(), rawSearch.median(), search.median() / rawSearch.median(), found,
                runs);
    std::printf("deposited cheques of X00 by date, first packet (%d rows): %.2f ms; raw cursor "
                "%d rows %.2f ms; ratio %.2f; opening the window with it %.2f ms\n",
                rows, packet.median(), rawRows, rawPacket.median(),
                packet.median() / rawPacket.median(), opening.median());
    return 0;
}
