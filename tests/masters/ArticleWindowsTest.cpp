/*
 * Drives the article list window and its new and edit dialogs with keys and clicks, against the
 * database of a test installation, and checks what the server ends up holding. The fixture extends
 * MastersTest with three helpers. `type` and `search` replace a field's whole text the way a clerk
 * would, and `openList` opens the list inside the main window's MDI area. Each test opens its own
 * list and reads the window's `articulos()` data set after each search.
 */
#include "masters/MastersTestSupport.h"

#include "masters/Tfarticulos.h"
#include "platform/DataGrid.h"
#include "platform/DataWidgets.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace qv;
using namespace qv::test;

namespace {

class ArticleWindowsTest : public MastersTest {
  protected:
    // What was in the field is replaced.
    static void type(QLineEdit* field, const QString& text) {
        // The window is made active first so that the focus set next takes effect and the key
        // events reach the field.
        QApplication::setActiveWindow(field->window());
        field->setFocus();
        field->selectAll();
        // With all the text selected, one Backspace empties the field, so the keys that follow
        // replace the text instead of adding to it.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }
    Tfarticulos* openList() {
        ChildContext c;
        c.area = principal->mdiArea();
        // The lambda captures `this` and asks the main window for its client size each time it is
        // called, not once at open.
        c.clientSize = [this] { return principal->clientSize(); };
        auto* w = new Tfarticulos(app(), c);
        w->open();
        return w;
    }
    // The "anywhere" box is clicked only when its state differs from the one wanted, because a
    // click toggles it.
    static void search(Tfarticulos* w, const QString& text, bool byCode, bool anywhere) {
        (byCode ? w->porCodigo() : w->porDescripcion())->click();
        if (w->cualquierOrden()->isChecked() != anywhere) w->cualquierOrden()->click();
        w->texto()->setFocus();
        w->texto()->selectAll();
        QTest::keyClick(w->texto(), Qt::Key_Backspace);
        QTest::keyClicks(w->texto(), text);
        w->buscarButton()->click();
    }
};

// A "from" search lists names from the text onward in sort order, not only names starting with it,
// so "TUERCA ACERO REF 7" is listed because it sorts after "TOR". An empty text lists all 300 rows
// ordered by the chosen column.
TEST_F(ArticleWindowsTest, SearchByDescriptionFromOrContainingAndEmptyListsAll) {
    Tfarticulos* w = openList();
    EXPECT_EQ(w->windowTitle(), "Artículos del inventario");
    // The list opens searching by code.
    EXPECT_TRUE(w->porCodigo()->isChecked());
    DataSet& a = w->articulos();

    search(w, "TOR", false, false);
    a.fetchAll();
    const QStringList from = column(a, "ARTI_DES");
    ASSERT_FALSE(from.isEmpty());
    EXPECT_TRUE(from.front().startsWith("TORNILLO"));
    QStringList sorted = from;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(from, sorted);
    EXPECT_TRUE(from.contains("TUERCA ACERO REF 7")); // after TOR in order, without TOR
    for (const QString& d : from)
        EXPECT_GE(d, QString("TOR"));

    search(w, "TOR", false, true);
    a.fetchAll();
    ASSERT_GT(a.recordCount(), 0);
    for (const QString& d : column(a, "ARTI_DES"))
        EXPECT_TRUE(d.contains("TOR")) << d.toStdString();

    for (bool byCode : {true, false}) {
        search(w, "", byCode, true);
        a.fetchAll();
        EXPECT_EQ(a.recordCount(), 300);
        const QStringList all = column(a, byCode ? "ARTI_COD" : "ARTI_DES");
        QStringList order = all;
        std::sort(order.begin(), order.end());
        EXPECT_EQ(all, order);
    }
    // A text holding a quote and a delete statement matches no row, and the table still holds all
    // 300 rows afterwards.
    search(w, "x'; delete from articulo; --", true, true);
    EXPECT_EQ(a.recordCount(), 0);
    EXPECT_EQ(inst.value("select count(*) from articulo").toInt(), 300);
}

TEST_F(ArticleWindowsTest, AQuoteInTheSearchTextIsFoundFromOrWithin) {
    // In SQL a quote is doubled, so `'LL''12'` stores the code LL'12.
    inst.exec("insert into articulo (arti_cod, arti_des, arti_unidad, arti_desvar, arti_tipo, "
              "arti_exist, taiv_cod) values ('LL''12', 'LLAVE 1/2'' INGLESA', 'UNIDAD', 'S', "
              "'A', 'B', 0)");
    Tfarticulos* w = openList();
    DataSet& a = w->articulos();
    for (bool anywhere : {true, false}) {
        SCOPED_TRACE(anywhere);
        search(w, "LLAVE 1/2'", false, anywhere);
        ASSERT_GT(a.recordCount(), 0);
        EXPECT_EQ(a.value("ARTI_DES").toString(), "LLAVE 1/2' INGLESA");
        search(w, "LL'", true, anywhere);
        ASSERT_GT(a.recordCount(), 0);
        EXPECT_EQ(a.value("ARTI_COD").toString(), "LL'12");
    }
    // Neither search mode may raise a message for the quote.
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('|').toStdString();
}

// F5 opens the new-article dialog, whose unit starts as UNIDAD. Esc inside it clears what was
// typed and leaves the dialog open. F2 saves.
TEST_F(ArticleWindowsTest, NewArticleEscStartsAgainAndARefusalKeepsTheWindow) {
    Tfarticulos* list = openList();
    press(list->grid(), Qt::Key_F5);
    auto* w = active<Tfnvoarticulo>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Nuevo artículo");
    EXPECT_EQ(w->unidad()->text(), "UNIDAD");
    type(w->codigo(), "NUEVO1");
    type(w->descripcion(), "GRAPADORA");
    type(w->unidad(), "CAJA");
    press(w->descripcion(), Qt::Key_Escape);
    EXPECT_EQ(active<Tfnvoarticulo>(), w);
    // Esc also put back the unit typed as CAJA, so the later save stores UNIDAD.
    EXPECT_EQ(w->unidad()->text(), "UNIDAD");
    EXPECT_TRUE(w->codigo()->text().isEmpty());

    // An existing code: refused by the server, the window and what was typed stay.
    type(w->codigo(), "TOR00006");
    type(w->descripcion(), "GRAPADORA");
    press(w->descripcion(), Qt::Key_F2);
    EXPECT_EQ(active<Tfnvoarticulo>(), w);
    EXPECT_EQ(w->descripcion()->text(), "GRAPADORA");
    ASSERT_FALSE(ctx.answers->messages.empty());
    type(w->codigo(), "NUEVO1");
    press(w->descripcion(), Qt::Key_F2);
    // Deferred deletions run here, so the dialog closed by the save is gone before the active
    // window is checked.
    flushDeletes();
    EXPECT_EQ(active<Tfnvoarticulo>(), nullptr);
    // The expected string splits as tipo A, exist B, desvar S, taiv 0, user AUXILIAR and unit
    // UNIDAD.
    EXPECT_EQ(inst.value("select arti_tipo || arti_exist || arti_desvar || taiv_cod || "
                         "arti_usuario || arti_unidad from articulo where arti_cod = 'NUEVO1'")
                  .toString(),
              "ABS0AUXILIARUNIDAD");
}

// F4 edits the current article and F2 stores it together with the user. F3 asks before deleting,
// and Enter hands the current code to `dm().articulo`.
TEST_F(ArticleWindowsTest, EditAndDeleteAnswerNoKeepsTheArticle) {
    Tfarticulos* list = openList();
    DataSet& a = list->articulos();
    ASSERT_TRUE(a.locate("ARTI_COD", {QString("TOR00012")}));
    press(list->grid(), Qt::Key_F4);
    auto* w = active<Tfedtarticulo>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->codigo()->text(), "TOR00012");
    type(w->descripcion(), "TORNILLO MODIFICADO");
    press(w->descripcion(), Qt::Key_F2);
    flushDeletes();
    EXPECT_EQ(inst.value("select arti_des || arti_usuario from articulo where arti_cod = "
                         "'TOR00012'")
                  .toString(),
              "TORNILLO MODIFICADOAUXILIAR");

    ASSERT_TRUE(a.locate("ARTI_COD", {QString("TOR00012")}));
    // The answer is queued before the key, because the question comes up while F3 is being
    // handled; "no" keeps the row and all 300 listed.
    ctx.answers->answer(false);
    press(list->grid(), Qt::Key_F3);
    EXPECT_EQ(ctx.answers->texts().back(), "Desea borrar definitivamente el artículo TOR00012 ?");
    EXPECT_EQ(inst.value("select count(*) from articulo where arti_cod = 'TOR00012'").toInt(), 1);
    EXPECT_EQ(a.recordCount(), 300);
    ctx.answers->answer(true);
    press(list->grid(), Qt::Key_F3);
    EXPECT_EQ(inst.value("select count(*) from articulo where arti_cod = 'TOR00012'").toInt(), 0);

    // Enter hands the current code over and closes.
    ASSERT_TRUE(a.locate("ARTI_COD", {QString("TUE00001")}));
    press(list->grid(), Qt::Key_Return);
    EXPECT_EQ(app().dm().articulo, "TUE00001");
}

} // namespace
