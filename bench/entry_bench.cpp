// The whole save sequence of a cheque through the entry window's logic (identifier,
// apply, posting, voucher: each its own committed transaction), per document, median over
// 1,000, on a company of many documents; against one single-row insert committed on its
// own in the same run.
//   bench_entry [documents] [saves]
#include "BenchCompany.h"

#include "documents/Tfcheques.h"
#include "platform/DataWidgets.h"
#include "platform/DataSetRows.h"
#include "shell/AppContext.h"
#include "shell/LaunchArgs.h"
#include "shell/Startup.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QSettings>
#include <QTemporaryDir>

#include <cstdio>

using namespace qv;

namespace {

// Nobody at the keyboard: messages are counted, questions answered No.
class Unattended : public MessageService {
public:
    void inform(const QString& text) override { seen(text); }
    void error(const QString& text) override { seen(text); }
    bool ask(const QString& text) override {
        seen(text);
        return false;
    }
    void beep() override {}
    int count = 0;

private:
    void seen(const QString& text) {
        if (++count <= 3) std::fprintf(stderr, "message: %s\n", qPrintable(text));
    }
};

class Accepting : public ModalRunner {
public:
    int run(QDialog&) override { return QDialog::Accepted; }
};

class QuietHost : public StartupHost {
public:
    void showUser(const QString&) override {}
    void showCompany(const QString&) override {}
    void applyColour(const QString&) override {}
    void openBalanceSummary() override {}
    void closeModule() override {}
};

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const int documents = argc > 1 ? atoi(argv[1]) : 1000000;
    const int saves = argc > 2 ? atoi(argv[2]) : 1000;
    QTemporaryDir temp;
    const bench::BenchCompany company = bench::generateCompany(temp.filePath("co"), documents);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.filePath("config"));
    QSettings(QSettings::IniFormat, QSettings::UserScope, "KVT", "Quorvan")
        .setValue("Directorio", company.directory);

    auto messages = std::make_unique<Unattended>();
    Unattended* said = messages.get();
    AppContext app(std::move(messages), std::make_unique<Accepting>());
    app.dm().args = {"ENTRADA", "AUXILIAR", "001", scramblePassword("x"), company.directory};
    QuietHost host;
    if (firstActivation(app.dm(), host) != StartupResult::Accepted) return 1;

    QMdiArea area;
    area.resize(1000, 700);
    ChildContext context;
    context.area = &area;
    context.clientSize = [] { return QSize(900, 600); };
    auto* window = new Tfcheques(app, context);
    window->open();
    // Account 02: one cheque interface, automatic numbering.
    LookupBox* accounts = window->accountBox();
    const int row = accounts->list()->find(Value(2));
    accounts->setCurrentIndex(row);
    emit accounts->activated(row);

    auto type = [&](const QString& column, const QString& text) {
        DataEdit* edit = window->edit(column);
        edit->setText(text);
        edit->setModified(true);
        edit->commit();
    };
    std::vector<double> sequence;
    for (int i = 0; i < saves; ++i) {
        type("TERC_NIT", "900456789");
        type("CHEQ_CONCEPTO", "PAGO FACTURA");
        type("CHEQ_MONTO", QString::number(100000 + i));
        QElapsedTimer t;
        t.start();
        window->save();
        sequence.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    fb::Database db;
    db.connect(company.company);
    const int stored = static_cast<int>([&] {
        fb::Transaction tra(db);
        return fb::selectValue(tra, "select count(*) from cheques where cuba_cod = 2 and "
                                    "cheq_id >= 2000000").toInt();
    }());
    std::vector<double> single;
    for (int i = 0; i < saves; ++i) {
        QElapsedTimer t;
        t.start();
        fb::Transaction tra(db);
        tra.execute("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
                    "ncbc_fecha, ncbc_monto) values (?, 101, 'ZZ', ?, current_date, 1000)",
                    {3000000 + i, QString::number(900000 + i)});
        tra.commit();
        single.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    const double s = bench::median(sequence), r = bench::median(single);
    std::printf("company of %d documents; %d cheques saved through the window (%d stored, %d "
                "messages)\n",
                documents, saves, stored, said->count);
    std::printf("save sequence of a cheque: median %.2f ms; single-row insert committed: "
                "median %.2f ms; ratio %.1f (goal <= 6)\n",
                s, r, s / r);
    delete window;
    return stored == saves ? 0 : 1;
}
