#include "db/PostingSupport.h"

#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace qv;
using namespace qv::test;

namespace {

// Amounts of the documents: A, the debit note's tax V and the levy G, with cents so that
// a posting that balances "nearly" is caught.
const QString A = "1234567.89";
const QString V = "234567.90";
const QString AV = "1469135.79"; // A + V
const QString G = "4938.27";
const QString Cash = "734567.89";
const QString Cheque = "500000.00"; // Cash + Cheque = A

// The demo company's account 01: bank 11100501, tax 240815, levy 53050505; its bank's NIT
// is 860002964; its prefixes carry project 01 and centre 02. The constants used by the
// K interfaces: bank 11100503, tax 240810 (asks for a third party), levy 511595 and base
// 519530 (both ask for a centre).
const QString Bank = "11100501";
const QString BankK = "11100503";
const QString BankNit = "860002964";
const QString Supplier = "900456789";  // payables account 220505
const QString Customer = "900777111";  // receivables account 130505

const Sources FromBank{"B", "B", "B", "K", {}, {}, {}, "519530"};
const Sources Constants{"K", "K", "K", "K", BankK, "240810", "511595", "519530"};
const Sources NoLines{"B", "N", "N", "N"};
const Sources Counterpart{"B", "B", "B", "C"};

PostedLine dr(const QString& account, const QString& value, const QString& nit = {},
              const QString& project = {}, const QString& centre = {}) {
    return {account, value, "0.00", nit, project, centre};
}
PostedLine cr(const QString& account, const QString& value, const QString& nit = {},
              const QString& project = {}, const QString& centre = {}) {
    return {account, "0.00", value, nit, project, centre};
}
// A line on an account that asks for a centre: the prefix's project 01 and centre 02.
PostedLine drc(const QString& account, const QString& value) {
    return dr(account, value, {}, "01", "02");
}
PostedLine crc(const QString& account, const QString& value) {
    return cr(account, value, {}, "01", "02");
}

std::vector<PostedLine> sorted(std::vector<PostedLine> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

Decimal total(const std::vector<PostedLine>& lines, bool debits) {
    Decimal sum;
    for (const auto& l : lines) sum += *Decimal::parse(debits ? l.debit : l.credit);
    return sum;
}

class PostingTest : public ::testing::Test {
protected:
    TestInstallation inst;
    PostingCompany co{inst};

    Document cheque(const QString& amount = A, const QString& levy = G) {
        return {.kind = 72, .amount = amount, .levy = levy, .nit = Supplier};
    }
};

struct Case {
    const char* name;
    Document doc;
    Sources sources;
    std::vector<PostedLine> lines;
    std::vector<int> complaints; // erro_codigo of the rows recorded
};

// Every kind with the sources B, K, N and C: the lines of the posting record, the
// complaints, and (when there are none) the voucher.
std::vector<Case> kindsBySource() {
    const Document deposit{.kind = 71, .lines = {{1, Cash, 2}, {2, Cheque}}};
    const Document cheque{.kind = 72, .amount = A, .levy = G, .nit = Supplier};
    const Document withdrawal{.kind = 73, .amount = A, .levy = G, .nit = Supplier};
    const Document debitNote{.kind = 74, .amount = A, .tax = V, .levy = G};
    const Document creditNote{.kind = 75, .amount = A};
    const Document transfer{.kind = 76, .amount = A, .levy = G, .destination = "02"};
    const Document returned{.kind = 77, .amount = A, .nit = Customer, .receivables = true};
    const Document returnedToCash{.kind = 77, .amount = A, .nit = Customer, .cashBox = 1};
    return {
        {"deposit B", deposit, FromBank, {dr(Bank, A), crc("519530", Cash), crc("519530", Cheque)}, {}},
        {"deposit K", deposit, Constants, {dr(BankK, A), crc("519530", Cash), crc("519530", Cheque)}, {}},
        {"deposit N", deposit, NoLines, {dr(Bank, A)}, {9}},
        // Cash from cash box 2 goes to that box's account, the cheque to its payment method's.
        {"deposit C", deposit, Counterpart, {dr(Bank, A), cr("11050502", Cash), cr("11050501", Cheque)}, {}},

        {"cheque B", cheque, FromBank, {cr(Bank, A), drc("519530", A), cr(Bank, G), dr("53050505", G)}, {}},
        {"cheque K", cheque, Constants, {cr(BankK, A), drc("519530", A), cr(BankK, G), drc("511595", G)}, {}},
        {"cheque N", cheque, NoLines, {cr(Bank, A), cr(Bank, G)}, {9}},
        {"cheque C", cheque, Counterpart, {cr(Bank, A), dr("220505", A, Supplier), cr(Bank, G), dr("53050505", G)}, {}},

        {"withdrawal B", withdrawal, FromBank, {cr(Bank, A), drc("519530", A), cr(Bank, G), dr("53050505", G)}, {}},
        {"withdrawal K", withdrawal, Constants, {cr(BankK, A), drc("519530", A), cr(BankK, G), drc("511595", G)}, {}},
        {"withdrawal N", withdrawal, NoLines, {cr(Bank, A), cr(Bank, G)}, {9}},
        {"withdrawal C", withdrawal, Counterpart, {cr(Bank, A), dr("220505", A, Supplier), cr(Bank, G), dr("53050505", G)}, {}},

        // The tax account asks for a third party: the note names none, so the bank's.
        {"debit note B", debitNote, FromBank, {cr(Bank, AV), drc("519530", A), dr("240815", V, BankNit), cr(Bank, G), dr("53050505", G)}, {}},
        {"debit note K", debitNote, Constants, {cr(BankK, AV), drc("519530", A), dr("240810", V, BankNit), cr(BankK, G), drc("511595", G)}, {}},
        {"debit note N", debitNote, NoLines, {cr(Bank, AV), cr(Bank, G)}, {9}},
        // A debit note has no cash box or third party to take the counterpart from.
        {"debit note C", debitNote, Counterpart, {cr(Bank, AV), dr("240815", V, BankNit), cr(Bank, G), dr("53050505", G)}, {5, 9}},

        {"credit note B", creditNote, FromBank, {dr(Bank, A), crc("519530", A)}, {}},
        {"credit note K", creditNote, Constants, {dr(BankK, A), crc("519530", A)}, {}},
        {"credit note N", creditNote, NoLines, {dr(Bank, A)}, {9}},
        {"credit note C", creditNote, Counterpart, {dr(Bank, A)}, {5, 9}},

        {"transfer B", transfer, FromBank, {cr(Bank, A), drc("519530", A), cr(Bank, G), dr("53050505", G)}, {}},
        {"transfer K", transfer, Constants, {cr(BankK, A), drc("519530", A), cr(BankK, G), drc("511595", G)}, {}},
        {"transfer N", transfer, NoLines, {cr(Bank, A), cr(Bank, G)}, {9}},
        // The destination account 02's ledger account.
        {"transfer C", transfer, Counterpart, {cr(Bank, A), dr("11100502", A), cr(Bank, G), dr("53050505", G)}, {}},

        {"returned cheque B", returned, FromBank, {cr(Bank, A), drc("519530", A)}, {}},
        {"returned cheque K", returned, Constants, {cr(BankK, A), drc("519530", A)}, {}},
        {"returned cheque N", returned, NoLines, {cr(Bank, A)}, {9}},
        {"returned cheque C to receivables", returned, Counterpart, {cr(Bank, A), dr("130505", A, Customer)}, {}},
        {"returned cheque C to the cash box", returnedToCash, Counterpart, {cr(Bank, A), dr("11050501", A)}, {}},
    };
}

TEST_F(PostingTest, EveryKindWithEverySourceGivesItsLinesAndABalancedVoucher) {
    for (const auto& c : kindsBySource()) {
        SCOPED_TRACE(c.name);
        const int inter = co.createInterface(c.doc.kind, c.sources);
        const int id = co.store(c.doc);
        const PostingResult r = co.post(c.doc.kind, id, inter);

        EXPECT_EQ(co.errorCodes(c.doc.kind, id), c.complaints);
        EXPECT_EQ(r.errors, static_cast<int>(c.complaints.size()));
        // A complaint asks for review although the interface does not.
        EXPECT_EQ(r.review, c.complaints.empty() ? "N" : "S");
        ASSERT_NE(r.record, 0);
        EXPECT_EQ(sorted(co.postingLines(r.record)), sorted(c.lines));
        EXPECT_EQ(co.voucherCount(c.doc.kind, id), 0) << "a posting never writes a voucher";

        if (c.complaints.empty()) {
            co.complete(r.record);
            const auto voucher = co.voucherLines(c.doc.kind, id);
            EXPECT_EQ(sorted(voucher), sorted(c.lines));
            EXPECT_EQ(total(voucher, true), total(voucher, false));
        } else {
            EXPECT_THROW(co.complete(r.record), fb::Error);
            EXPECT_EQ(co.voucherCount(c.doc.kind, id), 0);
        }
    }
}

TEST_F(PostingTest, AnUnbalancedPostingSaysWhyAndAsksForReview) {
    const int inter = co.createInterface(72, NoLines);
    const int id = co.store(cheque());
    const PostingResult r = co.post(72, id, inter);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.review, "S");
    EXPECT_EQ(co.errorTexts(72, id),
              std::vector<QString>{"La contabilización está descuadrada: débitos 0.00, créditos "
                                   "1239506.16."});
}

TEST_F(PostingTest, TheInterfaceAsksForReviewOfABalancedPosting) {
    const int inter = co.createInterface(72, Counterpart, true);
    const PostingResult r = co.post(72, co.store(cheque()), inter);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.review, "S");
}

