/*
 * Reads the rows of an SQL query in packets, keeps each packet as one compact byte buffer, and
 * offers an in-memory view of them that can be filtered, ordered, navigated and edited before the
 * changes are written back to the table. open() prepares the text with positional parameters,
 * readMetadata() builds the field list and the table's key and mandatory columns, and
 * fetchPacket() packs rows into packets_; rows_ holds one Row per record read or added, view_
 * holds the rows_ indexes of the visible rows in their shown order, and cur_ is a position in
 * view_. A row is unpacked into its own values only when it is read whole or edited. post(),
 * cancel() and remove() change a row's status and keep its original values, and applyUpdates()
 * turns those statuses into DELETE, INSERT and UPDATE statements before merging them back. Detail
 * datasets follow their master's current record through paired link fields and are rebuilt each
 * time that record changes.
 */
#include "platform/DataSet.h"

#include <algorithm>

namespace qv {

namespace {

using Kind = DataSetError::Kind;

// Usage errors report wrong calls, such as a missing field, a closed dataset or a parameter with
// no value, rather than refusals from the server.
[[noreturn]] void usage(const QString& text) { throw DataSetError(Kind::Usage, text); }

// Example: " code; name ;;" gives ["CODE", "NAME"]. Blank pieces are dropped, and names are
// upper-cased so they match the upper-case keys of the overrides and parameter maps.
QStringList splitFields(const QString& fields) {
    QStringList out;
    for (const QString& f : fields.split(';', Qt::SkipEmptyParts))
        if (!f.trimmed().isEmpty()) out << f.trimmed().toUpper();
    return out;
}

// Inner double quotes are doubled and the whole name is quoted, so a"b becomes "a""b". Quoted
// names are matched exactly by the server, which is why table_ and origins keep the case they are
// stored in.
QString identifier(const QString& name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

// Where a text, a quoted identifier or a comment that starts at `i` ends; `i` itself when
// none starts there.
qsizetype skipLiteral(const QString& sql, qsizetype i) {
    const qsizetype n = sql.size();
    const QChar c = sql.at(i);
    const QChar after = i + 1 < n ? sql.at(i + 1) : QChar();
    if (c == '\'' || c == '"') {
        // An unclosed text runs to the end. A doubled quote inside a text ends one literal at the
        // first quote, and the next call starts a new literal at the second one, so the text is
        // still skipped as a whole.
        const qsizetype end = sql.indexOf(c, i + 1);
        return end < 0 ? n : end + 1;
    }
    if (c == '-' && after == '-') {
        // The newline itself is not skipped, so callers copy it or step over it as ordinary text.
        const qsizetype end = sql.indexOf('\n', i);
        return end < 0 ? n : end;
    }
    if (c == '/' && after == '*') {
        const qsizetype end = sql.indexOf("*/", i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// Letters, digits, '_' and '$' make up one word, so system names such as rdb$field_name are read
// as a single word.
qsizetype wordEnd(const QString& sql, qsizetype i) {
    while (i < sql.size() && (sql.at(i).isLetterOrNumber() || sql.at(i) == '_' || sql.at(i) == '$'))
        ++i;
    return i;
}

// SQL text with its ":NAME" parameters turned into "?", and their names in order. Texts,
// quoted identifiers and comments are left alone.
QString positionalParameters(const QString& sql, QStringList& names) {
    // Example: "where a = :code and b = ':x' and c = :code" becomes "where a = ? and b = ':x' and
    // c = ?", with names ["CODE", "CODE"]. A name used twice is listed twice, so a value is bound
    // for each "?".
    QString out;
    out.reserve(sql.size());
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype literal = skipLiteral(sql, i);
        if (literal > i) {
            out += sql.mid(i, literal - i);
            i = literal;
        } else if (sql.at(i) == ':' && i + 1 < n &&
                   (sql.at(i + 1).isLetter() || sql.at(i + 1) == '_')) {
            const qsizetype j = wordEnd(sql, i + 1);
            names << sql.mid(i + 1, j - i - 1).toUpper();
            out += '?';
            i = j;
        } else {
            out += sql.at(i);
            ++i;
        }
    }
    return out;
}

// Where the query's own ORDER BY starts (outside parentheses, texts and comments), or -1.
qsizetype topLevelOrderBy(const QString& sql) {
    // found is overwritten on every match, so the last top-level ORDER BY wins. Parentheses are
    // counted so that an ORDER BY inside a subquery or a derived table is ignored.
    qsizetype found = -1;
    int depth = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n;) {
        const qsizetype literal = skipLiteral(sql, i);
        const QChar c = sql.at(i);
        if (literal > i) {
            i = literal;
        } else if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
        } else if (c.isLetter() || c == '_') {
            const qsizetype j = wordEnd(sql, i);
            if (depth == 0 && sql.mid(i, j - i).compare("order", Qt::CaseInsensitive) == 0) {
                qsizetype k = j;
                while (k < n && sql.at(k).isSpace())
                    ++k;
                // The word after "order" must be exactly the two letters "by", so that "order
                // bytes" does not match. Any whitespace, line breaks included, may separate the
                // two words.
                if (wordEnd(sql, k) == k + 2 &&
                    sql.mid(k, 2).compare("by", Qt::CaseInsensitive) == 0)
                    found = i;
            }
            i = j;
        } else {
            ++i;
        }
    }
    return found;
}

// An ORDER BY clause ("order by a, b desc nulls last") turned around, so that the server
// reads the list from its end; empty when the clause holds anything else (a comment, ROWS,
// FOR UPDATE, PLAN), which is left in its own order.
QString reversedOrder(const QString& clause) {
    // Example: "order by a, b desc nulls last" becomes "order by a desc, b nulls first". Any stop
    // word at the top level makes the clause unsafe to turn, so the result is empty.
    static const QStringList kStops = {"rows", "for", "plan", "offset", "fetch", "with"};
    // The clause starts at "order", which holds no "by", so the first "by" found is the keyword
    // itself.
    const qsizetype start = clause.indexOf(QLatin1String("by"), 0, Qt::CaseInsensitive) + 2;
    QStringList items;
    qsizetype from = start;
    int depth = 0;
    const qsizetype n = clause.size();
    for (qsizetype i = start; i < n;) {
        const QChar c = clause.at(i);
        const qsizetype literal = skipLiteral(clause, i);
        if (literal > i) {
            // Texts and quoted names are stepped over, but a comment could hide any part of the
            // clause, so it cancels the reversal.
            if (c != '\'' && c != '"') return {};
            i = literal;
        } else if (c == '(' || c == ')') {
            depth += c == '(' ? 1 : -1;
            ++i;
        } else if (c == ',' && depth == 0) {
            // Items are split only at top-level commas, so "coalesce(a, b) desc" stays a single
            // item.
            items << clause.mid(from, i - from).trimmed();
            from = ++i;
        } else if (c.isLetter() || c == '_') {
            const qsizetype j = wordEnd(clause, i);
            if (depth == 0 && kStops.contains(clause.mid(i, j - i).toLower())) return {};
            i = j;
        } else {
            ++i;
        }
    }
    items << clause.mid(from).trimmed();
    QStringList turned;
    for (QString item : items) {
        QStringList words = item.split(' ', Qt::SkipEmptyParts);
        QString nulls;
        if (words.size() > 2 &&
            words.at(words.size() - 2).compare("nulls", Qt::CaseInsensitive) == 0) {
            // NULLS FIRST and NULLS LAST swap, so that nulls end up where they were once the list
            // is read backwards.
            nulls = words.last().compare("first", Qt::CaseInsensitive) == 0 ? " nulls last"
                                                                            : " nulls first";
            words.resize(words.size() - 2);
        }
        bool descending = false;
        const QString last = words.isEmpty() ? QString() : words.last().toLower();
        if (last == "asc" || last == "ascending" || last == "desc" || last == "descending") {
            descending = last.startsWith("desc");
            words.removeLast();
        }
        // An item made only of a direction word has no expression left to order by, so the whole
        // reversal is given up.
        if (words.isEmpty()) return {};
        // An ascending item, whether written out or implied, gets " desc". A descending one loses
        // its word and becomes ascending by default.
        turned << words.join(' ') + (descending ? QString() : QStringLiteral(" desc")) + nulls;
    }
    return "order by " + turned.join(", ");
}

// A value given to a field, as a value of the field's type.
Value coerce(Value::Kind kind, const Value& v) {
    // A null stays null whatever the field's kind, and a value that already has the kind passes
    // unchanged. Otherwise the matching to* conversion of Value is applied, so a Text given to an
    // Integer field goes through toInt().
    if (v.isNull() || v.kind() == kind) return v;
    switch (kind) {
    case Value::Kind::Integer: return Value(v.toInt());
    case Value::Kind::Decimal: return Value(v.toDecimal());
    case Value::Kind::Text: return Value(v.toString());
    case Value::Kind::Date: return Value(v.toDate());
    case Value::Kind::Time: return Value(v.toTime());
    case Value::Kind::Timestamp: return Value(v.toDateTime());
    case Value::Kind::Bytes: return Value(v.toBytes());
    case Value::Kind::Null: break;
    }
    return v;
}

// Packed values: a kind byte, then integers, decimal units and day numbers as zigzag
// variable-length numbers, times and timestamps by their day and milliseconds, texts as
// UTF-8 and binary data raw, each after its length.
void packNumber(std::vector<char>& out, int64_t n) {
    // Zigzag coding maps 0, -1, 1, -2 to 0, 1, 2, 3, which keeps small negative numbers short.
    // Each byte then carries 7 bits, and the high bit marks that more bytes follow. Example: 300
    // zigzags to 600 and is written as 0xD8 0x04.
    auto z = (static_cast<uint64_t>(n) << 1) ^ static_cast<uint64_t>(n >> 63);
    while (z >= 0x80) {
        out.push_back(static_cast<char>((z & 0x7f) | 0x80));
        z >>= 7;
    }
    out.push_back(static_cast<char>(z));
}

// Reads bytes until one has its high bit clear, and leaves p just after the last one.
int64_t unpackNumber(const char*& p) {
    uint64_t z = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        z |= static_cast<uint64_t>(b & 0x7f) << shift;
        if (!(b & 0x80)) break;
    }
    // Undoes the zigzag: the low bit gives the sign and the rest gives the magnitude.
    return static_cast<int64_t>(z >> 1) ^ -static_cast<int64_t>(z & 1);
}

void packBytes(std::vector<char>& out, const QByteArray& bytes) {
    packNumber(out, bytes.size());
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// Both forms write a byte count followed by bytes, so unpack always reads them with fromUtf8. For
// ASCII text the character count and the byte count are the same.
void packText(std::vector<char>& out, const QString& text) {
    for (const QChar c : text)
        if (c.unicode() >= 0x80) {
            packBytes(out, text.toUtf8());
            return;
        }
    // Plain ASCII, the usual case, is its own UTF-8.
    packNumber(out, text.size());
    for (const QChar c : text)
        out.push_back(static_cast<char>(c.unicode()));
}

void pack(std::vector<char>& out, const Value& v) {
    // The kind goes in one byte, and unpack casts it back, so every Value::Kind must fit in a
    // char.
    out.push_back(static_cast<char>(v.kind()));
    switch (v.kind()) {
    case Value::Kind::Null:
        break;
    case Value::Kind::Integer:
        packNumber(out, v.toInt());
        break;
    case Value::Kind::Decimal:
        // unpack rebuilds a decimal with fromScaled(…, 4), so units() and that scale of 4 must
        // agree.
        packNumber(out, v.toDecimal().units());
        break;
    case Value::Kind::Text:
        packText(out, std::get<QString>(v.variant()));
        break;
    case Value::Kind::Date:
        packNumber(out, v.toDate().toJulianDay());
        break;
    case Value::Kind::Time:
        packNumber(out, v.toTime().msecsSinceStartOfDay());
        break;
    case Value::Kind::Timestamp: {
        const QDateTime t = v.toDateTime();
        packNumber(out, t.date().toJulianDay());
        packNumber(out, t.time().msecsSinceStartOfDay());
        break;
    }
    case Value::Kind::Bytes:
        packBytes(out, v.toBytes());
        break;
    }
}

// Reads the value at `p` (or only steps over it) and leaves `p` after it.
Value unpack(const char*& p, bool wanted = true) {
    // With wanted false, texts and binary data are stepped over without being copied. cell() does
    // this to walk past the fields that come before the one it wants.
    const auto kind = static_cast<Value::Kind>(*p++);
    switch (kind) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Integer:
        return Value(unpackNumber(p));
    case Value::Kind::Decimal:
        return Value(Decimal::fromScaled(unpackNumber(p), 4));
    case Value::Kind::Text:
    case Value::Kind::Bytes: {
        const auto size = static_cast<qsizetype>(unpackNumber(p));
        const char* at = p;
        p += size;
        if (!wanted) return {};
        return kind == Value::Kind::Text ? Value(QString::fromUtf8(at, size))
                                         : Value(QByteArray(at, size));
    }
    case Value::Kind::Date:
        return Value(QDate::fromJulianDay(unpackNumber(p)));
    case Value::Kind::Time:
        return Value(QTime::fromMSecsSinceStartOfDay(static_cast<int>(unpackNumber(p))));
    case Value::Kind::Timestamp: {
        const QDate day = QDate::fromJulianDay(unpackNumber(p));
        return Value(
            QDateTime(day, QTime::fromMSecsSinceStartOfDay(static_cast<int>(unpackNumber(p)))));
    }
    }
    return {};
}

bool isEmptyValue(const Value& v) {
    // A text of only spaces counts as empty, while zero and an empty date value that is not null
    // do not. Required-field checks rely on this.
    return v.isNull() || (v.kind() == Value::Kind::Text && v.toString().trimmed().isEmpty());
}

const Value& nullValue() {
    // A single static instance, so that value() can return a reference even when there is no
    // current record.
    static const Value none;
    return none;
}

} // namespace

DataSetError::DataSetError(Kind kind, const QString& text)
    : std::runtime_error(text.toStdString()), kind_(kind), text_(text) {}

DataSet::DataSet(QObject* parent, const QString& name) : QObject(parent) {
    if (!name.isEmpty()) setObjectName(name);
}

// Unlinks both ways, so that neither the master nor any detail keeps a pointer to this dataset.
DataSet::~DataSet() {
    if (master_) std::erase(master_->details_, this);
    for (DataSet* d : details_) d->master_ = nullptr;
}

// ------------------------------------------------------------------------------ source

void DataSet::setCommandText(const QString& sql) {
    // Server-order positions refer to the columns of the old text, so they are dropped along with
    // it.
    sql_ = sql;
    serverOrder_.clear();
    serverOrderClause_.clear();
}

// Example: "select code, name from t order by code" with the clause "order by 2" becomes "select
// code, name from t" followed by a line "order by 2". The query's own ORDER BY is cut off first.
QString DataSet::orderedText() const {
    if (serverOrderClause_.isEmpty()) return sql_;
    const qsizetype own = topLevelOrderBy(sql_);
    // On a line of its own: the text may end in a "--" comment.
    return (own < 0 ? sql_ : sql_.left(own)).trimmed() + '\n' + serverOrderClause_;
}

// Empty when the text has no top-level ORDER BY or reversedOrder cannot turn it. Callers such as
// last() then read the list in its normal direction.
QString DataSet::reversedText() const {
    const QString ordered = orderedText();
    const qsizetype at = topLevelOrderBy(ordered);
    if (at < 0) return {};
    const QString turned = reversedOrder(ordered.mid(at));
    return turned.isEmpty() ? QString() : ordered.left(at).trimmed() + '\n' + turned;
}

bool DataSet::mayHoldTextStarting(const QString& field, const QString& text) const {
    const int index = fieldIndex(field);
    // Answers true whenever it cannot tell: no database, every row already held, an unknown field
    // or a non-text field. The caller then searches the rows themselves.
    if (!db_ || allFetched() || index < 0 || fields_[index].kind != Value::Kind::Text) return true;
    const qsizetype own = topLevelOrderBy(sql_);
    QStringList names;
    // The query's own ORDER BY is dropped, since only whether a row exists is asked.
    const QString rows = positionalParameters(own < 0 ? sql_ : sql_.left(own), names);
    std::vector<Value> params;
    for (const QString& name : names) {
        const auto it = params_.find(name);
        // Unlike openWith, a parameter with no value is bound as null here instead of stopping the
        // query.
        params.push_back(it == params_.end() ? Value() : it->second);
    }
    // Bound last, after the query's own parameters, so it matches the "?" added at the end of the
    // wrapping text. Both sides are upper-cased and the stored value is trimmed.
    params.push_back(text.toUpper());
    try {
        fb::Transaction tra(*db_, fb::TransactionOptions::lookup());
        return !fb::selectValue(tra,
                                "select first 1 1 from (" + rows + "\n) q where upper(trim(q." +
                                    identifier(fields_[index].name) + ")) starting with ?",
                                params)
                    .isNull();
    } catch (const fb::Error&) {
        return true; // a query the server cannot wrap: the rows themselves will tell
    }
}

// Example: "NAME;CODE" with NAME at index 1 and CODE at index 0 gives "order by 2, 1". While no
// fields are known, indexesOf returns nothing and the clause stays empty. An unknown field throws.
// Reopening an active dataset drops every row held, unsent changes included.
void DataSet::setServerOrder(const QString& fields) {
    const QStringList names = splitFields(fields);
    QStringList positions;
    for (const int i : indexesOf(names))
        positions << QString::number(i + 1);
    serverOrder_ = names;
    serverOrderClause_ = positions.isEmpty() ? QString() : "order by " + positions.join(", ");
    if (isActive()) open();
}

// Keys are upper-cased to match the names that positionalParameters collects.
void DataSet::setParam(const QString& name, const Value& value) { params_[name.toUpper()] = value; }

void DataSet::setTable(const QString& table) {
    table_ = table.trimmed().toUpper();
    // When no table is given, readMetadata takes the table of the first column that has one, again
    // on every open.
    tableGiven_ = !table_.isEmpty();
}

void DataSet::setKeyFields(const QString& fields) {
    keyFields_ = splitFields(fields);
    // When no key is given, readMetadata uses the table's primary key.
    keyGiven_ = !keyFields_.isEmpty();
}

QString DataSet::sourceName() const {
    if (!sourceName_.isEmpty()) return sourceName_;
    const QString name = objectName();
    // Example: an object named "QCLIENTES" gives "TCLIENTES". Its first character is replaced by
    // 'T'. An unnamed dataset gives an empty name.
    return name.isEmpty() ? QString() : 'T' + name.mid(1);
}

void DataSet::open() {
    if (!db_) usage("The dataset " + objectName() + " has no database");
    close();
    // The dataset's own lookup transaction is committed by finishFetch once the last row has been
    // read.
    ownTra_ = std::make_unique<fb::Transaction>(*db_, fb::TransactionOptions::lookup());
    openWith(*ownTra_);
}

void DataSet::open(fb::Transaction& tra) {
    // close() releases any own transaction first, so the caller's transaction is never committed
    // by finishFetch.
    close();
    openWith(tra);
}

void DataSet::openWith(fb::Transaction& tra, const QString& text) {
    // beforeFetch and afterFetch always come in pairs, even when opening throws, and the dataset
    // is left closed in that case.
    if (beforeFetch) beforeFetch();
    try {
        paramNames_.clear();
        preparedSql_ = positionalParameters(text.isEmpty() ? orderedText() : text, paramNames_);
        std::vector<Value> params;
        for (const QString& name : paramNames_) {
            const auto it = params_.find(name);
            if (it == params_.end()) usage("Parameter " + name + " has no value");
            params.push_back(it->second);
        }
        stmt_ = std::make_unique<fb::Statement>(tra, preparedSql_);
        // Metadata is read after the statement is prepared, since it comes from the statement's
        // columns, and before the first packet is fetched.
        readMetadata(tra);
        stmt_->open(params);
        setState(State::Browse);
        fetchPacket();
    } catch (...) {
        if (afterFetch) afterFetch();
        close();
        throw;
    }
    if (afterFetch) afterFetch();
    // Ordering here needs every row, so a dataset with index fields reads its whole list at open.
    if (!indexFields_.isEmpty()) fetchAll();
    setCurrent(view_.empty() ? -1 : 0);
    bof_ = true;
    currentChanged();
}

void DataSet::readMetadata(fb::Transaction& tra) {
    fields_.clear();
    const auto& columns = stmt_->columns();
    if (!tableGiven_) {
        // The table is looked up again on every open, from the first column that belongs to a
        // table.
        table_.clear();
        for (const fb::Column& c : columns)
            if (!c.relation.isEmpty()) {
                table_ = c.relation;
                break;
            }
    }
    // The mandatory and primary-key facts are cached by table name, so reopening over the same
    // table queries the system tables only once.
    if (!table_.isEmpty() && facts_.table != table_) {
        facts_ = {table_, {}, {}};
        // NOT NULL columns that the server does not fill itself.
        for (const auto& row : fb::selectAll(
                 tra,
                 "select trim(rf.rdb$field_name) from rdb$relation_fields rf "
                 "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                 "where rf.rdb$relation_name = ? "
                 "and coalesce(rf.rdb$null_flag, f.rdb$null_flag, 0) = 1 "
                 "and rf.rdb$default_source is null and f.rdb$default_source is null "
                 "and f.rdb$computed_blr is null",
                 {table_}))
            facts_.mandatory << row[0].toString();
        for (const auto& row : fb::selectAll(
                 tra,
                 "select trim(s.rdb$field_name) from rdb$relation_constraints c "
                 "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
                 "where c.rdb$relation_name = ? and c.rdb$constraint_type = 'PRIMARY KEY' "
                 "order by s.rdb$field_position",
                 {table_}))
            facts_.primaryKey << row[0].toString();
    }
    if (!table_.isEmpty() && !keyGiven_) keyFields_ = facts_.primaryKey;
    for (const fb::Column& c : columns) {
        FieldDef f;
        f.name = c.name;
        f.kind = c.kind;
        f.size = c.length;
        // The server's scale is negative for decimals, so it is kept here as a positive number of
        // decimal places.
        f.scale = -c.scale;
        // Only columns taken directly from the update table are written back. Expressions and
        // columns from joined tables have no matching field there.
        f.inUpdate = !c.field.isEmpty() && c.relation == table_ && !table_.isEmpty();
        f.origin = f.inUpdate ? c.field : QString();
        f.required = f.inUpdate && facts_.mandatory.contains(c.field);
        const auto o = overrides_.find(c.name.toUpper());
        if (o != overrides_.end()) {
            if (o->second.required) f.required = *o->second.required;
            // An override cannot make an expression column writable, since it has no field to
            // write to.
            if (o->second.inUpdate) f.inUpdate = *o->second.inUpdate && !c.field.isEmpty();
            if (f.inUpdate && f.origin.isEmpty()) f.origin = c.field;
            f.displayName = o->second.displayName;
        }
        fields_.push_back(std::move(f));
    }
    // Display names are looked up again, because field positions may differ from one open to the
    // next.
    lookedUpNames_.assign(fields_.size(), QString());
    indexColumns_ = indexesOf(indexFields_);
    // The filter is compiled again against the new field indexes.
    filter_ = DataFilter(filterText_, [this](const QString& n) { return fieldIndex(n); });
    resolveLinks();
}

// Each Row keeps only its packet number and byte offset. Example: with packetRecords at 100 and
// 250 rows, the packets hold 100, 100 and 50 rows, and the look-ahead after the third finds
// nothing and ends the fetching.
bool DataSet::fetchPacket() {
    if (!stmt_) return false;
    int fetched = 0;
    std::vector<char> packed;
    const int packet = static_cast<int>(packets_.size());
    while (fetched < packetRecords) {
        // ahead_ means the look-ahead of the previous packet already fetched a row that is still
        // held by stmt_->row(), so it is used instead of fetching another.
        if (!ahead_ && !stmt_->fetch()) {
            finishFetch();
            break;
        }
        ahead_ = false;
        Row row;
        row.packet = packet;
        row.offset = static_cast<quint32>(packed.size());
        for (const Value& v : stmt_->row())
            pack(packed, v);
        rows_.push_back(std::move(row));
        ++fetched;
    }
    // One row more tells whether any are left, so that a packet that ends the rows is the
    // last one asked for.
    if (stmt_) {
        // With exactly 200 rows, the look-ahead after the second packet fails, so the statement is
        // closed without asking for an empty third packet.
        if (stmt_->fetch())
            ahead_ = true;
        else
            finishFetch();
    }
    packed.shrink_to_fit();
    packets_.push_back(std::move(packed));
    const int firstNew = static_cast<int>(rows_.size()) - fetched;
    if (fromEnd_) {
        // Read from the end, the packet's rows come before those read so far, the last
        // read first.
        std::vector<int> earlier;
        // In reverse, the last row read is the earliest in the list's order, so walking back from
        // the end gives ascending order. Those rows are put in front of view_.
        for (int i = static_cast<int>(rows_.size()) - 1; i >= firstNew; --i)
            if (visible(rows_[i])) earlier.push_back(i);
        view_.insert(view_.begin(), earlier.begin(), earlier.end());
        // cur_ is moved by the number of rows added in front, so the same record stays current.
        if (cur_ >= 0) cur_ += static_cast<int>(earlier.size());
        // layout_ counts changes to view_ positions, so that views can tell their row numbers are
        // stale.
        ++layout_;
    } else {
        for (int i = firstNew; i < static_cast<int>(rows_.size()); ++i)
            placeInView(i);
    }
    if (fetched > 0) emit rowsArrived();
    return fetched > 0;
}

void DataSet::finishFetch() {
    // A closed statement is how allFetched() is later answered for the rest of the dataset.
    stmt_.reset();
    if (ownTra_) {
        ownTra_->commit();
        ownTra_.reset();
    }
}

void DataSet::fetchAll() {
    while (fetchMore()) {
    }
}

bool DataSet::fetchMore() {
    if (!stmt_) return false;
    if (beforeFetch) beforeFetch();
    bool fetched = false;
    try {
        fetched = fetchPacket();
    } catch (...) {
        if (afterFetch) afterFetch();
        throw;
    }
    if (afterFetch) afterFetch();
    return fetched;
}

void DataSet::close() {
    // layout_ is raised first, so views see the change even when nothing else about the dataset's
    // state changes.
    ++layout_;
    stmt_.reset();
    ahead_ = false;
    fromEnd_ = false;
    ownTra_.reset();
    rows_.clear();
    packets_.clear();
    readOut_ = -1;
    view_.clear();
    fields_.clear();
    lookedUpNames_.clear();
    beforeEdit_.clear();
    cur_ = -1;
    eof_ = bof_ = true;
    setState(State::Inactive);
}

// ------------------------------------------------------------------------------ fields

int DataSet::fieldIndex(const QString& name) const {
    // Field names are matched regardless of case, and the first match wins.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

int DataSet::checkedIndex(const QString& name) const {
    const int i = fieldIndex(name);
    if (i < 0) usage(objectName() + ": Field '" + name + "' not found");
    return i;
}

std::vector<int> DataSet::indexesOf(const QStringList& names) const {
    std::vector<int> out;
    // While closed, with no fields known, names cannot be checked, so setters keep only the names
    // and resolve them at open.
    if (fields_.empty()) return out;
    for (const QString& n : names) out.push_back(checkedIndex(n));
    return out;
}

void DataSet::setRequired(const QString& name, bool required) {
    // Overrides are kept under upper-case names and applied by readMetadata at every later open,
    // as well as to the current fields now.
    overrides_[name.toUpper()].required = required;
    const int i = fieldIndex(name);
    if (i >= 0) fields_[i].required = required;
}

void DataSet::setDisplayName(const QString& name, const QString& displayName) {
    overrides_[name.toUpper()].displayName = displayName;
    const int i = fieldIndex(name);
    if (i >= 0) fields_[i].displayName = displayName;
}

void DataSet::setInUpdate(const QString& name, bool inUpdate) {
    overrides_[name.toUpper()].inUpdate = inUpdate;
    const int i = fieldIndex(name);
    // Turning writing on only takes effect now for a field that comes from the table. readMetadata
    // applies the same rule at open.
    if (i >= 0 && (!inUpdate || !fields_[i].origin.isEmpty())) fields_[i].inUpdate = inUpdate;
}

QString DataSet::displayName(int index) const {
    const FieldDef& f = fields_.at(index);
    if (!f.displayName.isEmpty()) return f.displayName;
    QString& cached = lookedUpNames_.at(index);
    // The lookup result is cached per field. An empty result is not cached and falls back to the
    // field name, so it is asked again next time.
    if (cached.isEmpty()) cached = displayNameLookup ? displayNameLookup(f.name) : f.name;
    return cached.isEmpty() ? f.name : cached;
}

// view_.at throws when there is no current record, since cur_ is then -1.
DataSet::Row& DataSet::currentRow() { return rows_[view_.at(cur_)]; }
const DataSet::Row& DataSet::currentRow() const { return rows_[view_.at(cur_)]; }

// Unpacks a packed row into its own value vector the first time it is needed. Later reads and
// edits then use that copy, which releaseRead may drop again.
DataSet::Values& DataSet::valuesOwn(const Row& row) const {
    if (!row.own) {
        row.own = std::make_unique<Values>();
        if (row.packet >= 0) {
            const char* p = packets_[row.packet].data() + row.offset;
            row.own->values.reserve(fields_.size());
            for (size_t i = 0; i < fields_.size(); ++i)
                row.own->values.push_back(unpack(p));
        }
    }
    return *row.own;
}

std::vector<Value>& DataSet::valuesOf(const Row& row) const {
    return valuesOwn(row).values;
}

Value DataSet::cell(const Row& row, int index) const {
    // A row already unpacked is read from its copy. Otherwise the packet is walked field by field,
    // so reading a late field costs a pass over the earlier ones.
    if (row.own) return row.own->values.at(index);
    if (row.packet < 0) return {};
    const char* p = packets_[row.packet].data() + row.offset;
    for (int i = 0; i < index; ++i)
        unpack(p, false);
    return unpack(p);
}

std::vector<Value>& DataSet::changeValues(Row& row) {
    std::vector<Value>& values = valuesOf(row);
    // After an edit the packet no longer holds the row's values, so packet -1 marks the row's own
    // copy as the only one, and releaseRead then keeps it.
    row.packet = -1;
    return values;
}

// Only the current record keeps its values read out of its packet, and only while they
// are those of the packet.
void DataSet::releaseRead() {
    const int now = cur_ >= 0 ? view_[cur_] : -1;
    // rows_ may have shrunk since the last call, hence the bound check. A copy is only dropped
    // when it still equals its packet: unchanged, packet-backed and with no original values kept.
    if (readOut_ >= 0 && readOut_ != now && readOut_ < static_cast<int>(rows_.size())) {
        Row& r = rows_[readOut_];
        if (r.packet >= 0 && r.status == RowStatus::Unmodified && r.own && r.own->original.empty())
            r.own.reset();
    }
    readOut_ = now;
}

Value DataSet::valueAt(int position, int index) const {
    // Out-of-range positions or fields give null, and the row is read from its packet without
    // being unpacked whole.
    if (position < 0 || position >= recordCount() || index < 0 || index >= fieldCount()) return {};
    return cell(rows_[view_[position]], index);
}

const Value& DataSet::value(int index) const {
    // With no current record, a valid field reads as null. An invalid field index is still
    // reported as a wrong call.
    if (cur_ < 0) {
        if (index < 0 || index >= fieldCount()) usage(objectName() + ": no field " + QString::number(index));
        return nullValue();
    }
    return valuesOf(currentRow()).at(index);
}

bool DataSet::fieldIsEmpty(int index) const { return isEmptyValue(value(index)); }

void DataSet::setValue(const QString& name, const Value& value) {
    setValue(checkedIndex(name), value);
}

void DataSet::setValue(int index, const Value& value) {
    if (state_ == State::Inactive) usage(objectName() + ": Cannot perform this operation on a closed dataset");
    // The value is converted to the field's kind first, so a value that is equal after conversion
    // does not count as a change.
    const Value v = coerce(fields_.at(index).kind, value);
    if (state_ == State::Browse) {
        // In Browse, writing the value a field already holds neither enters Edit nor notifies
        // anyone.
        if (cur_ >= 0 && valuesOf(currentRow())[index] == v) return;
        // edit() appends a new record when there is none, so cur_ is valid on the next line.
        edit();
    }
    std::vector<Value>& values = valuesOf(rows_[view_.at(cur_)]);
    if (values[index] == v) return;
    const Value before = values[index];
    values[index] = v;
    // Details are updated with the new link value before listeners hear of the change.
    if (!details_.empty()) carryLinkChange(index, before, v);
    notifyChange(index);
}

void DataSet::notifyChange(int index) {
    // The guard lowers the depth again on every exit, exceptions included. Only nesting of more
    // than 64 handler calls is stopped.
    struct Depth {
        int& d;
        ~Depth() { --d; }
    } depth{++changeDepth_};
    // Handlers that keep writing each other's fields never settle.
    if (changeDepth_ > 64)
        usage(objectName() + ": the change handlers of field " + fields_[index].name +
              " do not settle");
    emit fieldChanged(index);
}

void DataSet::onChange(const QString& field, std::function<void()> handler) {
    const QString name = field.toUpper();
    // The handler runs on every change of the named field. The connection is made in this
    // dataset's context, so it ends with it.
    connect(this, &DataSet::fieldChanged, this, [this, name, handler = std::move(handler)](int i) {
        if (fields_[i].name.compare(name, Qt::CaseInsensitive) == 0) handler();
    });
}

// ------------------------------------------------------------------------------ view

bool DataSet::isLive(const Row& row) const {
    return row.status != RowStatus::Deleted && row.status != RowStatus::Discarded;
}

void DataSet::resolveLinks() {
    // Without resolved link fields, belongsToMaster rejects every row, so a detail whose master
    // has no fields shows nothing.
    if (!master_ || fields_.empty() || master_->fields_.empty()) {
        linkFields_.clear();
        masterLinkFields_.clear();
        return;
    }
    linkFields_ = indexesOf(linkNames_);
    masterLinkFields_ = master_->indexesOf(masterLinkNames_);
}

bool DataSet::belongsToMaster(const Row& row) const {
    if (!master_) return true;
    // No master record, or links not yet resolved, hides every row of a detail.
    if (master_->cur_ < 0 || linkFields_.empty()) return false;
    const Row& m = master_->currentRow();
    for (size_t k = 0; k < linkFields_.size(); ++k)
        if (compareValues(cell(row, linkFields_[k]), master_->cell(m, masterLinkFields_[k])) != 0)
            return false;
    return true;
}

bool DataSet::visible(const Row& row) const {
    if (!isLive(row) || !belongsToMaster(row)) return false;
    if (filter_.isEmpty()) return true;
    // The filter needs the whole row, so a packed row is decoded into a temporary vector and an
    // unpacked row's values are copied.
    const std::vector<Value> values = row.own ? row.own->values : [&] {
        std::vector<Value> read;
        for (int i = 0; i < fieldCount(); ++i)
            read.push_back(cell(row, i));
        return read;
    }();
    return filter_.matches([&values](int i) -> const Value& { return values[i]; });
}

// Compares the index columns in order, like words in a dictionary. Equal keys give false, which
// keeps sorting stable.
bool DataSet::lessInIndex(int a, int b) const {
    for (int c : indexColumns_) {
        const int o = compareValues(cell(rows_[a], c), cell(rows_[b], c));
        if (o != 0) return o < 0;
    }
    return false;
}

void DataSet::placeInView(int row) {
    if (!visible(rows_[row])) return;
    if (indexColumns_.empty()) {
        view_.push_back(row);
        return;
    }
    // upper_bound places the row after those with equal keys, so rows with the same key stay in
    // the order they arrived.
    const auto at = std::upper_bound(view_.begin(), view_.end(), row,
                                     [this](int a, int b) { return lessInIndex(a, b); });
    // Only an insertion before the end moves existing positions, so only that bumps layout_.
    if (at != view_.end()) ++layout_;
    view_.insert(at, row);
}

void DataSet::rebuildView(int keepRow) {
    ++layout_;
    resolveLinks();
    const int oldPosition = cur_;
    view_.clear();
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i)
        if (visible(rows_[i])) view_.push_back(i);
    if (!indexColumns_.empty())
        std::stable_sort(view_.begin(), view_.end(),
                         [this](int a, int b) { return lessInIndex(a, b); });
    // keepRow is an index into rows_. When that row is gone, the old position is clamped instead:
    // old cur_ 5 in a view of 3 rows gives 2.
    const auto it = std::find(view_.begin(), view_.end(), keepRow);
    if (it != view_.end())
        cur_ = static_cast<int>(it - view_.begin());
    else
        cur_ = view_.empty() ? -1 : std::clamp(oldPosition, 0, recordCount() - 1);
    eof_ = bof_ = view_.empty();
}

void DataSet::setCurrent(int position) {
    // Example: with 4 visible rows, -1 becomes 0 and 9 becomes 3. An empty view gives -1, with eof
    // and bof both set.
    cur_ = view_.empty() ? -1 : std::clamp(position, 0, recordCount() - 1);
    eof_ = bof_ = view_.empty();
}

void DataSet::currentChanged() {
    // Only in Browse, since during Edit or Insert the current row's unpacked values are the ones
    // being changed.
    if (state_ == State::Browse) releaseRead();
    emit recordChanged();
    for (DataSet* d : details_) {
        if (!d->isActive()) continue;
        // Each active detail is filtered again for the new master record and moved to its first
        // row, which in turn updates its own details.
        d->rebuildView(-1);
        d->setCurrent(0);
        d->currentChanged();
    }
}

void DataSet::setState(State s) {
    // stateChanged is only emitted for a real change of state.
    if (state_ == s) return;
    state_ = s;
    emit stateChanged();
}

// ------------------------------------------------------------------------------ navigation

void DataSet::setRecNo(int position) {
    // A pending edit is posted first, and a refused post leaves the record where it is.
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
    // Packets are fetched until the position exists or no rows are left, then the position is
    // clamped to what was found.
    while (position >= recordCount() && fetchMore()) {
    }
    setCurrent(position);
    currentChanged();
}

void DataSet::first() {
    // When reading from the end, the list's first rows were never fetched, so the dataset is
    // reopened in its normal order. open() clears fromEnd_ and puts the current record on row 0.
    if (fromEnd_ && !allFetched()) {
        if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
        open();
        return;
    }
    setRecNo(0);
    bof_ = true;
}

void DataSet::next() {
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
    // When reading from the end, the rows after the current one are already held, so no fetch is
    // needed.
    if (cur_ + 1 >= recordCount() && !fromEnd_) fetchMore();
    bof_ = false;
    // At the last row, eof is set and the record is not moved, so no recordChanged is emitted.
    if (cur_ + 1 >= recordCount()) {
        eof_ = true;
        return;
    }
    ++cur_;
    eof_ = false;
    currentChanged();
}

void DataSet::prior() {
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
    eof_ = false;
    // At the top of a list read from its end, an earlier packet is fetched. fetchPacket moves cur_
    // up by the rows it adds: from 0 with 100 earlier rows, cur_ becomes 100 and then 99 here.
    if (cur_ <= 0 && fromEnd_) fetchMore();
    if (cur_ <= 0) {
        bof_ = true;
        return;
    }
    --cur_;
    bof_ = false;
    currentChanged();
}

void DataSet::last() {
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
    // A long list is read again from its end, one packet, rather than through every row;
    // the rows before it come as the clerk goes up. Not when the rows are ordered here,
    // hold changes not yet sent or follow a master record, nor when the query has no order.
    const QString reversed =
        !allFetched() && ownTra_ && !fromEnd_ && indexColumns_.empty() && !hasChanges() && !master_
            ? reversedText()
            : QString();
    if (!reversed.isEmpty()) {
        close();
        // close() clears fromEnd_ and the transaction, so both are set again before openWith,
        // whose fetchPacket reads fromEnd_.
        ownTra_ = std::make_unique<fb::Transaction>(*db_, fb::TransactionOptions::lookup());
        fromEnd_ = true;
        openWith(*ownTra_, reversed);
    }
    // In the normal direction, "last" needs every row to be read first.
    if (!fromEnd_) fetchAll();
    setCurrent(recordCount() - 1);
    eof_ = true;
    currentChanged();
}

bool DataSet::locate(const QString& fields, const std::vector<Value>& values) {
    // The values are converted to the fields' kinds, so a text "7" can find an integer key 7. The
    // number of fields and values must match.
    const std::vector<int> columns = indexesOf(splitFields(fields));
    if (columns.size() != values.size())
        usage(objectName() + ": locate needs one value per field");
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return false;
    // The search goes from the list's first row.
    if (fromEnd_ && !allFetched()) open();
    std::vector<Value> wanted;
    for (size_t k = 0; k < columns.size(); ++k)
        wanted.push_back(coerce(fields_[columns[k]].kind, values[k]));
    // The rows fetched first, then packet after packet only until the record turns up.
    int p = 0;
    do {
        for (; p < recordCount(); ++p) {
            const Row& r = rows_[view_[p]];
            bool same = true;
            for (size_t k = 0; k < columns.size() && same; ++k)
                same = compareValues(cell(r, columns[k]), wanted[k]) == 0;
            if (same) {
                setCurrent(p);
                currentChanged();
                return true;
            }
        }
    } while (fetchMore());
    // When nothing matches, the current record stays where it was.
    return false;
}

// ------------------------------------------------------------------------------ filter, order

void DataSet::setFilter(const QString& expression) {
    // While closed, only the text is kept, and readMetadata compiles it at the next open.
    if (isActive())
        filter_ = DataFilter(expression, [this](const QString& n) { return fieldIndex(n); });
    filterText_ = expression;
    if (!isActive()) return;
    // The current record stays current if it still passes the filter. Otherwise the old position
    // is clamped.
    rebuildView(cur_ >= 0 ? view_[cur_] : -1);
    currentChanged();
}

void DataSet::setIndexFieldNames(const QString& fields, bool unique) {
    const QStringList names = splitFields(fields);
    if (isActive()) indexColumns_ = indexesOf(names);
    indexFields_ = names;
    uniqueIndex_ = unique;
    if (!isActive()) return;
    // Sorting here needs every row. With unique set, checkBeforePost refuses a second row with the
    // same key.
    fetchAll();
    rebuildView(cur_ >= 0 ? view_[cur_] : -1);
    currentChanged();
}

// ------------------------------------------------------------------------------ editing

void DataSet::edit() {
    if (state_ == State::Inactive) usage(objectName() + ": Cannot perform this operation on a closed dataset");
    if (state_ != State::Browse) return;
    // Editing an empty dataset starts a new record instead.
    if (cur_ < 0) {
        append();
        return;
    }
    // The values before editing serve cancel() for restoring them and post() as the row's original
    // values.
    beforeEdit_ = valuesOf(currentRow());
    setState(State::Edit);
}

void DataSet::append() {
    if (state_ == State::Inactive) usage(objectName() + ": Cannot perform this operation on a closed dataset");
    if ((state_ == State::Edit || state_ == State::Insert) && !post()) return;
    resolveLinks();
    Row row;
    row.status = RowStatus::Inserted;
    std::vector<Value>& values = valuesOf(row);
    // A new row starts with one null per field, except its link fields, which are copied from the
    // master's current record.
    values.resize(fields_.size());
    if (master_ && master_->cur_ >= 0)
        for (size_t k = 0; k < linkFields_.size(); ++k)
            values[linkFields_[k]] =
                coerce(fields_[linkFields_[k]].kind,
                       master_->cell(master_->currentRow(), masterLinkFields_[k]));
    rows_.push_back(std::move(row));
    // The row goes at the end of the view even with an index, and post() moves it to its place.
    view_.push_back(static_cast<int>(rows_.size()) - 1);
    cur_ = recordCount() - 1;
    eof_ = bof_ = false;
    setState(State::Insert);
    currentChanged();
    // onNewRecord runs once the record is current and in Insert, so it may set default values
    // through setValue.
    if (onNewRecord) onNewRecord(*this);
}

void DataSet::checkBeforePost() {
    const std::vector<Value>& values = valuesOf(currentRow());
    // A text of spaces fails a required field just as a null does.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i].required && isEmptyValue(values[i]))
            throw DataSetError(Kind::RequiredField,
                               "Field '" + fields_[i].name + "' must have a value");
    if (!uniqueIndex_ || indexColumns_.empty()) return;
    const int self = view_[cur_];
    // Every live row is compared, including those hidden by the filter or belonging to another
    // master record.
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        if (i == self || !isLive(rows_[i])) continue;
        bool same = true;
        for (int c : indexColumns_)
            if (compareValues(cell(rows_[i], c), values[c]) != 0) same = false;
        if (same) throw DataSetError(Kind::KeyViolation, "Key violation.");
    }
}

