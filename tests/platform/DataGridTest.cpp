#include "WidgetTestData.h"

#include "platform/DataGrid.h"
#include "platform/GridFind.h"
#include "support/QtPrinters.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <numeric>

using namespace qv;
using qv::test::WidgetTest;

namespace {

class DataGridTest : public WidgetTest {
protected:
    // Column 0 NOMBRE, 1 MONTO (money, summed), 2 CUBA_COD, 3 ACTIVO (check box).
    void build(const QString& sql = "select * from movs order by id") {
        movs = open(sql);
        grid.addColumn("NOMBRE", "Nombre", 120);
        grid.addColumn("MONTO", "Monto", 100).money().sum();
        grid.addColumn("CUBA_COD", "Cuenta");
        grid.addColumn("ACTIVO", "Act.").checkBox();
        grid.setDataSet(movs.get());
        grid.setRefusalHandler([this](const QString& m) { refusals << m; });
        grid.resize(500, 300);
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < grid.dataModel()->rowCount(); ++r) out << grid.dataModel()->text(r, c);
        return out;
    }

    std::unique_ptr<DataSet> movs;
    DataGrid grid;
    QStringList refusals;
};

TEST_F(DataGridTest, FooterSumsAreExactDecimals) {
    struct Case {
        std::vector<const char*> amounts;
        const char* footer;
    } cases[] = {
        {{"0.10", "0.20"}, ".30"},
        {{"9999999999999.99", "0.01"}, "10,000,000,000,000.00"},
        {{"1234.56", "-1234.56", "0.01"}, ".01"},
        {{}, ".00"},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.footer);
        {
            fb::Transaction tra(db);
            tra.execute("delete from movs");
            tra.commit();
        }
        std::vector<std::vector<Value>> rows;
        for (const char* a : c.amounts) rows.push_back({++id, 1, "x", money(a), "S"});
        insertMovs(rows);
        if (!movs) build();
        movs->open();
        EXPECT_EQ(grid.dataModel()->footerText(1), c.footer);
    }
    // The sum follows new rows, edits and cancellations at once.
    movs->append();
    movs->setValue("ID", 100);
    movs->setValue("MONTO", money("0.10"));
    EXPECT_EQ(grid.dataModel()->footerText(1), ".10");
    movs->post();
    movs->setValue("MONTO", money("0.25"));
    EXPECT_EQ(grid.dataModel()->footerText(1), ".25");
    movs->append();
    movs->setValue("ID", 101);
    movs->setValue("MONTO", money("0.10"));
    EXPECT_EQ(grid.dataModel()->footerText(1), ".35");
    movs->cancel(); // the new row goes; the edit before it was posted by the append
    EXPECT_EQ(grid.dataModel()->footerText(1), ".25");
    EXPECT_EQ(grid.dataModel()->sum(1), money("0.25"));
}

TEST_F(DataGridTest, TitlesSortByOneOrSeveralColumns) {
    insertMovs({{1, 3, "Caja", money("5"), "S"},
                {2, 1, "Banco", money("7"), "N"},
                {3, 3, "Ahorro", money("1"), "S"},
                {4, 1, "Cali", money("2"), "S"}});
    build();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QHeaderView* titles = grid.horizontalHeader();
    const auto clickTitle = [&](int column, Qt::KeyboardModifiers modifiers) {
        const QPoint at(titles->sectionViewportPosition(column) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, modifiers, at);
    };
    clickTitle(2, Qt::NoModifier);
    EXPECT_EQ(movs->indexFieldNames(), QStringList{"CUBA_COD"});
    clickTitle(0, Qt::ControlModifier);
    EXPECT_EQ(movs->indexFieldNames(), (QStringList{"CUBA_COD", "NOMBRE"}));
    EXPECT_EQ(column(0), (QStringList{"Banco", "Cali", "Ahorro", "Caja"}));
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Cuenta ▲1");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Nombre ▲2");
    clickTitle(1, Qt::NoModifier); // a plain click starts over
    EXPECT_EQ(movs->indexFieldNames(), QStringList{"MONTO"});
    EXPECT_EQ(column(1), (QStringList{"1.00", "2.00", "5.00", "7.00"}));
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Nombre");
}

