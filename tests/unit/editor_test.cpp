#include "outside/editor.h"

#include "outside_support.h"

namespace {

using namespace outside_test;

// npad records each run: its argument count, then each argument on a line.
constexpr const char* RecordingEditor =
    "#!/bin/sh\n"
    "{ echo \"npad $#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> ARGS.TXT\n";

class EditorTest : public OutsideTest {
protected:
    void SetUp() override {
        OutsideTest::SetUp();
        WriteFile(Path("npad"), RecordingEditor, 0755);
    }
    std::string Runs() { return ReadFile(Path("ARGS.TXT")); }
};

const std::vector<std::string> DailyPicker = {
    "┌──────────────┐", "│ Edit         │", "│              │", "│[Setup File  ]│",
    "│ Calls List   │", "│ Dates List   │", "│ To Do List   │", "│ Manual.Doc   │",
    "│ Daily Diary  │", "│ Autoexec.Bat │", "│ -PIM file-   │", "│ -Other file- │",
    "└──────────────┘",
};

// The picker's frame and list: screen columns 32 to 47, rows 5 to 17.
std::vector<std::string> Picker(const ShownScreen& s) { return Cut(s, 5, 17, 32, 47); }

TEST_F(EditorTest, DailyListOnScreenWithWhiteOnGreyMarks) {
    FeedKeys("Esc");
    ScriptOptions({"--colours"});
    auto screens = ScreensWhile([] { EditFile(""); });
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].Heading, "--- key cursor 33,9 hidden");
    EXPECT_EQ(Picker(screens[0]), DailyPicker);
    // The rest of the content window is cleared; the frame stays around it.
    EXPECT_EQ(Cut(screens[0], 2, 4, 2, 79)[0], std::string(78, ' '));
    EXPECT_EQ(Cut(screens[0], 25, 25, 1, 4)[0], "    ");
    // The colour map follows the 25 rows: two hex digits a cell, text then background.
    ASSERT_EQ(screens[0].Rows.size(), 50u);
    const std::string& colours = screens[0].Rows[25 + 7];  // screen row 8
    EXPECT_EQ(colours.substr((33 - 1) * 2, 2), "f7");      // "[" white on grey
    EXPECT_EQ(colours.substr((46 - 1) * 2, 2), "f7");      // "]"
    EXPECT_EQ(colours.substr((34 - 1) * 2, 2), "e1");      // the label: yellow on blue
    EXPECT_EQ(Runs(), "npad 0\n");
}

TEST_F(EditorTest, PimRowSwitchesToTheLifePlannerListAndKeepsTheRow) {
    FeedKeys("Down Down Down Down Down Down Down Enter Enter");
    auto screens = ScreensWhile([] { EditFile(""); });
    ASSERT_EQ(screens.size(), 9u);
    std::vector<std::string> planner = {
        "┌──────────────┐", "│ Edit         │", "│              │", "│ Business     │",
        "│ Emotional    │", "│ Family       │", "│ Financial    │", "│ Info         │",
        "│ Mental       │", "│ People       │", "│[Physical    ]│", "│ -Other file- │",
        "└──────────────┘",
    };
    EXPECT_EQ(Picker(screens[8]), planner);
    EXPECT_EQ(Runs(), "npad 1\nPHYSICAL.PIM\n");
}

TEST_F(EditorTest, LifePlannerListOpensWithRowNineBlank) {
    FeedKeys("Up Enter \"x\" Enter");
    auto screens = ScreensWhile([] { EditFile("PIM"); });
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(Cut(screens[0], 16, 16, 32, 47)[0], "│              │");
    EXPECT_EQ(Cut(screens[1], 16, 16, 32, 47)[0], "│[            ]│");
    // The prompt: screen columns 22 to 60 from row 19, the cursor after it, shown.
    EXPECT_EQ(screens[2].Heading, "--- line cursor 33,19 shown");
    EXPECT_EQ(Cut(screens[2], 19, 19, 22, 33)[0], "File Name:  ");
    EXPECT_EQ(Runs(), "npad 1\nx\n");
}