bool DataSet::post() {
    if (state_ != State::Edit && state_ != State::Insert) return true;
    if (beforePost) {
        // beforePost may refuse, or may itself post or cancel. A state that is no longer editing
        // then counts as done.
        if (!beforePost(*this)) return false;
        if (state_ != State::Edit && state_ != State::Insert) return true;
    }
    try {
        checkBeforePost();
    } catch (const std::exception& e) {
        // Without onPostError a refusal is thrown. With it, the handler is told and post returns
        // false, keeping the record in its editing state.
        if (!onPostError) throw;
        onPostError(*this, e);
        return false;
    }
    const int row = view_[cur_];
    Row& r = rows_[row];
    // Only the first edit of a saved row keeps originals. A Modified row keeps its earlier
    // originals, an Inserted row stays Inserted, and an edit that changed nothing leaves the row
    // Unmodified.
    if (state_ == State::Edit && r.status == RowStatus::Unmodified && valuesOf(r) != beforeEdit_) {
        changeValues(r);
        r.own->original = std::move(beforeEdit_);
        r.status = RowStatus::Modified;
    }
    beforeEdit_.clear();
    setState(State::Browse);
    // Without an index a record stays where it was; with one it moves to its place.
    if (!indexColumns_.empty() || !visible(r)) {
        ++layout_;
        view_.erase(view_.begin() + cur_);
        placeInView(row);
    }
    const auto it = std::find(view_.begin(), view_.end(), row);
    setCurrent(it != view_.end() ? static_cast<int>(it - view_.begin()) : cur_);
    currentChanged();
    return true;
}