// 2,500 movements over three accounts, their names unique and in another order than their
// identifiers.
class LongGridTest : public DataGridTest {
  protected:
    void SetUp() override {
        DataGridTest::SetUp();
        runScript(db, R"(
            set term ^ ;
            execute block as declare i integer = 1; begin
              while (i <= 2500) do begin
                insert into movs (id, cuba_cod, nombre, monto, activo)
                values (:i, mod(:i, 3) + 1, 'N' || lpad(mod(:i * 7, 2500), 4, '0'), :i, 'S');
                i = i + 1;
              end
            end^
            set term ; ^
        )",
                  "long");
        build();
        movs->beforeFetch = [this] { ++packets; };
        movs->open();
        grid.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }
    // The identifiers of the rows the grid shows, in its order.
    std::vector<int> shownIds() const {
        std::vector<int> ids;
        const int id = movs->fieldIndex("ID");
        for (int r = 0; r < grid.dataModel()->rowCount(); ++r)
            ids.push_back(static_cast<int>(grid.dataModel()->rows().value(r, id).toInt()));
        return ids;
    }
    std::vector<int> idsInOrder(const QString& order, int rows) {
        fb::Transaction tra(db);
        std::vector<int> ids;
        for (const auto& row : fb::selectAll(
                 tra, QString("select first %1 id from movs order by %2").arg(rows).arg(order)))
            ids.push_back(static_cast<int>(row[0].toInt()));
        return ids;
    }
    void clickTitle(int column, Qt::KeyboardModifiers modifiers) {
        QHeaderView* titles = grid.horizontalHeader();
        const QPoint at(titles->sectionViewportPosition(column) + 5, titles->height() / 2);
        QTest::mouseClick(titles->viewport(), Qt::LeftButton, modifiers, at);
    }
    int packets = 0;
};

TEST_F(LongGridTest, ScrollingToTheEndFetchesOnePacketAtATime) {
    EXPECT_EQ(grid.dataModel()->rowCount(), 1000);
    QScrollBar* bar = grid.verticalScrollBar();
    // Down to the bottom once: one packet more, not the rest.
    bar->setValue(bar->maximum());
    QApplication::processEvents();
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(grid.dataModel()->rowCount(), 2000);
    for (int moves = 0; moves < 10 && !movs->allFetched(); ++moves) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    // The first packet came with the opening, and scrolling brought the other two.
    EXPECT_EQ(packets, 3);
    EXPECT_EQ(grid.dataModel()->rowCount(), 2500);
    EXPECT_TRUE(movs->allFetched());
    EXPECT_EQ(movs->recordCount(), 2500);
    std::vector<int> ids = shownIds();
    EXPECT_EQ(ids, idsInOrder("id", 2500));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
}

