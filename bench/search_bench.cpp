// The cheque search window over a company of many documents (default 1,000,000), offscreen:
// the change to the account with the most cheques (its first packet and the totals of the
// whole list) and a concept searched in any position, each against the raw cursor's first
// 1,000 rows of the same SQL plus the raw sum of the same SQL, in the same run; medians of
// three runs.
//   bench_search [documents] [folder]
#include "BenchCompany.h"

#include "documents/BuscaWindow.h"
#include "platform/DataSet.h"
#include "support/ChequeClerk.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

// The raw sum of the cheques' amounts over the same filter, in milliseconds.
double rawSum(fb::Database& db, const QString& sql, const std::vector<Value>& params) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    fb::Statement st(tra, "select sum(cheq_monto) from (" + sql + ")");
    st.open(params);
    st.fetch();
    st.close();
    tra.commit();
    return bench::msSince(t);
}

// The raw cursor's first 1,000 rows of the query with its typed text bound.
double rawFirst(fb::Database& db, const QString& sql, const std::vector<Value>& params) {
    QElapsedTimer t;
    t.start();
    fb::Transaction tra(db, fb::TransactionOptions::lookup());
    fb::Statement st(tra, sql);
    st.open(params);
    for (int n = 0; n < 1000 && st.fetch(); ++n) {
    }
    st.close();
    tra.commit();
    return bench::msSince(t);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    QTemporaryDir temp;
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temp.filePath("co");
    const bench::BenchCompany company = bench::generateCompany(folder, documents);
    bench::registerDirectory(company, temp.filePath("config"));
    fb::Database db;
    db.connect(company.company);

    int busiest = 0;
    int cheques = 0;
    {
        fb::Transaction tra(db);
        const auto row = fb::selectAll(tra, "select first 1 cuba_cod, count(*) from cheques "
                                            "group by cuba_cod order by 2 desc");
        busiest = static_cast<int>(row.at(0).at(0).toInt());
        cheques = static_cast<int>(row.at(0).at(1).toInt());
    }

    test::ChequeClerk clerk("AUXILIAR", "x");
    QMdiArea area;
    area.resize(1000, 700);
    ChildContext context;
    context.area = &area;
    context.clientSize = [] { return QSize(900, 600); };
    auto* window = new BuscaWindow(clerk.app(), context, 72);
    window->open();
    QComboBox* accounts = window->accountBox();
    const int busiestItem = accounts->findData(QString::number(busiest));
    const int otherItem = busiestItem == 0 ? 1 : 0;
    const BuscaKind& kind = window->kind();

    std::vector<double> change, changeRaw, byConcept, byConceptRaw;
    for (int round = 0; round < 3; ++round) {
        // The account change: by number, no text.
        window->searchText()->clear();
        window->choiceButton(1)->setChecked(true);
        accounts->setCurrentIndex(otherItem);
        QElapsedTimer t;
        t.start();
        accounts->setCurrentIndex(busiestItem);
        QApplication::processEvents();
        change.push_back(bench::msSince(t));
        const QString all = BuscaWindow::compose(kind, busiest, 1, false, false);
        changeRaw.push_back(rawFirst(db, all + " order by cheq_numero", {}) + rawSum(db, all, {}));

        // A concept searched in any position.
        window->choiceButton(2)->setChecked(true);
        window->anyPosition()->setChecked(true);
        window->searchText()->setText("PAGO");
        t.start();
        window->searchButton()->click();
        QApplication::processEvents();
        byConcept.push_back(bench::msSince(t));
        const QString filtered =
            QString(BuscaWindow::compose(kind, busiest, 2, true, true)).replace(":TEXTO", "?");
        const std::vector<Value> text{Value(BuscaWindow::parameter("PAGO", true))};
        byConceptRaw.push_back(rawFirst(db, filtered + " order by cheq_concepto", text) +
                               rawSum(db, filtered, text));
    }
    const auto line = [](const char* what, double window, double raw) {
        std::printf("%s: window %.1f ms; raw first 1,000 rows + raw sum %.1f ms; ratio %.2f "
                    "(goal <= 2)\n",
                    what, window, raw, window / raw);
    };
    std::printf("cheque search over %d documents, the account with %d cheques, medians of 3 "
                "runs\n",
                documents, cheques);
    line("account change (first packet and totals)", bench::median(change),
         bench::median(changeRaw));
    line("concept in any position (\"PAGO\")", bench::median(byConcept),
         bench::median(byConceptRaw));
    delete window;
    return 0;
}
