/*
 * Drives the data-aware edit widgets through real keystrokes, clicks and focus changes against a
 * movements data set, checking what each widget shows, what it writes back to its bound field and
 * what it refuses. Each test builds a Window, adds widgets that report refusals into one shared
 * list, binds them to fields of the data set opened in SetUp, and shows the window so focus events
 * really happen. The tests expect writes on leaving a field, on Enter, on a click or through
 * commitEdits, and expect cancel on the data set to restore what is shown. The displayText tests
 * check number formatting without widgets, and the last test checks how FormBuilder lays out rows
 * and builds the focus chain.
 */
#include "WidgetTestData.h"

#include "platform/DataWidgets.h"
#include "platform/FormBuilder.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

using namespace qv;
using qv::test::WidgetTest;

namespace {

// A top-level window the widgets live in, shown and active so that focus moves for real.
struct Window {
    // Collects every refusal message any added widget reports, in order; tests compare it with an
    // exact list, so an unexpected extra message fails them.
    QStringList refusals;
    // Declared after refusals so it is destroyed first, taking its child widgets and their
    // handlers with it before the list they append to goes away.
    QWidget widget;

    // Constructs the widget from the given arguments, parents it to the window, routes its
    // refusals into refusals and appends it to the layout; W must offer setRefusalHandler.
    template <class W, class... Args>
    W* add(Args&&... args) {
        auto* w = new W(std::forward<Args>(args)...);
        w->setParent(&widget);
        // The handler captures this, so it is only valid while the Window lives, which holds
        // because the widget is a child of widget.
        w->setRefusalHandler([this](const QString& m) { refusals << m; });
        layout()->addWidget(w);
        return w;
    }
    QVBoxLayout* layout() {
        // Creates the layout on first use; constructing a QVBoxLayout with the widget as parent
        // installs it as that widget's layout, which the cast below then relies on.
        if (!widget.layout()) new QVBoxLayout(&widget);
        return static_cast<QVBoxLayout*>(widget.layout());
    }
    // The tests depend on focus-in and focus-out events, which only arrive once the window is
    // active; ASSERT_TRUE in a void function returns only from show, so the caller goes on after a
    // failure.
    void show() {
        widget.show();
        widget.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    }
};

class DataWidgetsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        // The first movement is Banco with amount 1234567.5 and an S flag, the second has amount
        // zero and an N flag; the tests rely on the first being current after opening and the
        // second reached by next.
        insertMovs({{1, 1, "Banco", money("1234567.5"), "S"}, {2, 3, "Caja", money("0"), "N"}});
        // Ordered by id so the record current at open is id 1 and next moves to id 2.
        movs = open("select * from movs order by id");
    }
    std::unique_ptr<DataSet> movs;
};

TEST_F(DataWidgetsTest, MoneyFieldShowsThousandsAndTwoDecimalsAndWritesTypedAmount) {
    Window w;
    auto* monto = w.add<NumberEdit>();
    auto* nombre = w.add<DataEdit>();
    monto->bind(movs.get(), "MONTO");
    nombre->bind(movs.get(), "NOMBRE");
    w.show();
    nombre->setFocus();
    // Without focus the amount is grouped with two decimals: the stored 1234567.5 shows as
    // 1,234,567.50.
    EXPECT_EQ(monto->text(), "1,234,567.50");
    monto->setFocus();
    EXPECT_EQ(monto->text(), "1234567.50"); // edited without separators
    monto->selectAll();
    // The typed text includes a grouping comma, which is accepted and dropped when the amount is
    // written.
    QTest::keyClicks(monto, "2,500.75");
    nombre->setFocus(); // leaving the field writes it
    EXPECT_EQ(movs->value("MONTO").toDecimal(), money("2500.75"));
    // Writing the field puts the data set into Edit but does not post the record.
    EXPECT_EQ(movs->state(), DataSet::State::Edit);
    EXPECT_EQ(monto->text(), "2,500.75");
    movs->cancel();
    // cancel discards the pending edit and the field shows the stored amount again.
    EXPECT_EQ(monto->text(), "1,234,567.50");
    movs->next();
    // A zero amount shows as .00, with no digit before the point.
    EXPECT_EQ(monto->text(), ".00");
    EXPECT_TRUE(w.refusals.isEmpty());
}

