/*
** The exit screen stays on the terminal after the program ends; nothing waits for a key.
** With a "Q" in the first parameter it is the quick login screen, four texts of the day
** for a login script; otherwise the option summary and the "Last" list, the day's line
** of each further file that the configuration names.
*/
#include "shell/exit_screen.h"

#include "content/scramble.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/runtime_error.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace {

constexpr const char* ProductLine = "Orvanel " ORVANEL_VERSION " - a text to think about for every day of the year - free software";
constexpr const char* AdvertisingLine = "Start orvanel for all twenty texts of the day; the manual is MANUAL.DOC (F2).";
constexpr const char* QuickLabels[4] = {"  Humor: ", "Insight: ", " Murphy: ", "   Joke: "};

constexpr const char* SummaryHeading = "DOS Parameters:                 Product Information:";
// The options on the left, product information on the right: 32 + 27 characters (the
// screen is cleared first, so a shorter line needs no padding).
constexpr const char* SummaryLines[8] = {
    "/A  Automated quick view        Orvanel " ORVANEL_VERSION " for Unix",
    "/B  Black and white mode        Free software              ",
    "/D  Access Daily Planner        Daily texts compiled on    ",
    "/O  Load only once daily        your machine from the text ",
    "/P  Print daily schedule        collections it has.        ",
    "/Q  Quick BBS/Login mode        Manual: MANUAL.DOC (F2)    ",
    "/S  Setup program config        or \"man orvanel\".          ",
    "/X  Use the Life Planner                                   ",
};

void QuickLoginScreen() {
    if (HomeInUse()) {
        ConsoleClrScr();
        ConsoleWrite("Error - ORVANEL.DAT is in use by another program");
        ConsoleWriteLn();
        ProgramHalt(0);
    }
    // A failure of the open shows at the first read, as the run-time error report.
    FileReset(State.ContentFile);
    ConsoleWrite(ProductLine);
    ConsoleWriteLn();
    ConsoleWrite(AdvertisingLine);
    ConsoleWrite("\n\n");
    ConsoleWriteLn();

    int k = State.DayOfYear % 60;
    FileSkipLines(State.ContentFile, static_cast<size_t>(k * 20));
    for (int r = 2; r <= 5; ++r) {
        ConsoleWindow(1, 2 * r, 80, 25);
        ConsoleWrite(QuickLabels[r - 2]);
        FileReadLine(State.ContentFile, State.LineBuffer);
        DecodeLine(State.LineBuffer);
        ConsoleWindow(10, 2 * r, 80, 25);
        ConsoleWriteString(State.LineBuffer);
        ConsoleWriteLn();
    }
}

// Writes the line of the day of one further file: its line ((DayOfYear - 1) mod n) + 1.
void WriteLineOfTheDay(const Name& name) {
    TextFile& f = State.WorkFile;
    FileAssign(f, name.Text, FileCharset::Utf8);
    if (FileReset(f) != 0 || name.Empty()) {
        FileClose(f);
        if (name.Length > 1) {
            ConsoleWrite("Can't find: ");
            ConsoleWriteString(name);
            ConsoleWriteLn();
        }
        return;
    }
    int dot = name.Find('.');
    if (dot > 0) ConsoleWrite(name.Text, static_cast<size_t>(dot));
    ConsoleWrite(": ");
    for (int i = 0; i < State.DayOfYear; ++i) {
        FileReadLine(f, State.LineBuffer);
        if (FileEof(f) && i + 1 < State.DayOfYear) FileResetChecked(f);
    }
    ConsoleWriteTextString(State.LineBuffer);
    ConsoleWriteLn();
    FileClose(f);
}

void OptionSummary() {
    DrawFrame(1, 1, 63, 12);
    ConsoleWindow(3, 2, 62, 25);
    ConsoleWrite(SummaryHeading);
    ConsoleWrite("\n");
    ConsoleWriteLn();
    for (const char* line : SummaryLines) {
        ConsoleWrite(line);
        ConsoleWriteLn();
    }
    ConsoleWindow(1, 14, 80, 25);
    ConsoleWrite("Last ");
    if (State.OptionString.Contains('?') || State.OptionString.Contains('H')) return;

    // Slots 31, 36, 41, ... stand where a row's group name would: only tested for the end.
    for (int i = 1; i + 26 <= 55; ++i) {
        if (State.NameTable[i + 26].Equals(EndMarker)) break;
        if (i % 5 == 0) ++i;
        WriteLineOfTheDay(State.NameTable[i + 26]);
    }
}

}  // namespace

void ShowExitScreen() {
    ShowCursor();
    ConsoleWindow(1, 1, 80, 25);
    ConsoleTextBackground(State.Background);
    ConsoleTextColor(Colour::Yellow);
    ConsoleClrScr();
    if (State.OptionString.Contains('Q'))
        QuickLoginScreen();
    else
        OptionSummary();
    FileClose(State.ContentFile);  // not open when start-up stopped early: nothing to do
}
