/*
 * Wraps the Firebird client interface as connections, transactions, savepoints and statements that
 * trade in `Value`s. `Database` owns the attachment, a lazily started shared lookup transaction
 * and a cache of idle preparations. A `Transaction` either starts its own Firebird transaction or
 * borrows that lookup one. A `Statement` takes a cached preparation or prepares anew, packs
 * parameters into an input message, then executes once or opens a cursor and decodes each fetched
 * row; when it goes it returns reusable preparations to the cache. Every failed call goes through
 * `Status`, which throws an `Error` carrying the formatted text, the status codes, the SQLCODE,
 * the SQLSTATE and any user exception message.
 */
#include "platform/Firebird.h"

#include <firebird/Interface.h>

#include <cstring>
#include <functional>
#include <list>
#include <mutex>

using namespace Firebird;

namespace qv::fb {

namespace {

// Fetched once; a function-local static is initialised only once, even when several threads get
// here first at the same moment.
IMaster* master() {
    static IMaster* m = fb_get_master_interface();
    return m;
}

IUtil* util() { return master()->getUtilInterface(); }

// Days between Firebird's date origin (1858-11-17) and the Julian day count.
constexpr qint64 kDateOrigin = 2400001;
// ISC_TIME counts tenths of a millisecond, so 1.5 s (1500 ms) is stored as 15000.
constexpr int kTimeUnitsPerMs = 10;

// A status object whose failure becomes an Error.
class Status {
public:
    Status() : status_(master()->getStatus()), wrapper_(status_) {}
    ~Status() { status_->dispose(); }
    // Overloading unary `&` lets API calls be written `&st` and receive the wrapper; to reach the
    // wrapper itself, code elsewhere must call `st.operator&()` explicitly.
    CheckStatusWrapper* operator&() { return &wrapper_; }
    // Only the error state throws; warnings left in the status pass silently.
    void check() {
        if (wrapper_.getState() & IStatus::STATE_ERRORS) throwError();
    }
    [[noreturn]] void throwError();

private:
    IStatus* status_;
    CheckStatusWrapper wrapper_;
};

void Status::throwError() {
    const ISC_STATUS* vector = wrapper_.getErrors();
    // An exception of ours arrives as isc_except, then isc_random with its name, then
    // isc_random with its message, then the trace lines.
    std::vector<long> codes;
    QStringList exceptionTexts;
    bool userException = false;
    // Walks tag/argument pairs up to isc_arg_end. A gds tag carries one code, a cstring tag takes
    // two slots (length, then pointer), and any other tag takes one argument slot that becomes
    // text only for isc_arg_string.
    for (const ISC_STATUS* p = vector; *p != isc_arg_end;) {
        const ISC_STATUS tag = *p++;
        if (tag == isc_arg_gds) {
            const long code = static_cast<long>(*p++);
            codes.push_back(code);
            if (code == isc_except) userException = true;
            continue;
        }
        QString text;
        if (tag == isc_arg_cstring) {
            const ISC_STATUS length = *p++;
            text = QString::fromUtf8(reinterpret_cast<const char*>(*p++),
                                     static_cast<int>(length));
        } else {
            const ISC_STATUS argument = *p++;
            if (tag == isc_arg_string) text = QString::fromUtf8(reinterpret_cast<const char*>(argument));
        }
        // Text is collected only once isc_except has been seen and while the latest code is
        // isc_random. With the order described above, the list holds the name and then the
        // message, so its last entry is the message.
        if (userException && !codes.empty() && codes.back() == isc_random) exceptionTexts << text;
    }
    const QString exceptionMessage = exceptionTexts.isEmpty() ? QString() : exceptionTexts.back();
    char buffer[4096];
    // The whole readable message, formatted by the client library into a buffer of at most 4096
    // bytes.
    util()->formatStatus(buffer, sizeof buffer, &wrapper_);
    const QString text = QString::fromUtf8(buffer).trimmed();
    const int sqlCode = isc_sqlcode(vector);
    // Zero-filled, so the string stays terminated even if fb_sqlstate writes nothing.
    char state[FB_SQLSTATE_SIZE] = {};
    fb_sqlstate(state, vector);
    throw Error(text, std::move(codes), sqlCode, QString::fromLatin1(state), exceptionMessage);
}

// For failures detected here rather than by the server: the error has no codes, a SQLCODE of 0 and
// an empty SQLSTATE.
[[noreturn]] void clientFailure(const QString& text) {
    throw Error(text, {}, 0, QString(), QString());
}

QByteArray utf8(const QString& s) { return s.toUtf8(); }

// The lowest bit of a Firebird type code marks nullability; clearing it gives the base type, so
// SQL_VARYING + 1 becomes SQL_VARYING.
int baseType(unsigned type) { return static_cast<int>(type & ~1u); }

// Integer columns with a negative scale are exact numerics, e.g. NUMERIC(15,2) as SQL_INT64 with
// scale -2, and become Decimal. Blob subtype 1 is text, and booleans read as 0/1 integers. Any
// other type maps to Null, which `prepare` refuses.
Value::Kind kindOf(int type, int scale, int subType) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: return scale < 0 ? Value::Kind::Decimal : Value::Kind::Integer;
    case SQL_TEXT:
    case SQL_VARYING: return Value::Kind::Text;
    case SQL_TYPE_DATE: return Value::Kind::Date;
    case SQL_TYPE_TIME: return Value::Kind::Time;
    case SQL_TIMESTAMP: return Value::Kind::Timestamp;
    case SQL_BLOB: return subType == 1 ? Value::Kind::Text : Value::Kind::Bytes;
    case SQL_BOOLEAN: return Value::Kind::Integer;
    default: return Value::Kind::Null;
    }
}

} // namespace

