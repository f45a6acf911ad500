/*
 * Compiles a filter expression into a tree once and then tests rows against it. tokenize splits
 * the text into names, quoted texts, numbers and symbols. Parser descends recursively, with OR
 * binding looser than AND and NOT taking a single factor, and resolves each field name to an index
 * while building DataFilter::Node trees. matches walks the tree for each row, comparing the
 * field's value with the literal through compareValues after coercing the literal to the field's
 * kind. Both the tokenizer and the parser throw std::invalid_argument quoting the whole
 * expression.
 */
#include "platform/DataFilter.h"

#include <stdexcept>
#include <vector>

namespace qv {

namespace {

// Only the space character is dropped, not tabs, so "AB  " and "AB" compare equal.
QString withoutTrailingBlanks(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1) == ' ') --n;
    return s.left(n);
}

bool isNumeric(Value::Kind k) { return k == Value::Kind::Integer || k == Value::Kind::Decimal; }

// Built on operator< alone, so it serves any type that has one, QDate and QByteArray included.
template <typename T> int order(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

enum class Op { Eq, Ne, Lt, Gt, Le, Ge };

struct Token {
    enum Kind { Name, Text, Number, Symbol, End } kind;
    QString text;
};

std::vector<Token> tokenize(const QString& s) {
    std::vector<Token> out;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto fail = [&](const QString& why) -> void {
        throw std::invalid_argument(
            QString("Invalid filter expression \"%1\": %2").arg(s, why).toStdString());
    };
    while (i < n) {
        const QChar c = s.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == '\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= n) fail("unterminated text");
                if (s.at(i) == '\'') {
                    if (i + 1 < n && s.at(i + 1) == '\'') {
                        text += '\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s.at(i++);
            }
            out.push_back({Token::Text, text});
        } else if (c.isDigit() || ((c == '-' || c == '.') && i + 1 < n && s.at(i + 1).isDigit())) {
            const qsizetype start = i++;
            while (i < n && (s.at(i).isDigit() || s.at(i) == '.')) ++i;
            out.push_back({Token::Number, s.mid(start, i - start)});
        } else if (c.isLetter() || c == '_') {
            const qsizetype start = i++;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == '_' || s.at(i) == '$')) ++i;
            out.push_back({Token::Name, s.mid(start, i - start)});
        } else if (c == '<' || c == '>') {
            QString op(c);
            // Only "<=", ">=" and "<>" join into two-character symbols; "><" stays as two separate
            // symbols.
            if (i + 1 < n && (s.at(i + 1) == '=' || (c == '<' && s.at(i + 1) == '>')))
                op += s.at(++i);
            ++i;
            out.push_back({Token::Symbol, op});
        } else if (c == '=' || c == '(' || c == ')') {
            out.push_back({Token::Symbol, QString(c)});
            ++i;
        } else {
            fail(QString("unexpected '%1'").arg(c));
        }
    }
    // The End token marks where the parser must stop; parse() refuses any token left before it.
    out.push_back({Token::End, {}});
    return out;
}

} // namespace

struct DataFilter::Node {
    enum Kind { And, Or, Not, Compare } kind;
    std::unique_ptr<Node> left, right;
    int field = -1;
    Op op = Op::Eq;
    Value literal;

    // AND and OR short-circuit, so the right side is not evaluated once the left decides. A null
    // field fails every comparison, <> included, so NOT over such a comparison is true.
    bool eval(const RowReader& row) const {
        switch (kind) {
        case And: return left->eval(row) && right->eval(row);
        case Or: return left->eval(row) || right->eval(row);
        case Not: return !left->eval(row);
        case Compare: break;
        }
        const Value& v = row(field);
        if (v.isNull()) return false;
        const int c = compareValues(v, coerced(v.kind()));
        switch (op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        }
        return false;
    }

    // The literal as a value of the field's kind, when it reads as one.
    Value coerced(Value::Kind kind) const {
        if (literal.kind() != Value::Kind::Text) return literal;
        const QString text = literal.toString();
        if (isNumeric(kind)) {
            if (auto d = Decimal::parse(text)) return *d;
        } else if (kind == Value::Kind::Date || kind == Value::Kind::Timestamp) {
            // Only the yyyy/MM/dd form is accepted. A timestamp field compares against the start
            // of that day.
            const QDate d = QDate::fromString(text.trimmed(), "yyyy/MM/dd");
            if (d.isValid()) return kind == Value::Kind::Date ? Value(d) : Value(d.startOfDay());
        }
        return literal;
    }
};

namespace {

class Parser {
public:
    // The constructor tokenizes, so a lexical error throws before any parsing starts.
    Parser(const QString& text, const DataFilter::FieldResolver& resolve)
        : text_(text), tokens_(tokenize(text)), resolve_(resolve) {}

    std::unique_ptr<DataFilter::Node> parse() {
        auto node = orExpr();
        if (peek().kind != Token::End) fail("unexpected '" + peek().text + "'");
        return node;
    }

private:
    using Node = DataFilter::Node;

