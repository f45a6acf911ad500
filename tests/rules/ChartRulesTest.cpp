// The server's rules of the chart of accounts, the centres and the categories: codes that
// make a tree, accounts created from the official chart with their ancestors, and the
// guards that keep what something names.
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Runs a one-value query such as a `select count(*)` and returns it as an int, so the checks can
// compare counts before and after a statement.
int count(TestInstallation& inst, const QString& sql) {
    return static_cast<int>(inst.value(sql).toInt());
}

// A voucher of the demo's bank notes, open to lines.
const QString kVoucher =
    "insert into comprobante_encabezado (enco_consec, tico_cod, prco_pref, enco_numero, "
    "enco_fecha) values (900, 'NB', '01', '900001', '20261201')";
// Builds item 1 of voucher 900 with the given extra columns and values. Every case that uses it
// runs kVoucher first, so the header it names is there.
QString voucherLine(const QString& columns, const QString& values) {
    return "insert into comprobante_detalle (enco_consec, code_item, " + columns +
           ") values (900, 1, " + values + ")";
}
// Header 900 of a posting that refers to document type 72, prefix CH, number 1. Its lines come
// from postingLine.
const QString kPosting = "insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, "
                         "cntb_prefref, cntb_numref) values (900, '72', 900, 'CH', '1')";
// Builds item 1 of posting 900, like voucherLine does for the voucher, with the caller's columns
// and values.
QString postingLine(const QString& columns, const QString& values) {
    return "insert into contabilizacion_det (cntb_id, cnde_item, " + columns +
           ") values (900, 1, " + values + ")";
}
// Account 110599 hangs from 1105 in the demo chart; the "parent exists" case shows the server
// takes it, so the delete cases use it as their setup.
const QString kNueva = "insert into cuentas (cuen_cod, cuen_nom) values ('110599', 'PRUEBA')";
// Shared by the voucher-line and posting-line delete cases and by the test where another clerk
// stores a line after the window's check.
const QString kMovimientos = "La cuenta '110599' ya tiene movimientos y no puede ser eliminada.";
// One message for a centre named by a voucher line, by a posting line, or through its project, so
// all three cases share it.
const QString kCentroMovido =
    "No puede borrar el centro de costo 02-02: hay movimientos contables que lo nombran.";