// ---------------------------------------------------------------------------- Error

Error::Error(QString text, std::vector<long> codes, int sqlCode, QString sqlState,
             QString exceptionMessage)
    : std::runtime_error(text.toStdString()), text_(std::move(text)), codes_(std::move(codes)),
      sqlCode_(sqlCode), sqlState_(std::move(sqlState)),
      exceptionMessage_(std::move(exceptionMessage)) {}

bool Error::hasCode(long code) const {
    for (long c : codes_)
        if (c == code) return true;
    return false;
}

// True when isc_except appears anywhere in the codes, not only first.
bool Error::isUserException() const { return hasCode(isc_except); }

// ---------------------------------------------------------------------------- Database

// A statement prepared on an attachment, and what running it needs.
struct Prepared {
    QString sql;
    // Compared before the text so most non-matching cache entries are skipped cheaply.
    size_t hash = 0;
    unsigned attachment = 0; // PreparedStatements::attachment when it was prepared
    bool reusable = false;
    bool changesMetadata = false;
    IStatement* stmt = nullptr;
    IMessageMetadata* in = nullptr;
    IMessageMetadata* out = nullptr;
    std::vector<Column> columns;
    // Byte size of one output message; each Statement sizes its row buffer from it.
    unsigned outLength = 0;

    Prepared() = default;
    Prepared(const Prepared&) = delete;
    Prepared& operator=(const Prepared&) = delete;
    // When free fails, release drops the interface reference instead.
    ~Prepared() {
        if (out) out->release();
        if (in) in->release();
        if (!stmt) return;
        Status st;
        stmt->free(&st);
        if (st.operator&()->getState() & IStatus::STATE_ERRORS) stmt->release();
    }
};

// The idle preparations of one attachment, the most recently used first; the oldest goes
// beyond the limit.
class PreparedStatements {
  public:
    // A hit is removed from the cache, so one preparation is in use by one Statement at a time;
    // returns null on a miss.
    std::unique_ptr<Prepared> take(const QString& sql, size_t hash) {
        for (auto it = idle_.begin(); it != idle_.end(); ++it)
            if ((*it)->hash == hash && (*it)->sql == sql) {
                std::unique_ptr<Prepared> found = std::move(*it);
                idle_.erase(it);
                return found;
            }
        return nullptr;
    }
    // New entries go to the front; the 129th entry pushes out the back one, and destroying it
    // frees its statement on the server.
    void keep(std::unique_ptr<Prepared> prepared) {
        idle_.push_front(std::move(prepared));
        if (idle_.size() > kLimit) idle_.pop_back();
    }
    void clear() { idle_.clear(); }
    // Ends the attachment's preparations: those kept go, and none made on it is kept later.
    void attachmentEnded() {
        // Clearing destroys the kept preparations now, while the attachment still exists.
        clear();
        ++attachment;
    }
    // Counts the attachments ended, so that a statement prepared on one is never kept for
    // reuse on a later one.
    unsigned attachment = 0;

