// Posting of stored cheques: the posting procedure followed by CONTABILIZA_PENDIENTE, each
// committed as the cheque window runs them, timed per document over 1,000 cheques; against
// it, in the same run, a plain insert of the same voucher (header and four lines) in one
// transaction. Prints the medians and the 90th percentiles in milliseconds.

#include "db/PostingSupport.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace qv;
using namespace qv::test;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Figures {
    double median;
    double p90;
};

// Takes the samples by value, so sorting leaves the caller's vector as it was; expects at least
// one sample. The median is the element at size/2 (the upper middle for an even count) and p90 the
// one at size*9/10, so for 1,000 samples these are indexes 500 and 900.
Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[v.size() * 9 / 10]};
}

void print(const char* what, const std::vector<double>& samples) {
    const Figures f = figures(samples);
    std::printf("%-44s median %7.3f ms   p90 %7.3f ms\n", what, f.median, f.p90);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    constexpr int kDocuments = 1000;
    // The first 20 documents of each loop are run but not recorded, so the timed samples are
    // exactly kDocuments.
    constexpr int kWarmUp = 20;

    TestInstallation inst;
    PostingCompany co(inst);
    // Bank line, the supplier's payables account, and the levy's two lines.
    const int inter = co.createInterface(72, {"B", "N", "B", "C"});
    // All cheques are stored before timing starts, so the stored amounts never count in the
    // posting times.
    std::vector<int> cheques;
    for (int i = 0; i < kDocuments + kWarmUp; ++i)
        cheques.push_back(co.store({.kind = 72, .amount = "1234567.89", .levy = "4938.27",
                                    .nit = "900456789"}));

    std::vector<double> posting, pending, whole, raw;
    for (int i = 0; i < kDocuments + kWarmUp; ++i) {
        const auto t0 = Clock::now();
        // The record returned by posting is what CONTABILIZA_PENDIENTE works on, so the two calls
        // must run in this order.
        const int record = co.post(72, cheques[i], inter).record;
        const auto t1 = Clock::now();
        co.complete(record);
        const auto t2 = Clock::now();
        if (i < kWarmUp) continue;
        posting.push_back(ms(t1 - t0));
        pending.push_back(ms(t2 - t1));
        whole.push_back(ms(t2 - t0));
    }

    // Each line holds account, debit, credit and third party; debits and credits both total
    // 1234567.89 + 4938.27, so the voucher balances.
    const QString lines[][4] = {{"11100501", "0", "1234567.89", ""},
                                {"220505", "1234567.89", "0", "900456789"},
                                {"11100501", "0", "4938.27", ""},
                                {"53050505", "4938.27", "0", ""}};
    for (int i = 0; i < kDocuments + kWarmUp; ++i) {
        const auto t0 = Clock::now();
        fb::Transaction tra(co.db());
        // The voucher's key comes from the generator inside the same transaction as its inserts.
        const int consec = static_cast<int>(
            fb::selectValue(tra, "select next value for gen_comprobante from rdb$database").toInt());
        // The voucher number is i+1 padded to six digits, e.g. i = 0 gives "000001".
        tra.execute("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                    "enco_numero, enco_fecha, enco_concepto, enco_refer) values "
                    "(?, 'CC', '01', ?, '20240315', 'PAGO FACTURA 889', '000001')",
                    {consec, QString("%1").arg(i + 1, 6, 10, QChar('0'))});
        int item = 0;
        for (const auto& l : lines)
            tra.execute("insert into comprobante_detalle (enco_consec, code_item, cuen_cod, "
                        "terc_nit, code_concepto, code_refer, code_debito, code_credito) values "
                        "(?, ?, ?, ?, 'PAGO FACTURA 889', '000001', ?, ?)",
                        {consec, ++item, l[0], l[3].isEmpty() ? Value() : Value(l[3]),
                         *Decimal::parse(l[1]), *Decimal::parse(l[2])});
        tra.commit();
        // The raw time spans the transaction from its start through its commit, like the posting
        // times do.
        if (i >= kWarmUp) raw.push_back(ms(Clock::now() - t0));
    }

    std::printf("%d stored cheques, embedded engine, forced writes off\n", kDocuments);
    print("posting procedure (contabil_cheque)", posting);
    print("CONTABILIZA_PENDIENTE", pending);
    print("posting + CONTABILIZA_PENDIENTE", whole);
    print("raw insert of the same voucher", raw);
    std::printf("ratio of the medians: %.1f\n", figures(whole).median / figures(raw).median);
    return 0;
}
