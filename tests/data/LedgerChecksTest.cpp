/*
 * Exercises the ledger checks that Tfdmcnt runs against a test installation: account and centre
 * codes, account names, and document dates checked against a lock date and a days-ahead limit.
 * Every check reports its refusals through the context's answerer. Each case clears it first, so
 * the messages compared are that case's alone. Settings are rewritten between cases on the same
 * installation, so the checks must read them on each call. The parent function padre and the
 * period names are checked directly.
 */
#include "DataTestSupport.h"

#include "data/Texts.h"
#include "data/Tfdmcnt.h"
#include "platform/SqlText.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

class LedgerChecksTest : public ::testing::Test {
protected:
    TestInstallation inst;
    // Declared after inst because it is built from it; cnt() reaches the ledger module through
    // this context.
    TestInstallation::Context ctx = inst.context();
    Tfdmcnt& cnt() { return ctx.app->dmcnt(); }
};

// Accepted codes produce no message, and each refused one produces exactly one text. A code
// holding a quote is only compared, so it fails on length like any other unknown code.
TEST_F(LedgerChecksTest, AccountCheckAnswersForEachCodeOfTheChart) {
    const struct {
        const char* code;
        bool accepted;
        QString message;
    } cases[] = {
        {"11100501", true, {}},                             // auxiliary, no sub-accounts
        {"130505", true, {}},                               // sub-account, no auxiliaries
        {"999999", false, texts::kAccountMissing},          // 1
        {"123", false, texts::kAccountLength},              // 2: no level of 3 digits
        {"111005011", false, texts::kAccountLength},        // 2: longer than any level
        {"1105", false, texts::kAccountBelowMinimum},       // 3: account level
        {"11", false, texts::kAccountBelowMinimum},         // 3: group level
        {"110505", false, texts::kAccountHasAuxiliaries},   // 4
        {"O'BRIEN", false, texts::kAccountLength},          // typed text is only compared
    };
    for (const auto& c : cases) {
        ctx.answers->clear();
        EXPECT_EQ(cnt().valide_cuenta(c.code), c.accepted) << c.code;
        // An empty message in the table means no message was shown at all.
        const QStringList expected = c.message.isEmpty() ? QStringList{} : QStringList{c.message};
        EXPECT_EQ(ctx.answers->texts(), expected) << c.code;
    }
}

// The procedure is replaced with one answering a code the client does not know, here 5 and then
// −1. The check must refuse the account without showing anything.
TEST_F(LedgerChecksTest, UnknownAnswerOfTheServerRefusesSilently) {
    for (const int code : {5, -1}) {
        inst.exec(QString("create or alter procedure valide_cuenta_c (cuenta varchar(100)) "
                          "returns (error integer) as begin error = %1; suspend; end")
                      .arg(code));
        ctx.answers->clear();
        EXPECT_FALSE(cnt().valide_cuenta("11100501")) << code;
        EXPECT_TRUE(ctx.answers->messages.empty()) << code;
    }
}

// A centre with an unknown project or centre, or with a quote in it, draws the same one message.
// nom_cuenta gives an empty name for unknown or quoted codes rather than failing.
TEST_F(LedgerChecksTest, CentreCheckAndAccountName) {
    EXPECT_TRUE(cnt().valide_centro("01", "02"));
    EXPECT_TRUE(ctx.answers->messages.empty());
    for (const auto& [project, centre] :
         std::vector<std::pair<QString, QString>>{{"01", "09"}, {"09", "01"}, {"0'1", "02"}}) {
        ctx.answers->clear();
        EXPECT_FALSE(cnt().valide_centro(project, centre)) << project.toStdString();
        EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kCentreMissing});
    }
    EXPECT_EQ(cnt().nom_cuenta("110505"), "CAJA GENERAL");
    EXPECT_EQ(cnt().nom_cuenta("999999"), "");
    EXPECT_EQ(cnt().nom_cuenta("11'05"), "");
}