// Only rows that were never saved are dropped, and their own details go with them first. Saved
// detail rows are left untouched.
void DataSet::discardDetailRowsOf(const Row& masterRow) {
    for (DataSet* d : details_) {
        d->resolveLinks();
        for (Row& r : d->rows_) {
            if (r.status != RowStatus::Inserted || d->linkFields_.empty()) continue;
            bool linked = true;
            for (size_t k = 0; k < d->linkFields_.size() && linked; ++k)
                linked = compareValues(d->cell(r, d->linkFields_[k]),
                                       cell(masterRow, d->masterLinkFields_[k])) == 0;
            if (linked) {
                d->discardDetailRowsOf(r);
                r.status = RowStatus::Discarded;
            }
        }
    }
}

void DataSet::cancel() {
    if (state_ == State::Edit) {
        // The row's values go back to those taken by edit(), which keeps any original values
        // already stored.
        valuesOf(currentRow()) = std::move(beforeEdit_);
        beforeEdit_.clear();
        setState(State::Browse);
        currentChanged();
    } else if (state_ == State::Insert) {
        Row& r = currentRow();
        discardDetailRowsOf(r);
        r.status = RowStatus::Discarded;
        ++layout_;
        view_.erase(view_.begin() + cur_);
        // The current position is valid again before anyone hears of the new state.
        setCurrent(cur_);
        setState(State::Browse);
        currentChanged();
    }
}

