/*
** The Data group: box 0 lists the lines of Dates.Txt due on the viewed day, boxes 1 to 3
** list Diary.Txt, ToDo.Txt and Calls.Txt whole. Lines go to the box's text window as
** they are, so a long list scrolls the box and its title away.
**
** Dates.Txt holds date lines ("MM/DD text": shown on the day and ten days before) and
** rule lines ("L nn<TAB>text": W weekly, B twice a month, M monthly, Q quarterly,
** S half-yearly, A yearly). The year is the program's year of 365 days, February of 28,
** read as a circle: the ten-day notice of an early January date comes in late December,
** and a day counted past the year's end or before its start lands in the next or the
** previous year.
*/
#include "content/personal_data.h"

#include "platform/civil_date.h"
#include "platform/console.h"
#include "platform/field_number.h"
#include "platform/textfile.h"
#include "state/program_state.h"

namespace {

constexpr int DaysInYear = 365;
constexpr int NoticeDays = 10;
constexpr size_t MaxRuleText = 150;

// Folds any day count onto the circle of days 1..365.
int FoldDay(int day) { return ((day - 1) % DaysInYear + DaysInYear) % DaysInYear + 1; }

struct ViewedDate {
    int Month, Day, WeekDay;  // WeekDay 0 Sunday .. 6 Saturday
};


// The viewed day as the title shows it. The weekday is that date's own, not the system's,
// so that paging to another day shows that day's weekly reminders.
ViewedDate Viewed() {
    ViewedDate v{1, FoldDay(State.DayOfYear), 0};
    while (v.Day > State.MonthDays[v.Month]) v.Day -= State.MonthDays[v.Month++];
    v.WeekDay = CivilWeekDay(State.Year, v.Month, v.Day);
    return v;
}

bool DateLineDue(const Line& line) {
    int month = FieldNumber(line, 1);
    if (month < 1 || month > 12) return false;
    int day = FieldNumber(line, 4);
    for (int m = 1; m < month; ++m) day += State.MonthDays[m];
    day = FoldDay(day);
    return day == FoldDay(State.DayOfYear) || day == FoldDay(State.DayOfYear + NoticeDays);
}

bool RuleLineDue(const Line& line, const ViewedDate& v) {
    int n = FieldNumber(line, 3);
    if (n == 0) n = 1;
    char letter = line[0];
    if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
    switch (letter) {
    case 'W': return v.WeekDay + 1 == n;
    case 'B': return v.Day == n || v.Day == n + 15;
    case 'M': return v.Day == n;
    // Every third month from month n, and every sixth: any n from 1 on names its months.
    case 'Q': return v.Day == 1 && n >= 1 && v.Month % 3 == n % 3;
    case 'S': return v.Day == 1 && n >= 1 && v.Month % 6 == n % 6;
    case 'A': return v.Day == 1 && v.Month == n;
    default: return false;
    }
}

void WriteRuleText(const Line& line) {
    int tab = line.Find('\t');
    size_t start = tab >= 0 ? static_cast<size_t>(tab) + 1 : 0;
    size_t count = line.Length - start;
    if (count > MaxRuleText) count = MaxRuleText;
    ConsoleWriteText(line.Text + start, count);
    ConsoleWriteLn();
}

void ShowIfDue(const Line& line, const ViewedDate& v) {
    if (line.Empty()) return;
    unsigned char first = static_cast<unsigned char>(line[0]);
    if (first >= '0' && first <= '9') {
        if (DateLineDue(line)) {
            ConsoleWriteTextString(line);
            ConsoleWriteLn();
        }
    } else if (first >= 60 && first <= 122) {
        if (RuleLineDue(line, v)) WriteRuleText(line);
    }
    // Anything else (a blank, "#", ":", ";", a character past "z") is a comment.
}

}  // namespace

void ShowDueReminders() {
    FileAssign(State.WorkFile, "Dates.Txt", FileCharset::Utf8);
    if (FileReset(State.WorkFile) != 0) return;  // no file: the box keeps its title only
    ViewedDate v = Viewed();
    do {
        FileReadLine(State.WorkFile, State.LineBuffer);
        ShowIfDue(State.LineBuffer, v);
    } while (!FileEof(State.WorkFile));
    FileClose(State.WorkFile);
}

void ListTextFile(const char* name) {
    FileAssign(State.WorkFile, name, FileCharset::Utf8);
    if (FileReset(State.WorkFile) != 0) return;
    // The first line is read before the end is tested: an empty file shows one empty row.
    do {
        FileReadLine(State.WorkFile, State.LineBuffer);
        ConsoleWriteTextString(State.LineBuffer);
        ConsoleWriteLn();
    } while (!FileEof(State.WorkFile));
    FileClose(State.WorkFile);
}
