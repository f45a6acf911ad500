/*
 * Binds Qt input widgets to one field each of a DataSet and turns typed text into typed values.
 * Each control owns a FieldLink that calls the control's refresh on field, record and state
 * notifications, so the control redraws from the dataset rather than from a copy of its own. Input
 * flows the other way through commit or a click handler: the text is parsed with parseTyped or
 * parseMoney, a refusal goes to the handler set on DataControl, and only an accepted value is
 * written through the link. Enter commits and moves the focus on only when the commit is accepted,
 * and commitEdits flushes every control under a window before saving.
 */
#include "platform/DataWidgets.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd");

// Ctrl or Alt with Enter is not treated as the commit-and-move key and goes to the base class's
// handling.
bool isEnter(const QKeyEvent* event) {
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
           !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

// ------------------------------------------------------------------------ field texts

namespace widgettexts {
QString notANumber(const QString& typed) {
    return QStringLiteral("'%1' no es un valor numérico válido.").arg(typed);
}
QString notAnInteger(const QString& typed) {
    return QStringLiteral("'%1' no es un número entero válido.").arg(typed);
}
QString notADate(const QString& typed) {
    return QStringLiteral("'%1' no es una fecha válida (aaaa/mm/dd).").arg(typed);
}
QString notATime(const QString& typed) {
    return QStringLiteral("'%1' no es una hora válida (hh:mm:ss).").arg(typed);
}
QString tooLong(int size) {
    return QStringLiteral("El texto no puede tener más de %1 caracteres.").arg(size);
}
const QString kMoneyFormat =
    QStringLiteral("Monto no válido: use el punto para los decimales y dos decimales como máximo.");
const QString kMoneyNegative =
    QStringLiteral("Monto no válido: el monto no puede ser menor que cero.");
const QString kMoneyTooLarge =
    QStringLiteral("Monto no válido: el monto no puede tener más de 13 cifras enteras.");
} // namespace widgettexts

// Only Decimal and Integer values take a number format; any other kind, and the Plain format, fall
// through to the value's own text.
QString displayText(const Value& value, NumberFormat format) {
    const bool number = value.kind() == Value::Kind::Decimal || value.kind() == Value::Kind::Integer;
    if (number && format == NumberFormat::Money) return value.toDecimal().formatted();
    if (number && format == NumberFormat::UpToFourDecimals)
        return value.toDecimal().formattedUpTo(4);
    // Rates are rounded to whole units, half to even: 12.5 gives "12%", 13.5 gives "14%", and zero
    // gives just "%".
    if (number && format == NumberFormat::Percent) {
        const Decimal units = value.toDecimal().roundedHalfEven(0);
        return (units == Decimal() ? QString() : units.toString(0)) + '%';
    }
    return value.toString();
}

QString editText(const Value& value, int scale) {
    // The scale is clamped into 0..Decimal::kScale so that an odd field scale cannot reach
    // toString's range check, which throws.
    if (value.kind() == Value::Kind::Decimal)
        return value.toDecimal().toString(std::clamp(scale, 0, Decimal::kScale));
    return value.toString();
}

TypedValue parseTyped(const FieldDef& field, const QString& text) {
    const QString t = text.trimmed();
    // Blank input for any non-text field means a null value, not a refusal; text fields keep their
    // blanks.
    if (field.kind != Value::Kind::Text && t.isEmpty()) return {Value(), {}};
    switch (field.kind) {
    case Value::Kind::Integer: {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) return {std::nullopt, widgettexts::notAnInteger(t)};
        return {Value(static_cast<int64_t>(n)), {}};
    }
    case Value::Kind::Decimal: {
        const auto d = Decimal::parse(t);
        if (!d) return {std::nullopt, widgettexts::notANumber(t)};
        // The parsed number is rounded half to even to the field's scale, clamped as in editText,
        // before it is written.
        return {Value(d->roundedHalfEven(std::clamp(field.scale, 0, Decimal::kScale))), {}};
    }
    case Value::Kind::Date: {
        // "M" and "d" accept one- or two-digit month and day.
        const QDate d = QDate::fromString(t, "yyyy/M/d");
        if (!d.isValid()) return {std::nullopt, widgettexts::notADate(t)};
        return {Value(d), {}};
    }
    case Value::Kind::Time: {
        QTime tm = QTime::fromString(t, "H:mm:ss");
        if (!tm.isValid()) tm = QTime::fromString(t, "H:mm");
        if (!tm.isValid()) return {std::nullopt, widgettexts::notATime(t)};
        return {Value(tm), {}};
    }
    case Value::Kind::Timestamp: {
        // Three forms are tried in order: with seconds, without them, and a bare date taken at
        // midnight; the text is refused only when all three fail.
        QDateTime ts = QDateTime::fromString(t, "yyyy/M/d H:mm:ss");
        if (!ts.isValid()) ts = QDateTime::fromString(t, "yyyy/M/d H:mm");
        if (!ts.isValid()) ts = QDateTime(QDate::fromString(t, "yyyy/M/d"), QTime(0, 0));
        if (!ts.isValid()) return {std::nullopt, widgettexts::notADate(t)};
        return {Value(ts), {}};
    }
    default:
        // Text and every kind not listed above land here; the limit counts the untrimmed text,
        // which is also what is stored, and a size of zero or less means no limit.
        if (field.size > 0 && text.size() > field.size)
            return {std::nullopt, widgettexts::tooLong(field.size)};
        return {Value(text), {}};
    }
}

