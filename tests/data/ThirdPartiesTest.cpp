#include "data/Tfdmter.h"
#include "support/TestInstallation.h"

#include <QObject>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

TEST(CheckDigit, ModuloElevenOfTheTaxOffice) {
    struct Case {
        const char* nit;
        const char* dv;
    } cases[] = {
        {"123456789", "6"}, // sum 665, remainder 5
        {"1", "8"},
        {"0", "0"},
        // Published NITs of Colombian companies and offices.
        {"860002964", "4"},       // Banco de Bogotá
        {"890903938", "8"},       // Bancolombia
        {"860034313", "7"},       // Davivienda
        {"800197268", "4"},       // DIAN
        {"899999068", "1"},       // Ecopetrol: remainder 1, the digit is the remainder itself
        {"860003020", "1"},       // BBVA Colombia: remainder 10
        {"899999115", "8"},       // ETB
        {" 860002964 ", "4"},     // blanks around it do not count
        {"123456789012345", "2"}, // fifteen digits, every weight used
        {"1234567890123456", ""}, // sixteen: no weight for the last digit
        {"12-3", ""},
        {"8600029A4", ""},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tfdmter::dv(c.nit), c.dv) << '"' << c.nit << '"';
}

TEST(CheckDigit, TheClientAndTheServerAgree) {
    TestInstallation inst;
    for (const char* nit : {"123456789", "860003020", "899999068", "123456789012345", "7",
                            "1234567890123456", "12-3"})
        EXPECT_EQ(inst.value("select dv_nit(?) from rdb$database", {QString(nit)}).toString(),
                  Tfdmter::dv(nit))
            << nit;
}

TEST(ThirdParties, NamesAndExistenceByNit) {
    TestInstallation inst;
    auto ctx = inst.context();
    Tfdmter& ter = ctx.app->dmter();
    inst.exec("insert into terceros (terc_nit, terc_dv, terc_nom, terc_clie) values "
              "('800197268', '4', 'O''BRIEN SAS', 'S')");
    EXPECT_TRUE(ter.existe_nit("800197268"));
    EXPECT_FALSE(ter.existe_nit("' or '1' = '1"));
    EXPECT_EQ(ter.nom_tercero("800197268"), "O'BRIEN SAS");
    // A customer without its customer row is no customer.
    EXPECT_EQ(ter.nombre_cliente("800197268"), "");
    inst.exec("insert into clientes (terc_nit, clie_cod, clie_estado) values ('800197268', "
              "'800197268', 'A')");
    EXPECT_EQ(ter.nombre_cliente("800197268"), "O'BRIEN SAS");
    EXPECT_EQ(ter.nombre_cliente("860002964"), ""); // a supplier
}

TEST(ThirdParties, SelectionGoesOnlyToTheWindowThatAskedForIt) {
    TestInstallation inst;
    auto ctx = inst.context();
    Tfdmter& ter = ctx.app->dmter();
    QObject first, second;
    ter.solicite(&first);
    ter.seleccion = "800197268";
    EXPECT_EQ(ter.tome_seleccion(&second), "");
    EXPECT_EQ(ter.tome_seleccion(&first), "800197268");
    EXPECT_EQ(ter.tome_seleccion(&first), ""); // taken once
    // A new request drops a choice made for the window before.
    ter.solicite(&first);
    ter.seleccion = "860002964";
    ter.solicite(&second);
    EXPECT_EQ(ter.tome_seleccion(&first), "");
    EXPECT_EQ(ter.tome_seleccion(&second), "");
}

} // namespace
