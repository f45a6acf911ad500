/*
 * Drives the format windows Tfformatos, Tfdefformato and Tfmodformato against a demo PrintCompany
 * by calling their methods directly, and checks the outcome in formatos, formato_datos and
 * formato_lineas with SQL. Confirmation questions and messages go through ctx.answers, which a
 * test preloads with answers and later reads back as texts. Tfdefformato windows close themselves,
 * so they are made with new, watched through a QPointer and only seen gone after deleteClosed has
 * run the deferred deletions.
 */
#include "platform/DataSet.h"
#include "printing/FormatEditor.h"
#include "printing/PrintTestSupport.h"
#include "printing/Tfformatos.h"

#include <QBuffer>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Members are built in declaration order: inst first, then the ADMIN context and the company,
// which both depend on it.
class FormatWindowsTest : public ::testing::Test {
protected:
    // The prefix is bound as the query's only parameter, so the SQL must have exactly one
    // placeholder.
    std::vector<std::vector<Value>> rows(const QString& sql, const QString& prefix) {
        return co.rows(sql, {prefix});
    }
    // The table name is pasted into the SQL text while kind and prefix are bound, so only fixed
    // table names are passed in.
    int count(const QString& table, int kind, const QString& prefix) {
        return static_cast<int>(
            co.value(QString("select count(*) from %1 where tido_cod = ? and pref_pre = ?").arg(table),
                     {kind, prefix})
                .toInt());
    }
    // A window destroyed through a DeferredDelete event only goes away when such events are
    // delivered; sending them now lets the following QPointer check see it.
    static void deleteClosed() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    TestInstallation inst;
    TestInstallation::Context ctx = inst.context("ADMIN");
    PrintCompany co{inst};
};

TEST_F(FormatWindowsTest, CopyingAChequeFormatGivesTheSameFormatUnderTheOtherPrefix) {
    // Clears the target prefix so the copy has a free place to go.
    co.exec("delete from formatos where tido_cod = 72 and pref_pre = 'CHA'");
    // A small BMP image element (type G) is added to the CH format so the copy is also checked on
    // the binary foli_imagen column.
    QImage logo(24, 12, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "BMP");
    co.exec("insert into formato_lineas (tido_cod, pref_pre, foli_item, foli_tipo, foli_posx, "
            "foli_posy, foli_imagen) values (72, 'CH', 99, 'G', 10, 20, ?)",
            {bmp});

    Tfformatos window(*ctx.app, ChildContext{});
    // Copying acts on the current format record, so the source must be located first.
    ASSERT_TRUE(window.formats()->locate("TIDO_COD;PREF_PRE", {72, "CH"}));
    window.mostrarCopia();
    EXPECT_TRUE(window.copyPanel()->isVisibleTo(&window));
    const int at = window.copyPrefix()->findText("CHA");
    ASSERT_GE(at, 0);
    window.copyPrefix()->setCurrentIndex(at);
    // A successful copy hides the copy panel again.
    window.copiar();
    EXPECT_FALSE(window.copyPanel()->isVisibleTo(&window));

    const QString formats = "select tido_cod, form_impre, form_nroitems, form_paginas, "
                            "form_entrelinea, form_font, form_fsize, form_papelan, form_papelal "
                            "from formatos where pref_pre = ?";
    const QString items = "select tido_cod, dafo_dato, dafo_imprime, dafo_posx, dafo_posy, "
                          "dafo_formato, dafo_long, dafo_repite, dafo_font, dafo_fsize, "
                          "dafo_liquida, dafo_posyvar, dafo_item, dafo_ini from formato_datos "
                          "where pref_pre = ? order by dafo_item";
    const QString elements = "select tido_cod, foli_item, foli_tipo, foli_x, foli_y, foli_posx, "
                             "foli_posy, foli_cadena, foli_font, foli_fsize, foli_liquida, "
                             "foli_imagen from formato_lineas where pref_pre = ? order by foli_item";
    // Each query is compared whole for CH and CHA; the non-empty check keeps two empty results
    // from passing as equal.
    for (const QString& sql : {formats, items, elements}) {
        const auto source = rows(sql, "CH");
        EXPECT_FALSE(source.empty());
        EXPECT_EQ(rows(sql, "CHA"), source) << sql.toStdString();
    }
    EXPECT_TRUE(window.formats()->locate("TIDO_COD;PREF_PRE", {72, "CHA"}));

    // A prefix that has a format already: the server refuses, nothing is added.
    const int itemsBefore = count("formato_datos", 72, "CH");
    window.mostrarCopia();
    // CH is the source's own prefix and already holds a format, so this copy must fail with a
    // single error message.
    window.copyPrefix()->setCurrentIndex(window.copyPrefix()->findText("CH"));
    window.copiar();
    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Error);
    EXPECT_EQ(count("formato_datos", 72, "CH"), itemsBefore);
}

