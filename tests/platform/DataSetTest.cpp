/*
 * Exercises the dataset against a scratch Firebird database that each test builds afresh in a
 * temporary directory. The fixture creates the tables and sample rows. Each test opens one or more
 * datasets over them, moves, filters, edits and posts, then checks both the dataset and the
 * server. Helpers run statements in their own transactions, so a test can act as a second clerk
 * between a dataset's open and its apply. The master-detail fixture links two datasets on CONS_ID
 * and records refusals from both, so one apply on the master can be seen to carry the lines or
 * roll them back.
 */
#include "platform/DataSet.h"
#include "platform/ScriptRunner.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <firebird/Interface.h>

using namespace qv;
using namespace qv::fb;

namespace {

// Every test gets its own directory and database. db is declared after dir, so it is destroyed
// before the directory holding its file is removed.
class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db.create({dir.filePath("ds.fdb"), "SYSDBA", ""}, false);
        // The accounts are chosen for the filter and order cases: account 2 is the only 'S' state,
        // accounts 3 and 4 share sucu_id 3, and account 4 has a null balance. numeros gets 2500
        // rows, enough for two full packets of 1000 and a short one of 500. SET TERM switches the
        // terminator so the semicolons inside the execute block do not end the statement early.
        runScript(db, R"(
            create table cuentas (cuba_cod integer not null primary key,
                                  cuba_estado char(1) default 'N' not null,
                                  sucu_id integer, nombre varchar(40) not null,
                                  modulo char(10), saldo decimal(15,2));
            create table consigna (cons_id integer not null primary key,
                                   cuba_cod integer not null references cuentas,
                                   cons_numero varchar(8) not null);
            create table consigna_detalle (
                cons_id integer not null references consigna on update cascade on delete cascade,
                code_item2 integer not null, code_monto decimal(15,2) not null,
                primary key (cons_id, code_item2));
            create table numeros (n integer not null primary key, texto varchar(20));
            create table bitacora (texto varchar(40) not null);
            insert into cuentas values (1, 'N', 1, 'Corriente', 'BANCOS', 100.50);
            insert into cuentas values (2, 'S', 1, 'Vieja', 'BANCOS', 0);
            insert into cuentas values (3, 'N', 3, 'Ahorros', 'CAJA', 2500.25);
            insert into cuentas values (4, 'N', 3, 'Nomina', 'BANCOS', null);
            set term ^ ;
            execute block as declare i integer = 1; begin
              while (i <= 2500) do begin insert into numeros values (:i, 'n' || :i); i = i + 1; end
            end^
            set term ; ^
        )", "test");
    }

    // Opens `sql`, ordered on the server by `serverOrder` when one is given.
    void openOrdered(DataSet& ds, const QString& sql, const QString& serverOrder) {
        // The server order is applied after open because setServerOrder reopens the query in place
        // of its own ORDER BY.
        ds.setDatabase(db);
        ds.setCommandText(sql);
        ds.open();
        if (!serverOrder.isEmpty()) ds.setServerOrder(serverOrder);
    }

    // Another clerk's committed statement.
    void exec(const QString& sql, const std::vector<Value>& params = {}) {
        // Committing makes the change visible to any dataset or transaction that reads after this
        // returns.
        Transaction tra(db);
        tra.execute(sql, params);
        tra.commit();
    }
    // Reads in a fresh transaction, so it reports what applyUpdates actually left on the server
    // rather than the dataset's cached rows.
    Value value(const QString& sql, const std::vector<Value>& params = {}) {
        Transaction tra(db);
        return selectValue(tra, sql, params);
    }

    // A dataset whose refusals are recorded instead of thrown.
    void record(DataSet& ds) {
        // Once these handlers are set, post and applyUpdates report a refusal by returning false
        // instead of throwing. The PostChecksRequiredFields test shows both behaviours. The apply
        // flag records which of the two paths refused.
        ds.onPostError = [this](DataSet& d, const std::exception& e) {
            refusals.push_back({&d, false, QString::fromUtf8(e.what()), codeOf(e)});
        };
        ds.onUpdateError = [this](DataSet& d, const std::exception& e) {
            refusals.push_back({&d, true, QString::fromUtf8(e.what()), codeOf(e)});
        };
    }
    // Server errors keep their own code. Dataset errors map to -kind-1, so the first kind becomes
    // -1 rather than the 0 used for any other exception. For example, a kind with value 2 gives
    // -3.
    static long codeOf(const std::exception& e) {
        if (auto* f = dynamic_cast<const Error*>(&e)) return f->code();
        if (auto* d = dynamic_cast<const DataSetError*>(&e)) return -static_cast<long>(d->kind()) - 1;
        return 0;
    }
    // Applies the same mapping as codeOf, so an expected kind can be compared with a recorded
    // code.
    static long kindCode(DataSetError::Kind k) { return -static_cast<long>(k) - 1; }

    // dataset tells whether the master or the detail refused, and apply separates applyUpdates
    // refusals from post refusals.
    struct Refusal {
        DataSet* dataset;
        bool apply;
        QString text;
        long code;
    };
    std::vector<Refusal> refusals;
    QTemporaryDir dir;
    Database db;
};