  private:
    static constexpr size_t kLimit = 128;
    std::list<std::unique_ptr<Prepared>> idle_;
};

// Held through a shared_ptr so Statements can hold it weakly and notice when the Database has
// gone.
Database::Database() : prepared_(std::make_shared<PreparedStatements>()) {}

Database::~Database() {
    disconnect();
}

IAttachment* Database::attachment() const {
    IAttachment* a = attachment_.load();
    // Throws a client-side Error rather than returning null.
    if (!a) clientFailure("Database is not connected");
    return a;
}

namespace {

// Builds the parameter block shared by attach and create: user, optional password and role, UTF8
// connection charset, dialect 3, and a tag marking the path as UTF-8. The caller must dispose of
// the builder.
IXpbBuilder* connectionDpb(Status& st, const ConnectionParams& params) {
    IXpbBuilder* dpb = util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
    st.check();
    dpb->insertString(&st, isc_dpb_user_name, utf8(params.user).constData());
    if (!params.password.isEmpty())
        dpb->insertString(&st, isc_dpb_password, utf8(params.password).constData());
    if (!params.role.isEmpty())
        dpb->insertString(&st, isc_dpb_sql_role_name, utf8(params.role).constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
    dpb->insertTag(&st, isc_dpb_utf8_filename);
    st.check();
    return dpb;
}

} // namespace

namespace {

enum class Open { Attach, Create };

// Attaches to (or creates) a database; `extra` adds items to the parameter block.
IAttachment* openAttachment(const ConnectionParams& params, Open how,
                            const std::function<void(Status&, IXpbBuilder*)>& extra = {}) {
    Status st;
    IXpbBuilder* dpb = connectionDpb(st, params);
    // Extra items are appended after the common ones.
    if (extra) extra(st, dpb);
    st.check();
    IProvider* provider = master()->getDispatcher();
    const QByteArray path = utf8(params.database);
    IAttachment* a =
        how == Open::Create
            ? provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                       dpb->getBuffer(&st))
            : provider->attachDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                       dpb->getBuffer(&st));
    // Builder and provider are released before the check, so they are released on failure too.
    dpb->dispose();
    provider->release();
    st.check();
    return a;
}

} // namespace

void Database::connect(const ConnectionParams& params) {
    // Disconnects first, so the old attachment's lookup transaction and kept preparations end
    // before the new one opens.
    disconnect();
    params_ = params;
    attachment_ = openAttachment(params, Open::Attach);
}

void Database::create(const ConnectionParams& params, bool forcedWrites) {
    disconnect();
    params_ = params;
    // A new database gets 8192-byte pages, UTF8 as its default charset and the chosen
    // forced-writes setting.
    attachment_ = openAttachment(params, Open::Create, [&](Status& st, IXpbBuilder* dpb) {
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, "UTF8");
        dpb->insertInt(&st, isc_dpb_force_write, forcedWrites ? 1 : 0);
    });
}

void Database::setForcedWrites(const ConnectionParams& params, bool on) {
    // Uses a separate short-lived attachment whose force_write item changes the database setting;
    // `attachment_` is left untouched.
    IAttachment* a = openAttachment(params, Open::Attach, [&](Status& st, IXpbBuilder* dpb) {
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
    });
    Status st;
    a->detach(&st);
    st.check();
}

void Database::drop() {
    IAttachment* a = attachment();
    // The lookup transaction and the kept preparations end before the drop, so nothing is left
    // open on the attachment.
    endLookupTransaction();
    prepared_->attachmentEnded();
    Status st;
    a->dropDatabase(&st);
    st.check();
    // Cleared only when the drop succeeded; after a failure the Database stays connected.
    attachment_ = nullptr;
}

void Database::disconnect() {
    endLookupTransaction();
    prepared_->attachmentEnded();
    // exchange takes the pointer and clears it in one step, so cancelOperation sees either the old
    // attachment or null. Calling this when not connected does nothing.
    if (IAttachment* a = attachment_.exchange(nullptr)) {
        Status st;
        a->detach(&st);
        // A failed detach still releases the reference.
        if (st.operator&()->getState() & IStatus::STATE_ERRORS) {
            a->release();
        }
    }
}