// Each case runs its setup, then one statement. It compares the server's refusal text and how much
// each count moved against what the case expects.
TEST(ChartRules, ServerKeepsTheChartATreeAndKeepsWhatSomethingNames) {
    // A refused case expects a count change of 0, and an accepted one the exact change. For
    // example, "free project goes with its centres" expects -2 centres and -1 project. "Flags of
    // 2365" expects all 7 accounts under 2365 flagged and no flag on any other account.
    const struct Case {
        // Label shown by SCOPED_TRACE when an expectation of this case fails.
        const char* what;
        QStringList setup;
        QString statement;
        QString refusal; // the Spanish message; empty when the server takes it
        // Counts and how the statement changes each.
        std::vector<std::pair<QString, int>> checks;
    } cases[] = {
        {"code with a letter",
         {},
         "insert into cuentas (cuen_cod, cuen_nom) values ('11A5', 'X')",
         "El código de cuenta está incompleto o demasiado largo.",
         {{"select count(*) from cuentas where cuen_cod = '11A5'", 0}}},
        {"code of no level",
         {},
         "insert into cuentas (cuen_cod, cuen_nom) values ('11059', 'X')",
         "El código de cuenta está incompleto o demasiado largo.",
         {{"select count(*) from cuentas where cuen_cod = '11059'", 0}}},
        {"parent exists",
         {},
         kNueva,
         "",
         {{"select count(*) from cuentas where cuen_cod = '110599'", 1}}},
        {"parent missing",
         {},
         "insert into cuentas (cuen_cod, cuen_nom) values ('11059901', 'X')",
         "No existe la cuenta padre 110599.",
         {{"select count(*) from cuentas where cuen_cod = '11059901'", 0}}},
        {"a class needs no parent",
         {},
         "insert into cuentas (cuen_cod, cuen_nom) values ('9', 'X')",
         "",
         {{"select count(*) from cuentas where cuen_cod = '9'", 1}}},
        {"account with sub-accounts",
         {},
         "delete from cuentas where cuen_cod = '1105'",
         "No puede borrar la cuenta 1105: tiene subcuentas.",
         {{"select count(*) from cuentas where cuen_cod starting with '1105'", 0}}},
        {"account of a voucher line",
         {kNueva, kVoucher, voucherLine("cuen_cod", "'110599'")},
         "delete from cuentas where cuen_cod = '110599'",
         kMovimientos,
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"account of a posting line",
         {kNueva, kPosting, postingLine("cnde_cuenta", "'110599'")},
         "delete from cuentas where cuen_cod = '110599'",
         kMovimientos,
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"account of a bank account",
         {kNueva, "update cuentas_banco set cuba_ctagmf = '110599' where cuba_codcta = '01'"},
         "delete from cuentas where cuen_cod = '110599'",
         "No puede borrar la cuenta 110599: la usan cuentas bancarias.",
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"account of an interface's additional line",
         {kNueva, "insert into interfaz_bancos_ctas (inba_id, inbc_item, inbc_cuenta) select "
                  "min(inba_id), 99, '110599' from interfaz_bancos"},
         "delete from cuentas where cuen_cod = '110599'",
         "No puede borrar la cuenta 110599: la usan interfaces contables.",
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"account of an interface's constant",
         {kNueva, "update interfaz_bancos set inba_ctabase = '110599' where inba_id = (select "
                  "min(inba_id) from interfaz_bancos)"},
         "delete from cuentas where cuen_cod = '110599'",
         "No puede borrar la cuenta 110599: la usan interfaces contables.",
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"account of a payment method",
         {kNueva, "update formas_pago set fopa_ctaconta = '110599' where fopa_id = 1"},
         "delete from cuentas where cuen_cod = '110599'",
         "No puede borrar la cuenta 110599: la usan formas de pago.",
         {{"select count(*) from cuentas where cuen_cod = '110599'", 0}}},
        {"free account",
         {kNueva},
         "delete from cuentas where cuen_cod = '110599'",
         "",
         {{"select count(*) from cuentas where cuen_cod = '110599'", -1}}},
        {"centre of a prefix",
         {"update prefijos_bancos set prba_proy = '02', prba_centro = '02' where tido_cod = 72 "
          "and prba_pref = 'CH'"},
         "delete from centros where proy_cod = '02' and cent_cod = '02'",
         "No puede borrar el centro de costo 02-02: lo usan prefijos.",
         {{"select count(*) from centros where proy_cod = '02'", 0}}},
        {"centre of a voucher line",
         {kVoucher, voucherLine("cuen_cod, proy_cod, cent_cod", "'613505', '02', '02'")},
         "delete from centros where proy_cod = '02' and cent_cod = '02'",
         kCentroMovido,
         {{"select count(*) from centros where proy_cod = '02'", 0}}},
        {"centre of a posting line",
         {kPosting, postingLine("cnde_cuenta, cnde_proy, cnde_centro", "'613505', '02', '02'")},
         "delete from centros where proy_cod = '02' and cent_cod = '02'",
         kCentroMovido,
         {{"select count(*) from centros where proy_cod = '02'", 0}}},
        {"project whose centre lines name",
         {kVoucher, voucherLine("cuen_cod, proy_cod, cent_cod", "'613505', '02', '02'")},
         "delete from proyectos where proy_cod = '02'",
         kCentroMovido,
         {{"select count(*) from centros where proy_cod = '02'", 0}}},
        {"free project goes with its centres",
         {},
         "delete from proyectos where proy_cod = '02'",
         "",
         {{"select count(*) from centros where proy_cod = '02'", -2},
          {"select count(*) from proyectos where proy_cod = '02'", -1}}},
        {"category of a voucher line",
         {kVoucher, voucherLine("cuen_cod, conc_cod", "'613505', 'SERV'")},
         "delete from concepto_contable where conc_cod = 'SERV'",
         "No puede borrar el concepto SERV: hay movimientos contables que lo nombran.",
         {{"select count(*) from concepto_contable where conc_cod = 'SERV'", 0}}},
        {"free category",
         {},
         "delete from concepto_contable where conc_cod = 'SERV'",
         "",
         {{"select count(*) from concepto_contable where conc_cod = 'SERV'", -1}}},
        // The sub-account update of the modification window, as the window writes it.
        {"flags of 2365 and its sub-accounts",
         {},
         "update cuentas set cuen_tercero = 'S', cuen_centro = 'S', cuen_retencion = 'S' where "
         "substr(cuen_cod, 1, 4) = '2365'",
         "",
         {{"select count(*) from cuentas where cuen_cod starting with '2365' and cuen_centro = "
           "'S' and cuen_retencion = 'S' and cuen_tercero = 'S'",
           7},
          {"select count(*) from cuentas where cuen_cod not starting with '2365' and "
           "cuen_centro = 'S'",
           0}}},
    };
    // Each case gets a fresh TestInstallation, so setup rows and deletions of one case cannot
    // change the counts of another.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestInstallation inst;
        for (const QString& s : c.setup)
            inst.exec(s);
        // Counts are taken after the setup, so each expected number is a change from this state
        // and not an absolute count of demo data.
        std::vector<int> before;
        for (const auto& check : c.checks)
            before.push_back(count(inst, check.first));
        // refusal gives the server's message for the statement, and an empty string when the
        // server takes it; that matches the empty refusal of accepted cases.
        EXPECT_EQ(inst.refusal(c.statement), c.refusal);
        // For "parent exists", the count of 110599 goes from 0 to 0 + 1. For a refused delete, the
        // count must stay where it was.
        for (size_t i = 0; i < c.checks.size(); ++i)
            EXPECT_EQ(count(inst, c.checks[i].first), before[i] + c.checks[i].second)
                << c.checks[i].first.toStdString();
    }
}

