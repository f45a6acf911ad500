#include "platform/DataSetRows.h"

#include "platform/DataFilter.h"

#include <QSignalBlocker>

namespace qv {

namespace {
const Value& noValue() {
    static const Value none;
    return none;
}
} // namespace

DataSetRows::DataSetRows(DataSet* dataSet, QObject* parent) : QObject(parent), ds_(dataSet) {
    connect(ds_, &DataSet::recordChanged, this, &DataSetRows::onRecordChanged);
    connect(ds_, &DataSet::stateChanged, this, &DataSetRows::onStateChanged);
    connect(ds_, &DataSet::fieldChanged, this, &DataSetRows::onFieldChanged);
    reload();
}

const Value& DataSetRows::value(int position, int field) const {
    if (position < 0 || position >= count()) return noValue();
    const auto& r = rows_[position];
    return field >= 0 && field < static_cast<int>(r.size()) ? r[field] : noValue();
}

std::vector<Value> DataSetRows::currentValues() const {
    std::vector<Value> values;
    values.reserve(ds_->fieldCount());
    for (int f = 0; f < ds_->fieldCount(); ++f) values.push_back(ds_->value(f));
    return values;
}

void DataSetRows::reload() {
    if (ds_ && ds_->isActive() && ds_->state() != DataSet::State::Browse) {
        // A record is being edited and the dataset cannot move: the rows read before stay
        // until the record is posted or cancelled.
        stale_ = true;
        return;
    }
    rows_.clear();
    stale_ = false;
    if (ds_ && ds_->isActive()) {
        filter_ = ds_->filter();
        order_ = ds_->indexFieldNames();
        // Visiting the records must not reach anyone who listens to the dataset.
        const QSignalBlocker quiet(ds_);
        reading_ = true;
        const int keep = ds_->recNo();
        for (int p = 0; p < ds_->recordCount(); ++p) {
            ds_->setRecNo(p);
            rows_.push_back(currentValues());
        }
        if (keep >= 0) ds_->setRecNo(keep);
        reading_ = false;
    }
    emit reset();
}

bool DataSetRows::sameRows() const {
    if (stale_ || ds_->recordCount() != count() || ds_->filter() != filter_ ||
        ds_->indexFieldNames() != order_)
        return false;
    const int cur = ds_->recNo();
    return cur < 0 || rows_[cur] == currentValues();
}

void DataSetRows::onRecordChanged() {
    if (reading_) return;
    if (!ds_->isActive()) {
        reload();
        return;
    }
    if (ds_->state() == DataSet::State::Browse) {
        if (sameRows())
            emit currentMoved(ds_->recNo());
        else
            reload();
        return;
    }
    // Editing or inserting: a new record is appended at the end of the rows.
    const int cur = ds_->recNo();
    if (ds_->recordCount() == count() + 1 && cur == count()) {
        rows_.push_back(currentValues());
        emit reset();
    } else if (cur >= 0 && cur < count()) {
        rows_[cur] = currentValues();
        emit rowChanged(cur);
    }
    emit currentMoved(cur);
}

void DataSetRows::onStateChanged() {
    if (reading_) return;
    if (!ds_->isActive()) {
        reload();
        return;
    }
    // Post and cancel may move or drop the record; the notification of the record that
    // follows reads the rows again.
    if (ds_->state() == DataSet::State::Browse) stale_ = true;
}

void DataSetRows::onFieldChanged(int index) {
    if (reading_) return;
    const int cur = ds_->recNo();
    if (cur < 0 || cur >= count() || index >= static_cast<int>(rows_[cur].size())) return;
    rows_[cur][index] = ds_->value(index);
    emit rowChanged(cur);
}

// ------------------------------------------------------------------------------ lookup list

LookupList::LookupList(DataSet* list, const QString& keyField, const QString& shownFields,
                       QObject* parent)
    : QObject(parent), rows_(list), keyField_(keyField) {
    for (const QString& f : shownFields.split(';', Qt::SkipEmptyParts)) shown_ << f.trimmed();
    connect(&rows_, &DataSetRows::reset, this, &LookupList::changed);
    connect(&rows_, &DataSetRows::rowChanged, this, &LookupList::changed);
}

const Value& LookupList::key(int row) const {
    return rows_.value(row, list()->fieldIndex(keyField_));
}

QString LookupList::shown(int row, int shownIndex) const {
    if (shownIndex < 0 || shownIndex >= shown_.size()) return {};
    return rows_.value(row, list()->fieldIndex(shown_[shownIndex])).toString().trimmed();
}

int LookupList::find(const Value& wanted) const {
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