void Database::cancelOperation() {
    IAttachment* a = attachment_.load();
    if (!a) return;
    Status st;
    // fb_cancel_raise makes the running request fail with a cancel error; errors from this call
    // are ignored.
    a->cancelOperation(&st, fb_cancel_raise);
}

// ---------------------------------------------------------------------------- Transaction

namespace {

// Read committed uses record versions; otherwise the transaction is a concurrency (snapshot) one.
// Each reserved table is locked for protected write under its upper-cased name, so "orders"
// becomes "ORDERS".
ITransaction* startTransaction(IAttachment* attachment, const TransactionOptions& options) {
    Status st;
    IXpbBuilder* tpb = util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0);
    st.check();
    if (options.isolation == TransactionOptions::Isolation::ReadCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    } else {
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    tpb->insertTag(&st, options.readOnly ? isc_tpb_read : isc_tpb_write);
    tpb->insertTag(&st, options.wait ? isc_tpb_wait : isc_tpb_nowait);
    for (const QString& table : options.reserveForWrite) {
        tpb->insertString(&st, isc_tpb_lock_write, utf8(table.toUpper()).constData());
        tpb->insertTag(&st, isc_tpb_protected);
    }
    st.check();
    ITransaction* tra =
        attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
    tpb->dispose();
    st.check();
    return tra;
}

// Rolls back; when that fails, the reference is released instead.
void endTransaction(ITransaction* tra) {
    Status st;
    tra->rollback(&st);
    if (st.operator&()->getState() & IStatus::STATE_ERRORS) tra->release();
}

} // namespace

ITransaction* Database::lookupTransaction() {
    // Started on first use and shared by every lookup Transaction until endLookupTransaction.
    if (!lookup_) lookup_ = startTransaction(attachment(), TransactionOptions::lookup());
    return lookup_;
}

void Database::endLookupTransaction() {
    if (lookup_) endTransaction(lookup_);
    lookup_ = nullptr;
}

Transaction::Transaction(Database& db, const TransactionOptions& options)
    : db_(db), shared_(options.isLookup()) {
    // A lookup Transaction borrows the Database's shared transaction instead of starting its own.
    tra_ = shared_ ? db.lookupTransaction() : startTransaction(db.attachment(), options);
}

Transaction::~Transaction() {
    // An own transaction still open here is rolled back; the shared one stays open.
    if (tra_ && !shared_) endTransaction(tra_);
    tra_ = nullptr;
}

ITransaction* Transaction::handle() const {
    if (!tra_) clientFailure("Transaction is not active");
    return tra_;
}

// For a shared transaction this only detaches the object; nothing is committed. If the commit
// throws, `tra_` stays set, so the destructor rolls back.
void Transaction::commit() {
    if (!shared_) {
        Status st;
        handle()->commit(&st);
        st.check();
    }
    tra_ = nullptr;
}

void Transaction::rollback() {
    if (!shared_) {
        Status st;
        handle()->rollback(&st);
        st.check();
    }
    tra_ = nullptr;
}

void Transaction::execute(const QString& sql, const std::vector<Value>& params) {
    // Runs through a Statement, so the preparation cache is used.
    Statement stmt(*this, sql);
    stmt.execute(params);
}

// ---------------------------------------------------------------------------- Savepoint

Savepoint::Savepoint(Transaction& tra, const QString& name) : tra_(tra), name_(name) {
    // The name is placed into the SQL text as given.
    tra_.execute("savepoint " + name_);
}

Savepoint::~Savepoint() {
    // A savepoint still open when this object goes is rolled back; errors are swallowed because
    // this runs in a destructor.
    if (!open_ || !tra_.isActive()) return;
    try {
        rollback();
    } catch (...) {
        // The transaction itself rolls back when it goes.
    }
}

void Savepoint::release() {
    // Cleared before executing, so a failed release is not retried as a rollback by the
    // destructor.
    open_ = false;
    tra_.execute("release savepoint " + name_);
}

void Savepoint::rollback() {
    open_ = false;
    tra_.execute("rollback to savepoint " + name_);
}

// ---------------------------------------------------------------------------- Statement

