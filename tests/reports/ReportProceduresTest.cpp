#include "ReportFixture.h"

#include "platform/Firebird.h"
#include "platform/ReportEngine.h"

#include <QFile>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

using Rows = std::vector<std::vector<Value>>;

class ReportProceduresTest : public ::testing::Test {
  protected:
    void SetUp() override {
        storeReportFixture(inst);
        db.connect(inst.company("AUXILIAR"));
    }

    Rows select(const QString& sql) {
        fb::Transaction tra(db, fb::TransactionOptions::reportSnapshot());
        Rows rows = fb::selectAll(tra, sql);
        tra.commit();
        return rows;
    }

    // The rows of `sql` as text, the columns `columns` of each joined by '|'.
    QStringList texts(const QString& sql, const std::vector<int>& columns) {
        QStringList out;
        for (const auto& row : select(sql)) {
            QStringList cells;
            for (int c : columns)
                cells << row.at(c).toString();
            out << cells.join('|');
        }
        return out;
    }

    TestInstallation inst;
    fb::Database db;
};

// NOMTIPO, CUENTA, NROCUENTA, PREFIJO, NUMERO, FECHA, CONCEPTO, BENEFICIARIO, MONTO,
// FORMAPAGO, FPBANCO, FPCUENTA, FPNUMERO, FPFECHA, ANULADO
const std::vector<int> kListing = {0, 1, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13, 14};

struct ListingCase {
    const char* name;
    const char* call;
    QStringList rows;
};

} // namespace

// The listings by number and by date, as a clerk's flags and ranges call them.
TEST_F(ReportProceduresTest, TheListingsGiveTheKindsDocumentsWithTheirFlags) {
    const QString deposit = "Consignación|01|CN|000001|2024/03/04||";
    const QString voided = "Consignación|01|CN|000002|2024/03/06||";
    const std::vector<ListingCase> cases = {
        {"cheque of 8 characters, by number",
         "rep_consecutivos_bancos(72, '01', '01', 'CH', 'CH', '', 'zz', 'N', 'N')",
         {"Cheque|01|CH|000050|2024/02/10|O'BRIEN LTDA|5,000.00||||||N",
          "Cheque|01|CH|12345678|2024/03/05|O'BRIEN LTDA|1,000,000.00||||||N"}},
        {"a number range of one cheque",
         "rep_consecutivos_bancos(72, '', 'zz', '', 'zz', '12345678', '12345678', 'N', 'N')",
         {"Cheque|01|CH|12345678|2024/03/05|O'BRIEN LTDA|1,000,000.00||||||N"}},
        {"deposit without detail, annulled out",
         "rep_consecutivos_bancos(71, '', 'zz', '', 'zz', '000001', '000002', 'N', 'N')",
         {deposit + "650,000.75||||||N"}},
        {"deposit with detail, annulled in",
         "rep_consecutivos_bancos(71, '', 'zz', '', 'zz', '000001', '000002', 'S', 'S')",
         {deposit + "150,000.25|EFECTIVO|||||N",
          deposit + "200,000.50|CHEQUE|07|20033310|998877665544332211|2024/03/03|N",
          deposit + "300,000.00|CHEQUE|13|31100999|000017|2024/03/02|N",
          voided + "50,000.00|EFECTIVO|||||S"}},
        {"annulled without detail keeps its amount",
         "rep_consecutivos_bancos(71, '01', '01', 'CN', 'CN', '000002', '000002', 'N', 'S')",
         {voided + "50,000.00||||||S"}},
        {"a transfer once, under the account it leaves",
         "rep_consecutivos_bancos(76, '', 'zz', '', 'zz', '', 'zz', 'N', 'N')",
         {"Transferencia|01|TR|000001|2024/03/08||100,000.00||||||N"}},
        {"no transfer leaves account 02",
         "rep_consecutivos_bancos(76, '02', '02', '', 'zz', '', 'zz', 'N', 'N')",
         {}},
        {"inactive accounts are listed",
         "rep_consecutivos_bancos(75, '', 'zz', '', 'zz', '', 'zz', 'N', 'N')",
         {"Nota crédito|02|NC|000001|2024/02/20||70,000.00||||||N",
          "Nota crédito|04|NC|000002|2024/03/10||1,000.00||||||N"}},
        {"by date, the period only",
         "rep_comprobantes_bancos(75, '', 'zz', '2024/03/01', '2024/03/31', 'N', 'N')",
         {"Nota crédito|04|NC|000002|2024/03/10||1,000.00||||||N"}},
        {"by date, detail and annulled asked",
         "rep_comprobantes_bancos(72, '', 'zz', '2024/02/01', '2024/03/31', 'S', 'S')",
         {"Cheque|01|CH|000050|2024/02/10|O'BRIEN LTDA|5,000.00||||||N",
          "Cheque|01|CH|12345678|2024/03/05|O'BRIEN LTDA|1,000,000.00||||||N"}},
        {"by date, deposits with detail and annulled",
         "rep_comprobantes_bancos(71, '01', '01', '2024/03/05', '2024/03/31', 'S', 'S')",
         {voided + "50,000.00|EFECTIVO|||||S"}},
    };
    for (const ListingCase& c : cases) {
        QStringList got;
        for (const auto& row : select(QString("select * from ") + c.call)) {
            ASSERT_EQ(row.size(), 15u) << c.name;
            QStringList cells;
            for (int i : kListing)
                cells << (i == 8 ? row.at(i).toDecimal().formatted() : row.at(i).toString());
            got << cells.join('|');
        }
        EXPECT_EQ(got, c.rows) << c.name << "\n" << got.join('\n').toStdString();
    }
}