// The open reads one packet of 1000 rows. Walking past the end of the fetched rows pulls the next
// packet, and the hooks see the count before and after each one.
TEST_F(DataSetTest, RowsArriveInPacketsWithTheWaitHooksAroundEach) {
    DataSet ds(nullptr, "CNumeros");
    ds.setDatabase(db);
    ds.setCommandText("select n, texto from numeros order by n");
    QStringList events;
    ds.beforeFetch = [&] { events << "before " + QString::number(ds.recordCount()); };
    ds.afterFetch = [&] { events << "after " + QString::number(ds.recordCount()); };
    ds.open();
    EXPECT_EQ(events, (QStringList{"before 0", "after 1000"}));
    EXPECT_FALSE(ds.allFetched());
    int seen = 0;
    for (ds.first(); !ds.eof(); ds.next()) ++seen;
    EXPECT_EQ(seen, 2500);
    // After the loop runs off the end, the current record is still the last row.
    EXPECT_EQ(ds.value("N").toInt(), 2500);
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(events, (QStringList{"before 0", "after 1000", "before 1000", "after 2000",
                                   "before 2000", "after 2500"}));

    // A packet that ends the rows is known to be the last.
    ds.setCommandText("select first 2000 n, texto from numeros order by n");
    ds.open();
    EXPECT_FALSE(ds.allFetched());
    // Exactly 2000 rows make two full packets. A second packet that ends the result still marks
    // the dataset as fully fetched.
    ds.fetchMore();
    EXPECT_TRUE(ds.allFetched());
    EXPECT_EQ(ds.recordCount(), 2000);
}

// Parameter names match case-insensitively: :SUCU is set as "sucu" and :desde as "DESDE". The
// quoted ':NOMBRE' and the one after -- are not parameters, so only these two values are needed.
TEST_F(DataSetTest, NamedParametersFieldsAndDisplayNames) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select c.*, c.saldo * 2 as doble from cuentas c "
                      "where sucu_id = :SUCU and nombre <> ':NOMBRE' -- :comentario\n"
                      "and cuba_cod >= :desde order by cuba_cod");
    EXPECT_THROW(ds.open(), DataSetError); // :SUCU has no value yet
    ds.setParam("sucu", 3);
    ds.setParam("DESDE", 1);
    ds.displayNameLookup = [](const QString& f) { return f == "CUBA_COD" ? "Cuenta" : f; };
    // An explicit display name wins over what displayNameLookup returns for the same field.
    ds.setDisplayName("NOMBRE", "Nombre de la cuenta");
    ds.open();
    // sucu_id 3 with cuba_cod >= 1 leaves accounts 3 and 4, in key order.
    ASSERT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.value("cuba_cod").toInt(), 3);
    EXPECT_EQ(ds.value("SALDO").kind(), Value::Kind::Decimal);
    EXPECT_EQ(ds.value("SALDO").toDecimal(), *Decimal::parse("2500.25"));
    EXPECT_EQ(ds.value("DOBLE").toDecimal(), *Decimal::parse("5000.50"));
    EXPECT_EQ(ds.table(), "CUENTAS");
    EXPECT_EQ(ds.keyFields(), QStringList{"CUBA_COD"});
    // size is the column's storage length: 4 for INTEGER, the declared length for text, and 8 for
    // both DECIMAL(15,2) values. DOBLE is computed, so it takes no part in updates.
    struct Case {
        const char* field;
        Value::Kind kind;
        int size;
        bool required;
        bool inUpdate;
        const char* display;
    } cases[] = {
        {"CUBA_COD", Value::Kind::Integer, 4, true, true, "Cuenta"},
        {"CUBA_ESTADO", Value::Kind::Text, 1, false, true, "CUBA_ESTADO"}, // the server's default
        {"NOMBRE", Value::Kind::Text, 40, true, true, "Nombre de la cuenta"},
        {"SALDO", Value::Kind::Decimal, 8, false, true, "SALDO"},
        {"DOBLE", Value::Kind::Decimal, 8, false, false, "DOBLE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        const int i = ds.fieldIndex(c.field);
        ASSERT_GE(i, 0);
        EXPECT_EQ(ds.fieldDef(i).kind, c.kind);
        EXPECT_EQ(ds.fieldDef(i).size, c.size);
        EXPECT_EQ(ds.fieldDef(i).required, c.required);
        EXPECT_EQ(ds.fieldDef(i).inUpdate, c.inUpdate);
        EXPECT_EQ(ds.displayName(i), c.display);
    }
    // A required flag set by hand outlives close and a later open.
    ds.setRequired("SALDO", true);
    ds.close();
    ds.open();
    EXPECT_TRUE(ds.fieldDef(ds.fieldIndex("SALDO")).required); // the override stays
}