std::vector<int> DataSet::liveDetailRows() const {
    // The result mixes row indexes from every detail, so only whether it is empty carries meaning.
    std::vector<int> found;
    if (cur_ < 0) return found;
    const Row& m = currentRow();
    for (DataSet* d : details_) {
        d->resolveLinks();
        if (d->linkFields_.empty()) continue;
        for (int i = 0; i < static_cast<int>(d->rows_.size()); ++i) {
            const Row& r = d->rows_[i];
            if (!d->isLive(r)) continue;
            bool linked = true;
            for (size_t k = 0; k < d->linkFields_.size() && linked; ++k)
                linked = compareValues(d->cell(r, d->linkFields_[k]),
                                       cell(m, d->masterLinkFields_[k])) == 0;
            if (linked) found.push_back(i);
        }
    }
    return found;
}

bool DataSet::remove() {
    // A record never posted is simply cancelled. One being edited loses its edits and is then
    // deleted.
    if (state_ == State::Insert) {
        cancel();
        return true;
    }
    if (state_ == State::Edit) cancel();
    try {
        if (cur_ < 0)
            usage(objectName() + ": Cannot perform this operation on an empty dataset");
        // A master record with live detail rows is refused, and the refusal goes to onPostError
        // when it is set.
        if (!liveDetailRows().empty())
            throw DataSetError(Kind::DetailsExist, "Cannot delete master record with details");
    } catch (const std::exception& e) {
        if (!onPostError) throw;
        onPostError(*this, e);
        return false;
    }
    Row& r = currentRow();
    // A row never sent needs no DELETE. A saved row keeps its original values, which whereKey uses
    // to find it.
    if (r.status == RowStatus::Inserted) {
        r.status = RowStatus::Discarded;
    } else {
        if (r.status == RowStatus::Unmodified) originalOf(r) = valuesOf(r);
        r.status = RowStatus::Deleted;
    }
    ++layout_;
    view_.erase(view_.begin() + cur_);
    setCurrent(cur_);
    currentChanged();
    return true;
}