// A branch of class 8 in the commercial chart (type 1) and, named otherwise, in the
// public services chart (type 4); the company has no class 8.
void chartOfClass8(TestInstallation& inst) {
    // terc and reten fill puc_terc and puc_reten; accounts() later shows them as the two letters
    // after the name, for example "SS" for 812005.
    const struct {
        const char *code, *name, *terc, *reten;
    } rows[] = {{"8", "CUENTAS DE ORDEN DEUDORAS", "N", "N"},
                {"81", "DERECHOS CONTINGENTES", "N", "N"},
                {"8120", "LITIGIOS Y DEMANDAS", "S", "N"},
                {"812005", "EJECUTIVOS", "S", "S"},
                {"812010", "ORDINARIOS", "S", "N"}};
    // Each row is written to both chart types with the same code, so only the name shows which
    // chart an account was created from.
    for (const auto& r : rows) {
        // The demo chart holds part of class 8 already.
        const QString sql = "update or insert into puc (tipu_cod, puc_cod, puc_nom, puc_terc, "
                            "puc_reten) values (?, ?, ?, ?, ?) matching (tipu_cod, puc_cod)";
        // update or insert matching type and code replaces demo rows of class 8 instead of failing
        // on a duplicate key.
        inst.exec(sql, {1, QString(r.code), QString(r.name), QString(r.terc), QString(r.reten)});
        // The "SP " prefix marks the type 4 copy; the later test expects it in account names after
        // the setting changes.
        inst.exec(sql,
                  {4, QString(r.code), "SP " + QString(r.name), QString(r.terc), QString(r.reten)});
    }
}

// Opens its own connection and transaction on the company database. It returns accounts whose code
// starts with prefix, ordered by code, each as "code name" plus the tercero and retención letters,
// joined with " | ". With no match it returns an empty string.
QString accounts(TestInstallation& inst, const QString& prefix) {
    QStringList out;
    fb::Database db;
    db.connect(inst.company());
    fb::Transaction tra(db);
    for (const auto& r : fb::selectAll(tra,
                                       "select cuen_cod, cuen_nom, cuen_tercero, cuen_retencion "
                                       "from cuentas where cuen_cod starting with ? order by 1",
                                       {prefix}))
        out << r[0].toString() + " " + r[1].toString() + " " + r[2].toString() + r[3].toString();
    return out.join(" | ");
}

// tipo_puc() turns the setting's text into a chart type. Every value not among the four names,
// including an empty one, gives 5, and so does a missing setting row.
TEST(ChartRules, ChartTypeFollowsTheSetting) {
    TestInstallation inst;
    const struct {
        const char* valor;
        int tipo;
    } cases[] = {{"COMERCIAL", 1},          {"OFICIAL", 2}, {"COOPERATIVO", 3},
                 {"SERVICIOS PUBLICOS", 4}, {"", 5},        {"OTRO", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.valor);
        // Each case writes the setting on the same installation, so every read sees only the
        // latest value.
        inst.setSetting("CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR", c.valor);
        EXPECT_EQ(inst.value("select tipo_puc() from rdb$database").toInt(), c.tipo);
    }
    // Removing the row, instead of blanking it, checks the missing-setting case separately from
    // the empty-text case.
    inst.exec("delete from configuracion where conf_propiedad = 'TIPO DE PUC A UTILIZAR'");
    EXPECT_EQ(inst.value("select tipo_puc() from rdb$database").toInt(), 5);
}

