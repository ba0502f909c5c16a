#include <gtest/gtest.h>

#include "calendar/calendar.h"
#include "program_test.h"
#include "state/program_state.h"

namespace {

struct DateCase {
    int dayOfYear, year;
    const char* dateText;
    const char* dateCode;
    int dayAfter, yearAfter;
};

class ComputeDateTextsTest : public ProgramTestWithParam<DateCase> {};

TEST_P(ComputeDateTextsTest, BuildsTextsAndFoldsTheDay) {
    const DateCase& c = GetParam();
    State.Month = 1, State.Day = 1;
    ComputeDayOfYear();
    State.DayOfYear = static_cast<int16_t>(c.dayOfYear);
    State.Year = static_cast<uint16_t>(c.year);
    ComputeDateTexts();
    EXPECT_STREQ(State.LineBuffer.Text, c.dateText);
    EXPECT_STREQ(State.WorkString.Text, c.dateCode);
    EXPECT_EQ(State.DayOfYear, c.dayAfter);
    EXPECT_EQ(State.Year, c.yearAfter);
    // A second call with a normalised day gives the same.
    ComputeDateTexts();
    EXPECT_STREQ(State.LineBuffer.Text, c.dateText);
    EXPECT_STREQ(State.WorkString.Text, c.dateCode);
}

INSTANTIATE_TEST_SUITE_P(Days, ComputeDateTextsTest,
                         ::testing::Values(DateCase{5, 1994, "January 5, 1994", "01-05-94", 5, 1994},
                                           DateCase{334, 2000, "November 30, 2000", "11-30-00", 334, 2000},
                                           DateCase{31, 1994, "January 31, 1994", "01-31-94", 31, 1994},
                                           DateCase{32, 1994, "February 1, 1994", "02-01-94", 32, 1994},
                                           DateCase{59, 1994, "February 28, 1994", "02-28-94", 59, 1994},
                                           DateCase{60, 1994, "March 1, 1994", "03-01-94", 60, 1994},
                                           DateCase{365, 1994, "December 31, 1994", "12-31-94", 365, 1994},
                                           DateCase{0, 1994, "December 31, 1993", "12-31-93", 365, 1993},
                                           DateCase{366, 1999, "January 1, 2000", "01-01-00", 1, 2000},
                                           DateCase{-5, 1994, "December 31, 1993", "12-31-93", 365, 1993},
                                           DateCase{400, 1994, "January 1, 1995", "01-01-95", 1, 1995},
                                           DateCase{273, 1994, "September 30, 1994", "09-30-94", 273, 1994}));

struct SystemDateCase {
    int month, day, dayOfYear;
};

class DayOfYearTest : public ProgramTestWithParam<SystemDateCase> {};

// February always has 28 days: February 29 counts as March 1, and December 31 is day
// 365 in every year, leap years included.
TEST_P(DayOfYearTest, CountsFromTheMonthTable) {
    State.Month = static_cast<uint16_t>(GetParam().month);
    State.Day = static_cast<uint16_t>(GetParam().day);
    ComputeDayOfYear();
    EXPECT_EQ(State.DayOfYear, GetParam().dayOfYear);
}

INSTANTIATE_TEST_SUITE_P(Dates, DayOfYearTest,
                         ::testing::Values(SystemDateCase{1, 1, 1}, SystemDateCase{1, 5, 5},
                                           SystemDateCase{2, 29, 60}, SystemDateCase{3, 1, 60},
                                           SystemDateCase{11, 30, 334}, SystemDateCase{12, 31, 365}));

class ComputeDateTextsSlot : public ProgramTest {};

TEST_F(ComputeDateTextsSlot, LeavesDayAndYearOfDateCodeInSlotZero) {
    State.Month = 1, State.Day = 5;
    ComputeDayOfYear();
    State.Year = 1994;
    ComputeDateTexts();
    EXPECT_STREQ(State.NameTable[0].Text, "05-94");
}

}  // namespace