TypedValue parseMoney(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {Value(), {}};
    // The characters are checked here before Decimal::parse so that each fault gets its own
    // message: a sign only in front, then only digits, "." and ",".
    const QString body = t.startsWith('-') ? t.mid(1) : t;
    if (body.isEmpty() || std::any_of(body.begin(), body.end(),
                                      [](QChar c) { return !c.isDigit() && c != '.' && c != ','; }))
        return {std::nullopt, widgettexts::notANumber(t)};
    const qsizetype dot = body.indexOf('.');
    // The whole part without separators and leading zeros is what the limit counts: "1,500,000.50"
    // counts 7 digits.
    QString whole = body.left(dot < 0 ? body.size() : dot).remove(',');
    while (whole.startsWith('0'))
        whole.remove(0, 1);
    // Checked before parsing, so a 14-digit amount gets the size message rather than the format
    // one.
    if (whole.size() > 13) return {std::nullopt, widgettexts::kMoneyTooLarge};
    // Parsing the text with its sign also enforces the thousands grouping, so "1,50.00" gets the
    // format message here.
    const auto d = Decimal::parse(t);
    // Decimals are counted after the first point: "100.015" leaves 3 and is refused instead of
    // rounded.
    if (!d || (dot >= 0 && body.size() - dot - 1 > 2))
        return {std::nullopt, widgettexts::kMoneyFormat};
    // A sign is refused only once the format is accepted, so "-1,2" still gets the format message.
    if (d->isNegative()) return {std::nullopt, widgettexts::kMoneyNegative};
    return {Value(*d), {}};
}

// ------------------------------------------------------------------------ the binding

FieldLink::FieldLink(QObject* parent, std::function<void()> refresh)
    : QObject(parent), refresh_(std::move(refresh)) {}

void FieldLink::bind(DataSet* dataSet, const QString& field) {
    // Connections from the previous dataset to this link are dropped first, so a rebound control
    // stops following its old dataset.
    if (ds_) disconnect(ds_, nullptr, this, nullptr);
    ds_ = dataSet;
    field_ = field;
    if (ds_) {
        // Field notifications carry an index and only those for this link's field redraw the
        // control; record and state changes always do.
        connect(ds_, &DataSet::fieldChanged, this, [this](int i) {
            if (i == index()) refresh_();
        });
        connect(ds_, &DataSet::recordChanged, this, [this] { refresh_(); });
        connect(ds_, &DataSet::stateChanged, this, [this] { refresh_(); });
    }
    // Called once at bind time so the control shows the current value without waiting for a
    // notification.
    refresh_();
}

int FieldLink::index() const {
    // Looked up by name on every call rather than cached, so the index follows the dataset being
    // closed and reopened; the QPointer makes a deleted dataset read as closed.
    return ds_ && ds_->isActive() ? ds_->fieldIndex(field_) : -1;
}

const FieldDef* FieldLink::def() const {
    const int i = index();
    return i < 0 ? nullptr : &ds_->fieldDef(i);
}

const Value& FieldLink::value() const {
    // A function-local static null value lets callers hold the returned reference even while the
    // link is unbound.
    static const Value none;
    const int i = index();
    return i < 0 ? none : ds_->value(i);
}