struct PickerCase {
    const char* entry;    // the name EditFile is given
    const char* keys;
    const char* editor;   // what npad recorded
    char lastKey;
};

class PickerKeysTest : public EditorTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerKeysTest, GivesTheEditorItsName) {
    const PickerCase& c = GetParam();
    WriteFile(Path("Calls.Txt"), "");
    WriteFile(Path("Physical.Pim"), "");
    setenv("HOME", "/home/someone", 1);
    FeedKeys(c.keys);
    State.LastKey = 'X';
    EditFile(c.entry);
    EXPECT_EQ(Runs(), c.editor);
    EXPECT_EQ(State.LastKey, c.lastKey);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PickerKeysTest,
    ::testing::Values(
        PickerCase{"", "Esc", "npad 0\n", 27}, PickerCase{"", "F10", "npad 0\n", 68},
        PickerCase{"PIM", "Esc", "npad 1\nPIM\n", 27},
        // A typed "D" has F10's code but is no F10; other keys change nothing.
        PickerCase{"", "\"D\" PgDn Left Home \"P\" \"H\" Down Enter", "npad 1\nCalls.Txt\n", 13},
        // Down from row 9 to row 1, Up from row 1 to row 9, in both lists.
        PickerCase{"", "Down Down Down Down Down Down Down Down Down Enter", "npad 1\nORVANEL.INI\n", 13},
        PickerCase{"", "Up Enter Enter", "npad 0\n", 13},
        PickerCase{"PIM", "Up Down Enter", "npad 1\nBUSINESS.PIM\n", 13},
        PickerCase{"PIM", "Up Up Enter", "npad 1\nPhysical.Pim\n", 13},
        PickerCase{"", "Down Down Down Down Down Down Enter", "npad 1\n/home/someone/.profile\n", 13},
        // A typed name: its first 20 characters, each word one literal argument.
        PickerCase{"", "Up Enter \"a-name-longer-than-twenty.txt\" Enter", "npad 1\na-name-longer-than-t\n", 13},
        PickerCase{"PIM", "Up Enter \"; rm x $(id) `y`\" Enter", "npad 5\n;\nrm\nx\n$(id)\n`y`\n", 13},
        PickerCase{"", "Up Enter \"ab\" Bksp \"c  d\" Enter", "npad 2\nac\nd\n", 13},
        // A given name opens no picker.
        PickerCase{"ToDo.Txt", "Esc", "npad 1\nToDo.Txt\n", 'X'}));

TEST_F(EditorTest, StartUpFileIsTheLoginScript) {
    setenv("HOME", "/home/someone", 1);
    EditFile("c:\\autoexec.bat");
    EXPECT_EQ(Runs(), "npad 1\n/home/someone/.profile\n");
}

struct StampCase {
    const char* date;
    const char* stamp;
};

class DateStampTest : public EditorTest, public ::testing::WithParamInterface<StampCase> {};

// CLIP.TXT holds MMDD and the year less 1900, nothing else, and holds it before npad
// starts; whatever it held before (a search hit) is gone.
TEST_P(DateStampTest, ClipFileHoldsTheDayOfTheLaunch) {
    WriteFile(Path("npad"), "#!/bin/sh\ncat clip.txt > SEEN.TXT\n", 0755);
    WriteFile(Path("clip.txt"), "a found line of a search, longer than any stamp\n");
    SetDate(GetParam().date);
    EditFile("x");
    EXPECT_EQ(ReadFile(Path("clip.txt")), GetParam().stamp);
    EXPECT_EQ(ReadFile(Path("SEEN.TXT")), GetParam().stamp);
}

INSTANTIATE_TEST_SUITE_P(Days, DateStampTest,
                         ::testing::Values(StampCase{"1998-03-09", "030998"}, StampCase{"2000-01-01", "0101100"},
                                           StampCase{"1994-01-05", "010594"}, StampCase{"2005-11-23", "1123105"},
                                           StampCase{"1999-12-31", "123199"}));

struct EntryCase {
    uint8_t screenMode;
    uint8_t exitRequested;
};

class LaunchEntryTest : public EditorTest, public ::testing::WithParamInterface<EntryCase> {};