// cree_cuenta_puc creates an account from the chart selected by the setting, along with any of its
// ancestors that are not yet in cuentas.
TEST(ChartRules, AccountFromTheChartComesWithItsMissingAncestorsFromTheSameChart) {
    TestInstallation inst;
    chartOfClass8(inst);
    // 8, 81 and 8120 are created with 812005. Their names without "SP " show that chart type 1 was
    // used, and the flags are copied from puc_terc and puc_reten.
    inst.exec("execute procedure cree_cuenta_puc('812005')");
    EXPECT_EQ(accounts(inst, "8"), "8 CUENTAS DE ORDEN DEUDORAS NN | 81 DERECHOS CONTINGENTES NN | "
                                   "8120 LITIGIOS Y DEMANDAS SN | 812005 EJECUTIVOS SS");
    // An existing account stays as it is; a sibling finds its parents there.
    inst.exec("update cuentas set cuen_nom = 'PROPIO' where cuen_cod = '8120'");
    // Runs for an account that already exists; the expected list still shows "PROPIO" for it.
    inst.exec("execute procedure cree_cuenta_puc('8120')");
    // The sibling finds 8120, 81 and 8 already present and adds only itself.
    inst.exec("execute procedure cree_cuenta_puc('812010')");
    EXPECT_EQ(accounts(inst, "8120"),
              "8120 PROPIO SN | 812005 EJECUTIVOS SS | 812010 ORDINARIOS SN");

    // The chart of the setting, whichever it is.
    for (int length : {6, 4, 2, 1})
        inst.exec("delete from cuentas where cuen_cod starting with '8' and char_length(cuen_cod) "
                  "= ?",
                  {length});
    // Switches the setting to type 4, so the next creation must take names from the "SP " rows.
    inst.setSetting("CONTABILIDAD", "GENERAL", "TIPO DE PUC A UTILIZAR", "SERVICIOS PUBLICOS");
    // All of class 8 was deleted above, longest codes first, because an account with sub-accounts
    // cannot be deleted. So 8120 brings back its ancestors, this time with the type 4 names.
    inst.exec("execute procedure cree_cuenta_puc('8120')");
    EXPECT_EQ(accounts(inst, "8"), "8 SP CUENTAS DE ORDEN DEUDORAS NN | 81 SP DERECHOS "
                                   "CONTINGENTES NN | 8120 SP LITIGIOS Y DEMANDAS SN");
}

// A missing ancestor in the chart stops the creation, and a transaction that made several accounts
// keeps them all or none.
TEST(ChartRules, CodeTheChartLacksIsRefusedAndASelectionIsAllOrNothing) {
    TestInstallation inst;
    chartOfClass8(inst);
    // Removes 81 from the type 1 chart only, breaking the chain 812005 → 8120 → 81 → 8.
    inst.exec("delete from puc where tipu_cod = 1 and puc_cod = '81'");
    fb::Database db;
    db.connect(inst.company());
    {
        // Both calls share one transaction, so the rollback below also undoes account 8 created by
        // the first call.
        fb::Transaction tra(db);
        tra.execute("execute procedure cree_cuenta_puc('8')");
        try {
            // The refusal names 81, the first ancestor missing from the chart, and not 812005
            // itself.
            tra.execute("execute procedure cree_cuenta_puc('812005')");
            ADD_FAILURE() << "an ancestor the chart lacks was taken";
        } catch (const fb::Error& e) {
            EXPECT_EQ(e.exceptionMessage(), "La cuenta 81 no existe en el plan único de cuentas.");
        }
        tra.rollback();
    }
    // Nothing under class 8 remains: the 8 created earlier in the transaction and anything from
    // the refused call are both gone.
    EXPECT_EQ(accounts(inst, "8"), "");
    // Puts 81 back without flag values, which is enough for the chain to be complete again.
    inst.exec("insert into puc (tipu_cod, puc_cod, puc_nom) values (1, '81', 'DERECHOS')");
    fb::Transaction tra(db);
    // By the time 8120 is requested it already exists as an ancestor of 812005, so that call
    // creates nothing.
    for (const char* code : {"812005", "812010", "8120"})
        tra.execute("execute procedure cree_cuenta_puc(?)", {QString(code)});
    tra.commit();
    // 5 is 8, 81, 8120, 812005 and 812010, all kept by the single commit.
    EXPECT_EQ(count(inst, "select count(*) from cuentas where cuen_cod starting with '8'"), 5);
}