void FieldLink::write(const Value& value) {
    // Writing in browse state edits the record; on an empty dataset it appends one.
    ds_->setValue(field_, value);
}

DataControl::DataControl(QObject* self)
    : link_(new FieldLink(self, [this] { refresh(); })) {}

// Because active() needs a field index, a writable control always has a non-null def(), which the
// commit methods rely on when dereferencing it.
bool DataControl::writable(bool readOnly) const { return !readOnly && link_->active(); }

void DataControl::refuse(const QString& message) const {
    if (refuse_) refuse_(message);
}

// Every control is committed even after one refuses, since commit() is evaluated before `&& all`;
// only descendants of root are visited, not root itself.
bool commitEdits(QWidget* root) {
    bool all = true;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (auto* control = dynamic_cast<DataControl*>(w)) all = control->commit() && all;
    return all;
}

// ------------------------------------------------------------------------ DataEdit

DataEdit::DataEdit(QWidget* parent) : QLineEdit(parent), DataControl(this) {}

void DataEdit::setNumberFormat(NumberFormat format) {
    format_ = format;
    refresh();
}

void DataEdit::show(const QString& text) {
    setText(text);
    setModified(false);
}

void DataEdit::refresh() {
    const FieldDef* def = link_->def();
    // The maximum length follows the field definition even during a refusal, which is why it comes
    // before the refusing_ return.
    if (def && def->kind == Value::Kind::Text && def->size > 0) setMaxLength(def->size);
    // While a refusal is being reported, notifications must not overwrite the rejected text the
    // clerk is about to correct.
    if (refusing_) return;
    const Value& v = link_->value();
    // Focused and editable shows the edit form ("1234.50"), otherwise the display form ("1,234.50"
    // for money); without a definition two decimals are used.
    show(hasFocus() && !isReadOnly() ? editText(v, def ? def->scale : 2) : qv::displayText(v, format_));
}

bool DataEdit::commit() {
    if (!isModified()) return true;
    // A read-only or unbound control drops what was typed by showing the field again, and counts
    // as accepted.
    if (!writable(isReadOnly())) {
        refresh();
        return true;
    }
    TypedValue typed = moneyRules_ ? parseMoney(text()) : parseTyped(*link_->def(), text());
    // The extra check runs only on a value that already parsed; a non-empty answer turns it into a
    // refusal.
    if (typed.value && check_) {
        typed.refusal = check_(*typed.value);
        if (!typed.refusal.isEmpty()) typed.value.reset();
    }
    if (!typed.value) {
        // refusing_ is held around the handler so that focus changes or notifications it causes
        // neither commit again nor reset the text.
        refusing_ = true;
        refuse(typed.refusal);
        refusing_ = false;
        // The text stays for the clerk to correct, and so does the focus.
        QTimer::singleShot(0, this, [this] {
            setFocus();
            selectAll();
        });
        return false;
    }
    setModified(false);
    link_->write(*typed.value);
    // Redraws from the stored value, so "12.345" typed in a two-decimal field shows as the rounded
    // "12.34".
    refresh();
    return true;
}

void DataEdit::keyPressEvent(QKeyEvent* event) {
    // Enter is consumed either way; the focus moves on only when the commit was accepted.
    if (isEnter(event)) {
        if (enterPressed()) focusNextChild();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DataEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Entering the field swaps the display text for the edit form; text left over from a refusal
    // is kept.
    if (!isModified()) refresh();
}

namespace {
// The field is left for another control of its window (not for another window or a popup).
bool leftForAnotherField(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}
} // namespace

void DataEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A successful commit returns the text to the display form; refusing_ keeps a focus loss
    // caused by the refusal itself from committing again.
    if (!refusing_ && leftForAnotherField(event) && commit() && !isModified()) refresh();
}

void DataEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    // refresh picks the edit or display text by isReadOnly, so a change of it redraws.
    if (event->type() == QEvent::ReadOnlyChange) refresh();
}

NumberEdit::NumberEdit(QWidget* parent, NumberFormat format) : DataEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setNumberFormat(format);
    // Only money fields get parseMoney's stricter rules; other formats parse by the field
    // definition.
    setMoneyRules(format == NumberFormat::Money);
}

