/*
 * DataSetRows follows a DataSet's visible rows for a view: it keeps the row count and layout
 * version it last reported, and turns the dataset's signals into reset, append, row-changed and
 * current-moved signals. LookupList reads a list dataset through its own DataSetRows, finding rows
 * by a key field and giving their shown fields as trimmed text; it emits changed on any reset,
 * append or row change.
 */
#include "platform/DataSetRows.h"

#include "platform/DataFilter.h"

namespace qv {

DataSetRows::DataSetRows(DataSet* dataSet, QObject* parent) : QObject(parent), ds_(dataSet) {
    connect(ds_, &DataSet::recordChanged, this, &DataSetRows::onRecordChanged);
    connect(ds_, &DataSet::stateChanged, this, &DataSetRows::reload);
    connect(ds_, &DataSet::rowsArrived, this, &DataSetRows::reload);
    connect(ds_, &DataSet::fieldChanged, this, &DataSetRows::onFieldChanged);
    // Taking the current layout and count here means the first reload() reports only what changes
    // after construction.
    layout_ = ds_->layoutVersion();
    count_ = ds_->isActive() ? ds_->recordCount() : 0;
}

Value DataSetRows::value(int position, int field) const {
    // Bounded by count_, not by the dataset's live count, so a view is never given a row it has
    // not been told of.
    if (!ds_ || position < 0 || position >= count_) return {};
    return ds_->valueAt(position, field);
}

void DataSetRows::reload() {
    const int now = ds_ && ds_->isActive() ? ds_->recordCount() : 0;
    const quint64 layout = ds_ ? ds_->layoutVersion() : 0;
    if (layout == layout_ && now == count_) return;
    // Only growth under an unchanged layout is an append: count_ 1000 and now 2000 emits
    // aboutToAppend(1000, 1999). A shrink or a new layout resets.
    if (layout == layout_ && now > count_) {
        emit aboutToAppend(count_, now - 1);
        count_ = now;
        emit appended();
        return;
    }
    layout_ = layout;
    count_ = now;
    emit reset();
}

void DataSetRows::onRecordChanged() {
    // Runs first so count_ is current before the current row is checked against it.
    reload();
    if (!ds_->isActive()) return;
    const int cur = ds_->recNo();
    // The current record may have had its values replaced (an edit cancelled, for one).
    if (cur >= 0 && cur < count_) emit rowChanged(cur);
    emit currentMoved(cur);
}

void DataSetRows::onFieldChanged(int) {
    const int cur = ds_->recNo();
    if (cur >= 0 && cur < count_) emit rowChanged(cur);
}

// ------------------------------------------------------------------------------ lookup list

LookupList::LookupList(DataSet* list, const QString& keyField, const QString& shownFields,
                       QObject* parent)
    : QObject(parent), rows_(list), keyField_(keyField) {
    for (const QString& f : shownFields.split(';', Qt::SkipEmptyParts)) shown_ << f.trimmed();
    connect(&rows_, &DataSetRows::reset, this, &LookupList::changed);
    connect(&rows_, &DataSetRows::appended, this, &LookupList::changed);
    connect(&rows_, &DataSetRows::rowChanged, this, &LookupList::changed);
}

Value LookupList::key(int row) const {
    return rows_.value(row, list()->fieldIndex(keyField_));
}

QString LookupList::shown(int row, int shownIndex) const {
    if (shownIndex < 0 || shownIndex >= shown_.size()) return {};
    return rows_.value(row, list()->fieldIndex(shown_[shownIndex])).toString().trimmed();
}

int LookupList::find(const Value& wanted) const {
    // A null key matches no row; otherwise the first counted row comparing equal wins, by a linear
    // scan.
    if (wanted.isNull()) return -1;
    const int k = list()->fieldIndex(keyField_);
    for (int r = 0; r < count(); ++r)
        if (compareValues(rows_.value(r, k), wanted) == 0) return r;
    return -1;
}

QString LookupList::textFor(const Value& wanted) const {
    const int r = find(wanted);
    return r < 0 ? QString() : shown(r);
}

} // namespace qv