void DataSet::carryLinkChange(int masterField, const Value& before, const Value& after) {
    // Rebuilds the master's key as it stood before the change, to find the detail rows still
    // linked to it. Example: CODE going from 7 to 8 moves the detail rows with link 7 to 8.
    std::vector<Value> oldKey = valuesOf(currentRow());
    oldKey[masterField] = before;
    for (DataSet* d : details_) {
        d->resolveLinks();
        const auto pos = std::find(d->masterLinkFields_.begin(), d->masterLinkFields_.end(),
                                   masterField);
        if (pos == d->masterLinkFields_.end()) continue;
        const int target = d->linkFields_[pos - d->masterLinkFields_.begin()];
        const Value v = coerce(d->fields_[target].kind, after);
        for (Row& r : d->rows_) {
            if (!d->isLive(r)) continue;
            bool linked = true;
            for (size_t k = 0; k < d->linkFields_.size() && linked; ++k)
                linked = compareValues(d->cell(r, d->linkFields_[k]),
                                       oldKey[d->masterLinkFields_[k]]) == 0;
            if (!linked) continue;
            std::vector<Value>& values = d->changeValues(r);
            // Detail rows are marked changed with their originals kept, so applyWrites sends an
            // UPDATE for the new link.
            if (r.status == RowStatus::Unmodified) {
                r.own->original = values;
                r.status = RowStatus::Modified;
            }
            values[target] = v;
        }
        d->rebuildView(-1);
        d->setCurrent(0);
        d->currentChanged();
    }
}