TEST_F(PostingTest, TheVoucherCarriesTheDocumentsDateConceptAndReference) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    const PostingResult r = co.post(72, id, inter);
    const auto header = co.rows("select cntb_tiporef, cntb_idref, cntb_prefref, cntb_numref, "
                                "cntb_fecha, cntb_tipocomp, cntb_prefcnt, cntb_ref, cntb_concepto "
                                "from contabilizacion where cntb_id = ?",
                                {r.record});
    ASSERT_EQ(header.size(), 1u);
    const QString number = QString("%1").arg(id, 6, 10, QChar('0'));
    QStringList got;
    for (const auto& v : header[0]) got << v.toString().trimmed();
    EXPECT_EQ(got, (QStringList{"72", QString::number(id), "CH", number, "20240315", "NB", "01",
                                number, "PAGO FACTURA 889"}));
    EXPECT_EQ(co.value("select max(cnde_conc) from contabilizacion_det where cntb_id = ? and "
                       "cnde_cuenta = '53050505'",
                       {r.record})
                  .toString(),
              "G.M.F. PAGO FACTURA 889");

    co.complete(r.record);
    const auto voucher = co.rows("select tico_cod, prco_pref, enco_numero, enco_fecha, "
                                 "enco_concepto, enco_refer from comprobante_encabezado "
                                 "where enco_tiporef = 72 and enco_idref = ?",
                                 {id});
    ASSERT_EQ(voucher.size(), 1u);
    got.clear();
    for (const auto& v : voucher[0]) got << v.toString().trimmed();
    EXPECT_EQ(got, (QStringList{"NB", "01", "000034", "20240315", "PAGO FACTURA 889", number}));
}

