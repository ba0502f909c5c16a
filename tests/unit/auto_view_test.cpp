#include "navigation/auto_view.h"

#include "outside_support.h"

namespace {

using namespace outside_test;

class AutoViewTest : public OutsideTest {
protected:
    void SetUp() override {
        OutsideTest::SetUp();
        State.ViewSeconds = 2;  // slices of 150 ms, 3 s a group
        State.DayOfYear = 68;   // March 9
        ComputeDateTexts();
        start_ = ScriptClock();
    }
    uint64_t Elapsed() const { return ScriptClock() - start_; }
    uint64_t start_ = 0;
};

TEST_F(AutoViewTest, FullShowGivesEachGroupTwentySlicesThenTheNextDay) {
    FeedKeys("");
    RunAutoView();
    EXPECT_EQ(Elapsed(), 6u * 20u * 150u);
    EXPECT_EQ(State.Selection, 5);
    EXPECT_EQ(State.GroupBase, 27);
    EXPECT_EQ(State.ScreenMode, ModeAutoView);
    EXPECT_EQ(State.DayOfYear, 69);
    // The date and the title follow the new day at once.
    EXPECT_EQ(State.Month, 3);
    EXPECT_EQ(State.Day, 10);
    EXPECT_STREQ(State.WorkString.Text, "03-10-98");
    EXPECT_NE(ScreenRow(1).find(" March 10, 1998 "), std::string::npos);
    EXPECT_EQ(Console.WinLeft, 2);
    EXPECT_EQ(Console.WinBottom, 24);
}

// A key that comes while group 3 is shown ends the show at the end of the slice: groups
// 4 and 5 are not shown and the day stays.
TEST_F(AutoViewTest, KeyDuringGroupThreeEndsAfterTheSlice) {
    FeedKeys("@+9500 \"k\"");  // group 3 runs from 9000 ms; its fourth slice ends at 9600
    RunAutoView();
    EXPECT_EQ(Elapsed(), 9600u);
    EXPECT_EQ(State.Selection, 3);
    EXPECT_EQ(State.GroupBase, 17);
    EXPECT_EQ(State.LastKey, 'k');
    EXPECT_EQ(State.DayOfYear, 68);
    EXPECT_NE(ScreenRow(1).find(" March 9, 1998 "), std::string::npos);
}

TEST_F(AutoViewTest, KeyWaitingAtTheStartShowsGroupZeroForOneSlice) {
    FeedKeys("PgDn");
    RunAutoView();
    EXPECT_EQ(Elapsed(), 150u);
    EXPECT_EQ(State.Selection, 0);
    EXPECT_EQ(State.DayOfYear, 68);
    // Only the leading zero of an extended key is taken; its scan code comes next.
    EXPECT_EQ(State.LastKey, 0);
    EXPECT_EQ(static_cast<unsigned char>(KeyboardRead()), Key::PgDn);
}

TEST_F(AutoViewTest, NoPacingStillShowsAllAndAdvances) {
    State.ViewSeconds = 0;
    FeedKeys("@+1 \"k\"");  // a key that never comes while the clock stands still
    RunAutoView();
    EXPECT_EQ(Elapsed(), 0u);
    EXPECT_EQ(State.Selection, 5);
    EXPECT_EQ(State.DayOfYear, 69);
}

// Two shows in a row show the day and the day after; the last day of the year goes on
// to the first of the next, title and all.
TEST_F(AutoViewTest, SecondShowStartsFromTheNextDayAcrossTheYearEnd) {
    State.DayOfYear = 364;
    FeedKeys("");
    RunAutoView();
    EXPECT_EQ(State.DayOfYear, 365);
    EXPECT_NE(ScreenRow(1).find(" December 31, 1998 "), std::string::npos);
    RunAutoView();
    EXPECT_EQ(State.DayOfYear, 1);
    EXPECT_EQ(State.Year, 1999);
    EXPECT_NE(ScreenRow(1).find(" January 1, 1999 "), std::string::npos);
}

}  // namespace