// ------------------------------------------------------------------------------ apply

bool DataSet::hasChanges() const {
    // Also true while a record is being edited, and when any detail, at any depth, holds changes.
    if (state_ == State::Edit || state_ == State::Insert) return true;
    for (const Row& r : rows_)
        if (r.status == RowStatus::Modified || r.status == RowStatus::Inserted ||
            r.status == RowStatus::Deleted)
            return true;
    return std::any_of(details_.begin(), details_.end(),
                       [](const DataSet* d) { return d->hasChanges(); });
}

bool DataSet::applyUpdates(const std::function<void(fb::Transaction&)>& extra) {
    if (!db_) usage("The dataset " + objectName() + " has no database");
    // A write transaction, unlike the lookup transactions used for reading.
    fb::Transaction tra(*db_);
    // The commit is the last step of the sending, so that its refusal is handled as theirs.
    if (!sendUpdates(tra, [&extra](fb::Transaction& t) {
            if (extra) extra(t);
            t.commit();
        }))
        return false;
    // Only a committed sending merges the statuses, so a refused one keeps every change for
    // another try.
    updatesCommitted();
    return true;
}

bool DataSet::sendUpdates(fb::Transaction& tra,
                          const std::function<void(fb::Transaction&)>& extra) {
    // Every pending edit is posted first, and a refusal sends nothing at all.
    if (!post()) return false;
    for (DataSet* d : details_)
        if (!d->post()) return false;
    StatementCache cache; // prepared once per text for the whole sending
    DataSet* failed = this;
    try {
        // Deletes go details first, then master. Writes go master first, then details. Old detail
        // rows are gone before their master, and new master rows exist before their details.
        applyDeletes(tra, cache, failed);
        applyWrites(tra, cache, failed);
        // Errors from extra, the commit included, are reported against this dataset.
        failed = this;
        if (extra) extra(tra);
    } catch (const std::exception& e) {
        // Only server and dataset errors are handled. Others are thrown on after no rollback.
        if (!dynamic_cast<const fb::Error*>(&e) && !dynamic_cast<const DataSetError*>(&e)) throw;
        // The dataset whose rows failed handles the error if it has a handler, otherwise this one
        // does. With neither, the error is thrown and the transaction is left to its owner.
        DataSet* handler = failed->onUpdateError ? failed : (onUpdateError ? this : nullptr);
        if (!handler) throw;
        if (tra.isActive()) tra.rollback();
        handler->onUpdateError(*failed, e);
        // A row that another user changed or deleted meanwhile is read again as it stands.
        if (const auto* changed = dynamic_cast<const DataSetError*>(&e);
            changed && changed->kind() == DataSetError::Kind::RecordChanged)
            failed->readAgain();
        return false;
    }
    return true;
}

