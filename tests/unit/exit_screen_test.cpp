/*
 * Fills the name table, the option string and the day of the year, calls ShowExitScreen and
 * compares console rows with the expected text. The plain screen lists the DOS parameters and,
 * from row 14, a line of the day from the files named in slot 27 onwards; with Q it shows four
 * database texts instead. The files must be written before the call, because the screen reads them
 * while it draws.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "content/scramble.h"
#include "platform/console.h"
#include "program_test.h"
#include "shell/exit_screen.h"
#include "state/program_state.h"

namespace {

// The name table as start-up leaves it, in the test's own directory.
class ExitScreen : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Ends the list of names at slot 33 until a test sets an earlier marker or overwrites this
        // one.
        State.NameTable[33] = EndMarker;
        State.DayOfYear = 5;
        FileAssign(State.ContentFile, "ORVANEL.DAT", FileCharset::Bytes);
    }
    // Binary mode keeps the line ends as given, and the temporary stream closes the file before
    // the next statement reads it.
    static void Write(const char* name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }
};

TEST_F(ExitScreen, SummaryListsTheOptionsAndTheLineOfTheDay) {
    Write("Quotes.Txt", "one\r\ntwo\r\nthree\r\n");
    Write("Plain", "only\n");
    State.NameTable[27] = "Quotes.Txt";
    State.NameTable[28] = "Plain";
    State.NameTable[29] = "Gone.Txt";
    State.NameTable[30] = "x";  // one character, missing: nothing at all
    State.NameTable[31] = EndMarker;
    ShowExitScreen();
    EXPECT_EQ(ScreenTrimmed(2), "\xb3 DOS Parameters:                 Product Information:        \xb3");
    EXPECT_EQ(ScreenTrimmed(4, 3, 34), "/A  Automated quick view");
    EXPECT_EQ(ScreenTrimmed(11, 3, 34), "/X  Use the Life Planner");
    EXPECT_EQ(ScreenTrimmed(14), "Last Quotes: two");  // day 5 of a file of three lines
    // The label is the part of the name before the dot; Plain has no dot, so nothing stands before
    // the colon.
    EXPECT_EQ(ScreenTrimmed(15), ": only");
    EXPECT_EQ(ScreenTrimmed(16), "Can't find: Gone.Txt");
    EXPECT_EQ(ScreenTrimmed(17), "");
    EXPECT_TRUE(Console.CursorVisible);
}

TEST_F(ExitScreen, HelpOrQuestionMarkLeavesTheListOut) {
    Write("Quotes.Txt", "one\n");
    State.NameTable[27] = "Quotes.Txt";
    for (const char* first : {"/H", "/?"}) {
        State.OptionString = first;
        ShowExitScreen();
        EXPECT_EQ(ScreenTrimmed(14), "Last") << first;
        EXPECT_EQ(ScreenTrimmed(15), "") << first;
    }
}

TEST_F(ExitScreen, TheListEndsAtTheMarkerOrAfterTheLastSlot) {
    // Start-up's own marker in slot 33: the names 27 to 30 and 32.
    for (int i : {27, 28, 29, 30, 32, 34}) State.NameTable[i] = ("F" + std::to_string(i)).c_str();
    ShowExitScreen();
    EXPECT_EQ(ScreenTrimmed(14), "Last Can't find: F27");
    // Slot 31 takes no row, so F32 follows F30 directly; F34 lies past the marker.
    EXPECT_EQ(ScreenTrimmed(18), "Can't find: F32");
    EXPECT_EQ(ScreenTrimmed(19), "");
    // No marker anywhere: every file slot up to 55, the row slots skipped.
    for (int i = 27; i <= 55; ++i) State.NameTable[i] = ("F" + std::to_string(i)).c_str();
    ConsoleInit();
    ShowExitScreen();
    // 24 names need more than the list's 12 rows: it scrolls, the last ones stay.
    EXPECT_EQ(ScreenTrimmed(25), "");
    EXPECT_EQ(ScreenTrimmed(24), "Can't find: F55");
    EXPECT_EQ(ScreenTrimmed(23), "Can't find: F54");
    EXPECT_EQ(ScreenTrimmed(20), "Can't find: F50");
    EXPECT_EQ(ScreenTrimmed(19), "Can't find: F49");  // slot 51 is a row slot: never a name
}

// Encodes its own copy of the text and adds the line end afterwards, so that the line end stays
// plain.
std::string Stored(std::string text) {
    EncodeBytes(text.data(), text.size());
    return text + "\r\n";
}

TEST_F(ExitScreen, QuickLoginShowsFourTextsOfADatabaseDayInSixty) {
    std::string db;
    for (int day = 1; day <= 3; ++day)
        for (int line = 1; line <= 20; ++line) db += Stored("day " + std::to_string(day) + " text " + std::to_string(line));
    Write("ORVANEL.DAT", db);
    State.OptionString = "/Q";
    State.DayOfYear = 61;  // database day 2
    ShowExitScreen();
    EXPECT_EQ(ScreenTrimmed(4), "  Humor: day 2 text 1");
    EXPECT_EQ(ScreenTrimmed(6), "Insight: day 2 text 2");
    EXPECT_EQ(ScreenTrimmed(8), " Murphy: day 2 text 3");
    EXPECT_EQ(ScreenTrimmed(10), "   Joke: day 2 text 4");
    State.DayOfYear = 60;  // database day 1
    ConsoleInit();
    ShowExitScreen();
    EXPECT_EQ(ScreenTrimmed(4), "  Humor: day 1 text 1");
    EXPECT_EQ(ScreenTrimmed(10), "   Joke: day 1 text 4");
}

TEST_F(ExitScreen, QuickLoginWrapsALongTextInItsColumns) {
    // The label takes nine of the 80 columns and leaves 71: the a's fill row 4 and bc continues on
    // row 5, so the second text still starts on row 6.
    std::string db = Stored(std::string(71, 'a') + "bc") + Stored("2") + Stored("3") + Stored("4");
    Write("ORVANEL.DAT", db);
    State.OptionString = "Q";
    State.DayOfYear = 60;
    ShowExitScreen();
    EXPECT_EQ(ScreenTrimmed(4), "  Humor: " + std::string(71, 'a'));
    EXPECT_EQ(ScreenTrimmed(5), "         bc");
    EXPECT_EQ(ScreenTrimmed(6), "Insight: 2");
}

}  // namespace
