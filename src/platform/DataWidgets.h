#pragma once

#include "platform/DataSet.h"
#include "platform/DataSetRows.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QPointer>
#include <QTimeEdit>

#include <functional>
#include <optional>

namespace qv {

// Where a data-aware control refuses what was typed: the window routes the Spanish text to
// its message service.
using RefusalHandler = std::function<void(const QString& message)>;

// ------------------------------------------------------------------------ field texts

// How a number field is shown: as stored, as money "#,###.00", as a rate "###%", or as a
// percentage with its decimals "#,##0.####".
enum class NumberFormat { Plain, Money, Percent, UpToFourDecimals };

// The text shown for a value outside editing: money as "#,###.00", a rate as whole units
// (halves to the even unit) followed by "%", with no digit for zero as the pattern "###%"
// has none, a percentage with up to four decimals as "#,##0.####"; dates "yyyy/mm/dd",
// null as empty text.
QString displayText(const Value& value, NumberFormat format = NumberFormat::Plain);
// The text offered for editing: numbers without thousands separators ("1234.50").
QString editText(const Value& value, int scale);

// What typed text means for a field of this definition: the value, or the Spanish refusal.
struct TypedValue {
    std::optional<Value> value;
    QString refusal;
};
TypedValue parseTyped(const FieldDef& field, const QString& text);
// What typed text means for an amount of money: digits, "." before at most two decimals, "," only
// between thousands ("1,500,000.50"); zero or more, with thirteen whole digits at most. Empty
// text is an empty amount. Nothing is rounded: "100.015" is refused.
TypedValue parseMoney(const QString& text);

namespace widgettexts {
QString notANumber(const QString& typed);
QString notAnInteger(const QString& typed);
QString notADate(const QString& typed);
QString notATime(const QString& typed);
QString tooLong(int size);
extern const QString kMoneyFormat;
extern const QString kMoneyNegative;
extern const QString kMoneyTooLarge;
} // namespace widgettexts

// ------------------------------------------------------------------------ the binding

// One control's link to one field: reads the value of the current record, writes the
// typed one (entering the edit state, or appending to an empty dataset), and calls
// `refresh` on every change of the field, of the record and of the state.
class FieldLink : public QObject {
    Q_OBJECT
public:
    FieldLink(QObject* parent, std::function<void()> refresh);

    void bind(DataSet* dataSet, const QString& field);
    DataSet* dataSet() const { return ds_; }
    const QString& fieldName() const { return field_; }
    // -1 while the dataset is closed or lacks the field.
    int index() const;
    const FieldDef* def() const;
    bool active() const { return index() >= 0; }
    const Value& value() const;
    void write(const Value& value);

private:
    QPointer<DataSet> ds_;
    QString field_;
    std::function<void()> refresh_;
};

// What every data-aware control shares: its link, its read-only flag and its refusal path.
class DataControl {
public:
    virtual ~DataControl() = default;

    void bind(DataSet* dataSet, const QString& field) { link_->bind(dataSet, field); }
    DataSet* dataSet() const { return link_->dataSet(); }
    const QString& fieldName() const { return link_->fieldName(); }
    void setRefusalHandler(RefusalHandler handler) { refuse_ = std::move(handler); }

    // Writes what is typed and not yet written; false when it was refused.
    virtual bool commit() { return true; }
    // Shows the field's value again.
    virtual void refresh() = 0;

protected:
    explicit DataControl(QObject* self);
    // Writable now: not read-only and the dataset open with its field.
    bool writable(bool readOnly) const;
    void refuse(const QString& message) const;
    // Enter writes what is typed; true when the focus may move on to the next control.
    bool enterPressed() { return commit(); }

    FieldLink* link_;

private:
    RefusalHandler refuse_;
};

// Writes what every data-aware control under `root` holds unwritten (before saving with
// F2 while the focus is still in a field); false when one of them refused its text.
bool commitEdits(QWidget* root);

// ------------------------------------------------------------------------ controls

// A one-line field of any type. Numbers and dates are checked as typed; a text that is not
// valid for the field is refused through the refusal handler and stays for correction.
// The value is written when the field is left or on Enter, which then moves on.
class DataEdit : public QLineEdit, public DataControl {
    Q_OBJECT
public:
    explicit DataEdit(QWidget* parent = nullptr);

    void setNumberFormat(NumberFormat format);
    // Typed text is read as an amount of money (parseMoney); on for money fields.
    void setMoneyRules(bool on) { moneyRules_ = on; }
    // A further check of the value typed: the refusal text, or empty text to accept it.
    void setCheck(std::function<QString(const Value&)> check) { check_ = std::move(check); }
    bool commit() override;
    void refresh() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void show(const QString& text);
    NumberFormat format_ = NumberFormat::Plain;
    bool moneyRules_ = false;
    std::function<QString(const Value&)> check_;
    bool refusing_ = false;
};

// A number field: right-aligned; money fields show "#,###.00" outside editing.
class NumberEdit : public DataEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr, NumberFormat format = NumberFormat::Money);
};

// A date field written "yyyy/mm/dd", with a calendar to pick from.
class DateEdit : public DataEdit {
    Q_OBJECT
public:
    explicit DateEdit(QWidget* parent = nullptr);

private:
    void pickFromCalendar();
};

// Several lines of text; Enter starts a new line. Written when the field is left.
class MemoEdit : public QPlainTextEdit, public DataControl {
    Q_OBJECT
public:
    explicit MemoEdit(QWidget* parent = nullptr);
    bool commit() override;
    void refresh() override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool loading_ = false;
    bool dirty_ = false;
};

// A check box over a flag field: ticked stores "S", clear stores "N" (or the given values).
class CheckField : public QCheckBox, public DataControl {
    Q_OBJECT
public:
    explicit CheckField(const QString& caption, QWidget* parent = nullptr);
    void setValues(const QString& checked, const QString& unchecked);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void refresh() override;

protected:
    void nextCheckState() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString checked_ = "S";
    QString unchecked_ = "N";
    bool readOnly_ = false;
};

// A group of radio buttons storing the code of the one chosen.
class RadioField : public QGroupBox, public DataControl {
    Q_OBJECT
public:
    explicit RadioField(const QString& title, QWidget* parent = nullptr);
    // Adds a choice ("Nor&mal", "N"); choices are stacked in the order given.
    QRadioButton* addChoice(const QString& caption, const QString& code);
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void refresh() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chosen(int id);
    QButtonGroup group_;
    QStringList codes_;
    bool readOnly_ = false;
};

// A drop-down list over a list dataset: shows the shown fields of the list's rows (only
// those its filter lets through; the first shown field in the closed box), stores the
// key of the row chosen, and moves the list to that row.
class LookupBox : public QComboBox, public DataControl {
    Q_OBJECT
public:
    explicit LookupBox(QWidget* parent = nullptr);
    // keyField "CUBA_COD", shownFields "CUBA_CODCTA;CUBA_NUMERO".
    void setList(DataSet* list, const QString& keyField, const QString& shownFields);
    LookupList* list() const { return list_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }
    void refresh() override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void rebuild();
    void chosen(int item);
    LookupList* list_ = nullptr;
    bool readOnly_ = false;
    bool loading_ = false;
};

// A time field "HH:mm:ss" with arrows; the value is written as it is changed.
class TimeEdit : public QTimeEdit, public DataControl {
    Q_OBJECT
public:
    explicit TimeEdit(QWidget* parent = nullptr);
    void refresh() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool loading_ = false;
};

} // namespace qv