namespace {

// DDL and EXECUTE BLOCK count as metadata changes; such statements clear the cache and are never
// kept.
bool changesMetadata(unsigned type, const QString& sql) {
    return type == isc_info_sql_stmt_ddl ||
           sql.trimmed().startsWith(QLatin1String("execute block"), Qt::CaseInsensitive);
}

// Only these statement types are kept for reuse; DDL, transaction control and other types are
// prepared again each time.
bool reusable(unsigned type) {
    switch (type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
    case isc_info_sql_stmt_insert:
    case isc_info_sql_stmt_update:
    case isc_info_sql_stmt_delete:
    case isc_info_sql_stmt_exec_procedure:
    case isc_info_sql_stmt_savepoint:
        return true;
    default:
        return false;
    }
}

std::unique_ptr<Prepared> prepare(Transaction& tra, const QString& sql, size_t hash) {
    auto p = std::make_unique<Prepared>();
    p->sql = sql;
    p->hash = hash;
    Status st;
    const QByteArray text = utf8(sql);
    // Prepared in the caller's transaction; PREFETCH_METADATA brings the type and the message
    // layouts with the prepare itself.
    p->stmt =
        tra.database().attachment()->prepare(&st, tra.handle(), text.size(), text.constData(),
                                             SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA);
    st.check();
    const unsigned type = p->stmt->getType(&st);
    p->out = p->stmt->getOutputMetadata(&st);
    p->in = p->stmt->getInputMetadata(&st);
    st.check();
    p->changesMetadata = changesMetadata(type, sql);
    p->reusable = reusable(type) && !p->changesMetadata;
    const unsigned count = p->out->getCount(&st);
    p->columns.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        Column c;
        c.name = QString::fromUtf8(p->out->getAlias(&st, i));
        c.relation = QString::fromUtf8(p->out->getRelation(&st, i));
        c.field = QString::fromUtf8(p->out->getField(&st, i));
        c.sqlType = baseType(p->out->getType(&st, i));
        c.subType = p->out->getSubType(&st, i);
        c.scale = p->out->getScale(&st, i);
        const unsigned length = p->out->getLength(&st, i);
        const unsigned charSet = p->out->getCharSet(&st, i);
        const bool isText = c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING;
        // A blob's length is that of its identifier, no limit of what it holds.
        c.length = c.sqlType == SQL_BLOB
                       ? 0
                       : static_cast<int>(isText && charSet == 4 ? length / 4 : length);
        c.nullable = p->out->isNullable(&st, i);
        c.kind = kindOf(c.sqlType, c.scale, c.subType);
        if (c.kind == Value::Kind::Null)
            clientFailure(QString("Unsupported data type of column %1").arg(c.name));
        p->columns.push_back(c);
    }
    st.check();
    p->outLength = p->out->getMessageLength(&st);
    st.check();
    return p;
}

} // namespace

Statement::Statement(Transaction& tra, const QString& sql)
    : tra_(tra), kept_(tra.database().prepared_) {
    PreparedStatements& kept = *tra.database().prepared_;
    const size_t hash = qHash(sql);
    prepared_ = kept.take(sql, hash);
    if (!prepared_) {
        prepared_ = prepare(tra, sql, hash);
        prepared_->attachment = kept.attachment;
        // Statements kept on objects a change of metadata alters would make it fail.
        if (prepared_->changesMetadata) kept.clear();
    }
    outBuffer_.resize(prepared_->outLength);
}

Statement::~Statement() {
    // Closes any open cursor first. The preparation is kept only if the Database still exists, the
    // type is reusable and the same attachment is still current; otherwise the unique_ptr frees
    // it.
    close();
    const std::shared_ptr<PreparedStatements> kept = kept_.lock();
    if (kept && prepared_ && prepared_->reusable && prepared_->attachment == kept->attachment)
        kept->keep(std::move(prepared_));
}

const std::vector<Column>& Statement::columns() const {
    return prepared_->columns;
}

int Statement::parameterCount() const {
    Status st;
    const int n = static_cast<int>(prepared_->in->getCount(&st));
    st.check();
    return n;
}