DateEdit::DateEdit(QWidget* parent) : DataEdit(parent) {
    QAction* calendar = addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView),
                                  QLineEdit::TrailingPosition);
    calendar->setToolTip(QStringLiteral("Calendario"));
    connect(calendar, &QAction::triggered, this, &DateEdit::pickFromCalendar);
}

void DateEdit::pickFromCalendar() {
    // Pending typed text is committed first, and a refusal keeps the popup from opening over it.
    if (!writable(isReadOnly()) || !commit()) return;
    auto* popup = new QCalendarWidget(this);
    popup->setWindowFlags(Qt::Popup);
    // The popup deletes itself when closed, whether by a pick or by a click outside.
    popup->setAttribute(Qt::WA_DeleteOnClose);
    const QDate current = link_->value().toDate();
    popup->setSelectedDate(current.isValid() ? current : QDate::currentDate());
    connect(popup, &QCalendarWidget::activated, this, [this, popup](const QDate& day) {
        popup->close();
        // The picked day is written directly, without parseTyped; the field's notification then
        // redraws the text.
        link_->write(Value(day));
    });
    popup->move(mapToGlobal(QPoint(0, height())));
    popup->show();
}

// ------------------------------------------------------------------------ MemoEdit

MemoEdit::MemoEdit(QWidget* parent) : QPlainTextEdit(parent), DataControl(this) {
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        // Only user edits mark the memo dirty; refresh sets loading_ so its own setPlainText does
        // not.
        if (!loading_) dirty_ = true;
    });
}

void MemoEdit::refresh() {
    loading_ = true;
    setPlainText(link_->value().toString());
    loading_ = false;
    dirty_ = false;
}

bool MemoEdit::commit() {
    if (!dirty_) return true;
    if (!writable(isReadOnly())) {
        refresh();
        return true;
    }
    const TypedValue typed = parseTyped(*link_->def(), toPlainText());
    // Unlike DataEdit, a refusal here does not take the focus back; dirty_ stays set, so the next
    // commit tries the same text again.
    if (!typed.value) {
        refuse(typed.refusal);
        return false;
    }
    dirty_ = false;
    link_->write(*typed.value);
    return true;
}

void MemoEdit::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (leftForAnotherField(event)) commit();
}

// ------------------------------------------------------------------------ CheckField

CheckField::CheckField(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), DataControl(this) {
    connect(this, &QCheckBox::clicked, this, [this](bool on) {
        // clicked comes only from user action, so refresh's setChecked never writes back.
        if (writable(readOnly_)) link_->write(Value(on ? checked_ : unchecked_));
    });
}

void CheckField::setValues(const QString& checked, const QString& unchecked) {
    checked_ = checked;
    unchecked_ = unchecked;
    refresh();
}

void CheckField::refresh() {
    // The stored value is trimmed before comparing; any value other than the checked one shows
    // unticked.
    setChecked(link_->value().toString().trimmed() == checked_);
}

void CheckField::nextCheckState() {
    // A box that is not writable keeps its tick: the click still arrives but the handler then
    // writes nothing.
    if (writable(readOnly_)) QCheckBox::nextCheckState();
}

void CheckField::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        if (enterPressed()) focusNextChild();
        return;
    }
    QCheckBox::keyPressEvent(event);
}

// ------------------------------------------------------------------------ RadioField

RadioField::RadioField(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), DataControl(this) {
    new QVBoxLayout(this);
    // Button ids are positions in codes_, so a clicked id indexes the code to store.
    connect(&group_, &QButtonGroup::idClicked, this, &RadioField::chosen);
}

QRadioButton* RadioField::addChoice(const QString& caption, const QString& code) {
    auto* button = new QRadioButton(caption, this);
    // The filter lets Enter on any choice leave the whole group.
    button->installEventFilter(this);
    group_.addButton(button, static_cast<int>(codes_.size()));
    codes_ << code;
    layout()->addWidget(button);
    refresh();
    return button;
}

void RadioField::chosen(int id) {
    // A choice that cannot be written is undone by showing the stored code again.
    if (writable(readOnly_))
        link_->write(Value(codes_.at(id)));
    else
        refresh();
}