// The catalogue is read once per update table: reopening keeps what was read, and a
// command over another table takes that table's key and required columns.
TEST_F(DataSetTest, AnotherTableBringsItsOwnKeyAndRequiredColumns) {
    DataSet ds(nullptr, "CDatos");
    ds.setDatabase(db);
    struct Case {
        const char* sql;
        const char* table;
        QStringList key;
        const char* requiredField;
        const char* optionalField;
    } cases[] = {
        {"select * from cuentas", "CUENTAS", {"CUBA_COD"}, "NOMBRE", "SALDO"},
        {"select * from consigna_detalle", "CONSIGNA_DETALLE", {"CONS_ID", "CODE_ITEM2"},
         "CODE_MONTO", nullptr},
        {"select * from numeros where n < 3", "NUMEROS", {"N"}, "N", "TEXTO"},
        {"select * from cuentas where cuba_cod = 1", "CUENTAS", {"CUBA_COD"}, "NOMBRE", "SALDO"},
    };
    // The last case reopens CUENTAS after two other tables have been read and still gets CUENTAS'
    // own key. The composite key of CONSIGNA_DETALLE comes back in its declared order.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        ds.setCommandText(c.sql);
        ds.open();
        EXPECT_EQ(ds.table(), c.table);
        EXPECT_EQ(ds.keyFields(), c.key);
        EXPECT_TRUE(ds.fieldDef(ds.fieldIndex(c.requiredField)).required);
        // Every column of CONSIGNA_DETALLE is NOT NULL, so that case has no optional field to
        // check.
        if (c.optionalField) {
            EXPECT_FALSE(ds.fieldDef(ds.fieldIndex(c.optionalField)).required);
        }
        ds.close();
    }
}

// Both datasets read in the caller's snapshot. b opens after the committed insert and still counts
// 4, not 5, and neither open ends the caller's transaction.
TEST_F(DataSetTest, ReadsOneSnapshotInTheCallersTransaction) {
    Transaction snapshot(db, TransactionOptions::reportSnapshot());
    DataSet a(nullptr, "CA"), b(nullptr, "CB");
    a.setCommandText("select count(*) as n from cuentas");
    b.setCommandText("select count(*) as n from cuentas");
    a.open(snapshot);
    exec("insert into cuentas (cuba_cod, nombre) values (9, 'Nueva')");
    b.open(snapshot);
    EXPECT_EQ(a.value("N").toInt(), 4);
    EXPECT_EQ(b.value("N").toInt(), 4);
    EXPECT_TRUE(snapshot.isActive());
}

// onChange matches field names case-insensitively ("saldo"). Setting the name to "Principal" fires
// its handler, which sets the balance to 9, the name's length. The balance handler then writes the
// name back unchanged, which fires nothing, so the chain settles with one call each.
TEST_F(DataSetTest, ChangeNotificationsFollowRealChangesAndSettle) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas order by cuba_cod");
    ds.open();
    int nameChanges = 0, balanceChanges = 0;
    // The name writes the balance; the balance writes the name back to what it already is.
    ds.onChange("NOMBRE", [&] {
        ++nameChanges;
        ds.setValue("SALDO", Decimal::fromInt(ds.value("NOMBRE").toString().size()));
    });
    ds.onChange("saldo", [&] {
        ++balanceChanges;
        ds.setValue("NOMBRE", ds.value("NOMBRE"));
    });
    ds.setValue("NOMBRE", "Corriente"); // the same value: nothing happens
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
    EXPECT_EQ(nameChanges, 0);
    ds.setValue("NOMBRE", "Principal");
    EXPECT_EQ(ds.state(), DataSet::State::Edit);
    EXPECT_EQ(nameChanges, 1);
    EXPECT_EQ(balanceChanges, 1);
    EXPECT_EQ(ds.value("SALDO").toDecimal(), Decimal::fromInt(9));
    ds.setValue("SALDO", 9); // an integer given to a decimal field is the same amount
    EXPECT_EQ(balanceChanges, 1);
    // Cancel reverts both fields changed in this edit, including the one written by a handler.
    ds.cancel();
    EXPECT_EQ(ds.value("NOMBRE").toString(), "Corriente");
    EXPECT_EQ(ds.value("SALDO").toDecimal(), *Decimal::parse("100.50"));

    // Handlers that keep writing each other never settle: the dataset says so.
    DataSet loop(nullptr, "CLoop");
    loop.setDatabase(db);
    loop.setCommandText("select * from cuentas");
    loop.open();
    // Each change writes a new value and so fires itself again. The dataset stops the endless
    // chain with a DataSetError instead of recursing.
    loop.onChange("SUCU_ID", [&] { loop.setValue("SUCU_ID", loop.value("SUCU_ID").toInt() + 1); });
    EXPECT_THROW(loop.setValue("SUCU_ID", 50), DataSetError);
    // Text that cannot become an integer is rejected before any handler runs.
    EXPECT_THROW(loop.setValue("SUCU_ID", "cincuenta"), std::invalid_argument);
}