// Matches column aliases case-insensitively and returns the first match, or -1.
int Statement::columnIndex(const QString& name) const {
    const std::vector<Column>& all = prepared_->columns;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

const Value& Statement::value(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) clientFailure(QString("Column %1 not found").arg(name));
    // at() throws std::out_of_range when no row is loaded, e.g. after fetch returned false.
    return row_.at(i);
}

namespace {

// Writes in segments of up to 32768 bytes, so 70000 bytes go as 32768, 32768 and 4464. Empty data
// writes no segment but still creates an empty blob whose id is stored in `id`.
void putBlob(Status& st, IAttachment* att, ITransaction* tra, ISC_QUAD* id,
             const QByteArray& data) {
    IBlob* blob = att->createBlob(&st, tra, id, 0, nullptr);
    st.check();
    for (qsizetype pos = 0; pos < data.size(); pos += 32768) {
        const qsizetype n = std::min<qsizetype>(32768, data.size() - pos);
        blob->putSegment(&st, static_cast<unsigned>(n), data.constData() + pos);
        st.check();
    }
    blob->close(&st);
    st.check();
}

QByteArray getBlob(Status& st, IAttachment* att, ITransaction* tra, ISC_QUAD* id) {
    IBlob* blob = att->openBlob(&st, tra, id, 0, nullptr);
    st.check();
    QByteArray data;
    char segment[32768];
    for (;;) {
        unsigned got = 0;
        // RESULT_SEGMENT means the buffer held only part of a segment and the rest follows; any
        // other result, such as end of data, ends the loop, and the check after it raises real
        // errors.
        const int rc = blob->getSegment(&st, sizeof segment, segment, &got);
        if (rc == IStatus::RESULT_OK || rc == IStatus::RESULT_SEGMENT) {
            data.append(segment, got);
            continue;
        }
        break;
    }
    st.check();
    blob->close(&st);
    st.check();
    return data;
}

} // namespace

