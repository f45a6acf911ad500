#pragma once

#include "platform/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace qv {

// The visible rows of a dataset as the grids and lookup boxes show them, kept in step with
// the dataset's notifications.
//
// A dataset offers the values of its current record only, so the rows are read by visiting
// each record with the dataset's notifications held back, and only when the set of rows may
// have changed (opening, filter, order, post, cancel, delete, another master row); while a
// record is being edited only that record is refreshed.
class DataSetRows : public QObject {
    Q_OBJECT
public:
    explicit DataSetRows(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return ds_; }
    int count() const { return static_cast<int>(rows_.size()); }
    const std::vector<Value>& row(int position) const { return rows_.at(position); }
    // Null when the dataset has no such field or row.
    const Value& value(int position, int field) const;
    // Reads every row again (after fetching the rest, for instance).
    void reload();

signals:
    void reset();               // the rows were read again
    void rowChanged(int row);   // a value of this row changed
    void currentMoved(int row); // the dataset moved to another row

private:
    void onRecordChanged();
    void onStateChanged();
    void onFieldChanged(int index);
    bool sameRows() const;
    std::vector<Value> currentValues() const;

    QPointer<DataSet> ds_;
    std::vector<std::vector<Value>> rows_;
    QString filter_;
    QStringList order_;
    bool stale_ = true;
    bool reading_ = false;
};

// The rows of a list dataset as a lookup offers them: the key of each row and the texts of
// its shown fields ("CUBA_CODCTA;CUBA_NUMERO"). Only the rows the list's filter lets through.
class LookupList : public QObject {
    Q_OBJECT
public:
    LookupList(DataSet* list, const QString& keyField, const QString& shownFields,
               QObject* parent = nullptr);

    DataSet* list() const { return rows_.dataSet(); }
    const QString& keyField() const { return keyField_; }
    const QStringList& shownFields() const { return shown_; }
    int count() const { return rows_.count(); }
    const Value& key(int row) const;
    QString shown(int row, int shownIndex = 0) const;
    // Row whose key equals `key`, -1 when none.
    int find(const Value& key) const;
    // The first shown text of the row with this key, empty when the list has none.
    QString textFor(const Value& key) const;

signals:
    void changed();

private:
    DataSetRows rows_;
    QString keyField_;
    QStringList shown_;
};

} // namespace qv