TEST_F(PostingTest, PostingTwiceLeavesOneVoucherWithItsNumber) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    const int first = co.post(72, id, inter).record;
    co.complete(first);
    const QString number = co.value("select enco_numero from comprobante_encabezado where "
                                    "enco_tiporef = 72 and enco_idref = ?",
                                    {id})
                               .toString();

    const int second = co.post(72, id, inter).record;
    EXPECT_NE(second, first);
    EXPECT_EQ(co.value("select count(*) from contabilizacion where cntb_tiporef = '72' and "
                       "cntb_idref = ?",
                       {id})
                  .toInt(),
              1);
    co.complete(second);
    co.complete(second);
    EXPECT_EQ(co.voucherCount(72, id), 1);
    EXPECT_EQ(co.value("select enco_numero from comprobante_encabezado where enco_tiporef = 72 "
                       "and enco_idref = ?",
                       {id})
                  .toString(),
              number);
    EXPECT_EQ(co.voucherLines(72, id).size(), 4u);
    EXPECT_EQ(co.value("select pref_numero from prefijos_conta where tico_cod = 'NB' and "
                       "prco_pref = '01'")
                  .toString(),
              "000035");
}

TEST_F(PostingTest, ABalancedPostingClearsTheDocumentsEarlierComplaints) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    co.exec("insert into errores (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena) values "
            "(72, ?, 9, 'queja anterior')",
            {id});
    co.exec("insert into errores (erro_tipodoc, erro_iddoc, erro_codigo, erro_cadena) values "
            "(73, ?, 9, 'otro documento')",
            {id});
    const PostingResult r = co.post(72, id, inter);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.review, "N");
    EXPECT_TRUE(co.errorCodes(72, id).empty());
    EXPECT_EQ(co.errorCodes(73, id), std::vector<int>{9});
}

