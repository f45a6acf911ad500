/*
 * Checks the server's guards on master data by sending SQL through a TestInstallation and
 * comparing the refusal text it reports, which is empty when a statement is accepted. Third
 * parties, prefixes, payment methods and articles that documents or postings name cannot be
 * deleted, and prefix counters accept only short digit strings. A numeric NIT must carry its right
 * check digit, and the clerk role may edit prefixes but not their counters. Tests that reuse rows
 * across cases remove them before the next case.
 */
#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

#include <functional>

using namespace qv;
using namespace qv::test;

namespace {

// The server's guards of the master data: what documents, postings and vouchers name
// stays, prefix counters hold digits only, and a NIT of digits carries its right check
// digit whoever stores it.
class MastersRulesTest : public ::testing::Test {
  public:
    TestInstallation inst;

    // The empty string is the accepted case, so tests compare against exact messages or "".
    QString refusal(const QString& sql, const std::vector<Value>& params = {}) {
        return inst.refusal(sql, params);
    }
    // Narrows the server's integer so that counts compare with plain ints.
    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
    // Makes the NIT a third party that is both client and provider, with the client code equal to
    // the NIT. An empty dv sends a default-constructed Value instead of text; the client and
    // provider rows use the trimmed NIT.
    void tercero(const QString& nit, const QString& dv = {}) {
        inst.exec("insert into terceros (terc_nit, terc_dv, terc_tipoid, terc_nom, terc_clie, "
                  "terc_prov) values (?, ?, 'J', 'PRUEBA', 'S', 'S')",
                  {nit, dv.isEmpty() ? Value() : Value(dv)});
        inst.exec("insert into clientes (terc_nit, clie_cod, clie_estado) values (?, ?, 'A')",
                  {nit.trimmed(), nit.trimmed()});
        inst.exec("insert into proveedores (terc_nit, grpr_cod, prov_simplificado) values (?, "
                  "'01', 'N')",
                  {nit.trimmed()});
    }
};

const QString kTerceroEnUso =
    "No puede borrar el tercero: hay documentos o movimientos contables que lo nombran.";
const QString kDvNit = "El dígito de verificación no corresponde al NIT.";

TEST_F(MastersRulesTest, ThirdPartyNamedAnywhereStaysAndAFreeOneGoesWithItsRows) {
    struct Case {
        const char* what;
        std::function<void(MastersRulesTest&)> name; // makes something name 800197268
    } cases[] = {
        {"cheque",
         [](MastersRulesTest& t) {
             t.inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, "
                         "cheq_fecha, cheq_monto, cheq_gmfporc, cheq_gmfmonto, terc_nit) values "
                         "(1, 1, 'CH', '009001', '2026/12/01', 1000, 4, 4, '800197268')");
         }},
        {"withdrawal",
         [](MastersRulesTest& t) {
             t.inst.exec("insert into retiros (reti_id, cuba_cod, prba_pref, reti_numero, "
                         "reti_fecha, reti_monto, terc_nit, reti_gennota) values (1, 2, 'RT', "
                         "'000001', '2026/12/01', 1000, '800197268', 'N')");
         }},
        {"posting line",
         [](MastersRulesTest& t) {
             t.inst.exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, "
                         "cntb_prefref, cntb_numref) values (90, '72', 90, 'CH', '1')");
             t.inst.exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, "
                         "cnde_terc) values (90, 1, '11100501', '800197268')");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Recreating the third party each turn works because the previous turn ended by deleting
        // it.
        tercero("800197268", "4");
        c.name(*this);
        // While something names it, the delete is refused and the client row stays.
        EXPECT_EQ(refusal("delete from terceros where terc_nit = '800197268'"), kTerceroEnUso);
        EXPECT_EQ(count("select count(*) from clientes where terc_nit = '800197268'"), 1);
        // Clearing every table a case may fill leaves nothing naming the NIT, whichever case ran.
        inst.exec("delete from cheques");
        inst.exec("delete from retiros");
        inst.exec("delete from contabilizacion");
        EXPECT_EQ(refusal("delete from terceros where terc_nit = '800197268'"), "");
        // Once nothing names it, deleting the third party also takes its client and provider rows.
        EXPECT_EQ(count("select count(*) from clientes where terc_nit = '800197268'"), 0);
        EXPECT_EQ(count("select count(*) from proveedores where terc_nit = '800197268'"), 0);
    }
}

TEST_F(MastersRulesTest, PrefixThatDocumentsHoldIsNeitherDeletedNorMoved) {
    const QString enUso =
        "No puede borrar ni cambiar el prefijo: hay documentos registrados con él.";
    inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
              "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values (1, 1, 'CH', '009001', "
              "'2026/12/01', 1000, 4, 4)");
    const QString where = " where tido_cod = 72 and cuba_cod = 1 and prba_pref = 'CH'";
    // Both deleting the held prefix and renaming it are refused with one message, but deactivating
    // it is allowed.
    EXPECT_EQ(refusal("delete from prefijos_bancos" + where), enUso);
    EXPECT_EQ(refusal("update prefijos_bancos set prba_pref = 'CX'" + where), enUso);
    EXPECT_EQ(refusal("update prefijos_bancos set prba_activo = 'N'" + where), "");
    // The same prefix of another kind, or of the same kind on another account, holds nothing.
    EXPECT_EQ(refusal("delete from prefijos_bancos where tido_cod = 73 and cuba_cod = 1"), "");
    EXPECT_EQ(refusal("delete from prefijos_bancos where tido_cod = 72 and cuba_cod = 2"), "");
}

