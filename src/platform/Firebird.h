#pragma once

#include "platform/Value.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
class IStatement;
class IResultSet;
class IMessageMetadata;
} // namespace Firebird

namespace qv::fb {

struct Prepared;
class PreparedStatements;

// A failure reported by the Firebird client or server. `text` keeps the server's own
// English wording (all lines, joined by "\n"); `codes` the status vector's error codes.
class Error : public std::runtime_error {
public:
    Error(QString text, std::vector<long> codes, int sqlCode, QString sqlState,
          QString exceptionMessage);

    const QString& text() const { return text_; }
    const std::vector<long>& codes() const { return codes_; }
    long code() const { return codes_.empty() ? 0 : codes_.front(); }
    bool hasCode(long code) const;
    int sqlCode() const { return sqlCode_; }
    const QString& sqlState() const { return sqlState_; }
    // For an exception raised by a trigger or procedure of ours: its message text alone.
    bool isUserException() const;
    const QString& exceptionMessage() const { return exceptionMessage_; }

private:
    QString text_;
    std::vector<long> codes_;
    int sqlCode_;
    QString sqlState_;
    QString exceptionMessage_;
};

struct ConnectionParams {
    QString database; // "path" for the embedded engine, "host:path" for a server
    QString user;
    QString password;
    // SQL role to attach with; empty: none. The server ignores a role not granted to the user.
    QString role = {};
};

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Attaches with SQL dialect 3 and the UTF8 character set.
    void connect(const ConnectionParams& params);
    void disconnect();
    bool isConnected() const { return attachment_ != nullptr; }
    const ConnectionParams& params() const { return params_; }

    // Creates a new database file (UTF8, dialect 3) and leaves this object attached to it.
    // Forced writes off suits scratch and test databases only.
    void create(const ConnectionParams& params, bool forcedWrites = true);
    // Switches a database's forced writes (every page written through to disk at
    // commit) on or off; needs the owner's connection parameters and no other attachment.
    static void setForcedWrites(const ConnectionParams& params, bool on);
    // Drops the attached database file.
    void drop();

    // Cancels the statement running on this attachment; callable from another thread.
    // The cancelled call fails with an Error carrying isc_cancelled.
    void cancelOperation();

    Firebird::IAttachment* attachment() const;

private:
    friend class Transaction;
    friend class Statement;

    // The transaction every look-up of this attachment shares (read committed, read only),
    // started on first use and kept while attached: each transaction started writes the
    // database's header page, through to the disk when forced writes are on, and a read-only
    // read-committed transaction holds back no garbage collection.
    Firebird::ITransaction* lookupTransaction();
    void endLookupTransaction();

    std::atomic<Firebird::IAttachment*> attachment_{nullptr};
    ConnectionParams params_;
    Firebird::ITransaction* lookup_ = nullptr;
    // Shared with the statements, which may outlive this object or its attachment.
    std::shared_ptr<PreparedStatements> prepared_;
};

struct TransactionOptions {
    enum class Isolation { ReadCommitted, Snapshot };
    Isolation isolation = Isolation::ReadCommitted;
    bool readOnly = false;
    bool wait = true;
    // Tables reserved for protected writing from the start of the transaction.
    QStringList reserveForWrite;

    static TransactionOptions readCommitted() { return {}; }
    // A look-up: read committed, read only.
    static TransactionOptions lookup() {
        TransactionOptions o;
        o.readOnly = true;
        return o;
    }
    // A read-only snapshot: every read agrees with every other of the same transaction.
    static TransactionOptions reportSnapshot() {
        return {Isolation::Snapshot, true, true, {}};
    }
    static TransactionOptions reserving(QStringList tables) {
        return {Isolation::ReadCommitted, false, true, std::move(tables)};
    }
    bool isLookup() const {
        return isolation == Isolation::ReadCommitted && readOnly && wait &&
               reserveForWrite.isEmpty();
    }
};

// Rolls back when it goes out of scope uncommitted; the destructor never throws.
// A look-up (TransactionOptions::lookup) runs in the attachment's shared look-up
// transaction: its commit and rollback only end this object's use of it.
class Transaction {
public:
    explicit Transaction(Database& db, const TransactionOptions& options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();
    bool isActive() const { return tra_ != nullptr; }
    Database& database() const { return db_; }
    Firebird::ITransaction* handle() const;

    // Executes one statement without result rows (DDL, DML, EXECUTE BLOCK).
    void execute(const QString& sql, const std::vector<Value>& params = {});

private:
    Database& db_;
    Firebird::ITransaction* tra_ = nullptr;
    bool shared_ = false;
};

// A savepoint of a transaction: work done after it can be undone while the work before it
// stays. Rolls back to the savepoint when it goes out of scope neither released nor rolled
// back; the destructor never throws.
class Savepoint {
  public:
    Savepoint(Transaction& tra, const QString& name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Keeps the work done since the savepoint as part of the transaction.
    void release();
    // Undoes the work done since the savepoint; the transaction stays active.
    void rollback();

  private:
    Transaction& tra_;
    QString name_;
    bool open_ = true;
};

struct Column {
    QString name;     // alias as the query names it
    QString relation; // table it comes from, empty for expressions
    QString field;    // column name in that table
    int sqlType = 0;
    int subType = 0;
    int scale = 0;
    int length = 0;   // in characters for text, bytes otherwise; 0 for a blob
    bool nullable = true;
    Value::Kind kind = Value::Kind::Null;
};

// A prepared statement. Parameters are positional ("?"), bound by Value; each value is
// sent with its own type and the server converts it to the parameter's type.
// A query, a change of rows or a procedure call is prepared once per attachment: when the
// statement goes, its preparation is kept for the next statement of the same text. A
// change of metadata (DDL or EXECUTE BLOCK) drops every kept preparation first.
class Statement {
public:
    Statement(Transaction& tra, const QString& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    int parameterCount() const;
    const std::vector<Column>& columns() const;
    int columnIndex(const QString& name) const; // -1 when absent, names compared case-insensitively

    // Runs a statement without a cursor; for EXECUTE PROCEDURE the output parameters
    // are returned (an empty vector otherwise).
    std::vector<Value> execute(const std::vector<Value>& params = {});

    // Opens a forward cursor; fetch() moves to the next row.
    void open(const std::vector<Value>& params = {});
    bool fetch();
    void close();
    const std::vector<Value>& row() const { return row_; }
    const Value& value(int column) const { return row_.at(column); }
    const Value& value(const QString& name) const;

    // Rows changed by the last execute (INSERT, UPDATE, DELETE).
    int64_t affectedRows() const;

private:
    void buildInput(const std::vector<Value>& params);
    void readRow(const unsigned char* buffer);

    Transaction& tra_;
    std::weak_ptr<PreparedStatements> kept_;
    std::unique_ptr<Prepared> prepared_;
    Firebird::IResultSet* cursor_ = nullptr;
    std::vector<unsigned char> inBuffer_;
    std::vector<unsigned char> outBuffer_;
    std::vector<Value> row_;
};

// Runs one query and returns every row (small lookups).
std::vector<std::vector<Value>> selectAll(Transaction& tra, const QString& sql,
                                          const std::vector<Value>& params = {});
// First column of the first row, or null when there is no row.
Value selectValue(Transaction& tra, const QString& sql, const std::vector<Value>& params = {});

} // namespace qv::fb
