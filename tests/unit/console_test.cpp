/*
 * Exercises the text console by writing through windows and then inspecting the shared Console:
 * its cells, its colours and its cursor. Windows are given in screen positions and cursor moves
 * relative to the window, both counted from 1. Where reports screen positions, while Cells counts
 * rows and columns from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "program_test.h"

namespace {

struct Cursor {
    int x, y;
};

Cursor Where() { return {Console.CursorX, Console.CursorY}; }

class ConsoleTest : public ProgramTest {};

TEST_F(ConsoleTest, SettingAWindowHomesTheCursor) {
    ConsoleGotoXY(5, 5);
    ConsoleWindow(10, 3, 20, 6);
    EXPECT_EQ(Where().x, 10);
    EXPECT_EQ(Where().y, 3);
    EXPECT_EQ(WindowCursorX(), 1);
    EXPECT_EQ(WindowCursorY(), 1);
}

TEST_F(ConsoleTest, WritingTheLastColumnMovesToTheNextRowAtOnce) {
    ConsoleWindow(10, 3, 14, 6);
    ConsoleWrite("abcde");
    EXPECT_EQ(ScreenBytes(3, 10, 14), "abcde");
    EXPECT_EQ(Where().x, 10);
    EXPECT_EQ(Where().y, 4);
    ConsoleWrite("fg");
    EXPECT_EQ(ScreenBytes(4, 10, 14), "fg   ");
}

TEST_F(ConsoleTest, LineFeedKeepsTheColumnAndCarriageReturnGoesToTheFirst) {
    ConsoleWindow(10, 3, 20, 6);
    // The line feed leaves the cursor in column 12, so "cd" starts there and not under "ab".
    ConsoleWrite("ab\ncd\r");
    EXPECT_EQ(ScreenBytes(3, 10, 13), "ab  ");
    EXPECT_EQ(ScreenBytes(4, 10, 13), "  cd");
    EXPECT_EQ(Where().x, 10);
    EXPECT_EQ(Where().y, 4);
}

TEST_F(ConsoleTest, PassingTheBottomRowScrollsOnlyTheWindow) {
    ConsoleWrite("outside");
    ConsoleWindow(10, 3, 13, 4);
    // The eighth character fills the window and scrolls it at once, so "33" lands on a bottom row
    // that is already blank.
    ConsoleWrite("1111222233");
    EXPECT_EQ(ScreenBytes(3, 10, 13), "2222");
    EXPECT_EQ(ScreenBytes(4, 10, 13), "33  ");
    EXPECT_EQ(ScreenBytes(1, 1, 7), "outside");
    EXPECT_EQ(ScreenBytes(3, 9, 9), " ");
    // Writing the bottom right cell scrolls at once.
    ConsoleWindow(1, 10, 3, 11);
    ConsoleWrite("abcdef");
    EXPECT_EQ(ScreenBytes(10, 1, 3), "def");
    EXPECT_EQ(ScreenBytes(11, 1, 3), "   ");
}

TEST_F(ConsoleTest, ClearsUseTheBackgroundAndStayInTheWindow) {
    ConsoleWindow(1, 1, 80, 25);
    ConsoleWrite(std::string(80 * 3, 'x').c_str());
    ConsoleTextColor(14);
    ConsoleTextBackground(1);
    ConsoleWindow(5, 2, 10, 2);
    // Column 3 of the window is screen column 7, so 7 to 10 are cleared. Cell [1][6] gets 0x1e,
    // background 1 and text colour 14; its left neighbour keeps the older 0x07.
    ConsoleGotoXY(3, 1);
    ConsoleClrEol();
    EXPECT_EQ(ScreenBytes(2, 4, 11), "xxx    x");
    EXPECT_EQ(Console.Cells[1][6].Attr, 0x1e);
    EXPECT_EQ(Console.Cells[1][5].Attr, 0x07);
    ConsoleWindow(2, 1, 3, 3);
    ConsoleClrScr();
    EXPECT_EQ(ScreenBytes(1, 1, 4), "x  x");
    EXPECT_EQ(ScreenBytes(3, 1, 4), "x  x");
    EXPECT_EQ(Where().x, 2);
    EXPECT_EQ(Where().y, 1);
}

TEST_F(ConsoleTest, AMoveOutsideTheWindowIsIgnored) {
    ConsoleWindow(10, 3, 20, 6);
    ConsoleGotoXY(3, 2);
    // The window measures 11 by 4. A move past it must not be clamped to the edge either.
    for (auto [x, y] : {std::pair{0, 1}, {1, 0}, {12, 1}, {1, 5}, {-4, 2}}) {
        ConsoleGotoXY(x, y);
        EXPECT_EQ(WindowCursorX(), 3) << x << "," << y;
        EXPECT_EQ(WindowCursorY(), 2) << x << "," << y;
    }
    ConsoleGotoXY(11, 4);
    EXPECT_EQ(Where().x, 20);
    EXPECT_EQ(Where().y, 6);
}

TEST_F(ConsoleTest, ColoursGoIntoTheCells) {
    ConsoleTextColor(15);
    ConsoleTextBackground(7);
    ConsoleWrite("a");
    EXPECT_EQ(Console.Cells[0][0].Attr, 0x7f);
    // Of 9 the low three bits remain, which is 1, so the attribute is 1 * 16 + 15 = 0x1f.
    ConsoleTextBackground(9);  // eight backgrounds only
    ConsoleWrite("b");
    EXPECT_EQ(Console.Cells[0][1].Attr, 0x1f);
}

}  // namespace