// The parameter count must match exactly. With none, the buffer is emptied so execute passes null.
// Otherwise each non-null parameter's declared type is rewritten to match its Value, leaving the
// server to convert it; null parameters keep their own type.
void Statement::buildInput(const std::vector<Value>& params) {
    Status st;
    const unsigned count = prepared_->in->getCount(&st);
    st.check();
    if (params.size() != count)
        clientFailure(QString("The statement expects %1 parameters, %2 given")
                          .arg(count)
                          .arg(params.size()));
    if (count == 0) {
        inBuffer_.clear();
        return;
    }
    IMetadataBuilder* builder = prepared_->in->getBuilder(&st);
    st.check();
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = params[i];
        switch (v.kind()) {
        case Value::Kind::Null: break; // keeps the parameter's own type
        case Value::Kind::Integer:
            // Type + 1 declares the parameter nullable, so a null indicator slot exists for it.
            builder->setType(&st, i, SQL_INT64 + 1);
            builder->setScale(&st, i, 0);
            builder->setLength(&st, i, sizeof(ISC_INT64));
            break;
        case Value::Kind::Decimal:
            builder->setType(&st, i, SQL_INT64 + 1);
            // Scale -4 matches Decimal's units, so 12.34 (units 123400) is written unchanged.
            builder->setScale(&st, i, -Decimal::kScale);
            builder->setLength(&st, i, sizeof(ISC_INT64));
            break;
        case Value::Kind::Text:
            texts[i] = utf8(v.toString());
            builder->setType(&st, i, SQL_VARYING + 1);
            builder->setCharSet(&st, i, 4);
            // Declares at least one byte, even for empty text.
            builder->setLength(&st, i, std::max<unsigned>(1, texts[i].size()));
            break;
        case Value::Kind::Date:
            builder->setType(&st, i, SQL_TYPE_DATE + 1);
            builder->setLength(&st, i, sizeof(ISC_DATE));
            break;
        case Value::Kind::Time:
            builder->setType(&st, i, SQL_TYPE_TIME + 1);
            builder->setLength(&st, i, sizeof(ISC_TIME));
            break;
        case Value::Kind::Timestamp:
            builder->setType(&st, i, SQL_TIMESTAMP + 1);
            builder->setLength(&st, i, sizeof(ISC_TIMESTAMP));
            break;
        case Value::Kind::Bytes:
            builder->setType(&st, i, SQL_BLOB + 1);
            builder->setSubType(&st, i, 0);
            builder->setLength(&st, i, sizeof(ISC_QUAD));
            break;
        }
        st.check();
    }
    IMessageMetadata* meta = builder->getMetadata(&st);
    builder->release();
    st.check();
    // Replaces the cached input layout; the next execution rebuilds it from its own parameters
    // anyway.
    prepared_->in->release();
    prepared_->in = meta;
    inBuffer_.assign(meta->getMessageLength(&st), 0);
    st.check();
    unsigned char* buf = inBuffer_.data();
    for (unsigned i = 0; i < count; ++i) {
        const Value& v = params[i];
        const unsigned offset = meta->getOffset(&st, i);
        const unsigned nullOffset = meta->getNullOffset(&st, i);
        st.check();
        *reinterpret_cast<short*>(buf + nullOffset) = v.isNull() ? -1 : 0;
        unsigned char* p = buf + offset;
        switch (v.kind()) {
        case Value::Kind::Null: break;
        case Value::Kind::Integer: {
            const ISC_INT64 n = v.toInt();
            std::memcpy(p, &n, sizeof n);
            break;
        }
        case Value::Kind::Decimal: {
            const ISC_INT64 n = v.toDecimal().units();
            std::memcpy(p, &n, sizeof n);
            break;
        }
        case Value::Kind::Text: {
            // VARCHAR layout: a 2-byte length followed by the bytes.
            const unsigned short n = static_cast<unsigned short>(texts[i].size());
            std::memcpy(p, &n, sizeof n);
            std::memcpy(p + sizeof n, texts[i].constData(), n);
            break;
        }
        case Value::Kind::Date: {
            // Julian day minus the origin: 1858-11-17 (Julian day 2400001) becomes 0.
            const ISC_DATE d = static_cast<ISC_DATE>(v.toDate().toJulianDay() - kDateOrigin);
            std::memcpy(p, &d, sizeof d);
            break;
        }
        case Value::Kind::Time: {
            // Noon is 43,200,000 ms, stored as 432,000,000 units.
            const ISC_TIME t = static_cast<ISC_TIME>(v.toTime().msecsSinceStartOfDay()) *
                               kTimeUnitsPerMs;
            std::memcpy(p, &t, sizeof t);
            break;
        }
        case Value::Kind::Timestamp: {
            const QDateTime dt = v.toDateTime();
            ISC_TIMESTAMP ts;
            ts.timestamp_date = static_cast<ISC_DATE>(dt.date().toJulianDay() - kDateOrigin);
            ts.timestamp_time =
                static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * kTimeUnitsPerMs;
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case Value::Kind::Bytes: {
            ISC_QUAD id;
            // The bytes are first written to a new blob in this transaction; only its id goes into
            // the message.
            putBlob(st, tra_.database().attachment(), tra_.handle(), &id, v.toBytes());
            std::memcpy(p, &id, sizeof id);
            break;
        }
        }
    }
}