TEST_F(FormatWindowsTest, DeletingAFormatTakesItsItemsAndElementsAway) {
    // The demo data must hold items and elements for 71/CN, or the later zero counts would prove
    // nothing.
    ASSERT_GT(count("formato_datos", 71, "CN"), 0);
    ASSERT_GT(count("formato_lineas", 71, "CN"), 0);
    Tfformatos window(*ctx.app, ChildContext{});
    ASSERT_TRUE(window.formats()->locate("TIDO_COD;PREF_PRE", {71, "CN"}));
    // The first question is answered no, so the format row must still be there after the first
    // borrar.
    ctx.answers->answer(false);
    window.borrar();
    EXPECT_EQ(count("formatos", 71, "CN"), 1);
    ctx.answers->answer(true);
    window.borrar();
    // The same question is asked on both calls, declined and then accepted.
    EXPECT_EQ(ctx.answers->texts(), (QStringList{"Esta seguro de borrar el formato de Consignación CN?",
                                                 "Esta seguro de borrar el formato de Consignación CN?"}));
    // Accepting removes the format from all three tables and from the window's dataset.
    for (const char* table : {"formatos", "formato_datos", "formato_lineas"})
        EXPECT_EQ(count(table, 71, "CN"), 0) << table;
    EXPECT_FALSE(window.formats()->locate("TIDO_COD;PREF_PRE", {71, "CN"}));
}

TEST_F(FormatWindowsTest, AKindWithoutPrefixesClosesTheNewFormatWindow) {
    // With no prefixes left for kind 75, choosing that kind in a new format window has nothing to
    // offer.
    co.exec("delete from prefijos_bancos where tido_cod = 75");
    const Value before = co.value("select count(*) from formatos");
    // The window deletes itself after closing, so the test keeps only a QPointer and never deletes
    // it.
    QPointer<Tfdefformato> window = new Tfdefformato(*ctx.app, ChildContext{});
    window->open();
    window->formats()->setValue("TIDO_COD", 75);
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Debe crear antes los prefijos para el tipo de documento."});
    deleteClosed();
    EXPECT_TRUE(window.isNull());
    // No format row may be left behind by the closed window.
    EXPECT_EQ(co.value("select count(*) from formatos"), before);
}

