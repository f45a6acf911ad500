#pragma once

#include "platform/Value.h"

#include <QString>

#include <functional>
#include <memory>

namespace qv {

// A local filter expression over the fields of a row, as windows write them:
//   CUBA_ESTADO = 'N'     sucu_id = 3     TIDO_MODULO = 'BANCOS' AND CUBA_COD <> 4
// Comparisons (=, <>, <, >, <=, >=) of a field with a quoted text or a number, joined with
// AND / OR, negated with NOT, grouped with parentheses. Field names and keywords are not
// case-sensitive; texts compare without their trailing blanks. A null field satisfies no
// comparison. An expression that cannot be read throws std::invalid_argument.
class DataFilter {
public:
    // Resolves a field name to its index, -1 when the dataset has no such field.
    using FieldResolver = std::function<int(const QString& name)>;
    // The value of field `index` in the row being tested.
    using RowReader = std::function<const Value&(int index)>;

    DataFilter();
    DataFilter(const QString& expression, const FieldResolver& resolve);
    ~DataFilter();
    DataFilter(DataFilter&&) noexcept;
    DataFilter& operator=(DataFilter&&) noexcept;

    bool isEmpty() const { return !root_; }
    bool matches(const RowReader& row) const;

    struct Node;

private:
    std::unique_ptr<Node> root_;
};

// Orders two values of one field: nulls first, numbers by value, texts without their
// trailing blanks, dates and times chronologically. Negative, zero or positive.
int compareValues(const Value& a, const Value& b);

} // namespace qv