// Filters name fields in any case and combine comparisons with AND, OR, NOT and parentheses. A
// doubled quote inside a literal stands for one quote. Account 4's null balance fails both "saldo
// > 50" and "saldo <> 0".
TEST_F(DataSetTest, LocalFiltersOfTheWindows) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas order by cuba_cod");
    ds.open();
    struct Case {
        const char* filter;
        std::vector<int> accounts;
    } cases[] = {
        {"CUBA_ESTADO = 'N'", {1, 3, 4}},
        {"sucu_id = 3", {3, 4}},
        {"MODULO = 'BANCOS'", {1, 2, 4}}, // a CHAR column compares without its blanks
        {"modulo = 'BANCOS' and cuba_estado = 'N'", {1, 4}},
        {"sucu_id = 3 OR cuba_estado = 'S'", {2, 3, 4}},
        {"not (sucu_id = 3) and saldo > 50", {1}},
        {"saldo >= 100.50", {1, 3}},
        {"saldo <> 0", {1, 3}}, // a null satisfies no comparison
        {"nombre = 'O''Brien'", {}},
        {"", {1, 2, 3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        ds.setFilter(c.filter);
        std::vector<int> got;
        for (ds.first(); !ds.eof(); ds.next()) got.push_back(static_cast<int>(ds.value("CUBA_COD").toInt()));
        EXPECT_EQ(got, c.accounts);
    }
    // Both an unfinished expression and an unknown column are refused when the filter is set, not
    // when rows are walked.
    EXPECT_THROW(ds.setFilter("CUBA_ESTADO = "), std::invalid_argument);
    EXPECT_THROW(ds.setFilter("NO_EXISTE = 1"), std::invalid_argument);
}

TEST_F(DataSetTest, OrderLocateAndUniqueIndex) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas");
    ds.open();
    // sucu_id 1 holds Corriente (1) and Vieja (2), and sucu_id 3 holds Ahorros (3) and Nomina (4).
    // Sorting by name inside each branch keeps the key order.
    ds.setIndexFieldNames("SUCU_ID;NOMBRE");
    std::vector<int> order;
    for (ds.first(); !ds.eof(); ds.next()) order.push_back(static_cast<int>(ds.value("CUBA_COD").toInt()));
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4})); // Corriente, Vieja | Ahorros, Nomina
    EXPECT_EQ(ds.indexFieldNames(), (QStringList{"SUCU_ID", "NOMBRE"}));

    ASSERT_TRUE(ds.locate("CUBA_COD", {4}));
    EXPECT_EQ(ds.value("NOMBRE").toString(), "Nomina");
    // Several fields are given as one ';'-separated list, in any case, with one value per field.
    EXPECT_TRUE(ds.locate("sucu_id;nombre", {1, "Vieja"}));
    EXPECT_EQ(ds.value("CUBA_COD").toInt(), 2);
    EXPECT_FALSE(ds.locate("CUBA_COD", {99}));

    // An edit moves the row to its place in the order.
    ds.setValue("NOMBRE", "Antigua");
    ASSERT_TRUE(ds.post());
    EXPECT_EQ(ds.recNo(), 0);

    record(ds);
    // With the index marked unique, a new row repeating account 3's branch and name is refused at
    // post, even though its key 8 is free. The row stays in Insert so it can be corrected.
    ds.setIndexFieldNames("SUCU_ID;NOMBRE", true);
    ds.append();
    ds.setValue("CUBA_COD", 8);
    ds.setValue("SUCU_ID", 3);
    ds.setValue("NOMBRE", "Ahorros");
    EXPECT_FALSE(ds.post());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].code, kindCode(DataSetError::Kind::KeyViolation));
    EXPECT_EQ(refusals[0].text, "Key violation.");
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    ds.setValue("NOMBRE", "Ahorros 2");
    EXPECT_TRUE(ds.post());
}