void RadioField::refresh() {
    // -1 when the stored value matches no code, which leaves every button unchecked.
    const int id = static_cast<int>(codes_.indexOf(link_->value().toString().trimmed()));
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // while the states are set.
    group_.setExclusive(false);
    for (QAbstractButton* b : group_.buttons()) b->setChecked(group_.id(b) == id);
    group_.setExclusive(true);
}

bool RadioField::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        // Past the whole group, not to its next choice.
        if (!group_.buttons().isEmpty()) group_.buttons().last()->setFocus();
        focusNextChild();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}

// ------------------------------------------------------------------------ LookupBox

LookupBox::LookupBox(QWidget* parent) : QComboBox(parent), DataControl(this) {
    connect(this, &QComboBox::activated, this, &LookupBox::chosen);
}

void LookupBox::setList(DataSet* list, const QString& keyField, const QString& shownFields) {
    // Replacing the list deletes the previous LookupList together with its connections.
    delete list_;
    list_ = new LookupList(list, keyField, shownFields, this);
    connect(list_, &LookupList::changed, this, &LookupBox::rebuild);
    auto* popup = new QTableView(this);
    popup->horizontalHeader()->hide();
    popup->verticalHeader()->hide();
    popup->setSelectionBehavior(QAbstractItemView::SelectRows);
    popup->setShowGrid(false);
    popup->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // A plain item model shown in a headerless table view makes each shown field a column of the
    // drop-down.
    setModel(new QStandardItemModel(this));
    setView(popup);
    rebuild();
}

void LookupBox::rebuild() {
    auto* items = static_cast<QStandardItemModel*>(model());
    // loading_ keeps refresh from running while the model is emptied and refilled; the current
    // item is set once at the end.
    loading_ = true;
    items->clear();
    const int columns = static_cast<int>(list_->shownFields().size());
    // At least one column, so a list without shown fields still holds rows.
    items->setColumnCount(std::max(columns, 1));
    // Rows are added in the list's order, so a box index is also a LookupList row, which chosen
    // and refresh rely on.
    for (int r = 0; r < list_->count(); ++r) {
        QList<QStandardItem*> row;
        for (int c = 0; c < columns; ++c) row << new QStandardItem(list_->shown(r, c));
        items->appendRow(row);
    }
    setMinimumContentsLength(8);
    loading_ = false;
    refresh();
}

void LookupBox::refresh() {
    if (!list_ || loading_) return;
    // A key not in the list gives -1, which clears the box's current item.
    const int row = list_->find(link_->value());
    loading_ = true;
    setCurrentIndex(row);
    loading_ = false;
}

void LookupBox::chosen(int item) {
    if (loading_ || item < 0) return;
    if (!writable(readOnly_)) {
        refresh();
        return;
    }
    // The key is written first, then the list dataset is moved to the chosen row by its key field.
    const Value key = list_->key(item);
    link_->write(key);
    list_->list()->locate(list_->keyField(), {key});
}

void LookupBox::showPopup() {
    if (writable(readOnly_)) QComboBox::showPopup();
}

void LookupBox::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        if (enterPressed()) focusNextChild();
        return;
    }
    // When not writable, every key but Tab and Backtab is passed up to the parent, so typing or
    // arrows cannot change the choice while the focus can still leave.
    if (!writable(readOnly_) && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void LookupBox::wheelEvent(QWheelEvent* event) {
    if (writable(readOnly_)) QComboBox::wheelEvent(event);
}

// ------------------------------------------------------------------------ TimeEdit

TimeEdit::TimeEdit(QWidget* parent) : QTimeEdit(parent), DataControl(this) {
    setDisplayFormat("HH:mm:ss");
    connect(this, &QTimeEdit::timeChanged, this, [this](const QTime& t) {
        if (loading_) return;
        // Every change, arrow steps included, is written at once; a change that cannot be written
        // is undone by refresh.
        if (writable(isReadOnly()))
            link_->write(Value(t));
        else
            refresh();
    });
}

void TimeEdit::refresh() {
    loading_ = true;
    const QTime t = link_->value().toTime();
    // A null or invalid time shows as 00:00:00, and loading_ keeps that from being written back.
    setTime(t.isValid() ? t : QTime(0, 0));
    loading_ = false;
}

void TimeEdit::keyPressEvent(QKeyEvent* event) {
    if (isEnter(event)) {
        if (enterPressed()) focusNextChild();
        return;
    }
    QTimeEdit::keyPressEvent(event);
}

} // namespace qv
