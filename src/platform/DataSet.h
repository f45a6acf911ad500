#pragma once

#include "platform/DataFilter.h"
#include "platform/Firebird.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace qv {

// A refusal raised by a dataset itself rather than by the server. The texts are the
// client's own English wording; the error service words them for the clerk by kind.
class DataSetError : public std::runtime_error {
public:
    enum class Kind {
        RequiredField,   // "Field 'X' must have a value": post with an empty required field
        KeyViolation,    // "Key violation.": post repeating the values of a unique index
        DetailsExist,    // "Cannot delete master record with details"
        RecordChanged,   // "Record not found or changed by another user": apply found no row
        Usage,           // a call the dataset cannot honour (no such field, not open, ...)
    };
    DataSetError(Kind kind, const QString& text);
    Kind kind() const { return kind_; }
    const QString& text() const { return text_; }

private:
    Kind kind_;
    QString text_;
};

struct FieldDef {
    QString name;          // as the query names it
    Value::Kind kind = Value::Kind::Null;
    int size = 0;          // characters for text, bytes otherwise
    int scale = 0;         // decimals of a DECIMAL column
    bool required = false; // NOT NULL without default in the update table, unless overridden
    bool inUpdate = false; // a column of the update table, written by applyUpdates
    QString origin;        // its column in the update table
    QString displayName;   // set by the window, or looked up on first use
};