// In each case only the first rows are read, since the reopen brings a single packet. Text sorts
// as characters, so n1, n10, n100, n1000 come first. The ORDER BY inside a string, inside a
// subquery or after -- is not the query's own order. In the subquery case the three rows 2498,
// 2499 and 2500 already sort in that order as text. An empty order leaves the query's own ORDER BY
// in force.
TEST_F(DataSetTest, ServerOrderOpensTheQueryAgainInPlaceOfItsOwnOrder) {
    const struct Case {
        const char* sql;
        const char* order;
        std::vector<int> first; // the first rows, in the order they arrive
    } cases[] = {
        {"select n, texto from numeros order by n desc", "TEXTO", {1, 10, 100, 1000}},
        {"select n, texto from numeros where texto <> 'order by n' order by n",
         "TEXTO;N",
         {1, 10, 100, 1000}},
        {"select n, texto from numeros where n in (select first 3 n from numeros order by n desc)",
         "TEXTO",
         {2498, 2499, 2500}},
        {"select n as numero, texto from numeros -- order by n", "NUMERO", {1, 2, 3, 4}},
        {"select n, texto from numeros order by texto", "", {1, 10, 100, 1000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        DataSet ds(nullptr, "CNumeros");
        ds.setDatabase(db);
        ds.setCommandText(c.sql);
        ds.open();
        int packets = 0;
        ds.beforeFetch = [&packets] { ++packets; };
        ds.setServerOrder(c.order);
        EXPECT_EQ(packets, 1); // opened again: one packet, not every row
        std::vector<int> first;
        for (ds.first(); !ds.eof() && first.size() < c.first.size(); ds.next())
            first.push_back(static_cast<int>(ds.value(0).toInt()));
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(ds.orderFieldNames().join(';'), c.order);
        // Setting a server order clears any local index order.
        EXPECT_TRUE(ds.indexFieldNames().isEmpty());
    }
}

// Nulls every seventh row and a repeated text every eleventh create ties and nulls. Reading from
// the end therefore has to honour null placement and tie-breakers to give the same list. A ROWS
// limit, a trailing comment or a missing ORDER BY make last() read every row forward instead.
TEST_F(DataSetTest, LastReadsALongListFromItsEndInTheListsOwnOrder) {
    exec("update numeros set texto = null where mod(n, 7) = 0");
    exec("update numeros set texto = 'igual' where mod(n, 11) = 0");
    const struct Case {
        const char* sql;
        const char* serverOrder;
        bool fromEnd; // false: the order cannot be turned, every row is read
    } cases[] = {
        {"select n, texto from numeros order by n", "", true},
        {"select n, texto from numeros order by n desc", "", true},
        {"select n, texto from numeros order by texto nulls last, n desc", "", true},
        {"select n, texto from numeros order by coalesce(texto, 'zz') ascending, n", "", true},
        {"select n, texto from numeros order by texto, n", "TEXTO;N", true},
        {"select n, texto from numeros where n > 0 or texto = 'order by n' order by 2 desc, 1", "",
         true},
        {"select n, texto from numeros order by n rows 2000", "", false},
        {"select n, texto from numeros order by n -- the newest last", "", false},
        {"select n, texto from numeros", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        // The whole list, read forward.
        DataSet all(nullptr, "CNumeros");
        openOrdered(all, c.sql, c.serverOrder);
        all.fetchAll();
        std::vector<int> list;
        for (all.first(); !all.eof(); all.next())
            list.push_back(static_cast<int>(all.value(0).toInt()));
        // At least 2000 rows ensure that the end packet and the packet before it do not reach the
        // first row.
        ASSERT_GE(list.size(), 2000u);

        DataSet ds(nullptr, "CNumeros");
        openOrdered(ds, c.sql, c.serverOrder);
        int packets = 0;
        ds.beforeFetch = [&packets] { ++packets; };
        ds.last();
        EXPECT_EQ(ds.readsFromEnd(), c.fromEnd);
        EXPECT_EQ(ds.recNo(), ds.recordCount() - 1);
        EXPECT_TRUE(ds.eof());
        if (!c.fromEnd) {
            EXPECT_EQ(ds.recordCount(), static_cast<int>(list.size()));
            continue;
        }
        // One packet from the end: the last 1,000 rows of the list, in its order.
        EXPECT_EQ(packets, 1);
        ASSERT_EQ(ds.recordCount(), 1000);
        EXPECT_EQ(ds.value(0).toInt(), list.back());
        // Going up from the first row fetched brings the rows before it.
        ds.setRecNo(0);
        const qint64 firstFetched = ds.value(0).toInt();
        ds.prior();
        EXPECT_EQ(packets, 2);
        EXPECT_EQ(ds.recordCount(), 2000);
        EXPECT_EQ(ds.recNo(), 999);
        ds.next();
        EXPECT_EQ(ds.value(0).toInt(), firstFetched);
        // fetchAll fills the gap between the two ends without repeating any row.
        ds.fetchAll();
        std::vector<int> read;
        for (int p = 0; p < ds.recordCount(); ++p)
            read.push_back(static_cast<int>(ds.valueAt(p, 0).toInt()));
        EXPECT_EQ(read, list); // every row once, in the list's order
        // The first record is the list's first again.
        ds.last();
        ds.first();
        EXPECT_EQ(ds.value(0).toInt(), list.front());
    }
}

// The rows cover accented text, a negative scaled decimal, a large bigint, times with milliseconds
// and a blob holding a zero byte. The length is passed so that byte is kept. Row 2 has an empty
// string that must not read back as null, and row 3 is all null.
TEST_F(DataSetTest, RowsKeepEveryKindOfValueExactlyAndTheirEditsWhenLeft) {
    exec("create table tipos (id integer not null primary key, texto varchar(30), "
         "monto decimal(15,2), grande bigint, fecha date, hora time, momento timestamp, "
         "datos blob sub_type 0)");
    const std::vector<std::vector<Value>> rows{
        {1, "Cañón ñandú", Decimal::fromScaled(-123456789012, 2), int64_t(-9000000000000),
         QDate(2026, 12, 31), QTime(23, 59, 58, 999), QDateTime(QDate(1999, 1, 2), QTime(3, 4, 5)),
         QByteArray("\x00\x01\xff", 3)},
        {2, "", Decimal(), int64_t(0), QDate(1858, 11, 17), QTime(0, 0),
         QDateTime(QDate(2000, 2, 29), QTime(0, 0)), QByteArray("ab")},
        {3, Value(), Value(), Value(), Value(), Value(), Value(), Value()},
    };
    for (const auto& row : rows)
        exec("insert into tipos values (?, ?, ?, ?, ?, ?, ?, ?)", row);
    DataSet ds(nullptr, "CTipos");
    ds.setDatabase(db);
    ds.setCommandText("select * from tipos order by id");
    ds.open();
    for (int r = 0; r < 3; ++r)
        for (int f = 0; f < 8; ++f) {
            SCOPED_TRACE(QString("%1:%2").arg(r).arg(f).toStdString());
            EXPECT_EQ(ds.valueAt(r, f), rows[r][f]);
            // valueAt reads any row without moving. The same value must also come back through
            // value() once the row is current.
            ds.setRecNo(r);
            EXPECT_EQ(ds.value(f), rows[r][f]);
        }
    // An edit posted and left behind is what the row shows from then on.
    ds.first();
    ds.setValue("TEXTO", "Cambiado");
    ASSERT_TRUE(ds.post());
    ds.last();
    ds.first();
    EXPECT_EQ(ds.value("TEXTO").toString(), "Cambiado");
    EXPECT_EQ(ds.valueAt(0, 1).toString(), "Cambiado");
    ASSERT_TRUE(ds.applyUpdates());
    ds.last();
    EXPECT_EQ(ds.valueAt(0, 1).toString(), "Cambiado");
    EXPECT_EQ(value("select texto from tipos where id = 1").toString(), "Cambiado");
}

// "   " counts as empty, and both CUBA_COD and NOMBRE are missing. The error names one field, and
// post throws because no handlers are set yet.
TEST_F(DataSetTest, PostChecksRequiredFieldsAndKeepsTheRecordForCorrection) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas");
    ds.open();
    ds.append();
    ds.setValue("NOMBRE", "   ");
    try {
        ds.post();
        FAIL() << "a record without its required fields was posted";
    } catch (const DataSetError& e) {
        EXPECT_EQ(e.kind(), DataSetError::Kind::RequiredField);
        EXPECT_EQ(e.text(), "Field 'CUBA_COD' must have a value");
    }
    // With handlers set, the same refusal comes back as false and leaves the record in Insert for
    // correction.
    record(ds);
    EXPECT_FALSE(ds.post());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_FALSE(refusals[0].apply);
    EXPECT_EQ(ds.state(), DataSet::State::Insert);
    EXPECT_TRUE(ds.fieldIsEmpty(ds.fieldIndex("NOMBRE")));
    ds.setValue("CUBA_COD", 5);
    ds.setValue("NOMBRE", "Nueva");
    EXPECT_TRUE(ds.post());
    EXPECT_EQ(ds.recordCount(), 5);
    // cancelUpdates drops the posted but unapplied insert, so the count returns to the 4 rows
    // read.
    ds.cancelUpdates();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_FALSE(ds.hasChanges());
}

// Only changed columns are written. The edit of NOMBRE leaves the other clerk's balance of 777 in
// place, and the insert omits unset columns so the server fills its default. The final count is 4
// rows: 4 read, 1 deleted and 1 inserted.
TEST_F(DataSetTest, ApplySendsInsertsEditsAndDeletesAndWritesOnlyChangedColumns) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas order by cuba_cod");
    record(ds);
    ds.open();
    ASSERT_TRUE(ds.locate("CUBA_COD", {1}));
    ds.setValue("NOMBRE", "Principal");
    ds.post();
    // Meanwhile another clerk changes the balance of the same row.
    exec("update cuentas set saldo = 777 where cuba_cod = 1");
    ASSERT_TRUE(ds.locate("CUBA_COD", {2}));
    ASSERT_TRUE(ds.remove());
    ds.append();
    ds.setValue("CUBA_COD", 6);
    ds.setValue("NOMBRE", "Nueva");
    EXPECT_TRUE(ds.hasChanges());
    ASSERT_TRUE(ds.applyUpdates()) << refusals.front().text.toStdString();
    EXPECT_TRUE(refusals.empty());
    EXPECT_FALSE(ds.hasChanges());
    EXPECT_EQ(value("select nombre from cuentas where cuba_cod = 1").toString(), "Principal");
    EXPECT_EQ(value("select saldo from cuentas where cuba_cod = 1").toDecimal(), Decimal::fromInt(777));
    EXPECT_EQ(value("select count(*) from cuentas where cuba_cod = 2").toInt(), 0);
    // The insert left the server's default in place.
    EXPECT_EQ(value("select cuba_estado from cuentas where cuba_cod = 6").toString(), "N");
    EXPECT_EQ(ds.recordCount(), 4);
}

// The dataset finds each row by its key when applying. Deleting the row, or renumbering it to 40,
// leaves nothing to update or delete, and that is reported as a refusal.
TEST_F(DataSetTest, AnEditOrDeleteThatFindsNoRowIsARefusal) {
    struct Case {
        const char* name;
        const char* otherClerk;
        bool remove;
    } cases[] = {
        {"edit of a deleted row", "delete from cuentas where cuba_cod = 4", false},
        {"edit of a row whose key changed", "update cuentas set cuba_cod = 40 where cuba_cod = 4", false},
        {"delete of a deleted row", "delete from cuentas where cuba_cod = 4", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh account 4, because the previous case's clerk deleted or
        // renumbered it.
        exec("delete from cuentas where cuba_cod in (4, 40)");
        exec("insert into cuentas (cuba_cod, sucu_id, nombre) values (4, 3, 'Nomina')");
        refusals.clear();
        DataSet ds(nullptr, "CCuentas");
        ds.setDatabase(db);
        ds.setCommandText("select * from cuentas");
        record(ds);
        ds.open();
        ASSERT_TRUE(ds.locate("CUBA_COD", {4}));
        if (c.remove)
            ds.remove();
        else
            ds.setValue("SALDO", 5);
        exec(c.otherClerk);
        EXPECT_FALSE(ds.applyUpdates());
        ASSERT_EQ(refusals.size(), 1u);
        EXPECT_TRUE(refusals[0].apply);
        EXPECT_EQ(refusals[0].text, "Record not found or changed by another user");
        // The rows are read again as the other clerk left them.
        EXPECT_FALSE(ds.hasChanges());
        // After the refusal the rows are read again, and account 4 no longer exists in any case.
        EXPECT_FALSE(ds.locate("CUBA_COD", {4}));
        EXPECT_EQ(ds.recordCount(),
                  static_cast<int>(value("select count(*) from cuentas").toInt()));
    }
}

// The duplicate key 3 fails on the server with Firebird's unique-key code. The whole apply runs in
// one transaction, so the valid insert of 7 goes back too. The pending changes are kept, and after
// the key is corrected a second apply sends both inserts with no new refusal.
TEST_F(DataSetTest, FailedApplyKeepsTheRowAndSucceedsAfterCorrection) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas");
    record(ds);
    ds.open();
    ds.append();
    ds.setValue("CUBA_COD", 3); // already taken
    ds.setValue("NOMBRE", "Repetida");
    ds.post();
    ds.append();
    ds.setValue("CUBA_COD", 7);
    ds.setValue("NOMBRE", "Buena");
    ds.post();
    EXPECT_FALSE(ds.applyUpdates());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].code, isc_unique_key_violation);
    EXPECT_EQ(refusals[0].dataset, &ds);
    EXPECT_EQ(value("select count(*) from cuentas where cuba_cod = 7").toInt(), 0); // rolled back
    EXPECT_TRUE(ds.hasChanges());
    ASSERT_TRUE(ds.locate("NOMBRE", {"Repetida"}));
    ds.setValue("CUBA_COD", 8);
    EXPECT_TRUE(ds.applyUpdates());
    EXPECT_EQ(value("select count(*) from cuentas where cuba_cod in (7, 8)").toInt(), 2);
    EXPECT_EQ(refusals.size(), 1u);
}

