/*
 * Exercises document numbering in the bank data module: completion of typed numbers, the table of
 * document kinds, and EntryNumbering driven through a scripted entry window. Each fixture test
 * builds a TestInstallation and seeds cheques and per-account counters with SQL. It then calls
 * existe_numerobco, valide_numerobnco or the EntryNumbering change handlers. Checks cover the
 * window's fields, the kind's slot in Tfdmbnc, the counters stored in prefijos_bancos and the
 * questions recorded by the scripted answerer, whose answers are queued before the field write
 * that asks.
 */
#include "DataTestSupport.h"

#include "data/DocumentKinds.h"
#include "data/EntryNumbering.h"
#include "data/Texts.h"
#include "data/Tfdmbnc.h"
#include "shell/Texts.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// Numbers shorter than six characters get leading zeros, e.g. "45" becomes "000045" and "A1"
// becomes "0000A1"; six or more characters are returned as typed.
TEST(CompleteNumero, PadsShortNumbersToSixDigits) {
    const struct {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"45", "000045"}, {"", "000000"},       {"7", "000007"},        {"12345", "012345"},
        {"123456", "123456"}, {"1234567", "1234567"}, {"A1", "0000A1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Tfdmbnc::complete_numero(c.typed), c.expected) << c.typed;
}

// Looking a kind's code back up must return that very object; the five-character stem is the
// table's column prefix, e.g. "dvch_" for the kind whose number column is dvch_numdoc.
TEST(DocumentKinds, EachKindNamesItsOwnTableAndNumberColumn) {
    for (const DocumentKind& kind : documentKinds()) {
        EXPECT_EQ(&documentKind(kind.code), &kind);
        // Every column of a kind carries the prefix of its table's columns.
        const QString stem = kind.idColumn.left(5);
        for (const QString& column : {kind.numberColumn, kind.dateColumn, kind.annulledColumn,
                                      kind.transmitColumn, kind.userColumn, kind.conceptColumn})
            EXPECT_TRUE(column.startsWith(stem)) << column.toStdString();
    }
    EXPECT_EQ(documentKind(72).table, "cheques");
    EXPECT_EQ(documentKind(77).numberColumn, "dvch_numdoc");
    // Codes 70 and 78 have no kind and throw std::out_of_range rather than yielding a default.
    EXPECT_THROW(documentKind(70), std::out_of_range);
    EXPECT_THROW(documentKind(78), std::out_of_range);
}

// An entry window as the numbering steps see it: writing a field runs its change, as a
// data-aware field does.
class EntryWindow : public EntryNumbering::Host {
public:
    // bnc_ and kind_ are declared before numbering, so they are set first; numbering gets this
    // window as its host and writes back through the overrides below.
    EntryWindow(Tfdmbnc& bnc, int kind) : bnc_(bnc), kind_(kind), numbering(bnc, kind, *this) {}

    void setPrefix(const QString& p) override {
        prefix = p;
        numbering.prefixChanged(p);
    }
    // The value is stored before numberChanged runs, as a data-aware field would hold it; the
    // write count ends the test after 50 writes if the handler keeps rewriting the number.
    void setNumber(const QString& n) override {
        number = n;
        if (++writes > 50) {
            ADD_FAILURE() << "the number never settles";
            return;
        }
        numbering.numberChanged(n);
    }
    void setNumberReadOnly(bool r) override { readOnly = r; }
    // Records the document id the module left in the kind's slot, so tests can see which document
    // a Yes answer opened.
    void openConsultation() override { consulted << bnc_.slot(kind_); }

private:
    Tfdmbnc& bnc_;
    int kind_;

public:
    EntryNumbering numbering;
    QString prefix;
    QString number;
    bool readOnly = false;
    QStringList consulted;
    int writes = 0;
};

class NumberingTest : public ::testing::Test {
protected:
    TestInstallation inst;
    // inst is declared before ctx, so the installation exists when its context is taken.
    TestInstallation::Context ctx = inst.context();
    Tfdmbnc& bnc() { return ctx.app->dmbnc(); }

    int account(const QString& codcta) { return accountId(inst, codcta); }
    // Overwrites the stored counter of one kind, account and prefix, e.g. (72, "01", "CH") for
    // cheques on the first demo account.
    void setCounter(int kind, const QString& codcta, const QString& prefix,
                    const QString& counter) {
        inst.exec("update prefijos_bancos set prba_numero = ? where tido_cod = ? and "
                  "cuba_cod = ? and prba_pref = ?",
                  {counter, kind, account(codcta), prefix});
    }
    QString counter(int kind, const QString& codcta, const QString& prefix) {
        return inst
            .value("select prba_numero from prefijos_bancos where tido_cod = ? and cuba_cod = ? "
                   "and prba_pref = ?",
                   {kind, account(codcta), prefix})
            .toString();
    }
    void storeCheque(int id, const QString& codcta, const QString& prefix,
                     const QString& number) {
        inst.exec("insert into cheques (cheq_id, cuba_cod, prba_pref, cheq_numero, cheq_fecha, "
                  "cheq_monto) values (?, ?, ?, ?, current_date, 1000)",
                  {id, account(codcta), prefix, number});
    }
    // Expected text of the taken-number question, built around the number as it is checked.
    static QString question(const QString& number) {
        return texts::kNumberTakenStart + number + texts::kNumberTakenEnd;
    }
};

// existe_numerobco completes "124" to "000124" before looking, and on a match leaves the document
// id in the kind's slot.
TEST_F(NumberingTest, ExistingNumberFillsTheKindsSlotAndFreeNumberEmptiesIt) {
    storeCheque(501, "01", "CH", "000124");
    EXPECT_TRUE(bnc().existe_numerobco(72, account("01"), "CH", "124"));
    EXPECT_EQ(bnc().slot(72), "501");
    EXPECT_FALSE(bnc().existe_numerobco(72, account("01"), "CH", "000125"));
    EXPECT_EQ(bnc().slot(72), "");
    // Annulled documents keep their number.
    inst.exec("update cheques set cheq_anulado = 'S' where cheq_id = 501");
    EXPECT_TRUE(bnc().existe_numerobco(72, account("01"), "CH", "000124"));
    // An empty number is never taken and leaves the slot alone.
    EXPECT_FALSE(bnc().existe_numerobco(72, account("01"), "CH", ""));
    EXPECT_EQ(bnc().slot(72), "501");
}

// Quotes and statement text in the prefix or number are only compared with stored values; the
// cheque count staying at 1 shows nothing in them ran.
TEST_F(NumberingTest, TypedTextWithQuotesIsOnlyCompared) {
    storeCheque(501, "01", "CH", "000124");
    EXPECT_FALSE(bnc().existe_numerobco(72, account("01"), "C'H", "000124"));
    EXPECT_FALSE(bnc().existe_numerobco(72, account("01"), "CH",
                                        "1'; delete from cheques; --"));
    EXPECT_EQ(inst.value("select count(*) from cheques").toInt(), 1);
}

// The counter 000123 is taken, and so is 000124, so the proposal walks 123 to 124 to 125 and
// stores each step; the trigger log must show exactly 000124 then 000125.
TEST_F(NumberingTest, ProposedNumberTakenMovesTheCounterOneStoredStepAtATime) {
    // Every value the counter takes is recorded as it is stored.
    inst.exec("create table registro_contador (n integer generated by default as identity, "
              "numero varchar(6))");
    inst.exec("grant all on registro_contador to public");
    inst.exec("create trigger registro_contador_au for prefijos_bancos after update as "
              "begin insert into registro_contador (numero) values (new.prba_numero); end");
    storeCheque(501, "01", "CH", "000123");
    storeCheque(502, "01", "CH", "000124");
    setCounter(72, "01", "CH", "000123");
    // Clears the log of the setCounter update, so only the proposal's writes remain.
    inst.exec("delete from registro_contador");

    EntryWindow window(bnc(), 72);
    ASSERT_TRUE(window.numbering.accountChanged(account("01")));

    EXPECT_EQ(window.prefix, "CH");
    EXPECT_EQ(window.number, "000125");
    EXPECT_TRUE(window.consulted.isEmpty());
    EXPECT_TRUE(ctx.answers->messages.empty()) << ctx.answers->texts().join('|').toStdString();
    QStringList stored;
    for (const auto& row : companyRows(inst, "select numero from registro_contador order by n"))
        stored << row[0].toString();
    EXPECT_EQ(stored, QStringList({"000124", "000125"}));
    EXPECT_EQ(counter(72, "01", "CH"), "000125");
}

// The number advances past the taken 000123 to 000124, but the stored counter, already 000130, is
// not lowered to match.
TEST_F(NumberingTest, AClerkWhoReadAnOlderCounterNeverSetsItBack) {
    // Another clerk's documents moved the counter to 000130 since this clerk read 000123.
    storeCheque(501, "01", "CH", "000123");
    setCounter(72, "01", "CH", "000130");
    QString number = "000123";
    EXPECT_TRUE(bnc().valide_numerobnco(72, account("01"), "CH", number, "000123"));
    EXPECT_EQ(number, "000124");
    EXPECT_EQ(counter(72, "01", "CH"), "000130");
}

// The counter 000126 is free, so it is proposed as it stands; typing "124" completes to 000124,
// which cheque 502 holds.
TEST_F(NumberingTest, TypedTakenNumberAsksAndYesConsultsItAndRestoresTheCounter) {
    storeCheque(502, "01", "CH", "000124");
    setCounter(72, "01", "CH", "000126");
    EntryWindow window(bnc(), 72);
    ASSERT_TRUE(window.numbering.accountChanged(account("01")));
    ASSERT_EQ(window.number, "000126");

    // The Yes answer is queued before the write that asks the question.
    ctx.answers->answer(true);
    window.setNumber("124");

    EXPECT_EQ(ctx.answers->texts(), QStringList{question("000124")});
    // Yes opens the cheque holding the number; the field then returns to the counter's value, and
    // the counter is left as it was.
    EXPECT_EQ(window.consulted, QStringList{"502"});
    EXPECT_EQ(window.number, "000126");
    EXPECT_EQ(counter(72, "01", "CH"), "000126");
}

TEST_F(NumberingTest, TypedTakenNumberRefusedBecomesZerosAndEmptiesEverySlot) {
    storeCheque(502, "01", "CH", "000124");
    setCounter(72, "01", "CH", "000126");
    EntryWindow window(bnc(), 72);
    ASSERT_TRUE(window.numbering.accountChanged(account("01")));
    // Fills every kind's slot, so the refusal is seen to empty all of them and not only kind 72.
    for (int kind = tido::kFirst; kind <= tido::kLast; ++kind) bnc().setSlot(kind, "9");

    ctx.answers->answer(false);
    window.setNumber("000124");

    EXPECT_EQ(ctx.answers->texts(), QStringList{question("000124")});
    // No turns the number into zeros without consulting anything.
    EXPECT_EQ(window.number, "000000");
    EXPECT_TRUE(window.consulted.isEmpty());
    for (int kind = tido::kFirst; kind <= tido::kLast; ++kind) EXPECT_EQ(bnc().slot(kind), "");
}

// Cheque 1234567 exists, so only that case asks; the eight-digit number is not stored and stands
// as typed.
TEST_F(NumberingTest, TypedNumbersAreCompletedAndValidated) {
    storeCheque(503, "01", "CH", "1234567");
    const struct {
        const char* typed;
        const char* expected;
        bool asked;
    } cases[] = {
        {"45", "000045", false},
        {"", "000000", false},
        {"1234567", "1234567", true}, // validated as typed: no completion
        {"12345678", "12345678", false},
    };
    for (const auto& c : cases) {
        EntryWindow window(bnc(), 72);
        ASSERT_TRUE(window.numbering.accountChanged(account("01")));
        // Each case starts from an empty answer log, so questions from earlier cases are not
        // counted.
        ctx.answers->clear();
        if (c.asked) ctx.answers->answer(true);
        window.setNumber(c.typed);
        const QStringList expectedTexts =
            c.asked ? QStringList{question(c.typed)} : QStringList{};
        EXPECT_EQ(ctx.answers->texts(), expectedTexts) << c.typed;
        // A consulted number goes back to the counter; the others stand.
        EXPECT_EQ(window.number, c.asked ? QString("004521") : QString(c.expected)) << c.typed;
    }
}

// A number is taken only for the same kind, account and prefix: prefix CHA on account 01, or CH on
// account 02, leaves 000124 free and unchanged, with an empty slot.
TEST_F(NumberingTest, SameNumberUnderAnotherPrefixOrAccountIsFree) {
    storeCheque(502, "01", "CH", "000124");
    const struct {
        const char* codcta;
        const char* prefix;
    } cases[] = {{"01", "CHA"}, {"02", "CH"}};
    for (const auto& c : cases) {
        QString number = "000124";
        EXPECT_TRUE(bnc().valide_numerobnco(72, account(c.codcta), c.prefix, number, "000001"))
            << c.codcta << c.prefix;
        EXPECT_EQ(number, "000124");
        EXPECT_EQ(bnc().slot(72), "");
    }
    EXPECT_TRUE(ctx.answers->messages.empty());
}

// Whether the number is read-only follows the prefix found for each kind and account; the window
// starts with the opposite flag, so each case proves accountChanged wrote it.
TEST_F(NumberingTest, AutomaticPrefixMakesTheNumberReadOnly) {
    const struct {
        int kind;
        const char* codcta;
        const char* prefix;
        const char* number;
        bool readOnly;
    } cases[] = {
        {72, "02", "CH", "000001", true},  {72, "01", "CH", "004521", false},
        {73, "01", "RT", "000035", true},  {77, "01", "DV", "000006", false},
    };
    for (const auto& c : cases) {
        EntryWindow window(bnc(), c.kind);
        window.readOnly = !c.readOnly;
        ASSERT_TRUE(window.numbering.accountChanged(account(c.codcta))) << c.kind << c.codcta;
        EXPECT_EQ(window.prefix, c.prefix);
        EXPECT_EQ(window.number, c.number);
        EXPECT_EQ(window.readOnly, c.readOnly) << c.kind << c.codcta;
    }
}

// Account 04 has no active prefix, so accountChanged reports false with the no-prefix message and
// empties the prefix list, while the CH and 000777 already shown stay.
TEST_F(NumberingTest, AccountWithoutActivePrefixKeepsPrefixAndNumber) {
    EntryWindow window(bnc(), 72);
    ASSERT_TRUE(window.numbering.accountChanged(account("02")));
    window.setNumber("000777");

    EXPECT_FALSE(window.numbering.accountChanged(account("04")));

    EXPECT_EQ(ctx.answers->texts(), QStringList{texts::kNoPrefix});
    EXPECT_EQ(window.prefix, "CH");
    EXPECT_EQ(window.number, "000777");
    EXPECT_TRUE(window.numbering.prefixes().empty());
    // Nor does a prefix that is not among those read change anything.
    EXPECT_FALSE(window.numbering.prefixChanged("CH"));
    EXPECT_EQ(window.number, "000777");
}

// With per-account numbering turned off, kind 77 takes its single prefix from prefijos, the
// suite-wide table, instead of prefijos_bancos.
TEST_F(NumberingTest, ReturnedChequesUseSuiteWidePrefixesWhenNotNumberedPerAccount) {
    inst.setSetting("BANCOS", "DEVOLUCIONES", "CONSECUTIVOS POR CUENTA", "NO");
    inst.exec("insert into devolucion_cheques (dvch_id, cuba_cod, prba_pref, dvch_numdoc, "
              "dvch_fecha, dvch_monto) values (1, ?, 'DV', '000001', current_date, 50000)",
              {account("01")});
    const QString accountCounter = counter(77, "01", "DV");
    // The account counter must be above 2, so a proposal of 000002 cannot have come from it.
    ASSERT_GT(accountCounter.toInt(), 2);
    EntryWindow window(bnc(), 77);

    ASSERT_TRUE(window.numbering.accountChanged(account("01")));

    ASSERT_EQ(window.numbering.prefixes().size(), 1u);
    EXPECT_TRUE(window.readOnly);
    // Storing 000001 moved the suite-wide counter, although the account has a prefix of its
    // own: the next number of the whole company is proposed, and the account's own counter
    // of the kind, which is not the one that numbers, is neither used nor set back.
    EXPECT_EQ(window.number, "000002");
    EXPECT_EQ(inst.value("select pref_actual from prefijos where tido_cod = 77").toString(),
              "000002");
    EXPECT_EQ(counter(77, "01", "DV"), accountCounter);
}

// valide_numerobnco throws std::invalid_argument on a counter holding a letter and leaves the
// number as passed; through EntryNumbering, the same failure reaches the answerer as one Error
// message with the unhandled prefix.
TEST_F(NumberingTest, CounterThatIsNotANumberReachesTheErrorService) {
    // Such a counter is refused since counters hold digits only, but a database brought up
    // to date keeps one stored before: the check does not look at the rows already there.
    inst.exec("alter table prefijos_bancos drop constraint ck_prefijos_bancos_numero");
    storeCheque(504, "01", "CH", "A00001");
    setCounter(72, "01", "CH", "A00001");
    QString number = "A00001";
    EXPECT_THROW(bnc().valide_numerobnco(72, account("01"), "CH", number, "A00001"),
                 std::invalid_argument);
    EXPECT_EQ(number, "A00001");

    EntryWindow window(bnc(), 72);
    ctx.answers->clear();
    window.numbering.accountChanged(account("01"));

    ASSERT_EQ(ctx.answers->messages.size(), 1u);
    EXPECT_EQ(ctx.answers->messages[0].kind, ScriptedAnswerer::Kind::Error);
    EXPECT_TRUE(ctx.answers->messages[0].text.startsWith(texts::kUnhandledPrefix))
        << ctx.answers->messages[0].text.toStdString();
    EXPECT_EQ(window.number, "A00001");
    EXPECT_EQ(counter(72, "01", "CH"), "A00001");
}

} // namespace
