/*
** The file picker and the editor launch. The picker offers two lists of nine rows in a
** frame in the middle of the content window; the launch stamps today's date into
** CLIP.TXT, hands the terminal to npad with the chosen name and draws the title screen
** afresh when npad has ended. A launch counts as a screen of its own (ModeEditor), so
** every menu that gets control back redraws, and one started from anywhere but the main
** menu sets ExitRequested to return there.
*/
#include "outside/editor.h"

#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "calendar/calendar.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "screen/screen.h"

namespace {

struct PickerRow {
    const char* Label;
    const char* FileName;  // null: the row does something else than name a file
};

constexpr int PickerRowCount = 9;
constexpr int PlannerListRow = 8;  // in the daily list: switches to the Life Planner list
constexpr int OtherFileRow = 9;    // in both lists: the prompt for a typed name

constexpr PickerRow DailyList[PickerRowCount] = {
    {" Setup File", "ORVANEL.INI"},     {" Calls List", "CALLS.TXT"},  {" Dates List", "DATES.TXT"},
    {" To Do List", "TODO.TXT"},        {" Manual.Doc", "MANUAL.DOC"}, {" Daily Diary", "DIARY.TXT"},
    {" Autoexec.Bat", "C:\\AUTOEXEC.BAT"}, {" -PIM file-", nullptr},   {" -Other file-", nullptr},
};

// Each label is 13 characters, so that it covers the daily label of its row; row 9 has
// none and keeps what stood there.
constexpr PickerRow PlannerList[PickerRowCount - 1] = {
    {" Business    ", "BUSINESS.PIM"}, {" Emotional   ", "EMOTION.PIM"}, {" Family      ", "FAMILY.PIM"},
    {" Financial   ", "FINANCE.PIM"},  {" Info        ", "INFO.PIM"},    {" Mental      ", "MENTAL.PIM"},
    {" People      ", "PEOPLE.PIM"},   {" Physical    ", "PHYSICAL.PIM"},
};

// The picker's frame (window coordinates of the content window) and its two windows
// (screen coordinates).
constexpr int HeadingLeft = 33, HeadingTop = 5;
constexpr uint8_t FrameLeft = 31, FrameTop = 4, FrameRight = 46, FrameBottom = 16;
constexpr int ListLeft = 33, ListTop = 8, ListRight = 46, ListBottom = 20;
constexpr int PromptLeft = 22, PromptTop = 19, PromptRight = 60, PromptBottom = 22;
constexpr int MarkRight = ListRight - ListLeft + 1;  // the list window's last column

// The system's start-up file of the picker is the user's login script here.
constexpr const char* StartUpFileName = "C:\\AUTOEXEC.BAT";
constexpr const char* LoginScript = ".profile";

void DrawMarks(int row, bool shown) {
    if (shown) {
        ConsoleTextColor(Colour::White);
        ConsoleTextBackground(Colour::LightGrey);
    }
    ConsoleGotoXY(1, row);
    ConsoleWriteChar(shown ? '[' : ' ');
    ConsoleGotoXY(MarkRight, row);
    ConsoleWriteChar(shown ? ']' : ' ');
    SetNormalColours();
}

void PromptForName(Name& fileName) {
    ConsoleWindow(PromptLeft, PromptTop, PromptRight, PromptBottom);
    ShowCursor();
    ConsoleWrite("File Name: ");
    Line typed;
    KeyboardReadLine(typed, Line::Capacity);
    fileName = typed;  // the first 20 characters, whatever they are
}

// Runs the picker: fileName is replaced by the choice, and stays as it was when the
// picker ends without one. Ends with LastKey Enter, Esc or F10's scan code.
void RunPicker(Name& fileName) {
    ConsoleClrScr();
    ConsoleGotoXY(HeadingLeft, HeadingTop);
    ConsoleWrite("Edit");
    DrawFrame(FrameLeft, FrameTop, FrameRight, FrameBottom);
    ConsoleWindow(ListLeft, ListTop, ListRight, ListBottom);

    bool lifePlanner = fileName.Equals("PIM");
    int row = 1;
    ListPickerEntries(lifePlanner);
    for (;;) {
        DrawMarks(row, true);
        State.LastKey = KeyboardRead();
        DrawMarks(row, false);
        // An extended key's scan code is kept apart from typed characters: F10 ends the
        // picker, a typed "D" (the same code) does not.
        bool extended = State.LastKey == 0;
        if (extended) {
            State.LastKey = KeyboardRead();
            auto scan = static_cast<unsigned char>(State.LastKey);
            if (scan == Key::Down) row = row == PickerRowCount ? 1 : row + 1;
            if (scan == Key::Up) row = row == 1 ? PickerRowCount : row - 1;
            if (scan == Key::F10) return;
            continue;
        }
        if (State.LastKey == Key::Esc) return;
        if (State.LastKey != Key::Enter) continue;
        if (row == OtherFileRow) {
            PromptForName(fileName);
            return;
        }
        if (!lifePlanner && row == PlannerListRow) {
            State.LastKey = ' ';
            lifePlanner = true;
            ListPickerEntries(true);
            continue;
        }
        fileName = lifePlanner ? PlannerList[row - 1].FileName : DailyList[row - 1].FileName;
        return;
    }
}

// CLIP.TXT gets the day of the launch: MMDD and the year less 1900, nothing else.
void WriteDateStamp() {
    char stamp[16];
    int n = std::snprintf(stamp, sizeof stamp, "%02u%02u%d", State.Month, State.Day, State.Year - 1900);
    FileAssign(State.WorkFile, "CLIP.TXT", FileCharset::Utf8);
    FileRewriteChecked(State.WorkFile);
    FileWrite(State.WorkFile, stamp, static_cast<size_t>(n));
    FileClose(State.WorkFile);
}

bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The editor's arguments: the command-line text split at blanks, one argument a word,
// each taken literally. The first word is the file name, resolved as every name is.
constexpr int MaxArguments = Name::Capacity / 2 + 2;  // words of 20 characters, npad, null
char ArgumentText[MaxArguments][1024];
const char* Arguments[MaxArguments];

void EditorFileArgument(const char* word, char* out, size_t cap) {
    const char* home = std::getenv("HOME");
    if (strcasecmp(word, StartUpFileName) == 0 && home && *home) {
        std::snprintf(out, cap, "%s/%s", home, LoginScript);
        return;
    }
    HomeFileName(word, out, cap);
}

void RunEditor(const Name& commandLine) {
    char program[1024];
    HomeFileName("npad", program, sizeof program);
    if (!Exists(program)) HomeFileName("NPAD.EXE", program, sizeof program);
    if (!Exists(program)) return;  // no editor: nothing to report, the launch goes on
    char path[1040];
    std::snprintf(path, sizeof path, "%s%s", program[0] == '/' ? "" : "./", program);

    int count = 0;
    Arguments[count++] = program;
    for (size_t i = 0; i < commandLine.Length;) {
        if (commandLine[i] == ' ') {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < commandLine.Length && commandLine[end] != ' ') ++end;
        char word[Name::Capacity * 4 + 1];
        word[CodePageToUtf8(commandLine.Text + i, end - i, word, sizeof word - 1)] = 0;
        char* text = ArgumentText[count];
        if (count == 1)
            EditorFileArgument(word, text, sizeof ArgumentText[0]);
        else
            std::snprintf(text, sizeof ArgumentText[0], "%s", word);
        Arguments[count++] = text;
        i = end;
    }
    Arguments[count] = nullptr;

    BackendSuspend();
    ProcessRun(path, Arguments);  // its exit code is the editor's business
    BackendResume();
}

}  // namespace

