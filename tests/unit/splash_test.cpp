/*
 * Exercises the splash screen end to end: a motto file is written, the screen is shown for a
 * chosen day, and the resulting cells, shared state and clock are read back. The fixture fixes the
 * date and colour scheme, and its helpers must run in order, file first and then the show, since
 * the motto is picked while the screen is drawn. A parameter table covers the choice of line,
 * while separate tests cover the layout, a missing file, long mottos and keys typed during the
 * pause.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "calendar/calendar.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/script_backend.h"
#include "program_test.h"
#include "shell/splash.h"
#include "state/program_state.h"

namespace {

namespace fs = std::filesystem;

// A file of numbered mottos with CR LF line ends.
std::string Numbered(int lines) {
    std::string s;
    // Numbering starts at 1, so a motto's number is also its line number in the file.
    for (int i = 1; i <= lines; ++i) s += "motto " + std::to_string(i) + "\r\n";
    return s;
}

class Splash : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        State.Year = 2025, State.Month = 1, State.Day = 1;
        ComputeDayOfYear();
        State.Background = 1;
    }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following Show reads it.
    static void Write(const std::string& text) { std::ofstream("Mottos.Dat", std::ios::binary) << text; }

    static void Show(int day) {
        // Starts from a blank console, so a test that shows several screens can't read text left
        // by the one before.
        ConsoleInit();
        // Replaces the day computed in SetUp; the heading's date follows this number, so day 5
        // gives January 5 although State.Day is still 1.
        State.DayOfYear = static_cast<int16_t>(day);
        ShowSplash();
    }

    // The motto as shown on screen row 15 of the content window (columns 2 to 79).
    static std::string Motto() {
        // Screen columns count from 1 and string positions from 0, so position 1 is column 2.
        // Padding is trimmed at both ends, and a blank row gives an empty string.
        std::string s = ScreenBytes(15).substr(1, 78);
        size_t first = s.find_first_not_of(' ');
        if (first == std::string::npos) return "";
        return s.substr(first, s.find_last_not_of(' ') + 1 - first);
    }
};

TEST_F(Splash, DrawsTheTitleScreenAndTheHeadingThenPauses) {
    Write("Keep going\n");
    uint64_t before = ScriptClock();
    Show(5);
    EXPECT_EQ(ScriptClock() - before, 3000u);
    EXPECT_EQ(ScreenBytes(1).substr(33, 15), "January 5, 2025");
    EXPECT_EQ(ScreenBytes(11).substr(34, 12), "Daily Motto:");
    EXPECT_EQ(Motto(), "Keep going");
    EXPECT_EQ(State.LineBuffer.Equals("Keep going"), true);
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_FALSE(FileIsOpen(State.WorkFile));
    // The content window is current, yellow on the scheme's background.
    EXPECT_EQ(Console.WinLeft, 2);
    EXPECT_EQ(Console.WinTop, 2);
    EXPECT_EQ(Console.WinRight, 79);
    EXPECT_EQ(Console.WinBottom, 24);
    // The high digit is the background, 1 from SetUp, and the low digit E is yellow.
    EXPECT_EQ(Console.Attr, 0x1E);
    // Cells count from 0, so this is row 15, column 41, inside the centred motto.
    EXPECT_EQ(Console.Cells[14][40].Attr, 0x1E);
}

struct MottoCase {
    const char* what;
    std::string file;
    int day;
    std::string motto;
};

// GoogleTest calls this to print a parameter, naming the case instead of dumping its bytes.
void PrintTo(const MottoCase& c, std::ostream* os) { *os << c.what << " (day " << c.day << ")"; }

class MottoOfTheDay : public Splash, public ::testing::WithParamInterface<MottoCase> {};

TEST_P(MottoOfTheDay, PicksTheLineInRotation) {
    Write(GetParam().file);
    Show(GetParam().day);
    EXPECT_EQ(Motto(), GetParam().motto) << GetParam().what << ", day " << GetParam().day;
    EXPECT_EQ(std::string(State.LineBuffer.Text, State.LineBuffer.Length), GetParam().motto);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MottoOfTheDay,
    ::testing::Values(MottoCase{"101 lines", Numbered(101), 1, "motto 29"},
                      MottoCase{"101 lines", Numbered(101), 72, "motto 100"},
                      MottoCase{"101 lines", Numbered(101), 73, "motto 1"},
                      MottoCase{"101 lines", Numbered(101), 365, "motto 93"},
                      MottoCase{"3 lines, odd day", Numbered(3), 1, "motto 1"},
                      MottoCase{"3 lines, even day", Numbered(3), 2, "motto 2"},
                      MottoCase{"3 lines, odd day", Numbered(3), 365, "motto 1"},
                      MottoCase{"3 lines, even day", Numbered(3), 364, "motto 2"},
                      MottoCase{"1 line", "only\n", 1, "only"},
                      MottoCase{"1 line", "only", 200, "only"},
                      MottoCase{"2 lines: the first every day", "first\nsecond\n", 2, "first"},
                      MottoCase{"ending with an empty line", "first\nsecond\n\n", 2, "second"},
                      MottoCase{"ending with an empty line", "first\nsecond\n\n", 3, "first"},
                      MottoCase{"character 26 ends the text", "first\nsecond\n\x1athird\nfourth\n", 2, "first"},
                      MottoCase{"UTF-8", "\xc3\x87" "a ira\n", 1, "\x80" "a ira"},
                      MottoCase{"empty file", "", 1, ""}));

TEST_F(Splash, MissingFileShowsTheHeadingAlone) {
    Show(10);
    EXPECT_EQ(ScreenBytes(11).substr(34, 12), "Daily Motto:");
    EXPECT_EQ(Motto(), "");
    EXPECT_TRUE(State.LineBuffer.Empty());
    fs::create_directory("mottos.dat");  // cannot be opened as a file
    Show(10);
    EXPECT_EQ(ScreenBytes(11).substr(34, 12), "Daily Motto:");
    EXPECT_EQ(Motto(), "");
}

TEST_F(Splash, CentresTheMottoAndWrapsTheWidest) {
    struct Width {
        size_t length;
        int column;  // of the content window
    };
    // The start column is 40 minus half the length, rounded down, and at least 1: 15 gives 40 - 7
    // = 33, and 80 would give 0, so 1. At 255 characters the motto fills three rows of 78 and 21
    // columns of a fourth.
    for (Width w : {Width{15, 33}, Width{16, 32}, Width{78, 1}, Width{79, 1}, Width{80, 1}, Width{255, 1}}) {
        std::string motto;
        for (size_t i = 0; i < w.length; ++i) motto += static_cast<char>('A' + i % 26);
        Write(motto + "\n");
        Show(1);
        // Content rows 14 onwards are screen rows 15 onwards, columns 2 to 79.
        std::string rows;
        for (int y = 15; y <= 19; ++y) rows += ScreenBytes(y).substr(1, 78);
        EXPECT_EQ(rows.substr(static_cast<size_t>(w.column - 1), w.length), motto) << w.length;
        EXPECT_EQ(rows.find_first_not_of(' '), static_cast<size_t>(w.column - 1)) << w.length;
        EXPECT_EQ(rows.find_last_not_of(' '), static_cast<size_t>(w.column - 1) + w.length - 1) << w.length;
    }
}

TEST_F(Splash, KeysTypedBeforeTheEndOfThePauseStayWaiting) {
    PushKeys("\"x\" @1000 Down");
    Write("motto\n");
    Show(1);
    ASSERT_TRUE(KeyboardPressed());
    EXPECT_EQ(KeyboardRead(), 'x');
    // The key typed during the pause is there too.
    EXPECT_TRUE(KeyboardPressed());
    // An extended key arrives as two reads, a 0 and then its code.
    EXPECT_EQ(KeyboardRead(), 0);
    EXPECT_EQ(static_cast<unsigned char>(KeyboardRead()), Key::Down);
}

}  // namespace