TEST_F(PostingTest, AnAnnulledDocumentIsNotPosted) {
    const int inter = co.createInterface(72, Counterpart);
    Document doc = cheque();
    doc.annulled = true;
    const int id = co.store(doc);
    const PostingResult r = co.post(72, id, inter);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(co.errorCodes(72, id), std::vector<int>{2});
    EXPECT_TRUE(co.errorTexts(72, id).front().contains("está anulado"));
    EXPECT_EQ(co.value("select count(*) from contabilizacion where cntb_tiporef = '72' and "
                       "cntb_idref = ?",
                       {id})
                  .toInt(),
              0);
}

TEST_F(PostingTest, ADocumentAnnulledAfterItsPostingGetsNoVoucher) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    const int record = co.post(72, id, inter).record;
    co.annul(72, id);
    try {
        co.complete(record);
        ADD_FAILURE() << "the voucher of an annulled cheque was built";
    } catch (const fb::Error& e) {
        // The annulment took the posting record away with it.
        EXPECT_EQ(e.exceptionMessage(), QString("No existe la contabilización %1.").arg(record));
    }
    EXPECT_EQ(co.voucherCount(72, id), 0);
}

TEST_F(PostingTest, AnUnbalancedRecordBecomesAVoucherOnlyWhenTheSettingAllowsIt) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    const int record = co.post(72, id, inter).record;
    // The clerk's review leaves the record one cent out.
    co.exec("update contabilizacion_det set cnde_debitos = cnde_debitos - 0.01 where cntb_id = ? "
            "and cnde_cuenta = '220505'",
            {record});
    try {
        co.complete(record);
        ADD_FAILURE() << "an unbalanced voucher was built";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.exceptionMessage(), "No puede grabar un comprobante descuadrado: débitos "
                                        "1239506.15, créditos 1239506.16.");
    }
    EXPECT_EQ(co.voucherCount(72, id), 0);

    inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    co.complete(record);
    const auto voucher = co.voucherLines(72, id);
    EXPECT_EQ(total(voucher, false) - total(voucher, true), *Decimal::parse("0.01"));
}

TEST_F(PostingTest, VoucherNumbersComeFromThePrefixCounterAndNeverRepeat) {
    // A voucher entered by hand already holds the counter's number 000034.
    co.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, "
            "enco_fecha, enco_tiporef, enco_idref) values (next value for gen_comprobante, 'NB', "
            "'01', '000034', '20240301', 0, 0)");
    const int inter = co.createInterface(72, Counterpart);
    QStringList numbers;
    for (int i = 0; i < 3; ++i) {
        const int id = co.store(cheque());
        co.complete(co.post(72, id, inter).record);
        numbers << co.value("select enco_numero from comprobante_encabezado where "
                            "enco_tiporef = 72 and enco_idref = ?",
                            {id})
                       .toString();
    }
    EXPECT_EQ(numbers, (QStringList{"000035", "000036", "000037"}));
    EXPECT_EQ(co.value("select pref_numero from prefijos_conta where tico_cod = 'NB' and "
                       "prco_pref = '01'")
                  .toString(),
              "000038");
    EXPECT_THROW(co.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                         "enco_numero, enco_fecha) values (next value for gen_comprobante, 'NB', "
                         "'01', '000036', '20240301')"),
                 fb::Error);
    // Another prefix of the same type numbers on its own.
    fb::Transaction tra(co.db());
    fb::Statement next(tra, "execute procedure consecutivo_comprobante('NB', '02')");
    EXPECT_EQ(next.execute().at(0).toString(), "000001");
}