TEST_F(MastersRulesTest, PaymentMethodOfDepositLinesAndArticleOfVoucherLinesStay) {
    inst.exec("insert into consigna (cons_id, cuba_cod, prba_pref, cons_numero, cons_fecha) "
              "values (900, 1, 'CN', '000900', '2026/12/01')");
    inst.exec("insert into consigna_detalle (cons_id, code_item2, fopa_id, code_monto) values "
              "(900, 1, 4, 100)");
    EXPECT_EQ(refusal("delete from formas_pago where fopa_id = 4"),
              "No puede borrar la forma de pago: hay consignaciones que la usan.");
    EXPECT_EQ(refusal("delete from formas_pago where fopa_id = 6"), "");

    inst.exec("insert into contabilizacion (cntb_id, cntb_tiporef, cntb_idref, cntb_prefref, "
              "cntb_numref) values (91, '72', 91, 'CH', '1')");
    inst.exec("insert into contabilizacion_det (cntb_id, cnde_item, cnde_cuenta, cnde_articulo) "
              "values (91, 1, '11100501', 'TOR00006')");
    EXPECT_EQ(refusal("delete from articulo where arti_cod = 'TOR00006'"),
              "No puede borrar el artículo: hay movimientos contables que lo nombran.");
    EXPECT_EQ(refusal("delete from articulo where arti_cod = 'TOR00012'"), "");
}

TEST_F(MastersRulesTest, PrefixCounterHoldsOneToSixDigits) {
    struct Case {
        const char* numero;
        bool taken;
    } cases[] = {{"7", true},        {"000148", true}, {"12A", false},
                 {"1234567", false}, {"", false},      {" 12", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.numero);
        const QString why = refusal("update prefijos_bancos set prba_numero = ? where tido_cod = "
                                    "71 and cuba_cod = 1 and prba_pref = 'CN'",
                                    {QString(c.numero)});
        // The refusal text is printed when a case fails, to show which guard fired.
        EXPECT_EQ(why.isEmpty(), c.taken) << why.toStdString();
    }
}

TEST_F(MastersRulesTest, ServerChecksTheDigitOfANitOfDigitsAndTrimsIt) {
    // Digit 6 is refused for this NIT, while the padded form with digit 8 is accepted and stored
    // trimmed, as the count on the bare NIT shows.
    EXPECT_EQ(refusal("insert into terceros (terc_nit, terc_dv, terc_nom) values "
                      "('899999115', '6', 'X')"),
              kDvNit);
    EXPECT_EQ(refusal("insert into terceros (terc_nit, terc_dv, terc_nom) values "
                      "(' 899999115 ', '8', 'X')"),
              "");
    EXPECT_EQ(count("select count(*) from terceros where terc_nit = '899999115'"), 1);
    // A NIT with letters, or stored without digit, is not checked.
    EXPECT_EQ(refusal("insert into terceros (terc_nit, terc_dv, terc_nom) values "
                      "('CE-4512', '3', 'X')"),
              "");
    EXPECT_EQ(refusal("insert into terceros (terc_nit, terc_nom) values ('800197268', 'X')"), "");
    // Changing the digit later is checked the same way as an insert.
    EXPECT_EQ(refusal("update terceros set terc_dv = '5' where terc_nit = '800197268'"), kDvNit);
    EXPECT_EQ(refusal("update terceros set terc_dv = '4' where terc_nit = '800197268'"), "");
    // The digit on the server is the one of the client's rule.
    EXPECT_EQ(inst.value("select dv_nit('123456789') || dv_nit('1') || dv_nit('0') || "
                         "dv_nit('860003020') || '|' || dv_nit('12-3') || "
                         "dv_nit('1234567890123456') || dv_nit('') from rdb$database")
                  .toString(),
              "6801|");
}

} // namespace

namespace {

TEST_F(MastersRulesTest, ClerkKeepsPrefixesButMovesNoCounter) {
    // Connecting as AUXILIAR with that role gives the clerk's rights, not the owner's.
    fb::ConnectionParams clerk = inst.company("AUXILIAR");
    clerk.role = "QUORVAN_AUXILIAR";
    fb::Database db;
    db.connect(clerk);
    const QString where = " where tido_cod = 71 and cuba_cod = 1 and prba_pref = 'CN'";
    {
        // Deactivating, adding and deleting prefixes all commit together under the clerk.
        fb::Transaction tra(db);
        tra.execute("update prefijos_bancos set prba_activo = 'N'" + where);
        tra.execute("insert into prefijos_bancos (tido_cod, cuba_cod, prba_pref, prba_numero) "
                    "values (72, 1, 'CHB', '000001')");
        tra.execute("delete from prefijos_bancos where tido_cod = 72 and cuba_cod = 1 and "
                    "prba_pref = 'CHA'");
        tra.commit();
    }
    fb::Transaction tra(db);
    // Writing the counter itself throws for the clerk.
    EXPECT_THROW(tra.execute("update prefijos_bancos set prba_numero = '000001'" + where),
                 fb::Error);
}

} // namespace