void EditorReset() {
    for (auto& text : ArgumentText) text[0] = 0;
    for (const char*& argument : Arguments) argument = nullptr;
}

void EditFile(const char* name) {
    Name fileName = name;
    State.ExitRequested = State.ScreenMode != ModeMainMenu;
    State.ScreenMode = ModeEditor;
    if (fileName.Empty() || fileName.Equals("PIM")) RunPicker(fileName);

    ShowCursor();
    ConsoleWindow(1, 1, ScreenColumns, ScreenRows);
    ConsoleGotoXY(4, 3);
    ReadSystemDate();
    WriteDateStamp();
    RunEditor(fileName);
    HideCursor();
    DrawTitleScreen();
}

void ListPickerEntries(bool lifePlanner) {
    int rows = lifePlanner ? PickerRowCount - 1 : PickerRowCount;
    for (int r = 1; r <= rows; ++r) {
        ConsoleGotoXY(1, r);
        ConsoleWrite(lifePlanner ? PlannerList[r - 1].Label : DailyList[r - 1].Label);
    }
}

void RunSetup() {
    State.ScreenMode = ModeSetup;
    EditFile("ORVANEL.INI");
}

void RunPlanner() {
    EditFile("ToDo.Txt");
    EditFile("Calls.Txt");
    ComputeDateTexts();
    Name diary = "Diary.Txt ";
    diary.Append(State.WorkString);  // DateCode, the viewed day as MM-DD-YY
    EditFile(diary.Text);
    EditFile("Dates.Txt");
}