// The movements per account: every account of the range, the inactive one too, opening at
// the first date, each movement with its running balance, the same rows with or without
// detail; the statement's closing is the balance summary's.
TEST_F(ReportProceduresTest, TheMovementsRunFromTheOpeningToTheBalanceSummarysClosing) {
    const QDate from(2024, 3, 1), to(2024, 3, 31);
    const QString range = "'2024/03/01', '2024/03/31', '01', '04'";
    const Rows plain = select("select * from mov_detalle_bancos(" + range + ", 'N')");
    const Rows detail = select("select * from mov_detalle_bancos(" + range + ", 'S')");
    const Rows statement = select("select * from rep_estado_cuenta_banco(" + range + ")");
    ASSERT_EQ(plain.size(), detail.size());
    ASSERT_EQ(plain.size(), statement.size());

    // What the fixture says, summed in Decimal: per account its opening and its rows.
    std::map<QString, Decimal> opening;
    std::vector<FixtureMovement> expected;
    for (const FixtureMovement& m : fixtureMovements()) {
        if (m.date < from)
            opening[m.account] += m.debit - m.credit;
        else if (m.date <= to)
            expected.push_back(m);
    }
    // Account 03 moves nothing: one row with its balance.
    const auto firstOf04 = std::find_if(expected.begin(), expected.end(),
                                        [](const FixtureMovement& m) { return m.account == "04"; });
    expected.insert(firstOf04, FixtureMovement{"03", {}, {}, {}, {}, {}});
    ASSERT_EQ(plain.size(), expected.size());

    std::map<QString, Decimal> running;
    for (size_t i = 0; i < plain.size(); ++i) {
        const FixtureMovement& m = expected[i];
        const auto& row = plain[i];
        // FECHA TIPO PREFIJO NUMERO DEBITO CREDITO SALDO CONCEPTO NUMEROCUENTA TITULAR
        // COD_CUENTA SALDOINICIAL CODIGO EGRESO BENEFICIARIO
        SCOPED_TRACE(
            QString("row %1: %2 %3 %4").arg(i).arg(m.account, m.kind, m.number).toStdString());
        if (!running.count(m.account)) running[m.account] = opening[m.account];
        running[m.account] += m.debit - m.credit;
        EXPECT_EQ(row.at(10).toString(), m.account);
        EXPECT_EQ(row.at(0).isNull() ? QDate() : row.at(0).toDate(), m.date);
        EXPECT_EQ(row.at(1).toString(), m.kind);
        EXPECT_EQ(row.at(3).toString(), m.number);
        EXPECT_EQ(row.at(4).toDecimal(), m.debit);
        EXPECT_EQ(row.at(5).toDecimal(), m.credit);
        EXPECT_EQ(row.at(6).toDecimal(), running[m.account]);
        EXPECT_EQ(row.at(11).toDecimal(), opening[m.account]);
        EXPECT_EQ(
            inst.value("select cuba_codcta from cuentas_banco where cuba_cod = ?", {row.at(12)})
                .toString(),
            m.account);
        EXPECT_TRUE(row.at(13).isNull());
        EXPECT_TRUE(row.at(14).isNull());
        // The detail has the same row, and for a cheque its voucher and beneficiary.
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12})
            EXPECT_EQ(detail[i].at(c), row.at(c)) << c;
        const bool cheque = m.kind == "CHEQUE";
        EXPECT_EQ(detail[i].at(13).toString(), cheque ? "CE-77" : "");
        EXPECT_EQ(detail[i].at(14).toString(), cheque ? "O'BRIEN LTDA" : "");
        // The statement: the same movement under the kind's long name, with the branch and
        // the bank.
        // FECHA TIPO PREFIJO NUMERO DEBITO CREDITO SALDO CONCEPTO NUMEROCUENTA TITULAR
        // COD_CUENTA CODIGO SALDOINICIAL SUCURSAL NOMBANCO
        const auto& s = statement[i];
        for (int c : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10})
            EXPECT_EQ(s.at(c), row.at(c)) << c;
        EXPECT_EQ(s.at(11), row.at(12));
        EXPECT_EQ(s.at(12), row.at(11));
        const std::map<QString, QString> longNames = {{"CHEQUE", "Cheque"},
                                                      {"CONSIGNA", "Consignación"},
                                                      {"NOTA DB", "Nota débito"},
                                                      {"NOTA CR", "Nota crédito"},
                                                      {"TRASLADO", "Transferencia"},
                                                      {"GMF", "GMF"},
                                                      {"IVA", "IVA"},
                                                      {"", ""}};
        EXPECT_EQ(s.at(1).toString(), longNames.at(m.kind));
    }
    EXPECT_EQ(statement.front().at(13).toString(), "CHAPINERO");
    EXPECT_EQ(statement.front().at(14).toString(), "BANCO DE BOGOTA");

    // Each account's closing, its last row's balance, is what the balance summary says.
    for (const auto& [account, closing] : running) {
        const Rows summary = select("select saldo_inicial, saldo_final from "
                                    "resumen_saldos_banco('2024/03/01', '2024/03/31', 'S') "
                                    "where cuba_codcta = '" +
                                    account + "'");
        ASSERT_EQ(summary.size(), 1u) << account.toStdString();
        EXPECT_EQ(summary[0][0].toDecimal(), opening[account]) << account.toStdString();
        EXPECT_EQ(summary[0][1].toDecimal(), closing) << account.toStdString();
    }
    EXPECT_EQ(running["01"], amount("-483314.45"));
}

