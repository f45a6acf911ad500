/*
 * Checks that splitScript cuts a Firebird script at its current terminator, skipping comments,
 * semicolons inside quotes, and the set term and commit lines, so that three statements remain,
 * each without its terminator.
 */
#include "platform/ScriptRunner.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(ScriptRunner, SplitsOnTheCurrentTerminator) {
    const QString script = R"(
-- a comment; with a semicolon
create table a (x varchar(10) default 'a;b');
/* block; comment */
set term ^ ;
create procedure p as begin
  insert into a values ('x''; y');
end^
set term ; ^
commit;
insert into a values ('z');
)";
    const QStringList s = splitScript(script);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s[0], "create table a (x varchar(10) default 'a;b')");
    EXPECT_TRUE(s[1].startsWith("create procedure p"));
    EXPECT_TRUE(s[1].contains("('x''; y');\nend"));
    EXPECT_EQ(s[2], "insert into a values ('z')");
}