// The callback runs in the apply's own transaction. A NULL into bitacora's NOT NULL column fails,
// and that takes the dataset's insert of account 10 back with it. The second call commits both.
TEST_F(DataSetTest, WindowStatementsJoinTheApplyTransaction) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas");
    record(ds);
    ds.open();
    ds.append();
    ds.setValue("CUBA_COD", 10);
    ds.setValue("NOMBRE", "Diez");
    // The window's own statement is refused: the dataset's insert goes back too.
    EXPECT_FALSE(ds.applyUpdates([](Transaction& tra) {
        tra.execute("insert into bitacora (texto) values (null)");
    }));
    EXPECT_EQ(value("select count(*) from cuentas where cuba_cod = 10").toInt(), 0);
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].code, isc_not_valid);
    EXPECT_TRUE(ds.applyUpdates([](Transaction& tra) {
        tra.execute("insert into bitacora (texto) values (?)", {"cuenta 10"});
    }));
    EXPECT_EQ(value("select count(*) from cuentas where cuba_cod = 10").toInt(), 1);
    EXPECT_EQ(value("select count(*) from bitacora").toInt(), 1);
}

// The detail is linked to the master through CONS_ID, and both read by the same :ID parameter.
// Refusals from either dataset land in one list, marked with their source.
class MasterDetailTest : public DataSetTest {
protected:
    void SetUp() override {
        DataSetTest::SetUp();
        master.setDatabase(db);
        master.setCommandText("select * from consigna where cons_id = :ID");
        detail.setDatabase(db);
        detail.setCommandText("select * from consigna_detalle where cons_id = :ID order by code_item2");
        detail.setMaster(&master, "CONS_ID", "CONS_ID");
        record(master);
        record(detail);
    }
    // Id 0 matches no consigna in the fixture, so both datasets open empty, ready for a new
    // document.
    void openBoth(int id) {
        master.setParam("ID", id);
        detail.setParam("ID", id);
        master.open();
        detail.open();
    }
    // The line gets its CONS_ID from the current master, so only the item and amount are set here.
    void addLine(int item, const char* amount) {
        detail.append();
        detail.setValue("CODE_ITEM2", item);
        detail.setValue("CODE_MONTO", *Decimal::parse(amount));
        detail.post();
    }
    DataSet master{nullptr, "CConsigna"};
    DataSet detail{nullptr, "CConsigna_detalle"};
};