// What a clerk types in a money field: the amount stored, or the refusal read at the field
// (the text then stays in the field and the stored amount is unchanged).
TEST_F(DataWidgetsTest, AMoneyFieldStoresExactAmountsAndRefusesTheRestWithWhatToType) {
    // Bounds shown by the cases: thirteen integer digits (9999999999999.99) are stored while
    // fourteen (10000000000000) are refused as too large, leading zeros are accepted, a third
    // decimal (100.015) is a format refusal rather than rounded, and commas must group exactly
    // three digits.
    struct Case {
        const char* typed;
        const char* stored; // nullptr: refused
        QString refusal;
    } cases[] = {
        {"1500.50", "1500.50", {}},
        {"1,500,000.50", "1500000.50", {}},
        {" 75 ", "75.00", {}},
        {"0", "0.00", {}},
        {"9999999999999.99", "9999999999999.99", {}},
        {"0001500", "1500.00", {}},
        {"1500,50", nullptr, widgettexts::kMoneyFormat},
        {"1,5", nullptr, widgettexts::kMoneyFormat},
        {",5", nullptr, widgettexts::kMoneyFormat},
        {"1,50,000", nullptr, widgettexts::kMoneyFormat},
        {"100.015", nullptr, widgettexts::kMoneyFormat},
        {"1.2.3", nullptr, widgettexts::kMoneyFormat},
        {"-500", nullptr, widgettexts::kMoneyNegative},
        {"-0.01", nullptr, widgettexts::kMoneyNegative},
        {"10000000000000", nullptr, widgettexts::kMoneyTooLarge},
        {"922337203685477.00", nullptr, widgettexts::kMoneyTooLarge},
        {"240,000,000,000,000", nullptr, widgettexts::kMoneyTooLarge},
        {"12a", nullptr, widgettexts::notANumber("12a")},
    };
    Window w;
    auto* monto = w.add<NumberEdit>();
    auto* nombre = w.add<DataEdit>();
    monto->bind(movs.get(), "MONTO");
    nombre->bind(movs.get(), "NOMBRE");
    w.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Returns the record to its stored 1234567.5 before each case, which the refused cases
        // compare against.
        movs->cancel();
        w.refusals.clear();
        monto->setFocus();
        // Selecting everything first makes the typed text replace the previous case's text.
        monto->selectAll();
        QTest::keyClicks(monto, c.typed);
        // Return is what triggers the write or the refusal for each case.
        QTest::keyClick(monto, Qt::Key_Return);
        if (c.stored) {
            EXPECT_TRUE(w.refusals.isEmpty());
            EXPECT_EQ(movs->value("MONTO").toDecimal(), money(c.stored));
        } else {
            EXPECT_EQ(w.refusals, QStringList{c.refusal});
            EXPECT_EQ(movs->value("MONTO").toDecimal(), money("1234567.5"));
            // A refused text stays exactly as typed so the clerk can correct it.
            EXPECT_EQ(monto->text(), QString(c.typed));
        }
    }
}

