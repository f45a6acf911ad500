/*
 * Checks the spelling of amounts in words with numero_a_letras, and the printer-name lookup of
 * nombre_impresora. Each is checked both with explicit arguments and through the data module of a
 * test installation. The module versions read the currency words and the map path from the
 * installation on every call. A missing setting or map file is reported through the answerer and
 * treated as empty.
 */
#include "DataTestSupport.h"

#include "data/NumeroLetras.h"
#include "data/PrinterMap.h"
#include "shell/Texts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Test amounts are written as text so they are parsed exactly, not through a binary double.
Decimal amount(const char* text) { return Decimal::parse(QString::fromLatin1(text)).value(); }

TEST(NumeroLetras, WholeAmountsSpellTheirGroups) {
    const struct {
        const char* amount;
        const char* words; // before the currency name
    } cases[] = {
        {"0", ""},
        {"1", "UN "},
        {"10", "DIEZ "},
        {"15", "QUINCE "},
        {"16", "DIECISEIS "},
        {"19", "DIECINUEVE "},
        {"20", "VEINTE "},
        {"21", "VEINTIUN "},
        {"31", "TREINTA Y UN "},
        {"40", "CUARENTA "},
        {"100", "CIEN "},
        {"115", "CIENTO QUINCE "},
        {"200", "DOSCIENTOS "},
        {"999", "NOVECIENTOS NOVENTA Y NUEVE "},
        {"1000", "UN MIL "},
        {"1001", "UN MIL UN "},
        {"21000", "VEINTIUN MIL "},
        {"101000", "CIENTO UN MIL "},
        {"1000000", "UN MILLON "},
        {"1000001", "UN MILLON UN "},
        {"2000000", "DOS MILLONES "},
        {"1500000", "UN MILLON QUINIENTOS MIL "},
        {"123456789",
         "CIENTO VEINTITRES MILLONES CUATROCIENTOS CINCUENTA Y SEIS MIL SETECIENTOS OCHENTA Y "
         "NUEVE "},
        {"2500000000", "DOS MIL QUINIENTOS MILLONES "},
        // After a thousands-of-millions group the millions read plural.
        {"1001000000", "UN MIL UN MILLONES "},
        {"2001500000", "DOS MIL UN MILLONES QUINIENTOS MIL "},
        // A thousand million and more without millions of their own.
        {"1000000000", "UN MIL MILLONES "},
        {"3000250000", "TRES MIL MILLONES DOSCIENTOS CINCUENTA MIL "},
        // 10^12 and more.
        {"1000000000000", "UN BILLON "},
        {"2001000000005", "DOS BILLONES UN MIL MILLONES CINCO "},
        {"9999999999999",
         "NUEVE BILLONES NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE MILLONES "
         "NOVECIENTOS NOVENTA Y NUEVE MIL NOVECIENTOS NOVENTA Y NUEVE "},
        {"-5", "MENOS CINCO "},
    };
    // A whole amount ends in the currency, then two blanks, then the closing words, because the
    // cents part is empty. Zero spells nothing before the currency.
    for (const auto& c : cases)
        EXPECT_EQ(numero_a_letras(amount(c.amount), "PESOS", "M/CTE"),
                  QString::fromLatin1(c.words) + "PESOS  M/CTE")
            << c.amount;
}

