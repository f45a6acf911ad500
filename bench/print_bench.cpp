// Printing of bank documents from the demo formats, as the print window does it on F2:
// reading the document, its posting lines and its format, drawing it and writing a PDF.
// Timed per document for a cheque with 10 posting lines and for a deposit of 500 cheques
// over several pages. Prints the medians and 90th percentiles in milliseconds.
//
// With a folder as argument, the demo cheque, deposit and transfer are also left there as
// PDF files for people to look at.

#include "data/Tfdmbnc.h"
#include "db/PostingSupport.h"
#include "printing/Tfimprimedocumento.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace qv;
using namespace qv::test;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void print(const char* what, std::vector<double> v, int pages) {
    std::sort(v.begin(), v.end());
    std::printf("%-40s %3d page(s)   median %8.2f ms   p90 %8.2f ms\n", what, pages, v[v.size() / 2],
                v[v.size() * 9 / 10]);
}

void addPosting(PostingCompany& co, int kind, int id, int lines) {
    const int record = 700000 + id;
    co.exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, "
            "cntb_numref) values (?, ?, ?, 'XX', '1')",
            {record, QString::number(kind), id});
    for (int i = 1; i <= lines; ++i)
        co.exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_terc, "
                "cnde_conc, cnde_debitos, cnde_creditos) values (?, ?, ?, '900456789', "
                "'PAGO FACTURA 889 PROVEEDOR', ?, ?)",
                {record, i, i % 2 ? "22050501" : "11100501",
                 Decimal::fromInt(i % 2 ? 123456 : 0), Decimal::fromInt(i % 2 ? 0 : 123456)});
}

// One print through the window, its PDF written to `pdf`; the time and the pages.
std::pair<double, int> printOnce(AppContext& app, int kind, int id, const QString& pdf) {
    app.dmbnc().setSlot(kind, QString::number(id));
    int pages = 0;
    const auto t0 = Clock::now();
    {
        Tfimprimedocumento window(app, kind);
        window.output = [&](const PageDocument& doc, const OutputOptions&) {
            writePdf(doc, pdf);
            pages = static_cast<int>(doc.pages.size());
        };
        window.imprimir();
    }
    return {ms(Clock::now() - t0), pages};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const QString keep = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();

    TestInstallation inst;
    inst.setSetting("GENERAL", "GENERAL", "PREVISUALIZAR IMPRESION DE DOCUMENTOS", "NO");
    auto ctx = inst.context("AUXILIAR");
    PostingCompany co(inst);
    QTemporaryDir out;

    constexpr int kCheques = 40, kDeposits = 8, kWarmUp = 3;
    std::vector<double> chequeTimes, depositTimes;
    int chequePages = 0, depositPages = 0;
    for (int i = 0; i < kCheques + kWarmUp; ++i) {
        const int id = co.store({.kind = 72, .amount = "1234567.89", .levy = "4938.27", .nit = "900456789"});
        addPosting(co, 72, id, 10);
        const auto [t, pages] = printOnce(*ctx.app, 72, id, out.filePath("cheque.pdf"));
        if (i >= kWarmUp) chequeTimes.push_back(t);
        chequePages = pages;
    }
    std::vector<DepositLine> lines;
    for (int i = 0; i < 500; ++i) lines.push_back({i % 5 ? 2 : 1, QString("%1.50").arg(1000 + i * 37)});
    const int deposit = co.store({.kind = 71, .lines = lines});
    for (int i = 0; i < kDeposits + kWarmUp; ++i) {
        const auto [t, pages] = printOnce(*ctx.app, 71, deposit, out.filePath("deposit.pdf"));
        if (i >= kWarmUp) depositTimes.push_back(t);
        depositPages = pages;
    }
    print("cheque, 10 posting lines, to PDF", chequeTimes, chequePages);
    print("deposit, 500 lines, to PDF", depositTimes, depositPages);

    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        const int cheque = co.store({.kind = 72, .amount = "1500000.50", .levy = "6000", .nit = "900456789",
                                     .description = "PAGO FACTURA 889 SUMINISTROS DE OFICINA"});
        addPosting(co, 72, cheque, 4);
        printOnce(*ctx.app, 72, cheque, QDir(keep).filePath("cheque.pdf"));
        const int small = co.store({.kind = 71, .lines = {{1, "150000"}, {2, "320000.50"}, {2, "87500"}}});
        printOnce(*ctx.app, 71, small, QDir(keep).filePath("deposit.pdf"));
        const int transfer = co.store({.kind = 76, .amount = "2500000", .levy = "10000"});
        addPosting(co, 76, transfer, 2);
        printOnce(*ctx.app, 76, transfer, QDir(keep).filePath("transfer.pdf"));
        std::printf("PDF files in %s\n", qPrintable(keep));
    }
    return 0;
}
