/*
 * Google tests of the bank-document posting procedures, each working on a fresh test installation
 * through PostingCompany. Most tests follow the same order: create an interface, store a document,
 * post it to get a posting record, complete the record into a voucher, then compare lines,
 * counters and complaint codes or texts with the server's exact messages. Some tests open a second
 * connection to show that posting, annulment and voucher numbering lock one another. Others change
 * settings through the installation to check the lock date, unbalanced vouchers and
 * returned-cheque numbering, and one posts through every demo interface and then runs the
 * ledger-wide checks.
 */
#include "db/PostingSupport.h"

#include "platform/Decimal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

// Amounts of the documents: A and the levy G, with cents so that a posting that balances
// "nearly" is caught. The cases of every kind and source are written in posting/*.txt.
const QString A = "1234567.89";
// G is four thousandths of A, the levy rate that store writes: 1234567.89 × 0.004 = 4938.27156,
// kept as 4938.27.
const QString G = "4938.27";

// The demo company's account 01: bank 11100501, levy 53050505.
const QString Bank = "11100501";
// The cheques' beneficiary third party, on whose payables line the counterpart of a cheque lands.
const QString Supplier = "900456789"; // payables account 220505

// The source set the tests use when a posting must balance. With the last source set to "N", the
// counterpart line is left out and the posting no longer balances.
const Sources Counterpart{"B", "B", "B", "C"};

// Builds an expected debit line with the credit as "0.00", the same text that amount() produces.
PostedLine dr(const QString& account, const QString& value, const QString& nit = {},
              const QString& project = {}, const QString& centre = {}) {
    return {account, value, "0.00", nit, project, centre};
}
// Builds an expected credit line, mirroring dr.
PostedLine cr(const QString& account, const QString& value, const QString& nit = {},
              const QString& project = {}, const QString& centre = {}) {
    return {account, "0.00", value, nit, project, centre};
}
// Sorting both sides makes the comparison independent of the server's item order.
std::vector<PostedLine> sorted(std::vector<PostedLine> lines) {
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Adds up either the debit column or the credit column of the lines.
Decimal total(const std::vector<PostedLine>& lines, bool debits) {
    Decimal sum;
    for (const auto& l : lines) sum += *Decimal::parse(debits ? l.debit : l.credit);
    return sum;
}

// Each test gets its own installation and company. co is declared after inst, so it is built after
// the installation it refers to.
class PostingTest : public ::testing::Test {
protected:
    TestInstallation inst;
    PostingCompany co{inst};

    // A cheque of A with levy G for the supplier; store supplies the fixed date and the account
    // "01".
    Document cheque(const QString& amount = A, const QString& levy = G) {
        return {.kind = 72, .amount = amount, .levy = levy, .nit = Supplier};
    }
};

// Without the counterpart, the levy debit of 4938.27 is the only debit, while the bank credit
// carries A + G = 1234567.89 + 4938.27 = 1239506.16. The posting reports one complaint and forces
// review.
TEST_F(PostingTest, AnUnbalancedPostingSaysWhyAndAsksForReview) {
    const int inter = co.createInterface(72, {"B", "N", "B", "N"});
    const int id = co.store(cheque());
    const PostingResult r = co.post(72, id, inter);
    EXPECT_EQ(r.errors, 1);
    EXPECT_EQ(r.review, "S");
    EXPECT_EQ(co.errorTexts(72, id),
              std::vector<QString>{"La contabilización está descuadrada: débitos 4938.27, "
                                   "créditos 1239506.16."});
}

// The interface's review flag alone forces review, even though the posting has no complaint.
TEST_F(PostingTest, TheInterfaceAsksForReviewOfABalancedPosting) {
    const int inter = co.createInterface(72, Counterpart, true);
    const PostingResult r = co.post(72, co.store(cheque()), inter);
    EXPECT_EQ(r.errors, 0);
    EXPECT_EQ(r.review, "S");
}

// The posting record's header carries the document's kind, id, prefix and padded number, the fixed
// date, the interface's voucher type and prefix, and the concept.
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
    // The levy line's concept is the document's concept with "G.M.F. " in front.
    EXPECT_EQ(co.value("select max(cnde_conc) from contabilizacion_det where cntb_id = ? and "
                       "cnde_cuenta = '53050505'",
                       {r.record})
                  .toString(),
              "G.M.F. PAGO FACTURA 889");

    // Completing the record numbers the voucher from the NB/01 prefix counter, and 000034 is the
    // number the demo company's counter hands out first here.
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

// Posting again replaces the posting record and leaves a single voucher with its first number.
// Completing twice builds no second voucher, and the counter moves only once, leaving 000035.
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
    // The second posting took the place of the first record rather than adding another.
    EXPECT_EQ(co.value("select count(*) from contabilizacion where cntb_tiporef = '72' and "
                       "cntb_idref = ?",
                       {id})
                  .toInt(),
              1);
    co.complete(second);
    // Repeated on purpose, to show that completing the same record again changes nothing.
    co.complete(second);
    EXPECT_EQ(co.voucherCount(72, id), 1);
    EXPECT_EQ(co.value("select enco_numero from comprobante_encabezado where enco_tiporef = 72 "
                       "and enco_idref = ?",
                       {id})
                  .toString(),
              number);
    // Four lines, like the four posting lines that the print test lists for the same kind of
    // cheque.
    EXPECT_EQ(co.voucherLines(72, id).size(), 4u);
    EXPECT_EQ(co.value("select pref_numero from prefijos_conta where tico_cod = 'NB' and "
                       "prco_pref = '01'")
                  .toString(),
              "000035");
}