    const Token& peek() const { return tokens_[pos_]; }
    const Token& take() { return tokens_[pos_++]; }
    // Consumes the token only when it matches, ignoring case; otherwise the position is left alone
    // for the caller's next try.
    bool keyword(const char* word) {
        if (peek().kind == Token::Name && peek().text.compare(word, Qt::CaseInsensitive) == 0) {
            ++pos_;
            return true;
        }
        return false;
    }
    [[noreturn]] void fail(const QString& why) const {
        throw std::invalid_argument(
            QString("Invalid filter expression \"%1\": %2").arg(text_, why).toStdString());
    }

    std::unique_ptr<Node> join(Node::Kind kind, std::unique_ptr<Node> l, std::unique_ptr<Node> r) {
        auto n = std::make_unique<Node>();
        n->kind = kind;
        n->left = std::move(l);
        n->right = std::move(r);
        return n;
    }

    // The loop makes the operators left-associative: a OR b OR c builds (a OR b) OR c. AND is
    // handled one level down, so it binds tighter.
    std::unique_ptr<Node> orExpr() {
        auto node = andExpr();
        while (keyword("OR")) node = join(Node::Or, std::move(node), andExpr());
        return node;
    }

    std::unique_ptr<Node> andExpr() {
        auto node = factor();
        while (keyword("AND")) node = join(Node::And, std::move(node), factor());
        return node;
    }

    std::unique_ptr<Node> factor() {
        // NOT takes only the next factor: NOT a = 1 AND b = 2 reads as (NOT a = 1) AND b = 2.
        if (keyword("NOT")) return join(Node::Not, factor(), nullptr);
        if (peek().kind == Token::Symbol && peek().text == "(") {
            ++pos_;
            auto node = orExpr();
            if (!(peek().kind == Token::Symbol && peek().text == ")")) fail("missing ')'");
            ++pos_;
            return node;
        }
        if (peek().kind != Token::Name) fail("a field name was expected");
        const QString name = take().text;
        auto node = std::make_unique<Node>();
        node->kind = Node::Compare;
        // Field names are resolved once, here, so a name the dataset lacks fails at construction
        // rather than per row.
        node->field = resolve_(name);
        if (node->field < 0) fail("no field " + name);
        const Token& op = take();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq},  {"<>", Op::Ne},
                                                          {"<", Op::Lt},  {">", Op::Gt},
                                                          {"<=", Op::Le}, {">=", Op::Ge}};
        bool found = false;
        for (const auto& [text, o] : ops)
            if (op.kind == Token::Symbol && op.text == text) {
                node->op = o;
                found = true;
            }
        if (!found) fail("a comparison was expected after " + name);
        const Token& lit = take();
        // The right side must be a literal; a field name there, as in a = b, is refused.
        if (lit.kind == Token::Text) {
            node->literal = lit.text;
        } else if (lit.kind == Token::Number) {
            const auto d = Decimal::parse(lit.text);
            if (!d) fail("bad number " + lit.text);
            node->literal = *d;
        } else {
            fail("a value was expected after " + name);
        }
        return node;
    }

    QString text_;
    std::vector<Token> tokens_;
    const DataFilter::FieldResolver& resolve_;
    size_t pos_ = 0;
};

} // namespace

DataFilter::DataFilter(const QString& expression, const FieldResolver& resolve) {
    // An empty or all-blank expression leaves root_ null, and matches then accepts every row.
    if (!expression.trimmed().isEmpty()) root_ = Parser(expression, resolve).parse();
}

DataFilter::DataFilter() = default;
DataFilter::~DataFilter() = default;
DataFilter::DataFilter(DataFilter&&) noexcept = default;
DataFilter& DataFilter::operator=(DataFilter&&) noexcept = default;

bool DataFilter::matches(const RowReader& row) const { return !root_ || root_->eval(row); }

int compareValues(const Value& a, const Value& b) {
    // Nulls sort first: if only a is null, order(false, true) gives -1; two nulls give 0.
    if (a.isNull() || b.isNull()) return order(!a.isNull(), !b.isNull());
    const auto ka = a.kind(), kb = b.kind();
    // Two integers compare as integers. Any other numeric pair goes through Decimal, so an integer
    // 3 equals a decimal 3.0.
    if (ka == Value::Kind::Integer && kb == Value::Kind::Integer) return order(a.toInt(), b.toInt());
    if (isNumeric(ka) && isNumeric(kb)) return order(a.toDecimal(), b.toDecimal());
    if (ka == kb) {
        switch (ka) {
        case Value::Kind::Date: return order(a.toDate(), b.toDate());
        case Value::Kind::Time: return order(a.toTime(), b.toTime());
        case Value::Kind::Timestamp: return order(a.toDateTime(), b.toDateTime());
        case Value::Kind::Bytes: return order(a.toBytes(), b.toBytes());
        default: break;
        }
    }
    // Mixed or other kinds fall back to their text forms, which QString::compare compares
    // case-sensitively.
    const int c = withoutTrailingBlanks(a.toString()).compare(withoutTrailingBlanks(b.toString()));
    return order(c, 0);
}

} // namespace qv
