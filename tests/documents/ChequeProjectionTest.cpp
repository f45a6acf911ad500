// The cheque window asks before a save that would take the account's projected balance
// below zero, when the company's setting says so: the question names the first day the
// balance would be below zero; No keeps the cheque in the window unsaved, Yes saves it.
#include "documents/Tfcheques.h"
#include "platform/DataSet.h"
#include "platform/DataWidgets.h"
#include "support/EntryWindowFixture.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

using namespace qv;
using namespace qv::test;

namespace {

const QString kSetting = QStringLiteral("ADVERTIR SI EL SALDO PROYECTADO QUEDA NEGATIVO");
const QString kNoBeneficiary =
    QStringLiteral("El cheque no tiene beneficiario. ¿Desea grabarlo así?");

QString negativeOn(const QDate& day) {
    return "El saldo proyectado de la cuenta quedaría negativo el " + day.toString("yyyy/MM/dd") +
           ". ¿Desea grabar?";
}

// Account 02 of a test installation holds no movement; its levy is 4 per thousand, in
// whole units.
struct ProjectionCase {
    const char* name;
    const char* setting;
    int funds;     // a credit note dated today
    int postdated; // a cheque already stored, dated ten days ahead; 0: none
    int amount;    // the cheque the clerk types
    int day;       // its date, in days from today
    bool nit;      // the clerk names the beneficiary
    std::optional<int> negative; // the day the question names, in days from today
    // The clerk's answers at each F2, in order. A press whose questions are all answered
    // Yes stores the cheque.
    std::vector<std::vector<bool>> presses;
    bool saved; // the cheque is stored at the end
};

void PrintTo(const ProjectionCase& c, std::ostream* os) { *os << c.name; }

const ProjectionCase kCases[] = {
    {"within the funds", "SI", 1000, 0, 500, 0, true, std::nullopt, {{}}, true},
    // 1000 and its levy of 4 leave exactly nothing, which is not below zero.
    {"down to zero with the levy", "SI", 1004, 0, 1000, 0, true, std::nullopt, {{}}, true},
    {"above the funds: No, then Yes", "SI", 1000, 0, 1500, 0, true, 0, {{false}, {true}}, true},
    // The funds cover the amount; its levy of 4 does not fit.
    {"the levy goes past the funds", "SI", 1000, 0, 1000, 0, true, 0, {{true}}, true},
    // Dated before the funds arrive: below zero on the cheque's own day.
    {"dated the day before the funds", "SI", 1000, 0, 500, -1, true, -1, {{true}}, true},
    // 1000 less 300 and its levy of 1 covers today, not the cheque ten days ahead.
    {"a post-dated cheque goes below zero", "SI", 1000, 800, 300, 0, true, 10, {{false}}, false},
    {"the question switched off", "NO", 1000, 0, 1500, 0, true, std::nullopt, {{}}, true},
    // Each question at its turn, the beneficiary's first; No to it asks nothing more.
    {"without a beneficiary", "SI", 1000, 0, 1500, 0, false, 0,
     {{false}, {true, false}, {true, true}}, true},
};

class ChequeProjectionTest : public EntryWindowFixture,
                             public ::testing::WithParamInterface<ProjectionCase> {
  protected:
    // The clerk goes into the field, types over what it holds and leaves it with Tab.
    static void typeInto(QWidget* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // The questions put to the clerk, in order. A cheque without a beneficiary is also
    // told of its posting's complaints once stored.
    QStringList asked() const {
        QStringList out;
        for (const auto& m : ctx.answers->messages)
            if (m.kind == ScriptedAnswerer::Kind::Ask) out << m.text;
        return out;
    }
    int cheques(int cuenta, int amount) {
        return count("select count(*) from cheques where cuba_cod = ? and cheq_monto = ? and "
                     "cheq_id > 0 and cheq_id <> 951",
                     {cuenta, amount});
    }
};

TEST_P(ChequeProjectionTest, AChequeThatTakesTheProjectedBalanceBelowZeroIsSavedOnlyOnYes) {
    const ProjectionCase& c = GetParam();
    const QDate today = QDate::currentDate();
    const int cuenta = account("02");
    inst.setSetting("BANCOS", "DOCUMENTOS", kSetting, c.setting);
    inst.exec("insert into notas_credito (ncbc_id, cuba_cod, prba_pref, ncbc_numero, "
              "ncbc_fecha, ncbc_monto) values (950, ?, 'NC', '950000', ?, ?)",
              {cuenta, today, c.funds});
    if (c.postdated)
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto, cheq_gmfporc, cheq_gmfmonto) values "
                  "(951, ?, 'CH', '950001', ?, ?, 0, 0)",
                  {cuenta, today.addDays(10), c.postdated});

    auto* w = host.open<Tfcheques>(app());
    chooseAccount(w->accountBox(), "02");
    const QDate date = today.addDays(c.day);
    if (c.day) typeInto(w->edit("CHEQ_FECHA"), date.toString("yyyy/MM/dd"));
    if (c.nit) typeInto(w->edit("TERC_NIT"), "900456789");
    typeInto(w->edit("CHEQ_CONCEPTO"), "PAGO FACTURA 1207");
    typeInto(w->edit("CHEQ_MONTO"), QString::number(c.amount));
    ASSERT_TRUE(messages().isEmpty()) << messages().join('|').toStdString();

    QStringList questions;
    if (!c.nit) questions << kNoBeneficiary;
    if (c.negative) questions << negativeOn(today.addDays(*c.negative));
    bool stored = false;
    for (const std::vector<bool>& answers : c.presses) {
        SCOPED_TRACE(answers.size());
        ctx.answers->clear();
        for (bool yes : answers)
            ctx.answers->answer(yes);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_TRUE(focus && w->isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key_F2);
        EXPECT_TRUE(ctx.answers->answers.empty());
        EXPECT_EQ(asked(), questions.mid(0, qsizetype(answers.size())));
        if (c.nit) EXPECT_EQ(messages(), asked());
        stored = answers.size() == std::size_t(questions.size()) &&
                 std::find(answers.begin(), answers.end(), false) == answers.end();
        EXPECT_EQ(cheques(cuenta, c.amount), stored ? 1 : 0);
        if (stored) break;
        // Unsaved, the cheque stays in the window as it was typed.
        EXPECT_EQ(w->document().state(), DataSet::State::Insert);
        EXPECT_EQ(w->document().value("CHEQ_ID").toInt(), 0);
        EXPECT_EQ(w->document().value("CUBA_COD").toInt(), cuenta);
        EXPECT_EQ(w->document().value("CHEQ_FECHA").toDate(), date);
        EXPECT_EQ(w->document().value("CHEQ_MONTO").toDecimal(), Decimal::fromInt(c.amount));
        EXPECT_EQ(w->document().value("CHEQ_CONCEPTO").toString(), "PAGO FACTURA 1207");
        EXPECT_EQ(w->document().value("CHEQ_BENEF").isNull(), !c.nit);
    }
    // A stored cheque keeps its date, and the window starts the next.
    EXPECT_EQ(stored, c.saved);
    if (stored) {
        EXPECT_EQ(count("select count(*) from cheques where cuba_cod = ? and cheq_monto = ? "
                        "and cheq_fecha = ?",
                        {cuenta, c.amount, date}),
                  1);
        EXPECT_TRUE(w->document().value("CHEQ_MONTO").isNull());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ChequeProjectionTest, ::testing::ValuesIn(kCases));

} // namespace
