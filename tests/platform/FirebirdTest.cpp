/*
 * Exercises the Firebird wrapper against a database created afresh in a temporary directory for
 * each test: column values keep their types through an insert and a select, server and user errors
 * carry codes and messages, and transactions roll back at scope end, keep snapshots, reserve
 * tables and share one lookup transaction. Further tests check that prepared statements are reused
 * yet see metadata changes and reconnections, and that a running statement can be cancelled from
 * another thread. SetUp builds table t, a user exception and two procedures through runScript; the
 * SqlText helpers are checked at the end.
 */
#include "platform/Firebird.h"
#include "platform/ScriptRunner.h"
#include "platform/SqlText.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace qv;
using namespace qv::fb;

namespace {

class FirebirdTest : public ::testing::Test {
protected:
    // A failed ASSERT here ends SetUp, and the test body is then skipped.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        params = {dir.filePath("t.fdb"), "SYSDBA", ""};
        db.create(params, false);
        // set term switches the terminator to ^ so the semicolons inside the procedure bodies do
        // not end the create statements.
        runScript(db, R"(
            create table t (id integer not null primary key, amount decimal(15,2),
                            name varchar(40), code char(3), d date, tm time, ts timestamp,
                            notes blob sub_type text, pic blob sub_type binary, big bigint);
            create exception e_general 'Error';
            set term ^ ;
            create procedure cambie_id_t returns (id integer) as
            begin id = 431; end^
            create procedure refuse(x integer) as
            begin
              if (x < 0) then exception e_general 'El valor no puede ser negativo';
            end^
            set term ; ^
        )", "test");
    }

    // Members are destroyed in reverse order, so db is closed before dir removes the database
    // file.
    QTemporaryDir dir;
    ConnectionParams params;
    Database db;
};

TEST_F(FirebirdTest, ValuesRoundTripWithTheirTypes) {
    const QDate day(2026, 12, 12);
    const QTime time(13, 45, 7, 250);
    const QDateTime stamp(day, time);
    {
        Transaction tra(db);
        // Ten parameters in column order; the binary value contains a zero byte, so its QByteArray
        // is built with an explicit length of 3.
        tra.execute("insert into t values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {1, *Decimal::parse("1234567890123.45"), "O'Brien ñandú", "AB", day, time,
                     stamp, QString(5000, 'x'), QByteArray("\x00\x01\xff", 3),
                     int64_t{9000000000000}});
        tra.commit();
    }
    Transaction tra(db);
    Statement s(tra, "select * from t");
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_EQ(s.value("ID").toInt(), 1);
    // The decimal(15,2) column comes back as a Decimal kind, not a floating-point value, so all
    // fifteen digits survive.
    EXPECT_EQ(s.value("AMOUNT").kind(), Value::Kind::Decimal);
    EXPECT_EQ(s.value("AMOUNT").toDecimal(), *Decimal::parse("1234567890123.45"));
    EXPECT_EQ(s.value("NAME").toString(), "O'Brien ñandú");
    EXPECT_EQ(s.value("CODE").toString(), "AB ");   // fixed width keeps its blank
    EXPECT_EQ(s.value("D").toDate(), day);
    EXPECT_EQ(s.value("TM").toTime(), time);
    EXPECT_EQ(s.value("TS").toDateTime(), stamp);
    EXPECT_EQ(s.value("NOTES").toString().size(), 5000);
    EXPECT_EQ(s.value("PIC").toBytes(), QByteArray("\x00\x01\xff", 3));
    EXPECT_EQ(s.value("BIG").toInt(), 9000000000000);
    EXPECT_FALSE(s.fetch());
    const auto& cols = s.columns();
    // The primary key column reports not nullable, name its declared length 40, and amount the
    // table it belongs to, in upper case.
    EXPECT_FALSE(cols[0].nullable);
    EXPECT_EQ(cols[2].length, 40);
    EXPECT_EQ(cols[1].relation, "T");
}

TEST_F(FirebirdTest, NullsAndTextParametersConvert) {
    Transaction tra(db);
    // A null Value binds as SQL null, and the date given as text in year/month/day form is
    // accepted for the date column.
    tra.execute("insert into t (id, amount, d) values (?, ?, ?)", {2, Value(), "2008/11/30"});
    Statement s(tra, "select amount, d from t where id = 2");
    s.open();
    ASSERT_TRUE(s.fetch());
    EXPECT_TRUE(s.value(0).isNull());
    EXPECT_EQ(s.value(1).toDate(), QDate(2008, 11, 30));
}

