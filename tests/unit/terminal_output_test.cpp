// What the terminal backend writes: colours, cells changed since the last present only,
// and the final screen as lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/console.h"
#include "platform/terminal_output.h"
#include "program_test.h"

namespace {

char Out[PresentCapacity];
TerminalShown Shown;

std::string Present(ColourKind kind = ColourKind::Sixteen) {
    size_t n = PresentScreen(Shown, Console, kind, Out);
    EXPECT_LE(n, PresentCapacity);
    return std::string(Out, n);
}

std::string Style(uint8_t attr, ColourKind kind) {
    char s[32];
    return std::string(s, StyleSequence(attr, kind, s));
}

class TerminalOutput : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ShownForget(Shown);
    }
};

TEST_F(TerminalOutput, ColoursInAnsiOrder) {
    // Yellow on blue, the blue scheme's text: PC 14 is bright brown, ANSI 3 bright.
    EXPECT_EQ(Style(0x1E, ColourKind::Sixteen), "\x1b[0;93;44m");
    EXPECT_EQ(Style(0x74, ColourKind::Sixteen), "\x1b[0;31;47m");  // red on light grey
    EXPECT_EQ(Style(0x43, ColourKind::Sixteen), "\x1b[0;36;41m");  // cyan on red
    EXPECT_EQ(Style(0x08, ColourKind::Sixteen), "\x1b[0;90;40m");
    // Eight colours: a bright foreground is bold.
    EXPECT_EQ(Style(0x1E, ColourKind::Eight), "\x1b[0;1;33;44m");
    EXPECT_EQ(Style(0x17, ColourKind::Eight), "\x1b[0;37;44m");
}

TEST_F(TerminalOutput, WithoutColoursEveryPartOfTheBlackSchemeStaysVisible) {
    std::string normal = Style(0x0E, ColourKind::None), frame = Style(0x7E, ColourKind::None),
                highlight = Style(0x78, ColourKind::None), mark = Style(0x7F, ColourKind::None);
    EXPECT_EQ(normal, "\x1b[0m");
    EXPECT_NE(frame, normal);
    EXPECT_NE(highlight, normal);
    EXPECT_NE(highlight, frame);
    EXPECT_NE(mark, frame);
    EXPECT_NE(mark, highlight);
    // Bold, underline and reverse video only, no colour.
    for (const std::string& s : {normal, frame, highlight, mark})
        EXPECT_EQ(s.substr(2).find_first_not_of("0;147m"), std::string::npos) << s;
}

TEST_F(TerminalOutput, FirstPresentDrawsEveryCellThenOnlyChanges) {
    Console.Attr = 0x1E;
    ConsoleClrScr();
    ConsoleGotoXY(3, 2);
    ConsoleWrite("Hello");
    Console.Cells[0][0].Char = 196;  // a box line, written as its Unicode form
    ConsoleSetCursorVisible(false);
    std::string first = Present();
    EXPECT_EQ(first.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);  // clears, then every cell
    EXPECT_NE(first.find("\xe2\x94\x80"), std::string::npos);
    EXPECT_NE(first.find("Hello"), std::string::npos);
    EXPECT_NE(first.find("\x1b[0;93;44m"), std::string::npos);
    EXPECT_GE(first.size(), 2000u);

    EXPECT_EQ(Present(), "");  // nothing changed: nothing written

    Console.Cells[10][40] = ScreenCell{'x', 0x1E};
    std::string one = Present();
    EXPECT_NE(one.find('x'), std::string::npos);
    EXPECT_LE(one.size(), 20u) << one;
    EXPECT_EQ(Present(), "");

    // Two changes close together on one row: the cells between are written again.
    Console.Cells[3][10].Char = 'a';
    Console.Cells[3][13].Char = 'b';
    EXPECT_EQ(Present(), "\x1b[4;11Ha  b");
}

TEST_F(TerminalOutput, AClearIsWrittenAsColouredBlanks) {
    Present();
    Console.Attr = 0x70;
    ConsoleWindow(1, 5, 80, 5);
    ConsoleClrScr();
    std::string row = Present();
    EXPECT_EQ(row.find("\x1b[K"), std::string::npos);
    EXPECT_EQ(row.find("\x1b[2J"), std::string::npos);
    EXPECT_NE(row.find("\x1b[30;47m" + std::string(80, ' ')), std::string::npos) << row;
}