void Statement::readRow(const unsigned char* buf) {
    Status st;
    const std::vector<Column>& columns = prepared_->columns;
    IMessageMetadata* outMeta = prepared_->out;
    row_.assign(columns.size(), Value());
    for (size_t i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const unsigned idx = static_cast<unsigned>(i);
        // A nonzero indicator leaves the slot as a null Value.
        if (*reinterpret_cast<const short*>(buf + outMeta->getNullOffset(&st, idx))) continue;
        const unsigned char* p = buf + outMeta->getOffset(&st, idx);
        switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            int64_t n = 0;
            if (c.sqlType == SQL_SHORT) {
                int16_t s;
                std::memcpy(&s, p, sizeof s);
                n = s;
            } else if (c.sqlType == SQL_LONG) {
                int32_t l;
                std::memcpy(&l, p, sizeof l);
                n = l;
            } else {
                std::memcpy(&n, p, sizeof n);
            }
            if (c.scale >= 0)
                row_[i] = n;
            else
                row_[i] = Decimal::fromScaled(n, -c.scale);
            break;
        }
        case SQL_BOOLEAN: row_[i] = static_cast<int64_t>(*p ? 1 : 0); break;
        case SQL_TEXT: {
            const unsigned length = outMeta->getLength(&st, idx);
            QString s = QString::fromUtf8(reinterpret_cast<const char*>(p), length);
            // CHAR arrives padded to its byte length; for UTF8 CHAR(3) that is 12 bytes, so it is
            // cut back to the column's 3-character length.
            if (s.size() > c.length) s.truncate(c.length);
            row_[i] = s;
            break;
        }
        case SQL_VARYING: {
            unsigned short n;
            std::memcpy(&n, p, sizeof n);
            row_[i] = QString::fromUtf8(reinterpret_cast<const char*>(p + sizeof n), n);
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE d;
            std::memcpy(&d, p, sizeof d);
            row_[i] = QDate::fromJulianDay(d + kDateOrigin);
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME t;
            std::memcpy(&t, p, sizeof t);
            // Dividing by 10 drops the tenths of a millisecond.
            row_[i] = QTime::fromMSecsSinceStartOfDay(static_cast<int>(t / kTimeUnitsPerMs));
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            row_[i] = QDateTime(QDate::fromJulianDay(ts.timestamp_date + kDateOrigin),
                                QTime::fromMSecsSinceStartOfDay(
                                    static_cast<int>(ts.timestamp_time / kTimeUnitsPerMs)));
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            // The blob is read in this same transaction; subtype 1 becomes text, anything else
            // stays bytes.
            const QByteArray data =
                getBlob(st, tra_.database().attachment(), tra_.handle(), &id);
            if (c.subType == 1)
                row_[i] = QString::fromUtf8(data);
            else
                row_[i] = data;
            break;
        }
        }
    }
    // Errors from the metadata and blob calls above are raised once, here.
    st.check();
}

std::vector<Value> Statement::execute(const std::vector<Value>& params) {
    close();
    buildInput(params);
    Status st;
    // Only statements with output columns (singleton selects, RETURNING, procedures) pass an
    // output message and have their single row decoded.
    const bool outputs = !prepared_->columns.empty();
    prepared_->stmt->execute(
        &st, tra_.handle(), prepared_->in, inBuffer_.empty() ? nullptr : inBuffer_.data(),
        outputs ? prepared_->out : nullptr, outputs ? outBuffer_.data() : nullptr);
    st.check();
    if (!outputs) return {};
    readRow(outBuffer_.data());
    return row_;
}

void Statement::open(const std::vector<Value>& params) {
    close();
    buildInput(params);
    Status st;
    // Rows are fetched into `outBuffer_` using the preparation's output layout.
    cursor_ = prepared_->stmt->openCursor(&st, tra_.handle(), prepared_->in,
                                          inBuffer_.empty() ? nullptr : inBuffer_.data(),
                                          prepared_->out, 0);
    st.check();
}

bool Statement::fetch() {
    if (!cursor_) clientFailure("The cursor is not open");
    Status st;
    const int rc = cursor_->fetchNext(&st, outBuffer_.data());
    st.check();
    // Any result other than RESULT_OK, such as end of data, clears the row and returns false.
    if (rc != IStatus::RESULT_OK) {
        row_.clear();
        return false;
    }
    readRow(outBuffer_.data());
    return true;
}

void Statement::close() {
    if (!cursor_) return;
    Status st;
    cursor_->close(&st);
    // A failed close still releases the cursor reference.
    if (st.operator&()->getState() & IStatus::STATE_ERRORS) cursor_->release();
    cursor_ = nullptr;
}

int64_t Statement::affectedRows() const {
    Status st;
    // Asks the statement for the records changed by its last execution.
    const ISC_UINT64 n = prepared_->stmt->getAffectedRecords(&st);
    st.check();
    return static_cast<int64_t>(n);
}

// ---------------------------------------------------------------------------- helpers

std::vector<std::vector<Value>> selectAll(Transaction& tra, const QString& sql,
                                          const std::vector<Value>& params) {
    Statement stmt(tra, sql);
    stmt.open(params);
    std::vector<std::vector<Value>> rows;
    while (stmt.fetch()) rows.push_back(stmt.row());
    return rows;
}

Value selectValue(Transaction& tra, const QString& sql, const std::vector<Value>& params) {
    Statement stmt(tra, sql);
    stmt.open(params);
    // Returns a null Value when there is no row; any further rows are dropped when the Statement
    // closes its cursor.
    if (!stmt.fetch() || stmt.row().empty()) return {};
    return stmt.value(0);
}

} // namespace qv::fb