// The parent is the code cut to the next shorter level of 1, 2, 4, 6 or 8 digits. It need not
// exist. A 3-digit code is cut to 2 digits, and an empty code stays empty.
TEST_F(LedgerChecksTest, ParentIsTheCodeCutToTheNextHigherLevel) {
    const struct {
        const char* code;
        const char* parent;
    } cases[] = {
        {"1", ""},           {"11", "1"},           {"1105", "11"},
        {"110505", "1105"},  {"11050501", "110505"}, {"99999999", "999999"}, // need not exist
        {"123", "12"},       {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(inst.value("select padre from padre(?)", {QString(c.code)}).toString(),
                  c.parent)
            << c.code;
}

// Indices 0 to 11 are the months, 12 is the adjustments period and 13 is the closing.
TEST(PeriodNames, MonthsThenAdjustmentsAndClosing) {
    const auto& names = Tfdmcnt::periodos();
    EXPECT_EQ(names[0], "Enero");
    EXPECT_EQ(names[8], "Septiembre");
    EXPECT_EQ(names[11], "Diciembre");
    EXPECT_EQ(names[12], "Ajustes");
    EXPECT_EQ(names[13], "Cierre");
}

// The date field of a document being edited: every write runs the check again, as the
// field's change notification does.
struct DateField {
    // Counts the writes so a date that keeps being replaced stops after ten instead of recursing
    // without end.
    Tfdmcnt& cnt;
    QDate value;
    int writes = 0;

    void write(const QDate& date) {
        value = date;
        if (++writes > 10) {
            ADD_FAILURE() << "the date never settles";
            return;
        }
        // A replacement comes back through write, so the replaced date is checked again, just as
        // an edited field would check it.
        cnt.valide_fecha(value, [this](const QDate& replacement) { write(replacement); });
    }
};

// A date before the lock date is replaced by today, or by the lock date when that lies after
// today. A date more than the allowed days past today is replaced by today, or by the lock date
// when that is later. The lock date itself and the last allowed day both pass. An empty lock date
// lets a date ten years ahead through, and a null date passes untouched. The lock date is read as
// yyyyMMdd.
TEST_F(LedgerChecksTest, DocumentDateAgainstLockDateAndDaysAhead) {
    const QDate today = QDate::currentDate();
    const QString lockAhead = today.addDays(5).toString("yyyyMMdd");
    const QString locked = texts::kCompanyLocked;
    const struct {
        const char* name;
        QString lock;
        QString days;
        QDate typed;
        QDate expected;
        QStringList messages;
    } cases[] = {
        {"before the lock date", "20081130", "30", QDate(2008, 11, 29), today,
         {locked + "2008/11/30"}},
        {"on the lock date", "20081130", "30", QDate(2008, 11, 30), QDate(2008, 11, 30), {}},
        {"no lock date, ten years ahead", "", "0", today.addYears(10), today.addYears(10), {}},
        {"tomorrow with no days ahead", "20000101", "0", today.addDays(1), today,
         {texts::kDateTooFar}},
        {"today with no days ahead", "20000101", "0", today, today, {}},
        {"last day allowed", "20000101", "30", today.addDays(30), today.addDays(30), {}},
        {"first day too far", "20000101", "30", today.addDays(31), today, {texts::kDateTooFar}},
        // A lock date after today: the replacement is the lock date, and it stands.
        {"locked until after today", lockAhead, "0", today, today.addDays(5),
         {locked + qv::dateText(today.addDays(5))}},
        {"too far with the lock after today", lockAhead, "0", today.addDays(6),
         today.addDays(5), {texts::kDateTooFar}},
        {"no date", "20081130", "0", QDate(), QDate(), {}},
    };
    for (const auto& c : cases) {
        inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", c.lock);
        inst.setSetting("GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS",
                        c.days);
        ctx.answers->clear();
        DateField field{cnt(), {}};
        field.write(c.typed);
        EXPECT_EQ(field.value, c.expected) << c.name;
        EXPECT_EQ(ctx.answers->texts(), c.messages) << c.name;
        // One write when the date stands as typed. Two when it is replaced, because the
        // replacement passes on its second check.
        EXPECT_EQ(field.writes, c.messages.isEmpty() ? 1 : 2) << c.name;
    }
}

// A lock date with letters, an impossible month, seven digits, or a days setting in words makes
// the check throw before the replacement callback can run.
TEST_F(LedgerChecksTest, UnreadableLockDateOrDaysThrowAndLeaveTheDate) {
    const struct {
        const char* lock;
        const char* days;
    } cases[] = {{"2008AB30", "30"}, {"20081331", "30"}, {"2008113", "30"}, {"20000101", "treinta"}};
    for (const auto& c : cases) {
        inst.setSetting("CONTABILIDAD", "GENERAL", "FECHA DE BLOQUEO", c.lock);
        inst.setSetting("GENERAL", "GENERAL", "MAXIMO NUMERO DE DIAS PARA DOCUMENTOS FUTUROS",
                        c.days);
        const QDate typed = QDate::currentDate().addDays(1);
        bool replaced = false;
        EXPECT_THROW(cnt().valide_fecha(typed, [&](const QDate&) { replaced = true; }),
                     std::invalid_argument)
            << c.lock << " " << c.days;
        EXPECT_FALSE(replaced);
    }
}

} // namespace