// The cached client dataset and its provider. It opens complete SQL text with named
// parameters (":ID"), fetches its rows in packets, holds edits, inserts and deletes in its
// cache and sends them to its update table with applyUpdates(), in one transaction.
//
// Naming: a dataset named "CCheques" reads through a source dataset named "TCheques"
// (sourceName()), whose name without its first letter words the table in messages.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    explicit DataSet(QObject* parent = nullptr, const QString& name = {});
    ~DataSet() override;

    // ---- source
    void setDatabase(fb::Database& db) {
        db_ = &db;
        facts_ = {};
    }
    fb::Database* database() const { return db_; }
    void setCommandText(const QString& sql);
    const QString& commandText() const { return sql_; }
    // Value of a named parameter (":NAME", not case-sensitive). Every parameter of the
    // text needs a value when the dataset opens.
    void setParam(const QString& name, const Value& value);
    // The table written by applyUpdates; by default the table of the first column that
    // comes from one. Its key defaults to the table's primary key. Both before open().
    void setTable(const QString& table);
    const QString& table() const { return table_; }
    void setKeyFields(const QString& fields); // "CONS_ID;CODE_ITEM2"
    const QStringList& keyFields() const { return keyFields_; }
    QString sourceName() const;
    void setSourceName(const QString& name) { sourceName_ = name; }

    // Opens in a read-committed transaction of its own, committed once every row has
    // arrived, and fetches the first packet.
    void open();
    // Opens in the caller's transaction (several datasets reading one snapshot); the
    // caller keeps it active until the rows it needs have arrived.
    void open(fb::Transaction& tra);
    void close();
    bool isActive() const { return state_ != State::Inactive; }
    State state() const { return state_; }

    // ---- packets
    int packetRecords = 1000;
    // Called before and after each packet is fetched (the status bar's wait message).
    std::function<void()> beforeFetch;
    std::function<void()> afterFetch;
    void fetchAll();
    // One more packet, as a grid asks for it when its rows come near the end of those
    // fetched; false when every row had arrived already. After last() has read a long list
    // from its end, the packet is the one before the rows fetched, and comes before them.
    bool fetchMore();
    bool allFetched() const { return !stmt_; }
    bool readsFromEnd() const { return fromEnd_; }
    // Whether the rows not fetched yet may hold a text field starting with `text` (blanks
    // and case aside), asked of the server so that a search for what no row holds reads no
    // more packets; true when it cannot tell (another kind of field, a query it cannot wrap).
    bool mayHoldTextStarting(const QString& field, const QString& text) const;

    // ---- fields
    int fieldCount() const { return static_cast<int>(fields_.size()); }
    int fieldIndex(const QString& name) const; // -1 when absent; not case-sensitive
    const FieldDef& fieldDef(int index) const { return fields_.at(index); }
    // Window overrides, kept across reopening; they may be given before open().
    void setRequired(const QString& name, bool required);
    void setDisplayName(const QString& name, const QString& displayName);
    void setInUpdate(const QString& name, bool inUpdate);
    // Display name: the window's, else NOMBRES_CAMPOS through displayNameLookup, else the
    // field name.
    QString displayName(int index) const;
    std::function<QString(const QString& fieldName)> displayNameLookup;

    const Value& value(int index) const;
    // A field of the visible row at `position`, without moving there (a grid painting it).
    Value valueAt(int position, int index) const;
    // Null, or a text of blanks only: what a required field may not hold.
    bool fieldIsEmpty(int index) const;
    const Value& value(const QString& name) const { return value(checkedIndex(name)); }
    // Writes a field of the current record (entering the edit state from browse). The value
    // is converted to the field's type; when it really changes, fieldChanged is emitted.
    void setValue(const QString& name, const Value& value);
    void setValue(int index, const Value& value);
    // Calls handler after each real change of `field`; handlers may write other fields.
    void onChange(const QString& field, std::function<void()> handler);

    // ---- navigation (over the visible rows: filtered, ordered, of the current master row)
    int recordCount() const { return static_cast<int>(view_.size()); }
    bool isEmpty() const { return view_.empty(); }
    int recNo() const { return cur_; } // 0-based, -1 when empty
    void setRecNo(int position);
    void first();
    void next();
    void prior();
    void last();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // Moves to the first record whose fields ("A;B") equal the values; false when none.
    bool locate(const QString& fields, const std::vector<Value>& values);

    // ---- local filter and order
    // "CUBA_ESTADO = 'N'", "sucu_id = 3", "TIDO_MODULO = 'BANCOS' AND ..."; "" shows all.
    void setFilter(const QString& expression);
    const QString& filter() const { return filterText_; }
    // Orders the rows by one or several fields ("CUBA_COD;CHEQ_FECHA"); the current index.
    // A unique index refuses a post that repeats its values. Fetches every row.
    void setIndexFieldNames(const QString& fields, bool unique = false);
    const QStringList& indexFieldNames() const { return indexFields_; }
    // Orders the rows on the server: the query is opened again with this ORDER BY (fields of
    // the query, "A;B"; "" for the query's own order) and its first packet fetched. Kept when
    // the dataset is opened again, until the command text changes.
    void setServerOrder(const QString& fields);
    const QStringList& serverOrder() const { return serverOrder_; }
    // The order the rows are shown in: the local index, else the server's.
    const QStringList& orderFieldNames() const {
        return indexFields_.isEmpty() ? serverOrder_ : indexFields_;
    }
    // Counts the changes of the visible rows other than rows arriving at their end (another
    // order, filter or master row, a record posted into its place, cancelled or deleted,
    // opening and closing): whoever keeps a picture of the rows reads it again when it
    // moves.
    quint64 layoutVersion() const { return layout_; }

    // ---- editing
    void edit();
    void append();
    // Checks the required fields (and a unique index) and keeps the record in the cache.
    // A refusal goes to onPostError when installed (the record stays in its edit or insert
    // state and false is returned); without a handler it is thrown.
    bool post();
    // The window's own checks of a record, run by post() before its required fields: false
    // keeps the record in its edit or insert state (the window has said why) and post()
    // answers false. A check that cancels the record leaves nothing to post.
    std::function<bool(DataSet&)> beforePost;
    void cancel();
    // Deletes the current record (to be sent by applyUpdates); same refusal rule as post().
    bool remove();
    std::function<void(DataSet&)> onNewRecord;
    std::function<void(DataSet& dataset, const std::exception& error)> onPostError;

    // ---- cache and apply
    bool hasChanges() const;
    // Sends the cached inserts, edits and deletes of this dataset and its details in one
    // transaction: INSERT of the non-null columns, UPDATE of the changed columns only,
    // DELETE, each row found by the original values of its key. `extra` may add statements
    // of its own in the same transaction before the commit. The first refusal (a server
    // error, a row that is no longer there) goes to onUpdateError, the transaction rolls
    // back, the rows stay cached and false is returned; without a handler it is thrown.
    bool applyUpdates(const std::function<void(fb::Transaction&)>& extra = {});
    std::function<void(DataSet& dataset, const std::exception& error)> onUpdateError;
    // The sending of applyUpdates in the caller's transaction `tra`, which stays open: the
    // caller adds its own work and commits. A refusal is handled as by applyUpdates (and
    // `tra` rolls back). Once the caller has committed, updatesCommitted() clears the sent
    // changes from the cache; until then they stay cached.
    bool sendUpdates(fb::Transaction& tra, const std::function<void(fb::Transaction&)>& extra = {});
    void updatesCommitted();
    // Discards every cached change.
    void cancelUpdates();

    // ---- nested details
    // Links this dataset to `master`: it shows the rows whose `detailFields` equal the
    // master's current `masterFields`, new rows take those values, a change of them in the
    // master carries over to its rows, and the master's applyUpdates sends both together.
    void setMaster(DataSet* master, const QString& detailFields, const QString& masterFields);
    DataSet* master() const { return master_; }