// Cents are written as 1/ followed by the cents rounded half to even. For example, 12.3456 gives
// 34.56, rounded to 1/35; 0.015 gives 1.5, rounded to 1/2; and 0.995 gives 99.5, rounded to 1/100.
// 7.005 rounds to zero cents and so reads like a whole amount.
TEST(NumeroLetras, CentsAndClosingWords) {
    const struct {
        const char* amount;
        const char* moneda;
        const char* final;
        const char* text;
    } cases[] = {
        {"1500000.50", "PESOS", "M/CTE", "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE"},
        {"100", "PESOS", "M/CTE", "CIEN PESOS  M/CTE"},
        {"0.05", "PESOS", "M/CTE", "PESOS CON 1/5 M/CTE"},
        {"12.3456", "PESOS", "M/CTE", "DOCE PESOS CON 1/35 M/CTE"},
        // Halves of a cent go to the even cent, and may reach 100.
        {"0.015", "PESOS", "M/CTE", "PESOS CON 1/2 M/CTE"},
        {"0.985", "PESOS", "M/CTE", "PESOS CON 1/98 M/CTE"},
        {"0.995", "PESOS", "M/CTE", "PESOS CON 1/100 M/CTE"},
        {"7.005", "PESOS", "M/CTE", "SIETE PESOS  M/CTE"},
        // Empty settings contribute nothing; the blanks stay.
        {"100", "", "", "CIEN   "},
        {"1.10", "DOLARES", "", "UN DOLARES CON 1/10 "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(numero_a_letras(amount(c.amount), c.moneda, c.final), QString::fromLatin1(c.text))
            << c.amount;
}

// The stored name is searched as a substring, with case counting, in each line, and the text after
// the first comma is the local name. A line whose local name is empty is passed over, and a line
// with no comma or no match gives an empty result. The Windows line ends in the map do not end up
// in the result.
TEST(PrinterMap, FirstLineWithTheStoredNameAndALocalNameWins) {
    const struct {
        const char* map;
        const char* stored;
        const char* local;
    } cases[] = {
        {"CAJA1,CHEQUES\n", "CAJA1", "CHEQUES"},
        {"CAJA1,CHEQUES\n", "AJA1", "CHEQUES"},                 // substring search
        {"CAJA1,\nOTRA,LASER\nCAJA1,MATRIZ\n", "CAJA1", "MATRIZ"}, // empty local name goes on
        {"EPSON,LX300\r\nCAJA1,CHEQUES\r\n", "CAJA1", "CHEQUES"}, // written on Windows
        {"PISO 2 CAJA1,Cheques, bandeja 2\n", "CAJA1", "Cheques, bandeja 2"},
        {"EPSON,LX300\n", "CAJA1", ""},
        {"caja1,CHEQUES\n", "CAJA1", ""},
        {"CAJA1\n", "CAJA1", ""},
        {"", "CAJA1", ""},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("impresoras.cfg");
    for (const auto& c : cases) {
        QFile file(path);
        // Truncate makes each case read only its own map.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.map);
        file.close();
        ScriptedAnswerer answers;
        EXPECT_EQ(nombre_impresora(path, c.stored, answers), QString::fromLatin1(c.local))
            << c.map << " / " << c.stored;
        EXPECT_TRUE(answers.messages.empty());
    }
}

// Without the map the lookup answers empty and shows the open error followed by the full path it
// tried.
TEST(PrinterMap, MissingMapIsReportedWithItsFullPath) {
    QTemporaryDir dir;
    ScriptedAnswerer answers;
    EXPECT_EQ(nombre_impresora(dir.filePath("impresoras.cfg"), "CAJA1", answers), "");
    EXPECT_EQ(answers.texts(),
              QStringList{texts::kErrorOpeningFile + dir.filePath("impresoras.cfg")});
}

class DataModuleWordsTest : public ::testing::Test {
protected:
    TestInstallation inst;
    TestInstallation::Context ctx = inst.context();
    Tfdm& dm() { return ctx.app->dm(); }
};

// Changing the currency setting between two calls changes the second result, so nothing is cached.
TEST_F(DataModuleWordsTest, WordsReadTheCurrencySettingsOnEveryCall) {
    EXPECT_EQ(numero_a_letras(dm(), amount("1500000.50")),
              "UN MILLON QUINIENTOS MIL PESOS CON 1/50 M/CTE");
    inst.setSetting("GENERAL", "GENERAL", "NOMBRE DE LA MONEDA A USAR EN LOS MONTOS EN LETRAS",
                    "DOLARES");
    EXPECT_EQ(numero_a_letras(dm(), amount("100")), "CIEN DOLARES  M/CTE");
    EXPECT_TRUE(ctx.answers->messages.empty());
}

// With the closing setting deleted, the text ends in the two blanks with nothing after them, and
// the missing property is named in one message.
TEST_F(DataModuleWordsTest, MissingClosingSettingIsReportedAndCountsAsEmpty) {
    inst.exec("delete from configuracion where conf_propiedad = "
              "'FINAL DE LA CADENA DE MONTOS EN LETRAS'");
    EXPECT_EQ(numero_a_letras(dm(), amount("21")), "VEINTIUN PESOS  ");
    EXPECT_EQ(ctx.answers->texts(),
              QStringList{texts::kSettingMissing + "FINAL DE LA CADENA DE MONTOS EN LETRAS"});
}

// The map is looked for in the installation's directory. A first call without the file reports
// that path, and after the file is written the same call finds CHEQUES.
TEST_F(DataModuleWordsTest, PrinterMapOfTheApplicationDirectory) {
    const QString path = QDir(inst.directory()).filePath("impresoras.cfg");
    EXPECT_EQ(nombre_impresora(dm(), "CAJA1"), "");
    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kErrorOpeningFile + path});

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("CAJA1,CHEQUES\n");
    file.close();
    ctx.answers->clear();
    EXPECT_EQ(nombre_impresora(dm(), "CAJA1"), "CHEQUES");
    EXPECT_TRUE(ctx.answers->messages.empty());
}

} // namespace