// A clerk whose voucher needs a number while another's holds the prefix waits for it and
// takes the number after the one the other took.
TEST_F(PostingTest, TwoSessionsNumberingVouchersAtOnceTakeConsecutiveNumbers) {
    const QString next = "execute procedure consecutivo_comprobante('NB', '01')";
    fb::Database other;
    other.connect(inst.company());
    fb::Transaction first(co.db());
    const QString firstNumber = fb::Statement(first, next).execute().at(0).toString();
    QString secondNumber;
    const QString refusal = commitWhileAnotherRuns(first, [&] {
        fb::Transaction tra(other);
        secondNumber = fb::Statement(tra, next).execute().at(0).toString();
        tra.commit();
    });
    ASSERT_EQ(refusal, "") << "the second session was refused";
    EXPECT_EQ(secondNumber.toInt(), firstNumber.toInt() + 1);
    EXPECT_EQ(co.value("select pref_numero from prefijos_conta where tico_cod = 'NB' and "
                       "prco_pref = '01'")
                  .toInt(),
              firstNumber.toInt() + 2);
}

TEST_F(PostingTest, ADocumentHasOneVoucherAtMost) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    co.complete(co.post(72, id, inter).record);
    EXPECT_THROW(co.exec("insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, "
                         "enco_numero, enco_fecha, enco_tiporef, enco_idref) values (next value "
                         "for gen_comprobante, 'NB', '02', '000001', '20240301', 72, ?)",
                         {id}),
                 fb::Error);
}

TEST_F(PostingTest, AdditionalAccountsAddValuesAndPercentagesRoundedHalfToEven) {
    struct Row {
        QString amount;
        QString percentLine; // 2.5 % of the amount, whole units, halves to even
    } rows[] = {
        {"1000100.00", "25002.00"}, // 25,002.5 → 25,002
        {"1000140.00", "25004.00"}, // 25,003.5 → 25,004
        {A, "30864.00"},            // 30,864.197...
        {"1000100.01", "25003.00"}, // just over the half
    };
    const int inter = co.createInterface(
        72, Counterpart, false,
        {{"220505", "2.5", "0", true}, {"236540", "2.5", "0", false}, {"530520", "0", "8500", true},
         {"11100501", "9", "8500", false}});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.amount.toStdString());
        const int id = co.store(cheque(row.amount, "0"));
        const PostingResult r = co.post(72, id, inter);
        EXPECT_EQ(r.errors, 0);
        // The value wins over a percentage; a percentage line keeps its base and rate, the
        // base negative on the credit side.
        EXPECT_EQ(sorted(co.postingLines(r.record)),
                  sorted({cr(Bank, row.amount), dr("220505", row.amount, Supplier),
                          dr("220505", row.percentLine, Supplier),
                          cr("236540", row.percentLine, Supplier), dr("530520", "8500.00", Supplier),
                          cr(Bank, "8500.00")}));
        const auto rates = co.rows("select cnde_base, cnde_porc from contabilizacion_det where "
                                   "cntb_id = ? and cnde_cuenta = '236540'",
                                   {r.record});
        ASSERT_EQ(rates.size(), 1u);
        EXPECT_EQ(rates[0][0].toDecimal(), -*Decimal::parse(row.amount));
        EXPECT_EQ(rates[0][1].toDecimal(), *Decimal::parse("2.5"));
    }
}

struct Complaint {
    const char* name;
    Document doc;
    Sources sources;
    int code;
    const char* text;
    bool lineKept; // the line with the complaint stays in the record for the review
    const char* setup = nullptr;
};

