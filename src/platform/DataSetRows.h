#pragma once

#include "platform/DataSet.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vector>

namespace qv {

// The visible rows of a dataset as the grids and lookup boxes show them, kept in step with
// the dataset's notifications. The values stay in the dataset, which holds each row once;
// this keeps only how many rows its listeners know of, so that rows arriving in a packet
// are told as rows added at the end and any other change as rows read again.
class DataSetRows : public QObject {
    Q_OBJECT
public:
    explicit DataSetRows(DataSet* dataSet, QObject* parent = nullptr);

    DataSet* dataSet() const { return ds_; }
    int count() const { return count_; }
    // Null when the dataset has no such field or row.
    Value value(int position, int field) const;
    // Catches up with the dataset (after fetching a packet, for instance).
    void reload();

signals:
  void reset();                            // the rows were read again
  void aboutToAppend(int first, int last); // rows arrive at the end...
  void appended();                         // ...and are there
  void rowChanged(int row);                // a value of this row changed
  void currentMoved(int row);              // the dataset moved to another row

private:
  void onRecordChanged();
  void onFieldChanged(int index);

  QPointer<DataSet> ds_;
  int count_ = 0;
  quint64 layout_ = 0;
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
    Value key(int row) const;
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