// execute on an execute-procedure statement returns the procedure's single output row, and columns
// names its outputs.
TEST_F(FirebirdTest, ProcedureOutputsComeBack) {
    Transaction tra(db);
    Statement s(tra, "execute procedure cambie_id_t");
    const auto out = s.execute();
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].toInt(), 431);
    EXPECT_EQ(s.columns()[0].name, "ID");
}

// A user exception raised with its own text gives that text through exceptionMessage, while text
// still names the exception.
TEST_F(FirebirdTest, OurExceptionsCarryTheirOwnMessage) {
    Transaction tra(db);
    try {
        tra.execute("execute procedure refuse(-1)");
        FAIL() << "no refusal";
    } catch (const Error& e) {
        EXPECT_TRUE(e.isUserException());
        EXPECT_EQ(e.exceptionMessage(), "El valor no puede ser negativo");
        EXPECT_TRUE(e.text().contains("E_GENERAL"));
    }
}

TEST_F(FirebirdTest, ServerRefusalsKeepEnglishTextAndCodes) {
    Transaction tra(db);
    tra.execute("insert into t (id) values (1)");
    try {
        tra.execute("insert into t (id) values (1)");
        FAIL() << "duplicate accepted";
    } catch (const Error& e) {
        EXPECT_TRUE(e.hasCode(335544665L)); // unique key violation
        EXPECT_TRUE(e.text().contains("violation of PRIMARY or UNIQUE KEY constraint"));
        EXPECT_FALSE(e.isUserException());
    }
    // A null into the not null primary key is refused as an Error too.
    EXPECT_THROW(tra.execute("insert into t (id) values (null)"), Error);
}

// Leaving scope without commit discards the insert, so a new transaction counts no rows.
TEST_F(FirebirdTest, UncommittedTransactionRollsBackAtScopeEnd) {
    {
        Transaction tra(db);
        tra.execute("insert into t (id) values (5)");
    }
    Transaction tra(db);
    EXPECT_TRUE(selectValue(tra, "select count(*) from t").toInt() == 0);
}

// The report snapshot keeps the count it saw first even after another attachment commits a row,
// while a new transaction sees that row.
TEST_F(FirebirdTest, SnapshotReadsAgreeWithThemselves) {
    Transaction report(db, TransactionOptions::reportSnapshot());
    EXPECT_EQ(selectValue(report, "select count(*) from t").toInt(), 0);
    Database other;
    other.connect(params);
    {
        Transaction w(other);
        w.execute("insert into t (id) values (7)");
        w.commit();
    }
    EXPECT_EQ(selectValue(report, "select count(*) from t").toInt(), 0);
    Transaction fresh(db);
    EXPECT_EQ(selectValue(fresh, "select count(*) from t").toInt(), 1);
    EXPECT_THROW(report.execute("insert into t (id) values (8)"), Error); // read-only
}

TEST_F(FirebirdTest, ReservedTableKeepsOthersOut) {
    Transaction holder(db, TransactionOptions::reserving({"t"}));
    Database other;
    other.connect(params);
    TransactionOptions noWait;
    // With waiting turned off, the insert fails at once on the table holder reserved instead of
    // blocking until holder ends, which it does only when the test returns.
    noWait.wait = false;
    Transaction w(other, noWait);
    EXPECT_THROW(w.execute("insert into t (id) values (9)"), Error);
}

TEST_F(FirebirdTest, LookUpsShareOneTransactionAndSeeWhatOthersCommit) {
    // Each call opens and commits a lookup transaction; comparing current_transaction across calls
    // shows they all share one.
    const auto lookUp = [this](const QString& sql) {
        Transaction tra(db, TransactionOptions::lookup());
        const Value v = selectValue(tra, sql);
        tra.commit();
        return v;
    };
    const Value first = lookUp("select current_transaction from rdb$database");
    {
        Transaction other(db);
        other.execute("insert into t (id, name) values (1, 'nuevo')");
        other.commit();
    }
    // No transaction of its own (each would write the database header), and read committed:
    // the other transaction's row is seen.
    EXPECT_EQ(lookUp("select current_transaction from rdb$database"), first);
    EXPECT_EQ(lookUp("select name from t where id = 1").toString(), "nuevo");
    {
        Transaction tra(db, TransactionOptions::lookup());
        // An error inside the shared lookup transaction followed by rollback still leaves the same
        // transaction for the next lookups.
        EXPECT_THROW(selectValue(tra, "select nothing from t"), Error);
        tra.rollback();
    }
    EXPECT_EQ(lookUp("select current_transaction from rdb$database"), first);
    // A transaction that writes is its own.
    Transaction writing(db);
    EXPECT_NE(selectValue(writing, "select current_transaction from rdb$database"), first);
}