TEST_F(MasterDetailTest, MasterAndLinesAreAppliedAllOrNothing) {
    openBoth(0);
    master.append();
    master.setValue("CONS_ID", 0);
    master.setValue("CUBA_COD", 1);
    master.setValue("CONS_NUMERO", "000001");
    master.post();
    addLine(1, "1000.00");
    addLine(2, "250.75");
    EXPECT_EQ(detail.value("CONS_ID").toInt(), 0); // the line takes the master's key
    // The identifier arrives just before saving and carries over to the lines.
    master.setValue("CONS_ID", 55);
    master.post();
    detail.first();
    EXPECT_EQ(detail.recordCount(), 2);
    EXPECT_EQ(detail.value("CONS_ID").toInt(), 55);

    // A line the server refuses (its amount is required there) stops the whole document.
    detail.setRequired("CODE_MONTO", false);
    detail.append();
    detail.setValue("CODE_ITEM2", 3);
    detail.post();
    EXPECT_FALSE(master.applyUpdates());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].dataset, &detail);
    EXPECT_EQ(refusals[0].code, isc_not_valid);
    EXPECT_EQ(value("select count(*) from consigna").toInt(), 0);
    EXPECT_EQ(value("select count(*) from consigna_detalle").toInt(), 0);
    EXPECT_TRUE(master.hasChanges());

    // The line without an amount is still the detail's current record. With 5 added, the amounts
    // total 1000.00 + 250.75 + 5 = 1255.75.
    detail.setValue("CODE_MONTO", 5);
    EXPECT_TRUE(master.applyUpdates());
    EXPECT_EQ(value("select count(*) from consigna where cons_id = 55").toInt(), 1);
    EXPECT_EQ(value("select sum(code_monto) from consigna_detalle where cons_id = 55").toDecimal(),
              *Decimal::parse("1255.75"));
    EXPECT_FALSE(master.hasChanges());
}