// A range holds what lies between its ends by text; a reversed range gives nothing, and so
// does a typed range longer than any code.
TEST_F(ReportProceduresTest, AccountRangesCompareAsText) {
    EXPECT_EQ(texts("select distinct cod_cuenta from mov_detalle_bancos('2024/03/01', "
                    "'2024/03/31', '02', '03', 'N') order by 1",
                    {0}),
              (QStringList{"02", "03"}));
    EXPECT_TRUE(select("select * from rep_estado_cuenta_banco('2024/03/01', '2024/03/31', "
                       "'02', '01')")
                    .empty());
    // What a clerk types beyond a code's three characters finds nothing, and fails nothing.
    for (const QString& call :
         {"rep_estado_cuenta_banco('2024/03/01', '2024/03/31', 'O''BRIEN', 'O''BRIEN')",
          "mov_detalle_bancos('2024/03/01', '2024/03/31', 'O''BRIEN', 'O''BRIEN', 'S')",
          "rep_consecutivos_bancos(72, 'O''BRIEN', 'O''BRIEN', '', 'zz', '', 'zz', 'S', 'S')",
          "rep_comprobantes_bancos(72, 'O''BRIEN', 'O''BRIEN', '2024/03/01', '2024/03/31', "
          "'S', 'S')"})
        EXPECT_TRUE(select("select * from " + call).empty()) << call.toStdString();
}