TEST_F(TerminalOutput, TheCursor) {
    ConsoleGotoXY(5, 7);
    std::string first = Present();
    EXPECT_EQ(first.substr(first.size() - 12), "\x1b[7;5H\x1b[?25h");
    EXPECT_EQ(Present(), "");
    ConsoleGotoXY(6, 7);
    EXPECT_EQ(Present(), "\x1b[7;6H");
    ConsoleSetCursorVisible(false);
    EXPECT_EQ(Present(), "\x1b[?25l");
    // Drawing hides the cursor first, so it never flickers over the screen.
    ConsoleSetCursorVisible(true);
    ConsoleWriteChar('q');
    EXPECT_EQ(Present(), "q\x1b[?25h");
    ConsoleWriteChar('r');
    EXPECT_EQ(Present(), "\x1b[?25lr\x1b[?25h");
}

TEST_F(TerminalOutput, TheLastColumnLeavesTheCursorPositionUnknown) {
    Present();
    Console.Cells[2][79].Char = 'e';
    Console.Cells[3][0].Char = 'f';
    std::string s = Present();
    EXPECT_NE(s.find("\x1b[3;80He\x1b[4;1Hf"), std::string::npos) << s;
}

TEST_F(TerminalOutput, ForgottenScreenIsRepaintedInFull) {
    Present();
    ShownForget(Shown);
    EXPECT_GE(Present().size(), 2000u);
    SmallTerminalNotice(Shown, 40, 10, Out);
    EXPECT_GE(Present().size(), 2000u);
}

TEST_F(TerminalOutput, SmallTerminalNoticeFitsItsWidth) {
    size_t n = SmallTerminalNotice(Shown, 20, 5, Out);
    std::string s(Out, n);
    EXPECT_EQ(s, "\x1b[0m\x1b[H\x1b[2JOrvanel needs a term");
}

TEST_F(TerminalOutput, InlineScreenAsPlainText) {
    ConsoleGotoXY(1, 1);
    ConsoleWrite("Top  ");
    ConsoleGotoXY(10, 3);
    ConsoleWrite("\x81" "ber \xc4");
    Console.Cells[5][0].Attr = 0x70;  // a coloured blank shows only in colour
    size_t n = InlineScreen(Console, ColourKind::None, Out);
    EXPECT_EQ(std::string(Out, n), "Top\n\n         \xc3\xbc" "ber \xe2\x94\x80\n");
    n = InlineScreen(Console, ColourKind::Sixteen, Out);
    std::string colour(Out, n);
    EXPECT_EQ(std::count(colour.begin(), colour.end(), '\n'), 6);
    EXPECT_NE(colour.find("\x1b[0;37;40mTop"), std::string::npos);
    EXPECT_NE(colour.find("\x1b[0;30;47m "), std::string::npos);
    // A blank screen writes nothing.
    ConsoleInit();
    EXPECT_EQ(InlineScreen(Console, ColourKind::Sixteen, Out), 0u);
}

TEST_F(TerminalOutput, LastShownRow) {
    EXPECT_EQ(LastShownRow(Console.Cells, false), 0);
    Console.Cells[24][3].Attr = 0x70;
    Console.Cells[12][3].Char = 'x';
    EXPECT_EQ(LastShownRow(Console.Cells, false), 25);
    EXPECT_EQ(LastShownRow(Console.Cells, true), 13);
}

TEST_F(TerminalOutput, AFullScreenOfChangingColoursFitsTheBuffer) {
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenColumns; ++x)
            Console.Cells[y][x] = ScreenCell{static_cast<uint8_t>(176 + (x + y) % 48), static_cast<uint8_t>(x * 7 + y)};
    for (ColourKind kind : {ColourKind::Sixteen, ColourKind::Eight, ColourKind::None}) {
        ShownForget(Shown);
        EXPECT_LE(Present(kind).size(), PresentCapacity);
        EXPECT_LE(InlineScreen(Console, kind, Out), PresentCapacity);
    }
}

}  // namespace