// Percent rounds half to even to whole units, so 19.5 shows 20 and 18.5 shows 18; a value that
// rounds to zero (0.4, or 0) shows only the sign, and a null value shows nothing.
TEST(DisplayTextTest, RatesShowWholeUnitsWithThePercentSign) {
    struct Case {
        Value value;
        const char* shown;
    } cases[] = {
        {Value(*Decimal::parse("19.00")), "19%"}, {Value(*Decimal::parse("19.5")), "20%"},
        {Value(*Decimal::parse("18.5")), "18%"},  {Value(*Decimal::parse("0.4")), "%"},
        {Value(int64_t(0)), "%"},                 {Value(*Decimal::parse("-4")), "-4%"},
        {Value(int64_t(16)), "16%"},              {Value(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(displayText(c.value, NumberFormat::Percent), c.shown);
    }
}

TEST(DisplayTextTest, PercentagesShowUpToFourDecimalsGroupedWithoutTrailingZeros) {
    struct Case {
        Value value;
        const char* shown;
    } cases[] = {
        {Value(*Decimal::parse("2.0000")), "2"},
        {Value(*Decimal::parse("2.5")), "2.5"},
        {Value(*Decimal::parse("0.125")), "0.125"},
        {Value(*Decimal::parse("1234.5678")), "1,234.5678"},
        {Value(*Decimal::parse("1234567")), "1,234,567"},
        {Value(*Decimal::parse("0.0001")), "0.0001"},
        {Value(*Decimal::parse("100.1000")), "100.1"},
        {Value(*Decimal::parse("-3.25")), "-3.25"},
        {Value(int64_t(0)), "0"},
        {Value(int64_t(16)), "16"},
        {Value(), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        EXPECT_EQ(displayText(c.value, NumberFormat::UpToFourDecimals), c.shown);
    }
}

// Each field type has its own message quoting the typed text, and after a refusal the stored
// value, the field's text and its focus are all unchanged.
TEST_F(DataWidgetsTest, TextThatIsNotValidForTheFieldIsRefusedWithItsMessageAndKept) {
    struct Case {
        const char* field;
        const char* typed;
        QString message;
    } cases[] = {
        {"MONTO", "12a", "'12a' no es un valor numérico válido."},
        {"CUBA_COD", "1.5", "'1.5' no es un número entero válido."},
        {"FECHA", "2024/13/45", "'2024/13/45' no es una fecha válida (aaaa/mm/dd)."},
        {"HORA", "25:61", "'25:61' no es una hora válida (hh:mm:ss)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A fresh Window per case so the refusal list and focus start clean.
        Window w;
        auto* field = w.add<DataEdit>();
        auto* other = w.add<DataEdit>();
        field->bind(movs.get(), c.field);
        other->bind(movs.get(), "NOMBRE");
        w.show();
        const Value before = movs->value(c.field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, c.typed);
        QTest::keyClick(field, Qt::Key_Return);
        // ASSERT ends the whole test at the first failing case, so the later cases are then not
        // run.
        ASSERT_EQ(w.refusals, QStringList{c.message});
        EXPECT_EQ(movs->value(c.field), before);
        EXPECT_EQ(field->text(), c.typed);     // left for correction
        EXPECT_TRUE(field->hasFocus());         // Enter did not move on
        // Drops any edit state so the next case starts from the stored record.
        movs->cancel();
    }
}

// Both Return and keypad Enter write the field and move focus to the widget added next to the
// window.
TEST_F(DataWidgetsTest, EnterWritesTheFieldAndMovesToTheNextInTabOrder) {
    Window w;
    auto* nombre = w.add<DataEdit>();
    auto* fecha = w.add<DateEdit>();
    auto* activo = w.add<CheckField>(QStringLiteral("Activo"));
    nombre->bind(movs.get(), "NOMBRE");
    fecha->bind(movs.get(), "FECHA");
    activo->bind(movs.get(), "ACTIVO");
    w.show();
    nombre->setFocus();
    nombre->selectAll();
    QTest::keyClicks(nombre, "Bogota");
    QTest::keyClick(nombre, Qt::Key_Return);
    EXPECT_TRUE(fecha->hasFocus());
    EXPECT_EQ(movs->value("NOMBRE").toString(), "Bogota");
    // The month is typed with one digit and shown back zero padded as 2024/02/29; 2024 is a leap
    // year, so the 29th of February is valid.
    QTest::keyClicks(fecha, "2024/2/29");
    QTest::keyClick(fecha, Qt::Key_Enter);
    EXPECT_TRUE(activo->hasFocus());
    EXPECT_EQ(movs->value("FECHA").toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(fecha->text(), "2024/02/29");
}

// A checked box is stored as S and an unchecked one as N, and each click writes at once, without
// leaving the field.
TEST_F(DataWidgetsTest, CheckBoxStoresSAndN) {
    Window w;
    auto* activo = w.add<CheckField>(QStringLiteral("Activo"));
    activo->bind(movs.get(), "ACTIVO");
    w.show();
    EXPECT_TRUE(activo->isChecked());
    activo->click();
    EXPECT_EQ(movs->value("ACTIVO").toString(), "N");
    activo->click();
    EXPECT_EQ(movs->value("ACTIVO").toString(), "S");
    // cancel first so next moves without a pending edit; the second record's N then shows
    // unchecked.
    movs->cancel();
    movs->next();
    EXPECT_FALSE(activo->isChecked()); // follows the record
}

// Each kind of input (typing with Enter, a click, choosing a radio button, activating a lookup
// entry) is tried on read-only controls; the data set must stay in Browse with its values, and the
// controls' shown state, unchanged.
TEST_F(DataWidgetsTest, ReadOnlyControlsDoNotWrite) {
    auto cuentas = open("select * from cuentas order by cuba_cod");
    Window w;
    auto* nombre = w.add<DataEdit>();
    auto* activo = w.add<CheckField>(QStringLiteral("Activo"));
    auto* tipo = w.add<RadioField>(QStringLiteral("Tipo"));
    auto* cuenta = w.add<LookupBox>();
    tipo->addChoice("Normal", "N");
    tipo->addChoice("Inventario", "I");
    cuenta->setList(cuentas.get(), "CUBA_COD", "CUBA_CODCTA");
    nombre->bind(movs.get(), "NOMBRE");
    activo->bind(movs.get(), "ACTIVO");
    tipo->bind(movs.get(), "TIPO");
    cuenta->bind(movs.get(), "CUBA_COD");
    nombre->setReadOnly(true);
    activo->setReadOnly(true);
    tipo->setReadOnly(true);
    cuenta->setReadOnly(true);
    w.show();
    nombre->setFocus();
    QTest::keyClicks(nombre, "xyz");
    QTest::keyClick(nombre, Qt::Key_Return);
    activo->click();
    // findChildren finds the radio buttons the RadioField made for its choices; the second one is
    // clicked.
    static_cast<QAbstractButton*>(tipo->findChildren<QRadioButton*>().at(1))->click();
    // Emitting the signal directly reaches the box's handler whether or not it accepts mouse or
    // key input.
    emit cuenta->activated(1);
    EXPECT_EQ(movs->state(), DataSet::State::Browse);
    EXPECT_EQ(movs->value("NOMBRE").toString(), "Banco");
    EXPECT_EQ(movs->value("ACTIVO").toString(), "S");
    EXPECT_TRUE(movs->value("TIPO").isNull());
    EXPECT_FALSE(tipo->findChildren<QRadioButton*>().at(1)->isChecked());
    EXPECT_EQ(movs->value("CUBA_COD").toInt(), 1);
    EXPECT_EQ(cuenta->currentIndex(), 0);
}

// With TIPO null no choice starts checked; a click writes the choice's code, and setting the field
// in the data set checks the matching button.
TEST_F(DataWidgetsTest, RadioGroupStoresTheCodeOfTheChoice) {
    Window w;
    auto* tipo = w.add<RadioField>(QStringLiteral("Tipo"));
    // The ampersand marks the mnemonic letter of the label and is not part of the stored code.
    auto* normal = tipo->addChoice("Nor&mal", "N");
    auto* inventario = tipo->addChoice("&Inventario", "I");
    tipo->bind(movs.get(), "TIPO");
    w.show();
    EXPECT_FALSE(normal->isChecked());
    EXPECT_FALSE(inventario->isChecked());
    inventario->click();
    EXPECT_EQ(movs->value("TIPO").toString(), "I");
    movs->setValue("TIPO", "N");
    EXPECT_TRUE(normal->isChecked());
}

// The lookup takes its items from the filtered data set, shows the first listed display column as
// item text and writes the key column CUBA_COD into the bound field.
TEST_F(DataWidgetsTest, LookupBoxOffersTheFilteredListAndWritesTheKey) {
    auto cuentas = open("select * from cuentas order by cuba_codcta");
    cuentas->setFilter("CUBA_ESTADO = 'N'");
    Window w;
    auto* cuenta = w.add<LookupBox>();
    cuenta->setList(cuentas.get(), "CUBA_COD", "CUBA_CODCTA;CUBA_NUMERO");
    cuenta->bind(movs.get(), "CUBA_COD");
    w.show();
    ASSERT_EQ(cuenta->count(), 2); // account 002 is inactive
    EXPECT_EQ(cuenta->itemText(0), "001");
    EXPECT_EQ(cuenta->itemText(1), "003");
    EXPECT_EQ(cuenta->currentText(), "001");
    // Choosing item 1, shown as 003, writes its key 3 and moves the list data set to that account.
    emit cuenta->activated(1);
    EXPECT_EQ(movs->value("CUBA_COD").toInt(), 3);
    EXPECT_EQ(cuentas->value("CUBA_NUMERO").toString(), "550-66"); // the list follows
    // Clearing the filter refreshes the items, and the current item is found again by key, 003 now
    // being at index 2.
    cuentas->setFilter("");
    ASSERT_EQ(cuenta->count(), 3);
    EXPECT_EQ(cuenta->currentText(), "003");
    // With all three accounts listed, index 1 is account 002, so its key 2 is written.
    emit cuenta->activated(1);
    EXPECT_EQ(movs->value("CUBA_COD").toInt(), 2);
    cuentas->setFilter("CUBA_ESTADO = 'N'");
    // Filtering again hides account 002, so no item matches the stored key and the index is -1.
    EXPECT_EQ(cuenta->currentIndex(), -1); // its account is no longer listed
}

// commitEdits writes text still pending in the bound widgets under the given parent, inserting a
// record into an empty data set first, and returns false when a value is refused.
TEST_F(DataWidgetsTest, PendingTextIsWrittenBeforeSavingAndEmptyDataSetGetsARecord) {
    auto empty = open("select * from movs where id < 0");
    Window w;
    auto* nombre = w.add<DataEdit>();
    auto* nota = w.add<MemoEdit>();
    auto* hora = w.add<TimeEdit>();
    nombre->bind(empty.get(), "NOMBRE");
    nota->bind(empty.get(), "NOTA");
    hora->bind(empty.get(), "HORA");
    w.show();
    nombre->setFocus();
    QTest::keyClicks(nombre, "Nuevo");
    // Typing alone writes nothing; the data set stays empty until the commit.
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_TRUE(commitEdits(&w.widget));
    EXPECT_EQ(empty->state(), DataSet::State::Insert);
    EXPECT_EQ(empty->value("NOMBRE").toString(), "Nuevo");

    nota->setPlainText("dos\nlíneas");
    hora->setTime(QTime(9, 30));
    EXPECT_TRUE(commitEdits(&w.widget));
    EXPECT_EQ(empty->value("NOTA").toString(), "dos\nlíneas");
    EXPECT_EQ(empty->value("HORA").toTime(), QTime(9, 30));

    nota->setPlainText(QString(31, 'x')); // NOTA holds 30
    EXPECT_FALSE(commitEdits(&w.widget));
    EXPECT_EQ(w.refusals, QStringList{"El texto no puede tener más de 30 caracteres."});
    // The refused text leaves the previously written note in place.
    EXPECT_EQ(empty->value("NOTA").toString(), "dos\nlíneas");
}

// Each row gets a label and its widgets, wide adds a widget without a label, and buttons ends the
// form; tabOrder gives the focus chain, of which the test checks the first three entries and the
// last.
TEST_F(DataWidgetsTest, FormBuilderLaysOutLabelledRowsInTabOrder) {
    QWidget body;
    auto* nombre = new DataEdit(&body);
    auto* monto = new NumberEdit(&body);
    auto* activo = new CheckField("Activo", &body);
    auto* tipo = new RadioField("Tipo", &body);
    tipo->addChoice("Normal", "N");
    tipo->addChoice("Inventario", "I");
    auto* buscar = new QPushButton("...", &body);
    auto* grabar = new QPushButton("F2: Grabar", &body);
    FormBuilder form(&body);
    form.row("&Nombre:", nombre, buscar).row("&Monto:", {monto, activo}).wide(tipo).buttons({grabar});
    const auto& chain = form.tabOrder();
    ASSERT_EQ(chain.size(), 6u);
    EXPECT_EQ(chain[0], nombre);
    EXPECT_EQ(chain[1], monto);
    EXPECT_EQ(chain[2], activo);
    EXPECT_EQ(chain[5], grabar);
    EXPECT_EQ(nombre->nextInFocusChain(), monto);
    // Labels are numbered by row and each label's buddy is the row's first widget, so its mnemonic
    // moves focus there.
    EXPECT_EQ(form.label(1)->buddy(), monto);
    EXPECT_EQ(form.label(0)->text(), "&Nombre:");
    // A side widget such as the search button is taken out of focus, so tabbing skips it.
    EXPECT_EQ(buscar->focusPolicy(), Qt::NoFocus);
}

} // namespace