// Every layout of the module drawn on the fixture's rows, as its window reads them, against
// its stored draw list: headings, amounts at their columns' right edges, group headers and
// footers with the opening and closing balances, "ANULADO" out of the totals, page numbers.
TEST_F(ReportProceduresTest, EveryLayoutDrawsItsStoredPages) {
    struct Case {
        const char* project;
        const char* layout;
        const char* connection;
        QString sql;
    };
    const QString listing = "'', 'zz', '', 'zz', '000001', '000099', ";
    const QString dates = "'', 'zz', '2024/03/01', '2024/03/31', ";
    const QString march = "('2024/03/01', '2024/03/31', '', 'zz'";
    const std::vector<Case> cases = {
        {"reportesbancos", "saldocuentas", "dsaldo",
         "select * from resumen_saldos_banco('2024/04/01', '2024/04/01', 'S')"},
        {"reportesbancos", "resumencuentas", "dsaldo",
         "select * from resumen_saldos_banco('2024/03/01', '2024/03/31', 'N')"},
        {"comprobantes", "consecutivoscon", "Rconsecut",
         "select * from rep_consecutivos_bancos(71, " + listing + "'N', 'S')"},
        {"comprobantes", "consecutivosdet", "Rconsecut",
         "select * from rep_consecutivos_bancos(71, " + listing + "'S', 'S')"},
        {"comprobantes", "comprobantescon", "rcronologico",
         "select * from rep_comprobantes_bancos(72, " + dates + "'N', 'N')"},
        {"comprobantes", "comprobantesdet", "rcronologico",
         "select * from rep_comprobantes_bancos(71, " + dates + "'S', 'S')"},
        {"comprobantes", "movcuentacon", "dmovcuenta",
         "select * from mov_detalle_bancos" + march + ", 'N')"},
        {"comprobantes", "movcuentadet", "dmovcuenta",
         "select * from mov_detalle_bancos" + march + ", 'S')"},
        {"comprobantes", "estcuenta", "destcuenta",
         "select * from rep_estado_cuenta_banco" + march + ")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        Report report(inst.directory() + "/bancos/reportes/" + c.project + ".rav");
        report.setParam("Compania", "Comercializadora Andina S.A.S.");
        report.setParam("Titulo", "Marzo de 2024");
        report.setParam("Usuario", "Auxiliar de tesorería");
        report.bind(c.connection, ReportRows::read(db, c.sql));
        QString missing;
        const std::optional<PageDocument> doc =
            report.document(c.layout, QDate(2024, 4, 2), &missing);
        ASSERT_TRUE(doc) << missing.toStdString();
        const QString lines = doc->describe().join('\n') + '\n';
        const QString golden = QStringLiteral(QUORVAN_REPORTS_GOLDEN) + "/" + c.layout + ".txt";
        if (qEnvironmentVariableIsSet("QUORVAN_WRITE_GOLDEN")) {
            QFile out(golden);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(lines.toUtf8());
        }
        QFile in(golden);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << golden.toStdString();
        EXPECT_EQ(lines, QString::fromUtf8(in.readAll()));
    }
}