// A posting with no complaint deletes this document's earlier complaints, but a complaint of
// another kind that shares the same id stays.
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

// An annulled document gets complaint code 2 and no posting record, and the result reports record
// 0.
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

// An annulment after posting removes the posting record, so completing it fails on a record that
// no longer exists and no voucher is made.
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

// Lowering the payables debit by one cent leaves debits at 1239506.16 − 0.01 = 1239506.15. The
// server refuses the voucher until the setting allows unbalanced ones, and then the voucher keeps
// the cent: credits minus debits equals 0.01.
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

    // The test expects the setting to take effect on the company's existing connection.
    inst.setSetting("CONTABILIDAD", "GENERAL", "PERMITIR COMPROBANTES DESCUADRADOS", "SI");
    co.complete(record);
    const auto voucher = co.voucherLines(72, id);
    EXPECT_EQ(total(voucher, false) - total(voucher, true), *Decimal::parse("0.01"));
}

// A voucher entered by hand already holds 000034, so the next three vouchers get 000035 to 000037
// and the counter is left at 000038. Another voucher with the same type, prefix and number is
// refused, while a different prefix of the same type starts at 000001.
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
    // The first session takes a number and keeps its transaction open while the other session asks
    // for one. The helper's result is expected to be empty, meaning the second session was not
    // refused. The second session gets the next number, and the counter ends two past the first
    // number.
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

// A second voucher header referencing an already posted cheque is refused, even with a different
// prefix and number.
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

// The 2.5 % line is posted in whole units, with halves rounded to even: 2000100.00 × 0.025 =
// 50002.5 becomes 50002, and 2000140.00 gives 50003.5, which becomes 50004. For 1934567.89 the
// result is 48364.197..., which becomes 48364, and 2000100.01 gives 50002.50025, which becomes
// 50003. The last additional account has both 9 % and 8500, and it is posted as 8500.00.
TEST_F(PostingTest, AdditionalAccountsAddValuesAndPercentagesRoundedHalfToEven) {
    // Amounts above the minimum base of 236540 (1,271,000.00).
    struct Row {
        QString amount;
        QString percentLine; // 2.5 % of the amount, whole units, halves to even
    } rows[] = {
        {"2000100.00", "50002.00"}, // 50,002.5 → 50,002
        {"2000140.00", "50004.00"}, // 50,003.5 → 50,004
        {"1934567.89", "48364.00"}, // 48,364.197...
        {"2000100.01", "50003.00"}, // just over the half
    };
    const int inter = co.createInterface(
        72, Counterpart, false,
        {{"220505", "2.5", "0", true}, {"236540", "2.5", "0", false}, {"530520", "0", "8500", true},
         {"11100501", "9", "8500", false}});
    // The interface is shared across rows, and each row stores a new cheque without levy, so no
    // levy line appears.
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
        // The credit-side percentage line keeps the document amount as its base, negated.
        EXPECT_EQ(rates[0][0].toDecimal(), -*Decimal::parse(row.amount));
        EXPECT_EQ(rates[0][1].toDecimal(), *Decimal::parse("2.5"));
    }
}