TEST_F(PostingTest, AnAccountThatCannotBeResolvedIsAComplaintAndAsksForReview) {
    Document noSupplier = cheque();
    noSupplier.nit.clear();
    Document unknownSupplier = cheque();
    unknownSupplier.nit = "123";
    const Complaint complaints[] = {
        {"bank column empty", cheque(), Counterpart, 5,
         "Cuenta GMF: la cuenta bancaria 01 no tiene cuenta de GMF.", false,
         "update cuentas_banco set cuba_ctagmf = null where cuba_codcta = '01'"},
        {"constant missing", cheque(), {"B", "N", "B", "K"}, 5,
         "Cuenta contrapartida: la interfaz no indica la cuenta constante de la contrapartida.",
         false},
        {"no beneficiary", noSupplier, Counterpart, 5,
         "Cuenta contrapartida: el documento no indica el tercero de su cuenta de proveedor.",
         false},
        {"beneficiary not registered", unknownSupplier, Counterpart, 5,
         "Cuenta contrapartida: el tercero 123 no está registrado.", false},
        {"account not in the chart", cheque(), {"B", "N", "B", "K", {}, {}, {}, "99999999"}, 6,
         "Cuenta contrapartida 99999999: La cuenta especificada no existe.", false},
        // Neither the cheque nor its bank names a third party.
        {"no third party for the account", noSupplier, {"B", "N", "B", "K", {}, {}, {}, "220505"},
         7, "Cuenta contrapartida 220505: exige un tercero y el documento no lo tiene.", true,
         "update bancos set banc_nit = null"},
        {"no centre on the prefix", cheque(), {"B", "N", "B", "K", {}, {}, {}, "519530"}, 8,
         "Cuenta contrapartida 519530: exige un centro de costo y el prefijo del documento no lo "
         "tiene.",
         true,
         "update prefijos_bancos set prba_proy = null, prba_centro = null where tido_cod = 72"},
        {"level below the minimum", cheque(), {"B", "N", "B", "K", {}, {}, {}, "5195"}, 6,
         "Cuenta contrapartida 5195: La cuenta es de nivel inferior al mínimo afectable.", false},
    };
    for (const auto& c : complaints) {
        SCOPED_TRACE(c.name);
        TestInstallation fresh;
        PostingCompany company(fresh);
        if (c.setup) company.exec(c.setup);
        const int inter = company.createInterface(72, c.sources);
        const int id = company.store(c.doc);
        const PostingResult r = company.post(72, id, inter);
        EXPECT_EQ(r.review, "S");
        ASSERT_NE(r.record, 0);
        const auto codes = company.errorCodes(72, id);
        EXPECT_NE(std::find(codes.begin(), codes.end(), c.code), codes.end());
        const auto texts = company.errorTexts(72, id);
        EXPECT_NE(std::find(texts.begin(), texts.end(), QString(c.text)), texts.end())
            << texts.front().toStdString();
        // A kept line leaves the record balanced; a line left out unbalances it.
        EXPECT_EQ(static_cast<int>(company.postingLines(r.record).size()), c.lineKept ? 4 : 3);
        EXPECT_EQ(std::find(codes.begin(), codes.end(), 9) != codes.end(), !c.lineKept);
    }
}

TEST_F(PostingTest, AMissingOrForeignInterfaceBuildsNothing) {
    const int depositInterface = co.createInterface(71, Counterpart);
    const int id = co.store(cheque());
    PostingResult r = co.post(72, id, 999999);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(co.errorCodes(72, id), std::vector<int>{3});
    r = co.post(72, id, depositInterface);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(co.errorCodes(72, id), std::vector<int>{4});
    r = co.post(72, 424242, depositInterface);
    EXPECT_EQ(r.record, 0);
    EXPECT_EQ(co.errorCodes(72, 424242), std::vector<int>{1});
}

// The posting holds the document's row: an annulment at the same moment cannot slip
// between the check and the posting record.
TEST_F(PostingTest, PostingAndAnnulmentOfOneDocumentDoNotOverlap) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    fb::TransactionOptions noWait;
    noWait.wait = false;
    {
        fb::Database other;
        other.connect(inst.company());
        fb::Transaction annulment(other);
        annulment.execute("update cheques set cheq_anulado = 'S' where cheq_id = ?", {id});
        fb::Transaction posting(co.db(), noWait);
        EXPECT_THROW(fb::selectAll(posting, "select * from contabil_cheque(?, ?)", {id, inter}),
                     fb::Error);
    }
    {
        fb::Transaction posting(co.db());
        const auto r = fb::selectAll(posting, "select * from contabil_cheque(?, ?)", {id, inter});
        ASSERT_EQ(r.size(), 1u);
        fb::Database other;
        other.connect(inst.company());
        fb::Transaction annulment(other, noWait);
        EXPECT_THROW(
            annulment.execute("update cheques set cheq_anulado = 'S' where cheq_id = ?", {id}),
            fb::Error);
    }
}