TEST_F(LongGridTest, CtrlEndReadsOnlyTheLastPacketAndTheRowsBeforeComeGoingUp) {
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    packets = 0;
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    QApplication::processEvents();
    // One packet, read from the end of the list: its last 1,000 movements, in its order.
    EXPECT_EQ(packets, 1);
    EXPECT_EQ(movs->value("ID").toInt(), 2500);
    EXPECT_EQ(grid.dataModel()->rowCount(), 1000);
    EXPECT_EQ(grid.currentIndex().row(), 999);
    std::vector<int> last(1000);
    std::iota(last.begin(), last.end(), 1501);
    EXPECT_EQ(shownIds(), last);

    // Scrolled up to the first row fetched, the packet before it arrives above it and the
    // rows the clerk was looking at stay in sight.
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(bar->minimum());
    QApplication::processEvents();
    EXPECT_EQ(packets, 2);
    EXPECT_EQ(grid.dataModel()->rowCount(), 2000);
    EXPECT_EQ(grid.rowAt(0), 1000);
    EXPECT_EQ(movs->value("ID").toInt(), 2500);
    EXPECT_EQ(grid.currentIndex().row(), 1999);

    // Up from the first row fetched brings the rest; each movement is there once, in order.
    grid.setCurrentIndex(grid.model()->index(0, 0));
    ASSERT_EQ(movs->value("ID").toInt(), 501);
    QTest::keyClick(&grid, Qt::Key_Up);
    QApplication::processEvents();
    EXPECT_EQ(packets, 3);
    EXPECT_TRUE(movs->allFetched());
    EXPECT_EQ(movs->value("ID").toInt(), 500);
    EXPECT_EQ(grid.currentIndex().row(), 499);
    EXPECT_EQ(shownIds(), idsInOrder("id", 2500));

    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(movs->value("ID").toInt(), 1);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(LongGridTest, CtrlHomeAndSearchReadTheListFromItsStartAgain) {
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(movs->readsFromEnd());
    packets = 0;
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(packets, 1);
    EXPECT_FALSE(movs->readsFromEnd());
    EXPECT_EQ(movs->value("ID").toInt(), 1);
    EXPECT_EQ(shownIds(), idsInOrder("id", 1000));

    // Names are 'N' and four digits; N0007 belongs to movement 1, the first in the list
    // whose name starts so, although the rows read from the end do not hold it.
    QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(movs->readsFromEnd());
    grid.setReadOnly(true);
    grid.setSearchTimeout(1000);
    grid.setClock([] { return qint64(0); });
    grid.setCurrentIndex(grid.model()->index(grid.currentIndex().row(), 0));
    QTest::keyClicks(&grid, "N0007");
    EXPECT_EQ(movs->value("NOMBRE").toString(), "N0007");
    EXPECT_EQ(movs->value("ID").toInt(), 1);
}

TEST_F(LongGridTest, ASearchReadsFurtherPacketsOnlyWhenTheServerHoldsAMatch) {
    grid.setReadOnly(true);
    grid.setSearchTimeout(1000);
    qint64 now = 0;
    grid.setClock([&now] { return now; });
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    const struct Case {
        const char* typed;
        int id;      // the movement found; 0: none, the current one stays
        int packets; // packets read for it
    } cases[] = {
        {"N9", 0, 0},       // no name starts so: the server says it, no packet is read
        {"N0000", 2500, 2}, // the last movement's name: read up to it
        {"N0007", 1, 0},    // among the rows already read
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        now += 5000; // a new search
        packets = 0;
        const int before = static_cast<int>(movs->value("ID").toInt());
        QTest::keyClicks(&grid, c.typed);
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(movs->value("ID").toInt(), c.id ? c.id : before);
    }
}

TEST_F(LongGridTest, FindGoesToTheNextRowHoldingTheTextReadingPacketsAndGoingRound) {
    grid.setCurrentIndex(grid.model()->index(0, 0));
    ASSERT_EQ(movs->value("ID").toInt(), 1);
    // Names are 'N' and four digits: N0000 is the last movement's, N2499 the 357th's;
    // 249 is held by movements 356, 357, 713, ... 2499.
    const struct Case {
        int column;
        const char* text;
        bool whole;
        int id; // the movement found; 0: none, the current one stays
        int packets;
    } cases[] = {
        {0, "n0000", true, 2500, 2}, // beyond the rows read, case not counting
        {0, "249", false, 356, 0},   // round from the first row
        {0, " 249 ", false, 357, 0}, // the next one; blanks around do not count
        {0, "N249", true, 0, 0},     // part of names, never a whole one
        {3, "S", false, 0, 0},       // a check box shows no text
        {0, "", false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        packets = 0;
        const int before = static_cast<int>(movs->value("ID").toInt());
        EXPECT_EQ(GridFind::findNext(grid, {c.column, c.text, c.whole}), c.id != 0);
        EXPECT_EQ(packets, c.packets);
        EXPECT_EQ(movs->value("ID").toInt(), c.id ? c.id : before);
        EXPECT_EQ(grid.currentIndex().row(), movs->recNo());
    }
}

TEST_F(LongGridTest, TitlesOrderALongListOnTheServerOnTheSameRow) {
    // The clerk goes down to the 1,500th movement, beyond the first packet.
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    while (grid.currentIndex().row() < 1499)
        QTest::keyClick(&grid, Qt::Key_PageDown);
    while (grid.currentIndex().row() > 1499)
        QTest::keyClick(&grid, Qt::Key_Up);
    ASSERT_EQ(movs->value("ID").toInt(), 1500);
    packets = 0;
    clickTitle(2, Qt::NoModifier);
    clickTitle(0, Qt::ControlModifier);
    EXPECT_EQ(movs->serverOrder(), (QStringList{"CUBA_COD", "NOMBRE"}));
    EXPECT_TRUE(movs->indexFieldNames().isEmpty());
    EXPECT_EQ(grid.model()->headerData(2, Qt::Horizontal).toString(), "Cuenta ▲1");
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "Nombre ▲2");
    // The rows come from the server in the new order, as far as the current row and no
    // further: movement 1500 is still the current one, in grid and dataset alike.
    const std::vector<int> ids = shownIds();
    EXPECT_EQ(ids, idsInOrder("cuba_cod, nombre", static_cast<int>(ids.size())));
    EXPECT_FALSE(movs->allFetched());
    EXPECT_EQ(movs->value("ID").toInt(), 1500);
    EXPECT_EQ(grid.currentIndex().row(), movs->recNo());
    EXPECT_EQ(ids.at(movs->recNo()), 1500);
}

TEST_F(DataGridTest, IncrementalSearchStartsAgainAfterThePause) {
    insertMovs({{1, 1, "Banco", money("1"), "S"},
                {2, 1, "Bogota", money("1"), "S"},
                {3, 1, "Caja", money("1"), "S"},
                {4, 1, "Cali", money("1"), "S"},
                {5, 1, "Calima", money("1"), "S"}});
    build();
    grid.setReadOnly(true);
    grid.setSearchTimeout(1000);
    qint64 now = 0;
    grid.setClock([&now] { return now; });
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.setCurrentIndex(grid.model()->index(0, 0));
    const auto type = [&](qint64 at, char key) {
        now = at;
        QTest::keyClick(&grid, key);
        return movs->value("NOMBRE").toString();
    };
    EXPECT_EQ(type(0, 'c'), "Caja");
    EXPECT_EQ(type(400, 'a'), "Caja");
    EXPECT_EQ(type(1400, 'l'), "Cali");   // 1000 ms after the previous key: still one search
    EXPECT_EQ(grid.searchText(), "cal");
    EXPECT_EQ(type(1500, 'x'), "Cali");   // finds nothing: not kept
    EXPECT_EQ(grid.searchText(), "cal");
    EXPECT_EQ(type(1600, 'i'), "Cali");
    EXPECT_EQ(type(1700, 'm'), "Calima");
    EXPECT_EQ(type(2701, 'b'), "Banco");  // after the pause: a new search, not "calimb"
    EXPECT_EQ(grid.searchText(), "b");
    EXPECT_EQ(type(2800, 'o'), "Bogota");
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(DataGridTest, CellsEditThroughTheDataSetAndRefuseBadNumbers) {
    insertMovs({{1, 1, "Banco", money("1"), "S"}, {2, 3, "Caja", money("2"), "N"}});
    build();
    auto cuentas = open("select * from cuentas");
    grid.addColumn("CUBA_COD", "Cta").lookupIn(cuentas.get(), "CUBA_COD", "CUBA_NUMERO");
    grid.addColumn("ID", "Id").readOnlyColumn();
    QAbstractItemModel* m = grid.model();
    EXPECT_EQ(m->data(m->index(1, 4)).toString(), "550-66");
    EXPECT_EQ(m->data(m->index(0, 3), Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(m->data(m->index(1, 3), Qt::CheckStateRole).toInt(), Qt::Unchecked);

    EXPECT_TRUE(m->setData(m->index(1, 1), "1,500.5", Qt::EditRole));
    EXPECT_EQ(movs->recNo(), 1);
    EXPECT_EQ(movs->value("MONTO").toDecimal(), money("1500.50"));
    EXPECT_EQ(m->data(m->index(1, 1)).toString(), "1,500.50");
    EXPECT_TRUE(m->setData(m->index(1, 3), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(movs->value("ACTIVO").toString(), "S");
    EXPECT_TRUE(m->setData(m->index(1, 4), 1, Qt::UserRole)); // second listed account
    EXPECT_EQ(movs->value("CUBA_COD").toInt(), 2);
    EXPECT_EQ(m->data(m->index(1, 4)).toString(), "330-44");

    EXPECT_FALSE(m->setData(m->index(1, 1), "12,x", Qt::EditRole));
    EXPECT_EQ(refusals, QStringList{"'12,x' no es un valor numérico válido."});
    EXPECT_EQ(movs->value("MONTO").toDecimal(), money("1500.50"));
    EXPECT_FALSE(m->flags(m->index(0, 5)) & Qt::ItemIsEditable);
    grid.setReadOnly(true);
    EXPECT_FALSE(m->setData(m->index(1, 0), "otro", Qt::EditRole));
    EXPECT_EQ(movs->value("NOMBRE").toString(), "Caja");
}

// Enter walks the editable cells, whether or not a cell is being typed in: typing in one
// cell and pressing Enter never leaves the next typing in the same cell.
TEST_F(DataGridTest, EnterMovesToTheNextEditableCellAlsoFromACellBeingTyped) {
    insertMovs({{1, 1, "Banco", money("1"), "S"}, {2, 3, "Caja", money("2"), "N"}});
    build();
    grid.addColumn("ID", "Id").readOnlyColumn(); // 4: skipped by Enter
    grid.setEnterMovesColumn(true);
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    grid.setCurrentIndex(grid.model()->index(0, 0));
    const auto at = [&] { return std::pair{grid.currentIndex().row(), grid.currentIndex().column()}; };

    // The first key typed opens the cell's editor, which takes the rest.
    const auto typeInCell = [&](const QString& text) {
        QTest::keyClicks(&grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    };
    // Enter writes the cell and goes to the next column.
    typeInCell("Bogota");
    const auto editing = [&] { return QApplication::focusWidget() != &grid && grid.isAncestorOf(QApplication::focusWidget()); };
    ASSERT_TRUE(editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(editing());
    EXPECT_EQ(movs->value("NOMBRE").toString(), "Bogota");
    EXPECT_EQ(at(), std::pair(0, 1));
    typeInCell("15.5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
    EXPECT_EQ(movs->value("MONTO").toDecimal(), money("15.50"));
    EXPECT_EQ(at(), std::pair(0, 2));
    // Without an editor as well; the read-only column is passed over on to the next row.
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(0, 3));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(1, 0));
    EXPECT_EQ(movs->recNo(), 1);
    // The last editable cell of the last row stays where it is.
    grid.setCurrentIndex(grid.model()->index(1, 3));
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(at(), std::pair(1, 3));
}

TEST_F(DataGridTest, RowsArePaintedByTheWindowsRule) {
    insertMovs({{1, 1, "Banco", money("100"), "S"}, {2, 1, "Caja", money("100.01"), "S"}});
    build();
    grid.setRowPainter([](const GridRow& row) {
        RowColors c;
        if (row.value("MONTO").toDecimal() > Decimal::fromInt(100)) c.foreground = Qt::red;
        return c;
    });
    QAbstractItemModel* m = grid.model();
    EXPECT_FALSE(m->data(m->index(0, 0), Qt::ForegroundRole).isValid());
    EXPECT_EQ(m->data(m->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    movs->setValue("MONTO", money("100.5"));
    EXPECT_EQ(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
}

TEST_F(DataGridTest, GridAndDataSetShareTheCurrentRow) {
    insertMovs({{1, 1, "Banco", money("1"), "S"}, {2, 1, "Caja", money("2"), "S"},
                {3, 1, "Cali", money("3"), "S"}});
    build();
    grid.setCurrentIndex(grid.model()->index(2, 1));
    EXPECT_EQ(movs->recNo(), 2);
    movs->first();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // A record that cannot be posted keeps both where they are.
    movs->setRequired("NOMBRE", true);
    movs->onPostError = [](DataSet&, const std::exception&) {};
    movs->setValue("NOMBRE", Value());
    grid.setCurrentIndex(grid.model()->index(1, 0));
    EXPECT_EQ(movs->recNo(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

TEST_F(DataGridTest, ContextMenuCopiesTheSelectedRows) {
    insertMovs({{1, 1, "Banco", money("1234.5"), "S"}, {2, 3, "Caja", money("2"), "N"}});
    build();
    // The entries act on the grid that has the focus.
    grid.show();
    QApplication::setActiveWindow(&grid);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    grid.setFocus();
    QStringList captions;
    for (QAction* a : grid.contextMenu()->actions()) captions << a->text();
    EXPECT_EQ(captions, (QStringList{"&Copiar", "Se&lecccionar todo", "", "&Imprimir", "&Guardar selección"}));
    grid.contextMenu()->actions().at(1)->trigger();
    grid.contextMenu()->actions().at(0)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Banco\t1,234.50\t1\tS\nCaja\t2.00\t3\tN");
}

TEST_F(DataGridTest, NavigatorActsOnTheDataSet) {
    insertMovs({{1, 1, "Banco", money("1"), "S"}, {2, 1, "Caja", money("2"), "S"}});
    build();
    DataNavigator nav(nullptr, DataNavigator::Moves | DataNavigator::Insert |
                                   DataNavigator::Delete | DataNavigator::Post |
                                   DataNavigator::Refresh);
    nav.setDataSet(movs.get());
    QStringList said;
    nav.refusal = [&said](const QString& m) { said << m; };
    EXPECT_FALSE(nav.button(DataNavigator::Prior)->isEnabled());
    nav.press(DataNavigator::Last);
    EXPECT_EQ(movs->recNo(), 1);
    EXPECT_FALSE(nav.button(DataNavigator::Next)->isEnabled());
    EXPECT_TRUE(nav.button(DataNavigator::Cancel)->isHidden());
    nav.press(DataNavigator::Insert);
    EXPECT_EQ(movs->state(), DataSet::State::Insert);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    movs->setValue("ID", 3);
    nav.press(DataNavigator::Post);
    EXPECT_EQ(movs->state(), DataSet::State::Browse);
    nav.press(DataNavigator::Refresh);
    EXPECT_EQ(said, QStringList{"Debe grabar o cancelar los cambios antes de refrescar los datos."});
    EXPECT_EQ(movs->recordCount(), 3);
    nav.press(DataNavigator::First);
    nav.press(DataNavigator::Delete);
    EXPECT_EQ(column(0), (QStringList{"Caja", ""}));
    nav.press(DataNavigator::Cancel); // not shown: does nothing
    movs->cancelUpdates();
    nav.press(DataNavigator::Refresh);
    EXPECT_EQ(column(0), (QStringList{"Banco", "Caja"}));
}

} // namespace