// One case of an account that cannot be resolved. The optional setup SQL changes demo data before
// the posting, and lineKept says whether the line stays in the record.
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
    // Each case uses a fresh installation, so one case's setup cannot leak into the next.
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

// A missing interface gives code 3, an interface of another kind gives code 4, and a missing
// document gives code 1. None of them builds a record. Each posting replaces the document's
// earlier codes, so only the newest one remains.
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
    // In the first block, another connection's uncommitted annulment holds the cheque row, so a
    // no-wait posting fails. In the second block, the open posting holds the row, so a no-wait
    // annulment fails. Each block ends its transactions and connections before the next one
    // starts.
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

// The print procedure lists the four posting lines with the bank line first and the payables line
// second, each with its account and third-party names. Asked for the same id under another kind,
// it returns nothing.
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
    // The copy gets id 9001, prefix CH, account 02 and user AUXILIAR, and every other column is
    // taken by position. Deleting the copy removes its additional accounts and leaves the source's
    // three in place.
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
    // Counts prefixes that have no interface with the same kind, account and prefix, and expects
    // none.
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

// The lock date against what can be done with a cheque dated 2024/03/15: with the lock at
// 2024/03/16 (the cheque a day before it) the server refuses, whatever the client did; with
// the lock at 2024/03/15 (the day itself) it goes through.
TEST(LockDateTest, NothingDatedBeforeTheLockDateIsPostedAnnulledDeletedOrReplaced) {
    // Each operation runs in a fresh installation. With the lock a day after the cheque's date,
    // each operation is refused with the lock message and the cheque's flag, the voucher lines and
    // the voucher count are left as they were. With the lock on the cheque's own date, each
    // operation goes through.
    struct Operation {
        const char* name;
        bool postedFirst; // posted, with its voucher, before the lock is set
        std::function<void(PostingCompany&, int id, int inter, int record)> run;
    };
    const Document cheque{.kind = 72, .amount = A, .levy = G, .nit = Supplier};
    // The "store" case stores a second cheque with the same date, so the check concerns that new
    // row while the first cheque's flag stays N.
    const std::vector<Operation> operations{
        {"store", false, [&](PostingCompany& co, int, int, int) { co.store(cheque); }},
        {"post", false,
         [](PostingCompany& co, int id, int inter, int) {
             co.complete(co.post(72, id, inter).record);
         }},
        {"re-post", true,
         [](PostingCompany& co, int id, int inter, int) {
             co.complete(co.post(72, id, inter).record);
         }},
        {"replace the voucher", true,
         [](PostingCompany& co, int, int, int record) { co.complete(record); }},
        {"annul", true, [](PostingCompany& co, int id, int, int) { co.annul(72, id); }},
        {"delete", true,
         [](PostingCompany& co, int id, int, int) {
             co.exec("delete from cheques where cheq_id = ?", {id});
         }},
        {"delete the voucher by hand", true,
         [](PostingCompany& co, int id, int, int) {
             co.exec("delete from comprobante_encabezado where enco_tiporef = 72 and "
                     "enco_idref = ?",
                     {id});
         }},
    };
    for (const bool dayBefore : {true, false}) {
        for (const auto& op : operations) {
            SCOPED_TRACE(std::string(op.name) +
                         (dayBefore ? ", a day before" : ", the day itself"));
            TestInstallation inst;
            PostingCompany co(inst);
            const int inter = co.createInterface(72, Counterpart);
            const int id = co.store(cheque);
            int record = 0;
            if (op.postedFirst) {
                record = co.post(72, id, inter).record;
                co.complete(record);
            }
            inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO",
                            dayBefore ? "20240316" : "20240315");
            // A snapshot of every voucher line taken before the operation, compared again after a
            // refusal.
            const auto lines = co.rows("select * from comprobante_detalle order by 1, 2");
            if (!dayBefore) {
                EXPECT_NO_THROW(op.run(co, id, inter, record));
                // In the day-itself case only the absence of an error is checked.
                continue;
            }
            try {
                op.run(co, id, inter, record);
                ADD_FAILURE() << "done in a closed period";
            } catch (const fb::Error& e) {
                EXPECT_EQ(e.exceptionMessage(), "La compañía esta bloqueada a: 2024/03/16");
            }
            // Nothing changed: the cheque, its voucher and its lines stand as they were.
            EXPECT_EQ(
                co.value("select cheq_anulado from cheques where cheq_id = ?", {id}).toString(),
                "N");
            EXPECT_EQ(co.rows("select * from comprobante_detalle order by 1, 2"), lines);
            EXPECT_EQ(co.voucherCount(72, id), op.postedFirst ? 1 : 0);
        }
    }
}