signals:
    void fieldChanged(int index);
    void recordChanged(); // another current record, or its values replaced
    void stateChanged();
    void rowsArrived(); // a packet was fetched

  private:
    enum class RowStatus : unsigned char { Unmodified, Modified, Inserted, Deleted, Discarded };
    // A row's values read out of its packet, or its own when it was inserted or changed.
    struct Values {
        std::vector<Value> values;
        std::vector<Value> original; // values as read, kept once the row is modified or deleted
    };
    // A row as it arrived rests packed in the buffer of its packet; its values are read out
    // while it is the current record and become its own when it changes.
    struct Row {
        mutable std::unique_ptr<Values> own;
        int packet = -1; // -1: the values are its own only
        quint32 offset = 0;
        RowStatus status = RowStatus::Unmodified;
    };

    using StatementCache = std::map<QString, std::unique_ptr<fb::Statement>>;
    struct Override {
        std::optional<bool> required;
        std::optional<bool> inUpdate;
        QString displayName;
    };

    // Discards the cached changes and reads the rows again, staying on the same key.
    void readAgain();
    // Opens the command text in its order, or `text` instead.
    void openWith(fb::Transaction& tra, const QString& text = {});
    // The command text in the reverse of its order; empty when it has none to turn.
    QString reversedText() const;
    void readMetadata(fb::Transaction& tra);
    bool fetchPacket();
    QString orderedText() const;
    void finishFetch();
    int checkedIndex(const QString& name) const;
    Row& currentRow();
    const Row& currentRow() const;
    // The values of a row, read out of its packet when they rest there.
    std::vector<Value>& valuesOf(const Row& row) const;
    std::vector<Value>& originalOf(const Row& row) const { return valuesOwn(row).original; }
    // The values of a row as they were read, before any change cached in it.
    const std::vector<Value>& asRead(const Row& row) const {
        return originalOf(row).empty() ? valuesOf(row) : originalOf(row);
    }
    Values& valuesOwn(const Row& row) const;
    // One value of a row, without reading the row out of its packet.
    Value cell(const Row& row, int index) const;
    // Values that now differ from those in the packet: they stay the row's own.
    std::vector<Value>& changeValues(Row& row);
    void releaseRead();
    bool isLive(const Row& row) const;
    bool belongsToMaster(const Row& row) const;
    bool visible(const Row& row) const;
    bool lessInIndex(int a, int b) const;
    void rebuildView(int keepRow);
    void placeInView(int row);
    void setCurrent(int position);
    void currentChanged();
    void setState(State s);
    void checkBeforePost();
    void notifyChange(int index);
    void carryLinkChange(int masterField, const Value& before, const Value& after);
    std::vector<int> liveDetailRows() const;
    void resolveLinks();
    void discardDetailRowsOf(const Row& masterRow);
    QString whereKey(const Row& row, std::vector<Value>& params) const;
    void applyDeletes(fb::Transaction& tra, StatementCache& cache, DataSet*& failed);
    void applyWrites(fb::Transaction& tra, StatementCache& cache, DataSet*& failed);
    void execute(fb::Transaction& tra, StatementCache& cache, const QString& sql,
                 const std::vector<Value>& params, bool mustTouchRow);
    void mergeChanges();
    std::vector<int> indexesOf(const QStringList& names) const;

    fb::Database* db_ = nullptr;
    QString sql_;
    QString preparedSql_;
    QStringList paramNames_;
    std::map<QString, Value> params_;
    QString table_;
    QStringList keyFields_;
    QString sourceName_;
    // What the catalogue says of the update table, read once for it: its NOT NULL columns
    // that the server does not fill, and its primary key.
    struct TableFacts {
        QString table;
        QStringList mandatory;
        QStringList primaryKey;
    } facts_;

    std::unique_ptr<fb::Transaction> ownTra_;
    std::unique_ptr<fb::Statement> stmt_;
    bool ahead_ = false;   // the statement holds a row fetched to learn that rows are left
    bool fromEnd_ = false; // the statement reads the list from its end (last())
    bool tableGiven_ = false;
    bool keyGiven_ = false;
    std::map<QString, Override> overrides_; // by upper-case field name

    std::vector<FieldDef> fields_;
    mutable std::vector<QString> lookedUpNames_;
    std::vector<Row> rows_;
    std::vector<std::vector<char>> packets_; // the packed rows, one buffer per packet
    int readOut_ = -1;                       // the row whose values were read out last
    std::vector<int> view_;
    int cur_ = -1;
    bool eof_ = true;
    bool bof_ = true;
    State state_ = State::Inactive;
    std::vector<Value> beforeEdit_;
    int changeDepth_ = 0;

    QString filterText_;
    DataFilter filter_;
    QStringList indexFields_;
    QStringList serverOrder_;
    QString serverOrderClause_; // "order by 3, 1"
    quint64 layout_ = 0;
    std::vector<int> indexColumns_;
    bool uniqueIndex_ = false;

    DataSet* master_ = nullptr;
    QStringList linkNames_;
    QStringList masterLinkNames_;
    std::vector<int> linkFields_;       // in this dataset
    std::vector<int> masterLinkFields_; // in the master
    std::vector<DataSet*> details_;
};

} // namespace qv
