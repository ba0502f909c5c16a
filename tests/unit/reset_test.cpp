// ResetProgram leaves nothing of what ran before: each piece of state it covers, dirtied
// as a run leaves it, comes back as a new process has it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/backend.h"
#include "platform/civil_date.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/keyboard.h"
#include "platform/script_backend.h"
#include "program_test.h"
#include "shell/reset.h"
#include "state/program_state.h"

namespace {

class ResetProgramTest : public ProgramTest {};

TEST_F(ResetProgramTest, LeavesNothingOfTheRunBefore) {
    // A run half done: the state record written, a file open for writing, the printer
    // open, the console in a window, an extended key half read, more keys waiting, a
    // given date and the virtual clock moved on, home found in one place.
    State.ScreenMode = ModeHelp;
    State.ExitRequested = 1;
    State.Year = 1999;
    State.NameTable[3] = "Name";
    State.SearchText = "needle";
    FileAssign(State.WorkFile, "OUT.TXT", FileCharset::Utf8);
    ASSERT_EQ(FileRewrite(State.WorkFile), 0);
    int workFd = State.WorkFile.Fd;
    setenv("ORVANEL_PRINTER", "PRINTER.TXT", 1);
    PrinterOpen(State.PrinterFile);
    int printerFd = State.PrinterFile.Fd;
    ASSERT_GE(printerFd, 0);
    ConsoleTextBackground(1);
    ConsoleWindow(5, 5, 20, 10);
    ConsoleWrite("left over");
    ConsoleSetCursorVisible(false);
    SetDate("2001-02-03");
    PushKeys("F1 \"a\" @5000 Down");
    ASSERT_EQ(KeyboardRead(), 0);  // F1's scan code is owed now
    BackendPause(700);
    setenv("ORVANEL_HOME", Path("first").c_str(), 1);
    ASSERT_EQ(std::string(HomeDirectory()), Path("first"));

    ResetProgram();

    EXPECT_EQ(State.ScreenMode, ModeMainMenu);
    EXPECT_EQ(State.ExitRequested, 0);
    EXPECT_EQ(State.Year, 0);
    EXPECT_TRUE(State.NameTable[3].Empty());
    EXPECT_TRUE(State.SearchText.Empty());
    EXPECT_FALSE(FileIsOpen(State.WorkFile));
    EXPECT_EQ(fcntl(workFd, F_GETFD), -1);  // closed, not only forgotten
    EXPECT_EQ(State.PrinterFile.Fd, -1);
    EXPECT_EQ(fcntl(printerFd, F_GETFD), -1);
    ConsoleState shown = Console;
    ConsoleInit();
    EXPECT_EQ(std::memcmp(shown.Cells, Console.Cells, sizeof Console.Cells), 0);
    EXPECT_EQ(shown.WinLeft, 1);
    EXPECT_EQ(shown.WinTop, 1);
    EXPECT_EQ(shown.WinRight, ScreenColumns);
    EXPECT_EQ(shown.WinBottom, ScreenRows);
    EXPECT_EQ(shown.CursorX, 1);
    EXPECT_EQ(shown.CursorY, 1);
    EXPECT_EQ(shown.Attr, Console.Attr);
    EXPECT_TRUE(shown.CursorVisible);
    EXPECT_FALSE(KeyboardPressed());
    EXPECT_EQ(BackendReadKey(), KeyEndOfInput);
    EXPECT_EQ(ScriptClock(), 0u);
    SystemDate today = ClockDate(), date = BackendDate();
    EXPECT_EQ(date.Year, today.Year);
    EXPECT_EQ(date.Month, today.Month);
    setenv("ORVANEL_HOME", Path("second").c_str(), 1);
    EXPECT_EQ(std::string(HomeDirectory()), Path("second"));
}

}  // namespace