// Every interface of the demo company posts a document of its kind on its account without
// a complaint, and the ledger that results holds what must hold.
TEST(DemoLedgerTest, EveryDemoInterfacePostsCleanlyAndTheLedgerHolds) {
    TestInstallation inst;
    PostingCompany co(inst);
    // Takes each interface whose prefix is the first active prefix of its kind and account, with
    // the name kept for the trace.
    const auto interfaces =
        co.rows("select i.inba_id, i.tido_cod, c.cuba_codcta, trim(i.inba_nombre) from "
                "interfaz_bancos i join cuentas_banco c on c.cuba_cod = i.cuba_cod "
                "where i.pref_pre = (select first 1 p.prba_pref from prefijos_bancos p where "
                "p.tido_cod = i.tido_cod and p.cuba_cod = i.cuba_cod and p.prba_activo = 'S' "
                "order by p.prba_pref) order by i.inba_id");
    ASSERT_GE(interfaces.size(), 20u);
    int annulled = 0;
    for (const auto& row : interfaces) {
        const int kind = static_cast<int>(row[1].toInt());
        const QString account = row[2].toString().trimmed();
        SCOPED_TRACE(row[3].toString().toStdString() + " on " + account.toStdString());
        // Tax 380019.00 is 19 % of 2000100.00, and the levy 8000.00 is 2000100.00 × 0.004 = 8000.4
        // rounded. The deposit lines add up to 1000100.00 + 1000000.00 = 2000100.00. The transfer
        // goes to whichever of accounts 01 and 02 the document is not on.
        Document doc{.kind = kind,
                     .amount = "2000100.00",
                     .tax = kind == 74 ? "380019.00" : "0",
                     .levy = kind == 72 || kind == 73 || kind == 74 || kind == 76 ? "8000.00" : "0",
                     .nit = kind == 77 ? "900777111" : (kind == 72 || kind == 73 ? Supplier : ""),
                     .destination = account == "02" ? "01" : "02",
                     .receivables = true,
                     .lines = {{1, "1000100.00", 1}, {2, "1000000.00"}},
                     .account = account};
        const int id = co.store(doc);
        const PostingResult r = co.post(kind, id, static_cast<int>(row[0].toInt()));
        // The count of complaint texts is printed, and the loop below prints each one.
        EXPECT_EQ(r.errors, 0) << co.errorTexts(kind, id).size();
        for (const QString& t : co.errorTexts(kind, id))
            ADD_FAILURE() << t.toStdString();
        // Completing only a posting without complaints lets the voucher check below fail instead
        // of throwing.
        if (r.errors == 0) co.complete(r.record);
        EXPECT_EQ(co.voucherCount(kind, id), 1);
        // One document in three is annulled afterwards: its voucher goes with it.
        if (id % 3 == 0) {
            co.annul(kind, id);
            EXPECT_EQ(co.voucherCount(kind, id), 0);
            ++annulled;
        }
    }
    EXPECT_GT(annulled, 0);
    const auto faults = co.ledgerFaults();
    for (const QString& f : faults)
        ADD_FAILURE() << f.toStdString();
    EXPECT_GT(co.value("select count(*) from comprobante_detalle").toInt(), 40);
}

