/*
 * Checks that desc_articulo returns the stored description for an exact code, and an empty string
 * for a code in another case, an unknown code, quote-bearing text and the empty code.
 */
#include "data/TfdmArt.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

TEST(Articles, DescriptionByCode) {
    TestInstallation inst;
    auto ctx = inst.context();
    TfdmArt& art = ctx.app->dmart();
    // The doubled quotes store a code and a description that each hold one quote.
    inst.exec("insert into articulo (arti_cod, arti_des, arti_unidad, arti_desvar, arti_tipo, "
              "arti_exist, taiv_cod) values ('LL''12', 'LLAVE 1/2'' INGLESA', 'UNIDAD', 'S', "
              "'A', 'B', 0)");
    const struct Case {
        const char* codigo;
        const char* descripcion;
    } cases[] = {
        {"TOR00006", "TORNILLO ACERO REF 6"},
        {"LL'12", "LLAVE 1/2' INGLESA"},
        {"tor00006", ""}, // codes are told apart by case
        {"NO EXISTE", ""},
        {"' or '1' = '1", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(art.desc_articulo(c.codigo), c.descripcion) << c.codigo;
}

} // namespace