void DataSet::updatesCommitted() {
    mergeChanges();
}

QString DataSet::whereKey(const Row& row, std::vector<Value>& params) const {
    // Each key field is matched first to a writable field with that origin, then to a field of
    // that name. A null key value is written as "is null" with no parameter.
    if (keyFields_.isEmpty()) usage("The table " + table_ + " has no key to find its rows");
    QStringList terms;
    const std::vector<Value>& original = asRead(row);
    for (const QString& key : keyFields_) {
        int column = -1;
        for (int i = 0; i < fieldCount() && column < 0; ++i)
            if (fields_[i].inUpdate && fields_[i].origin.compare(key, Qt::CaseInsensitive) == 0)
                column = i;
        if (column < 0) column = checkedIndex(key);
        const Value& v = original[column];
        if (v.isNull()) {
            terms << identifier(key) + " is null";
        } else {
            terms << identifier(key) + " = ?";
            // Parameters are added after any already present, so in an UPDATE the new values come
            // first and the key values follow, in text order.
            params.push_back(v);
        }
    }
    return " where " + terms.join(" and ");
}

void DataSet::applyDeletes(fb::Transaction& tra, StatementCache& cache, DataSet*& failed) {
    for (DataSet* d : details_) d->applyDeletes(tra, cache, failed);
    failed = this;
    for (const Row& r : rows_) {
        if (r.status != RowStatus::Deleted) continue;
        if (table_.isEmpty()) usage(objectName() + ": no table to update");
        std::vector<Value> params;
        const QString where = whereKey(r, params);
        execute(tra, cache, "delete from " + identifier(table_) + where, params, true);
    }
}