// The window checks for movements, another clerk stores a voucher line naming the account
// and commits, then the window deletes: the server refuses.
TEST(ChartRules, MovementStoredAfterTheWindowsCheckStopsTheDelete) {
    // The account and voucher header are committed before the two clerk connections start, so both
    // can see them.
    TestInstallation inst;
    inst.exec(kNueva);
    inst.exec(kVoucher);
    // Both connections use the clerk's user and role, so the refusal comes from the server's rule
    // and not from a missing privilege.
    fb::ConnectionParams clerk = inst.company("AUXILIAR");
    clerk.role = "QUORVAN_AUXILIAR";
    fb::Database window, other;
    window.connect(clerk);
    other.connect(clerk);
    // The window's transaction starts before the other clerk's line exists, and its check below
    // finds no movement.
    fb::Transaction tra(window);
    EXPECT_TRUE(fb::selectAll(tra, "select cuen_cod from comprobante_detalle where cuen_cod = ?",
                              {QString("110599")})
                    .empty());
    {
        // A separate connection and transaction commit the line while the window's transaction is
        // still open.
        fb::Transaction line(other);
        line.execute(voucherLine("cuen_cod", "'110599'"));
        line.commit();
    }
    try {
        // The delete is refused with kMovimientos even though the window's own check found
        // nothing.
        tra.execute("delete from cuentas where cuen_cod = ?", {QString("110599")});
        ADD_FAILURE() << "the account was deleted under a voucher line";
    } catch (const fb::Error& e) {
        EXPECT_EQ(e.exceptionMessage(), kMovimientos);
    }
    // Rolling back leaves the account in place, as the count of 1 confirms.
    tra.rollback();
    EXPECT_EQ(count(inst, "select count(*) from cuentas where cuen_cod = '110599'"), 1);
}

// The clerk's role does what the clerk's windows do.
TEST(ChartRules, ClerkKeepsTheChartCentresAndCategories) {
    // Every statement runs in one transaction under QUORVAN_AUXILIAR. Any privilege the role lacks
    // would throw and fail the test.
    TestInstallation inst;
    chartOfClass8(inst);
    fb::ConnectionParams clerk = inst.company("AUXILIAR");
    clerk.role = "QUORVAN_AUXILIAR";
    fb::Database db;
    db.connect(clerk);
    fb::Transaction tra(db);
    tra.execute("execute procedure cree_cuenta_puc('812005')");
    tra.execute("insert into cuentas (cuen_cod, cuen_nom) values ('81200501', 'X')");
    // Same form as the modification window's sub-account update. It flags 812005 and 81200501.
    tra.execute("update cuentas set cuen_centro = 'S' where substr(cuen_cod, 1, 6) = '812005'");
    // Allowed because 81200501 is new, has no sub-accounts and no movements.
    tra.execute("delete from cuentas where cuen_cod = '81200501'");
    tra.execute("insert into proyectos (proy_cod, proy_nom) values ('09', 'OBRAS')");
    tra.execute("insert into centros (proy_cod, cent_cod, cent_nom) values ('09', '01', 'NORTE')");
    // Deletes demo project 03; the count below expects its centres to go with it.
    tra.execute("delete from proyectos where proy_cod = '03'");
    tra.execute("insert into concepto_contable (conc_cod, conc_nombre) values ('ARRI', 'X')");
    tra.execute("delete from concepto_contable where conc_cod = 'NOMI'");
    tra.commit();
    // Only 812005 keeps cuen_centro 'S': its flagged sub-account was deleted, and its ancestors
    // came from the chart unflagged.
    EXPECT_EQ(count(inst, "select count(*) from cuentas where cuen_cod starting with '8' and "
                          "cuen_centro = 'S'"),
              1);
    // 1 is the single centre of project 09; project 03 no longer has any.
    EXPECT_EQ(count(inst, "select count(*) from centros where proy_cod in ('03', '09')"), 1);
}

} // namespace
