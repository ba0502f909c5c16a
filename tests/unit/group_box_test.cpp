#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "content/content_file.h"
#include "content/group_box.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "program_test.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace {

// Screen rows 3 to 25, columns 4 to 76, as UTF-8 text.
std::vector<std::string> BoxRows() {
    std::vector<std::string> rows;
    for (int y = 3; y <= 25; ++y) rows.push_back(ScreenRow(y, 4, 76));
    return rows;
}

class GroupBoxes : public ProgramTest {};

void DrawGroup(int group) {
    ConsoleInit();
    State.Background = 1;
    SetContentWindow();
    SetNormalColours();
    ConsoleClrScr();
    State.Selection = static_cast<int16_t>(group);
    State.GroupBase = static_cast<uint8_t>(group * 5 + 2);
    for (uint8_t b = 0; b < 4; ++b) DrawGroupBox(b);
}

void ExpectScreen(const std::vector<std::string>& expected) {
    std::vector<std::string> actual = BoxRows();
    if (actual != expected) {
        std::string shown;
        for (const std::string& row : actual) shown += "        \"" + row + "\",\n";
        ADD_FAILURE() << "the boxes as drawn:\n" << shown;
    }
    // Every box hands the content window back, cursor at home.
    EXPECT_EQ(Console.WinLeft, 2);
    EXPECT_EQ(Console.WinTop, 2);
    EXPECT_EQ(Console.WinRight, 79);
    EXPECT_EQ(Console.WinBottom, 24);
    EXPECT_EQ(Console.CursorX, 2);
    EXPECT_EQ(Console.CursorY, 2);
}

// Day 5 of the fixture database, the Business group: the Entrepreneur box with its
// credit line under the text, two texts of seven rows that push their titles out of
// the box, and a short one.
TEST_F(GroupBoxes, BusinessOfDayFive) {
    const char* titles[] = {"Entrepreneur", "Technology", "Science", "Excuse"};
    for (int b = 0; b < 4; ++b) State.NameTable[7 + b] = titles[b];
    UseFixtureDatabase();
    State.DayOfYear = 5;
    OpenContentFile();
    State.ContentFile.Opens = 0;
    DrawGroup(1);
    EXPECT_EQ(State.ContentFile.Opens, 0u);  // the four lines follow the start-up position
    EXPECT_EQ(State.LinesConsumed, ContentLineNumber(5, 1, 3));
    ExpectScreen({
        "┌──────────────────────────────────┐ ┌──────────────────────────────────┐",
        "│Entrepreneur                      │ │                                  │",
        "│                                  │ │Day 005 Business box 1: hotel     │",
        "│Day 005 Business box 0: golf      │ │india juliett kilo lima mike      │",
        "│hotel india juliett kilo lima     │ │november oscar papa quebec romeo  │",
        "│mike november oscar papa quebec   │ │sierra tango uniform victor       │",
        "│romeo sierra tango uniform victor │ │whiskey xray yankee zulu alpha    │",
        "│whiskey xray yankee zulu.         │ │bravo charlie delta echo foxtrot  │",
        "│                                  │ │golf hotel india juliett kilo.    │",
        "│From collections on this machine  │ │                                  │",
        "└──────────────────────────────────┘ └──────────────────────────────────┘",
        "┌──────────────────────────────────┐ ┌──────────────────────────────────┐",
        "│                                  │ │Excuse                            │",
        "│Day 005 Business box 2: india     │ │                                  │",
        "│juliett kilo lima mike november   │ │Day 005 Business box 3: juliett   │",
        "│oscar papa quebec romeo sierra    │ │kilo lima mike november.          │",
        "│tango uniform victor whiskey xray │ │                                  │",
        "│yankee zulu alpha bravo charlie   │ │                                  │",
        "│delta echo foxtrot golf hotel     │ │                                  │",
        "│india juliett kilo lima mike.     │ │                                  │",
        "│                                  │ │                                  │",
        "└──────────────────────────────────┘ └──────────────────────────────────┘",
        "                                                                         ",
    });
}

// The Data group writes the file names as titles; missing files leave the bodies empty.
TEST_F(GroupBoxes, DataGroupTitlesAreTheFileNames) {
    State.WorkString = "untouched";
    DrawGroup(5);
    std::vector<std::string> rows = BoxRows();
    EXPECT_EQ(rows[1], "│Dates.Txt                         │ │Diary.Txt                         │");
    EXPECT_EQ(rows[12], "│ToDo.Txt                          │ │Calls.Txt                         │");
    EXPECT_STREQ(State.WorkString.Text, "untouched");
    EXPECT_EQ(Console.WinLeft, 2);
    EXPECT_EQ(Console.CursorY, 2);
}

// A box beyond the end of the file shows its title alone, and the credit line.
TEST_F(GroupBoxes, AnEmptyLineLeavesTitleAndCredit) {
    std::string path = Path("ORVANEL.DAT");
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    FileAssign(State.ContentFile, path.c_str(), FileCharset::Bytes);
    State.DayOfYear = 1;
    OpenContentFile();
    State.NameTable[7] = "Entrepreneur";
    State.NameTable[8] = "Entrepreneurs";  // only the exact title gets the credit
    DrawGroup(1);
    std::vector<std::string> rows = BoxRows();
    EXPECT_EQ(rows[1], "│Entrepreneur                      │ │Entrepreneurs                     │");
    // The empty text takes row 3 and its line end row 4; the line feed puts the credit on row 5.
    for (size_t r : {2u, 3u, 4u}) EXPECT_EQ(rows[r], "│                                  │ │                                  │") << r;
    EXPECT_EQ(rows[5], "│From collections on this machine  │ │                                  │");
}

}  // namespace