TEST_F(MasterDetailTest, DeletingAMasterWithLinesIsRefusedUntilTheLinesGo) {
    exec("insert into consigna values (9, 1, '000009')");
    exec("insert into consigna_detalle values (9, 1, 10)");
    exec("insert into consigna_detalle values (9, 2, 20)");
    openBoth(9);
    EXPECT_EQ(detail.recordCount(), 2);
    // The dataset refuses on its own while lines are loaded, even though the server's foreign key
    // would cascade the delete.
    EXPECT_FALSE(master.remove());
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_EQ(refusals[0].code, kindCode(DataSetError::Kind::DetailsExist));
    EXPECT_EQ(refusals[0].text, "Cannot delete master record with details");
    while (!detail.isEmpty()) detail.remove();
    EXPECT_TRUE(master.remove());
    EXPECT_TRUE(master.applyUpdates());
    EXPECT_EQ(value("select count(*) from consigna").toInt(), 0);
    EXPECT_EQ(value("select count(*) from consigna_detalle").toInt(), 0);
}

TEST_F(MasterDetailTest, CancellingANewMasterDiscardsItsLines) {
    // The line was posted in the detail, but cancelling the unposted new master drops it as well,
    // leaving no pending changes on either dataset.
    openBoth(0);
    master.append();
    master.setValue("CONS_ID", 70);
    addLine(1, "10");
    master.cancel();
    EXPECT_TRUE(detail.isEmpty());
    EXPECT_FALSE(master.hasChanges());
}

} // namespace

namespace {

// The listener only reads a value while a record exists. Cancelling the only appended row must
// leave an empty dataset whose position does not throw when the listener fires. Append and cancel
// each change the state, so the listener runs at least twice.
TEST_F(DataSetTest, CancellingTheOnlyInsertedRowLeavesAValidPositionForListeners) {
    DataSet ds(nullptr, "CCuentas");
    ds.setDatabase(db);
    ds.setCommandText("select * from cuentas where cuba_cod < 0");
    ds.open();
    ASSERT_TRUE(ds.isEmpty());
    int heard = 0;
    // A bound control reads the current record whenever the state changes.
    QObject::connect(&ds, &DataSet::stateChanged, [&] {
        ++heard;
        if (!ds.isEmpty()) (void)ds.value("NOMBRE");
    });
    ds.append();
    ds.setValue("NOMBRE", "Nueva");
    EXPECT_NO_THROW(ds.cancel());
    EXPECT_GE(heard, 2);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_EQ(ds.state(), DataSet::State::Browse);
}

} // namespace
