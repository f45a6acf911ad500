/*
 * Tests the launch-argument helpers: the database paths built from a location, the rule that
 * accepts a command line, the password scramble and unscramble pair, and reading a location from a
 * connection file's bytes.
 */
#include "shell/LaunchArgs.h"
#include "shell/LaunchKey.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(LaunchArgs, DatabasePathsUnderALocation) {
    EXPECT_EQ(companyDatabasePath("srv:/data", "001"), "srv:/data/datos/001/quorvan.fdb");
    EXPECT_EQ(generalDatabasePath("srv:/data"), "srv:/data/datos/general.fdb");
}

// A command line is accepted only with five entries, the second exactly ENTRADA and the fifth
// non-empty; a different case, a trailing space or a missing password fails.
TEST(LaunchArgs, OnlyExactEntradaWithAPasswordIsAccepted) {
    struct Case {
        const char* first;
        const char* password;
        bool accepted;
    } cases[] = {{"ENTRADA", "x", true},  {"entrada", "x", false}, {"Entrada", "x", false},
                 {"ENTRADA", "", false},  {"", "x", false},        {"ENTRADA ", "x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "/" + c.password);
        // The program name, the entry word, the user, the company code and the password.
        char* argv[] = {const_cast<char*>("bancos"), const_cast<char*>(c.first),
                        const_cast<char*>("AUXILIAR"), const_cast<char*>("001"),
                        const_cast<char*>(c.password)};
        EXPECT_EQ(LaunchArgs::fromArgv(5, argv).acceptable(), c.accepted);
    }
    // Four entries leave no password slot.
    char* three[] = {const_cast<char*>("bancos"), const_cast<char*>("ENTRADA"),
                     const_cast<char*>("AUXILIAR"), const_cast<char*>("001")};
    EXPECT_FALSE(LaunchArgs::fromArgv(4, three).acceptable());
}

TEST(LaunchArgs, UnscramblingCyclesThroughTheKey) {
    // Length 4: positions 1..4 use K[1], K[2], K[3], K[1].
    const QByteArray scrambled("\x50\x60\x70\x7f", 4);
    const QByteArray plain = unscramblePassword(scrambled);
    // The key byte for each position: the key index cycles 1, 2, 3 and then starts again.
    const int k[] = {kLaunchKey[1], kLaunchKey[2], kLaunchKey[3], kLaunchKey[1]};
    // Each plain byte is the scrambled byte minus 4, minus its 1-based position, minus its key
    // byte, kept to 8 bits.
    for (int p = 1; p <= 4; ++p)
        EXPECT_EQ(static_cast<unsigned char>(plain[p - 1]),
                  static_cast<unsigned char>((scrambled[p - 1] - 4 - p - k[p - 1]) & 0xff))
            << "position " << p;
    // The round trip must also hold for UTF-8 text with non-ASCII letters.
    EXPECT_EQ(unscramblePassword(scramblePassword("quillfern")), "quillfern");
    EXPECT_EQ(unscramblePassword(scramblePassword("ñandú 2026")), "ñandú 2026");
}

// Only the line end is removed; spaces before it stay in the location.
TEST(LaunchArgs, ConnectionFileLosesOnlyItsLineEnd) {
    struct Case {
        QByteArray content;
        QString location;
    } cases[] = {{"srv:/data\r\n", "srv:/data"},
                 {"srv:/data\n", "srv:/data"},
                 {"srv:/data", "srv:/data"}, // no line end: nothing real is cut
                 {"localhost:/srv/quorvan \r\n", "localhost:/srv/quorvan "}};
    for (const auto& c : cases) EXPECT_EQ(locationFromConnectionFile(c.content), c.location);
}