TEST_F(FormatWindowsTest, NewFormatRefusesATakenPrefixAndSavesWithItsItems) {
    // Adds a CHB prefix for kind 72 on the accounts whose cuba_codcta is '01', so a prefix without
    // a format exists.
    co.exec("insert into prefijos_bancos (tido_cod, cuba_cod, prba_pref, prba_numero) "
            "select 72, cuba_cod, 'CHB', '000001' from cuentas_banco where cuba_codcta = '01'");
    const int chequeItems = count("formato_datos", 72, "CH");
    QPointer<Tfdefformato> window = new Tfdefformato(*ctx.app, ChildContext{});
    window->open();
    window->formats()->setValue("TIDO_COD", 72);
    // The first prefix of the kind already has a format.
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Ya existe un formato para ese documento y prefijo."});
    // After the refusal the prefix is left empty instead of keeping the taken one.
    EXPECT_TRUE(window->formats()->value("PREF_PRE").isNull());
    ASSERT_GE(window->prefixBox()->findText("CHB"), 0);
    window->prefixBox()->setCurrentIndex(window->prefixBox()->findText("CHB"));
    EXPECT_EQ(window->formats()->value("PREF_PRE").toString(), "CHB");
    // Items are given only their key; the checks below show the window numbers them 1 and 2 and
    // fills imprime S, ini 1 and N for repite, liquida and posyvar.
    for (const char* key : {"NUMERO", "MONTO"}) {
        window->items()->append();
        window->items()->setValue("DAFO_DATO", key);
        ASSERT_TRUE(window->items()->post());
    }
    window->elements()->append();
    window->elements()->setValue("FOLI_CADENA", "PAGUESE A");
    ASSERT_TRUE(window->elements()->post());
    // On failure the messages the window gave are printed to explain it.
    ASSERT_TRUE(window->grabar()) << ctx.answers->texts().join("|").toStdString();
    deleteClosed();
    EXPECT_TRUE(window.isNull());

    // The format of the prefix offered first keeps its items.
    EXPECT_EQ(count("formato_datos", 72, "CH"), chequeItems);
    // form_paginas gets S without being set, and the element gets number 1, tipo T and liquida N.
    EXPECT_EQ(co.rows("select form_paginas from formatos where tido_cod = 72 and pref_pre = 'CHB'"),
              (std::vector<std::vector<Value>>{{"S"}}));
    EXPECT_EQ(co.rows("select dafo_dato, dafo_item, dafo_imprime, dafo_ini, dafo_repite, dafo_liquida, "
                      "dafo_posyvar from formato_datos where tido_cod = 72 and pref_pre = 'CHB' "
                      "order by dafo_item"),
              (std::vector<std::vector<Value>>{{"NUMERO", 1, "S", 1, "N", "N", "N"},
                                               {"MONTO", 2, "S", 1, "N", "N", "N"}}));
    EXPECT_EQ(co.rows("select foli_item, foli_tipo, foli_liquida from formato_lineas "
                      "where tido_cod = 72 and pref_pre = 'CHB'"),
              (std::vector<std::vector<Value>>{{1, "T", "N"}}));
}

// A new item takes max(dafo_item) + 1, e.g. 6 when the largest in use is 5.
TEST_F(FormatWindowsTest, ModificationNumbersNewRowsAfterTheLargestInUse) {
    const int lastItem = static_cast<int>(
        co.value("select max(dafo_item) from formato_datos where tido_cod = 72 and pref_pre = 'CH'").toInt());
    Tfmodformato window(*ctx.app, ChildContext{}, 72, "CH");
    ASSERT_TRUE(window.found());
    window.items()->append();
    EXPECT_EQ(window.items()->value("DAFO_ITEM").toInt(), lastItem + 1);
    window.items()->setValue("DAFO_DATO", "CODIGO USUARIO");
    ASSERT_TRUE(window.items()->post());
    window.formats()->setValue("FORM_NROITEMS", 7);
    ASSERT_TRUE(window.grabar());
    EXPECT_EQ(co.value("select form_nroitems from formatos where tido_cod = 72 and pref_pre = 'CH'").toInt(), 7);
    // Equal to lastItem + 1 only when the CH items were numbered 1 to lastItem without gaps before
    // the new one.
    EXPECT_EQ(count("formato_datos", 72, "CH"), lastItem + 1);

    // A kind and prefix without a format leaves found() false and gives one message.
    Tfmodformato missing(*ctx.app, ChildContext{}, 72, "ZZ");
    EXPECT_FALSE(missing.found());
    EXPECT_EQ(ctx.answers->texts(), QStringList{"Formato no encontrado."});
}

} // namespace