void DataSet::applyWrites(fb::Transaction& tra, StatementCache& cache, DataSet*& failed) {
    failed = this;
    for (const Row& r : rows_) {
        if (r.status != RowStatus::Inserted && r.status != RowStatus::Modified) continue;
        if (table_.isEmpty()) usage(objectName() + ": no table to update");
        QStringList columns;
        std::vector<Value> params;
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!fields_[i].inUpdate) continue;
            const Value& v = valuesOf(r)[i];
            // An INSERT leaves out nulls, so the server may fill those columns. An UPDATE sends
            // only the fields that differ from the originals.
            if (r.status == RowStatus::Inserted ? v.isNull() : v == originalOf(r)[i]) continue;
            columns << identifier(fields_[i].origin);
            params.push_back(v);
        }
        if (r.status == RowStatus::Inserted) {
            if (columns.isEmpty()) {
                // A new row with no values to send still gets a row inserted, with the server's
                // defaults.
                execute(tra, cache, "insert into " + identifier(table_) + " default values", {}, false);
                continue;
            }
            QStringList marks;
            for (qsizetype k = 0; k < columns.size(); ++k) marks << "?";
            execute(tra, cache,
                    "insert into " + identifier(table_) + " (" + columns.join(", ") +
                        ") values (" + marks.join(", ") + ")",
                    params, false);
        } else {
            // A modified row whose writable fields all went back to their originals sends nothing.
            if (columns.isEmpty()) continue;
            const QString where = whereKey(r, params);
            execute(tra, cache,
                    "update " + identifier(table_) + " set " + columns.join(" = ?, ") + " = ?" +
                        where,
                    params, true);
        }
    }
    for (DataSet* d : details_) d->applyWrites(tra, cache, failed);
}

void DataSet::execute(fb::Transaction& tra, StatementCache& cache, const QString& sql,
                      const std::vector<Value>& params, bool mustTouchRow) {
    // Statements are prepared once per text for the whole sending, so many rows with the same
    // changed columns share one statement.
    auto& stmt = cache[sql];
    if (!stmt) stmt = std::make_unique<fb::Statement>(tra, sql);
    stmt->execute(params);
    // An UPDATE or DELETE that touches no row means the row was changed or removed meanwhile, and
    // this becomes a RecordChanged error.
    if (mustTouchRow && stmt->affectedRows() == 0)
        throw DataSetError(Kind::RecordChanged, "Record not found or changed by another user");
}

void DataSet::mergeChanges() {
    // keep is an index into rows_. Dropped rows shift the rest, so it is mapped to its new index
    // while copying.
    const int keep = cur_ >= 0 ? view_[cur_] : -1;
    std::vector<Row> kept;
    kept.reserve(rows_.size());
    int newKeep = -1;
    for (int i = 0; i < static_cast<int>(rows_.size()); ++i) {
        Row& r = rows_[i];
        if (!isLive(r)) continue;
        if (i == keep) newKeep = static_cast<int>(kept.size());
        // Every kept row becomes an ordinary saved row with no originals. Rows edited earlier keep
        // their own values, since their packets are out of date.
        r.status = RowStatus::Unmodified;
        if (r.own) r.own->original.clear();
        kept.push_back(std::move(r));
    }
    rows_ = std::move(kept);
    // The read-out index refers to the old rows_, so it is forgotten rather than used.
    readOut_ = -1;
    rebuildView(newKeep);
    for (DataSet* d : details_) d->mergeChanges();
}

void DataSet::readAgain() {
    std::vector<Value> key;
    if (cur_ >= 0)
        for (const QString& field : keyFields_) {
            const Row& row = currentRow();
            const int index = fieldIndex(field);
            // A key field missing from the query makes the dataset reopen on its first row
            // instead.
            if (index < 0) {
                key.clear();
                break;
            }
            key.push_back(asRead(row)[index]);
        }
    cancelUpdates();
    close();
    open();
    // The record is found again by its key as read before, after every unsent change was dropped.
    if (!key.empty()) locate(keyFields_.join(';'), key);
}

void DataSet::cancelUpdates() {
    cancel();
    for (Row& r : rows_) {
        if (r.status == RowStatus::Inserted) {
            r.status = RowStatus::Discarded;
        } else if (r.status == RowStatus::Modified || r.status == RowStatus::Deleted) {
            // Edited and deleted rows get their original values back and count as saved again. New
            // rows are discarded.
            valuesOf(r) = std::move(originalOf(r));
            originalOf(r).clear();
            r.status = RowStatus::Unmodified;
        }
    }
    for (DataSet* d : details_) d->cancelUpdates();
    rebuildView(cur_ >= 0 ? view_[cur_] : -1);
    currentChanged();
}

// ------------------------------------------------------------------------------ details

void DataSet::setMaster(DataSet* master, const QString& detailFields,
                        const QString& masterFields) {
    // Leaves the old master's list before joining the new one. A null master makes this dataset
    // independent.
    if (master_) std::erase(master_->details_, this);
    master_ = master;
    linkNames_ = splitFields(detailFields);
    masterLinkNames_ = splitFields(masterFields);
    if (linkNames_.size() != masterLinkNames_.size())
        usage(objectName() + ": the detail and master fields do not pair up");
    if (master_) master_->details_.push_back(this);
    // An open dataset is filtered at once for the new master's current record.
    if (isActive()) {
        rebuildView(-1);
        setCurrent(0);
        currentChanged();
    }
}

} // namespace qv