TEST_F(PostingTest, ThePrintListsThePostingLinesWithTheirNames) {
    const int inter = co.createInterface(72, Counterpart);
    const int id = co.store(cheque());
    co.post(72, id, inter);
    const auto rows = co.rows("select cuenta, nit, debito, credito, nomcuenta, nomterc from "
                              "impr_contabilizacion(72, ?)",
                              {id});
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0][0].toString(), Bank);
    EXPECT_EQ(rows[0][3].toDecimal(), *Decimal::parse(A));
    EXPECT_EQ(rows[0][4].toString(), "BANCO DE BOGOTA CTA CTE 0123456789");
    EXPECT_EQ(rows[1][0].toString(), "220505");
    EXPECT_EQ(rows[1][1].toString(), Supplier);
    EXPECT_EQ(rows[1][5].toString(), "PAPELERIA EL CONDOR LTDA");
    EXPECT_TRUE(co.rows("select * from impr_contabilizacion(71, ?)", {id}).empty());
}

// The interface windows copy an interface with INSERT ... SELECT by position and delete
// only the interface row.
TEST_F(PostingTest, InterfacesCopyByColumnPositionAndTakeTheirAdditionalAccountsAlong) {
    const int source = co.createInterface(
        72, {"K", "N", "B", "K", "11100503", {}, {}, "519530"}, true,
        {{"220505", "2.5", "0", true}, {"236540", "2.5", "0", false}, {"530520", "0", "100", true}});
    const int copy = 9001;
    co.exec(QString("INSERT INTO INTERFAZ_BANCOS SELECT %1, TIDO_COD, 'CH', INBA_NOMBRE, "
                    "INBA_BANCO, INBA_IVA, INBA_GMF, INBA_CTABCO, INBA_CTAIVA, INBA_CTAGMF, "
                    "INBA_CTABASE, TICO_COD, PRCO_PRE, INBA_CONFIRMAR, INBA_BASE, %2, 'AUXILIAR' "
                    "FROM INTERFAZ_BANCOS WHERE INBA_ID = %3")
                .arg(copy)
                .arg(co.account("02"))
                .arg(source));
    co.exec(QString("INSERT INTO INTERFAZ_BANCOS_CTAS SELECT %1, INBC_ITEM, INBC_CUENTA, "
                    "INBC_PORC, INBC_VALOR, INBC_BASE, INBC_DB FROM INTERFAZ_BANCOS_CTAS WHERE "
                    "INBA_ID = %2")
                .arg(copy)
                .arg(source));
    const auto row = co.rows("select inba_banco, inba_ctabco, inba_ctabase, inba_confirmar, "
                             "inba_base, cuba_cod, inba_usuario from interfaz_bancos where "
                             "inba_id = ?",
                             {copy});
    ASSERT_EQ(row.size(), 1u);
    QStringList got;
    for (const auto& v : row[0]) got << v.toString().trimmed();
    EXPECT_EQ(got, (QStringList{"K", "11100503", "519530", "S", "K",
                                QString::number(co.account("02")), "AUXILIAR"}));
    EXPECT_EQ(co.value("select count(*) from interfaz_bancos_ctas where inba_id = ?", {copy})
                  .toInt(),
              3);

    co.exec("delete from interfaz_bancos where inba_id = ?", {copy});
    EXPECT_EQ(co.value("select count(*) from interfaz_bancos_ctas where inba_id = ?", {copy})
                  .toInt(),
              0);
    EXPECT_EQ(co.value("select count(*) from interfaz_bancos_ctas where inba_id = ?", {source})
                  .toInt(),
              3);
}

// The demo company offers an interface for every kind, account and prefix, a choice of
// three for cheques of account 01 with prefix CH, and every demo interface posts a
// document of its kind.
TEST_F(PostingTest, TheDemoCompanyHasAnInterfaceForEveryPrefix) {
    EXPECT_EQ(co.value("select count(*) from prefijos_bancos p where not exists (select 1 from "
                       "interfaz_bancos i where i.tido_cod = p.tido_cod and i.cuba_cod = "
                       "p.cuba_cod and i.pref_pre = p.prba_pref)")
                  .toInt(),
              0);
    EXPECT_EQ(co.value("select count(*) from interfaz_bancos where tido_cod = 72 and pref_pre = "
                       "'CH' and cuba_cod = ?",
                       {co.account("01")})
                  .toInt(),
              3);
    EXPECT_GT(co.value("select count(*) from interfaz_bancos_ctas").toInt(), 0);
    EXPECT_GT(co.value("select count(*) from interfaz_bancos where inba_confirmar = 'S'").toInt(),
              0);
}

} // namespace