// A launch is a screen of its own; from anywhere but the main menu it sends the user
// back there.
TEST_P(LaunchEntryTest, SetsTheModeAndTheWayBack) {
    State.ScreenMode = GetParam().screenMode;
    State.ExitRequested = 1 - GetParam().exitRequested;
    EditFile("x");
    EXPECT_EQ(State.ScreenMode, ModeEditor);
    EXPECT_EQ(State.ExitRequested, GetParam().exitRequested);
}

INSTANTIATE_TEST_SUITE_P(Modes, LaunchEntryTest,
                         ::testing::Values(EntryCase{ModeMainMenu, 0}, EntryCase{ModeGroupView, 1},
                                           EntryCase{ModeHelp, 1}, EntryCase{ModePrinted, 1},
                                           EntryCase{ModeEditor, 1}));

// Afterwards the title screen is drawn afresh for the viewed day with the system's year,
// the content window current, the normal colours set and the cursor hidden.
TEST_F(EditorTest, RedrawsTheTitleScreenForTheViewedDay) {
    State.DayOfYear = 5;  // paged past the year's end: January 5 of 1999
    State.Year = 1999;
    ConsoleTextColor(Colour::White);
    ShowCursor();
    EditFile("x");
    EXPECT_EQ(State.DayOfYear, 5);
    EXPECT_EQ(State.Year, 1998);
    EXPECT_NE(ScreenRow(1).find(" January 5, 1998 "), std::string::npos);
    EXPECT_EQ(ScreenRow(12), " " + std::string(78, ' ') + " ");
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_EQ(Console.WinLeft, 2);
    EXPECT_EQ(Console.WinTop, 2);
    EXPECT_EQ(Console.WinRight, 79);
    EXPECT_EQ(Console.WinBottom, 24);
    EXPECT_EQ(Console.Attr, 0x1e);  // yellow on blue
}

TEST_F(EditorTest, SetupEditsTheConfigurationAndAlwaysReturnsToTheMenu) {
    WriteFile(Path("Orvanel.ini"), "");
    RunSetup();
    EXPECT_EQ(Runs(), "npad 1\nOrvanel.ini\n");
    EXPECT_EQ(State.ScreenMode, ModeEditor);
    EXPECT_EQ(State.ExitRequested, 1);
}

TEST_F(EditorTest, PlannerRunsTheEditorOnFourFilesWithTheDiaryDate) {
    WriteFile(Path("npad"),
              "#!/bin/sh\n{ echo \"npad $# $(cat CLIP.TXT)\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
              ">> ARGS.TXT\n",
              0755);
    WriteFile(Path("TODO.TXT"), "");
    RunPlanner();
    EXPECT_EQ(Runs(),
              "npad 1 030998\nTODO.TXT\nnpad 1 030998\nCalls.Txt\nnpad 2 030998\nDiary.Txt\n03-09-98\n"
              "npad 1 030998\nDates.Txt\n");
}

TEST_F(EditorTest, EditorUnderTheOldNameServesToo) {
    ASSERT_EQ(rename(Path("npad").c_str(), Path("Npad.Exe").c_str()), 0);
    EditFile("x");
    EXPECT_EQ(Runs(), "npad 1\nx\n");
}

// A missing editor, or one that fails, is not reported: the launch ends as after a run.
TEST_F(EditorTest, MissingOrFailingEditorIsNotReported) {
    WriteFile(Path("npad"), "#!/bin/sh\nexit 3\n", 0755);
    EditFile("x");
    EXPECT_EQ(State.ScreenMode, ModeEditor);
    unlink(Path("npad").c_str());
    WriteFile(Path("NPAD.EXE"), "not a program", 0644);
    EditFile("x");
    unlink(Path("NPAD.EXE").c_str());
    EditFile("x");
    EXPECT_FALSE(Console.CursorVisible);
    EXPECT_NE(ScreenRow(1).find("March 9, 1998"), std::string::npos);
    EXPECT_EQ(ReadFile(Path("CLIP.TXT")), "030998");
}
}  // namespace