TEST_F(FirebirdTest, PreparedStatementsAreReusedUntilTheMetadataChanges) {
    {
        Transaction tra(db);
        tra.execute("insert into t (id, name) values (?, ?)", {1, "uno"});
        tra.execute("insert into t (id, name) values (?, ?)", {2, "dos"});
        // Both inserts use the same text with different parameters, and both rows are counted.
        EXPECT_EQ(selectValue(tra, "select count(*) from t").toInt(), 2);
        tra.commit();
    }
    // Counts the columns of select * in a new lookup, so a stale prepared statement would report
    // the old count.
    const auto columns = [this] {
        Transaction tra(db, TransactionOptions::lookup());
        Statement st(tra, "select * from t");
        return st.columns().size();
    };
    const size_t before = columns();
    {
        // The same text in use twice at once: two statements, each with its own cursor.
        Transaction tra(db, TransactionOptions::lookup());
        Statement a(tra, "select id from t order by id");
        Statement b(tra, "select id from t order by id");
        a.open();
        b.open();
        ASSERT_TRUE(a.fetch());
        ASSERT_TRUE(b.fetch());
        ASSERT_TRUE(a.fetch());
        EXPECT_EQ(a.value(0).toInt(), 2);
        EXPECT_EQ(b.value(0).toInt(), 1);
    }
    // Kept statements on a table do not stand in the way of changing it, and the next
    // statement of the same text sees the change.
    {
        Transaction ddl(db);
        ddl.execute("alter table t add extra integer");
        ddl.commit();
    }
    EXPECT_EQ(columns(), before + 1);
    {
        Transaction ddl(db);
        ddl.execute("alter table t drop extra");
        ddl.commit();
    }
    EXPECT_EQ(columns(), before);
    // A reconnection prepares again, also a statement that outlived the attachment it was
    // prepared on.
    {
        Transaction tra(db, TransactionOptions::lookup());
        Statement old(tra, "select count(*) from t");
        // Reconnecting while old is still alive; old is destroyed after the new attachment is in
        // place.
        db.connect(params);
    }
    EXPECT_EQ(columns(), before);
    {
        Transaction tra(db, TransactionOptions::lookup());
        EXPECT_EQ(selectValue(tra, "select count(*) from t").toInt(), 2);
    }
    // One that outlives its database object goes with its attachment.
    auto other = std::make_unique<Database>();
    other->connect(params);
    auto tra = std::make_unique<Transaction>(*other, TransactionOptions::lookup());
    auto late = std::make_unique<Statement>(*tra, "select count(*) from t");
    // The transaction and database go before the statement, and releasing late afterwards must not
    // fail.
    tra.reset();
    other.reset();
    late.reset();
}

TEST_F(FirebirdTest, RunningStatementCanBeCancelledFromAnotherThread) {
    Transaction tra(db);
    // The fourfold cross join of rdb$fields runs long enough for the cancel sent after 300 ms to
    // interrupt it.
    Statement s(tra, "select count(*) from rdb$fields a, rdb$fields b, rdb$fields c, "
                     "rdb$fields d");
    std::thread canceller([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        db.cancelOperation();
    });
    try {
        s.open();
        s.fetch();
        // The thread is joined on both paths so it is never destroyed while joinable, which would
        // call std::terminate.
        canceller.join();
        FAIL() << "the statement was not cancelled";
    } catch (const Error& e) {
        canceller.join();
        EXPECT_TRUE(e.hasCode(335544794L)); // operation cancelled
    }
}

TEST(FirebirdConnect, MissingFileReportsTheFileName) {
    Database db;
    try {
        db.connect({"/nonexistent/dir/x.fdb", "SYSDBA", ""});
        FAIL();
    } catch (const Error& e) {
        // The message must name the path that was tried.
        EXPECT_TRUE(e.text().contains("/nonexistent/dir/x.fdb")) << e.text().toStdString();
    }
}

TEST(SqlText, QuotesAndDates) {
    // quoted doubles each embedded single quote so the whole text stays one string literal, even
    // text that looks like SQL.
    EXPECT_EQ(quoted("O'BRIEN"), "'O''BRIEN'");
    EXPECT_EQ(quoted("'; delete from t; --"), "'''; delete from t; --'");
    // sqlDate pads month and day to two digits and quotes the result.
    EXPECT_EQ(sqlDate(QDate(2008, 11, 3)), "'2008/11/03'");
}

} // namespace
