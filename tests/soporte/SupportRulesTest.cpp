#include "platform/Firebird.h"
#include "support/TestInstallation.h"

#include <gtest/gtest.h>

using namespace qv;
using namespace qv::test;

namespace {

// The server's side of the support log: every event stored takes the next number of the
// generator, whoever else is saving; advisor, module and option may be left out, but what
// is named must exist, and an option belongs to its module.
class SupportRulesTest : public ::testing::Test {
  public:
    TestInstallation inst;

    int count(const QString& sql, const std::vector<Value>& params = {}) {
        return static_cast<int>(inst.value(sql, params).toInt());
    }
};

const QString kInsert = "insert into soporte (sopo_fecha, sopo_hora, ases_id, sopo_modulo, "
                        "sopo_opcion, sopo_tema, sopo_estado) values (?, '10:00', ?, ?, ?, ?, 'P')";

// The demo events were stored into an empty table without numbers: the first took 1 and
// the others followed in order.
TEST_F(SupportRulesTest, EventsStoredIntoAnEmptyLogAreNumberedFromOne) {
    fb::Database db;
    db.connect(inst.company());
    fb::Transaction tra(db);
    const auto rows = fb::selectAll(tra, "select sopo_id, sopo_tema from soporte order by sopo_id");
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i][0].toInt(), static_cast<qint64>(i + 1));
    EXPECT_EQ(rows[0][1].toString(), "Diferencias en la conciliación de marzo");
}

TEST_F(SupportRulesTest, TheClerkStoresEventsWithOrWithoutAdvisorModuleAndOption) {
    fb::Database clerk;
    clerk.connect(inst.company("AUXILIAR"));
    const struct Case {
        const char* what;
        Value advisor, module, option;
    } cases[] = {
        {"everything named", 2, 11, 3},
        {"only the module", Value(), 11, Value()},
        {"nothing named", Value(), Value(), Value()},
    };
    int expected = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fb::Transaction tra(clerk);
        // A number sent as 0 or none at all is the server's to give.
        tra.execute(kInsert, {"2026/12/13", c.advisor, c.module, c.option, "Tema"});
        tra.execute("insert into soporte (sopo_id, sopo_fecha, sopo_tema) values "
                    "(0, '2026/12/13', 'Otro')");
        tra.commit();
        EXPECT_EQ(count("select count(*) from soporte where sopo_id = ? and sopo_tema = 'Tema' "
                        "and ases_id is not distinct from ? and sopo_modulo is not distinct "
                        "from ? and sopo_opcion is not distinct from ?",
                        {expected, c.advisor, c.module, c.option}),
                  1);
        EXPECT_EQ(count("select count(*) from soporte where sopo_id = ? and sopo_tema = 'Otro'",
                        {expected + 1}),
                  1);
        expected += 2;
    }
}

TEST_F(SupportRulesTest, WhatAnEventNamesMustExistAndTheOptionBelongToItsModule) {
    const struct Case {
        const char* what;
        Value advisor, module, option;
    } cases[] = {
        {"unknown advisor", 9, 11, 1},
        {"unknown module", 1, 99, Value()},
        {"option of another module", 1, 12, 5}, // module 12 has two options
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(inst.refusal(kInsert, {"2026/12/13", c.advisor, c.module, c.option, "Tema"}), "");
    }
    EXPECT_EQ(count("select count(*) from soporte"), 8);
}

// Two advisors save at once: the second waits for nothing and neither loses the event.
TEST_F(SupportRulesTest, TwoSessionsSavingAtOnceKeepBothEventsWithTheirOwnNumbers) {
    fb::Database first, second;
    first.connect(inst.company("AUXILIAR"));
    second.connect(inst.company("AUXILIAR"));
    fb::Transaction a(first);
    a.execute(kInsert, {"2026/12/13", 1, 11, 1, "Primero"});
    const QString refusal = commitWhileAnotherRuns(a, [&] {
        fb::Transaction b(second);
        b.execute(kInsert, {"2026/12/13", 2, 11, 2, "Segundo"});
        b.commit();
    });
    EXPECT_EQ(refusal, "");
    EXPECT_EQ(count("select count(distinct sopo_id) from soporte where sopo_fecha = '2026/12/13'"),
              2);
    EXPECT_EQ(count("select count(*) from soporte where sopo_id in (9, 10)"), 2);
}

} // namespace