// Whatever a client sends, the server keeps every amount of a document at zero or more
// with thirteen whole digits at most, and a document's own amount above zero.
TEST_F(PostingTest, TheServerRefusesBadAmountsWithTheirOwnMessage) {
    // Each update is sent as a client would send it, and the server refuses it with a message of
    // its own. The case 922337203685477.00 has fifteen whole digits, and afterwards the cheque
    // still holds A.
    const int id = co.store(cheque());
    const struct Case {
        const char* table;
        const char* column;
        const char* key;
        const char* value;
        const char* refusal;
    } cases[] = {
        {"cheques", "cheq_monto", "cheq_id", "-500",
         "Monto no válido: el monto no puede ser menor que cero."},
        {"cheques", "cheq_monto", "cheq_id", "0",
         "El monto del documento debe ser mayor que cero."},
        {"cheques", "cheq_monto", "cheq_id", "922337203685477.00",
         "Monto no válido: el monto no puede tener más de 13 cifras enteras."},
        {"cheques", "cheq_gmfmonto", "cheq_id", "-1",
         "Monto no válido: el G.M.F. no puede ser menor que cero."},
        {"cheques", "cheq_gmfporc", "cheq_id", "-4",
         "Monto no válido: la tasa del G.M.F. no puede ser menor que cero."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        try {
            co.exec(QString("update %1 set %2 = ? where %3 = ?").arg(c.table, c.column, c.key),
                    {*Decimal::parse(c.value), id});
            ADD_FAILURE() << "stored";
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.exceptionMessage(), c.refusal);
        }
    }
    EXPECT_EQ(co.value("select cheq_monto from cheques where cheq_id = ?", {id}).toDecimal(),
              *Decimal::parse(A));
    // The largest amount of thirteen whole digits is stored.
    co.exec("update cheques set cheq_monto = 9999999999999.99 where cheq_id = ?", {id});
}

// The accompanying debit note takes a debit-note prefix of the document's own account, and
// exists only when the document's note flag is ticked.
TEST_F(PostingTest, TheAccompanyingNoteFollowsItsFlagAndItsAccountsPrefixes) {
    // Inserts a transfer of 1000 with a note of 50 under the given prefix and flag.
    const auto storeTransfer = [&](int id, const QString& prefix, const QString& flag) {
        co.exec("insert into traslados (tras_id, cuba_cod, prba_pref, tras_numero, tras_fecha, "
                "tras_monto, tras_ctadest, tras_notapref, tras_nota, tras_notamonto, "
                "tras_gennota, tras_usuario) values (?, ?, 'TR', ?, '2024-03-15', 1000, ?, ?, "
                "'900001', 50, ?, 'AUXILIAR')",
                {id, co.account("01"), QString::number(id), co.account("02"), prefix, flag});
    };
    try {
        // NX is not a debit-note prefix of account 01, so the insert is refused.
        storeTransfer(7001, "NX", "S");
        ADD_FAILURE() << "a note prefix of no account was taken";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.exceptionMessage(),
                  "El prefijo NX no es un prefijo de notas débito de la cuenta del documento.");
    }
    // With the flag N, no note references the transfer.
    storeTransfer(7002, "ND", "N");
    EXPECT_EQ(co.value("select count(*) from notas_debito where ndbc_origen_tipo = 76 and "
                       "ndbc_origen_id = 7002")
                  .toInt(),
              0);
    // With the flag S, exactly one note of 50 under prefix ND references the transfer.
    storeTransfer(7003, "ND", "S");
    EXPECT_EQ(co.value("select count(*) from notas_debito where ndbc_origen_tipo = 76 and "
                       "ndbc_origen_id = 7003 and prba_pref = 'ND' and ndbc_monto = 50")
                  .toInt(),
              1);
}

// Returned cheques numbered for the whole company ("CONSECUTIVOS POR CUENTA" not "SI")
// move the company-wide counter, even on an account with a prefix row of its own; numbered
// per account they move only the account's.
TEST(ReturnedChequeCounterTest, TheCompanyWideCounterFollowsTheNumberingSetting) {
    // With NO, the company-wide DV counter moves past the stored number 000040 to 000041, and with
    // SI it stays at 000001. The account's own counter reaches 000041 in both cases.
    for (const char* setting : {"NO", "SI"}) {
        SCOPED_TRACE(setting);
        TestInstallation inst;
        PostingCompany co(inst);
        inst.setSetting("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", setting);
        co.exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
                "dvch_fecha, dvch_monto, dvch_usuario) values (9001, ?, 'DV', '000040', "
                "'2024-03-15', 1000, 'AUXILIAR')",
                {co.account("01")});
        EXPECT_EQ(co.value("select pref_actual from prefijos where tido_cod = 77 and pref_pre = "
                           "'DV'")
                      .toString(),
                  QString(setting) == "NO" ? "000041" : "000001");
        EXPECT_EQ(co.value("select prba_numero from prefijos_bancos where tido_cod = 77 and "
                           "prba_pref = 'DV' and cuba_cod = ?",
                           {co.account("01")})
                      .toString(),
                  "000041");
    }
}

} // namespace
