/*
 * Draws the fixed parts of the screen through console calls whose coordinates count from the
 * current window, so the window set last decides where text lands. DrawTitleScreen paints
 * everything light grey, writes the title and status rows and hands over to ShowTitleDate, which
 * ends by switching to the content window.
 */
#include "screen/screen.h"

#include "calendar/calendar.h"
#include "platform/console.h"
#include "state/program_state.h"

namespace {

constexpr char BoxTopLeft = static_cast<char>(218), BoxHorizontal = static_cast<char>(196),
               BoxTopRight = static_cast<char>(191), BoxVertical = static_cast<char>(179),
               BoxBottomLeft = static_cast<char>(192), BoxBottomRight = static_cast<char>(217);

constexpr const char* ProgramTitle = " Orvanel " ORVANEL_VERSION;
constexpr const char* MakerNotice = "Free software 2026";  // 18 characters, columns 62 to 79
// The status keys, then the arrows left, up, down and right of code page 437.
constexpr const char* StatusText = "F1-Help  F2-Edit  F3-Find  F4-Print  F5-Setup  F10-Exit  PgUp PgDn  \x1b\x18\x19\x1a";

void HorizontalRun(int count) {
    for (int i = 0; i < count; ++i) ConsoleWriteChar(BoxHorizontal);
}

}  // namespace

void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2) {
    ConsoleGotoXY(x1, y1);
    ConsoleWriteChar(BoxTopLeft);
    // The corners take two columns: x1 = 1 and x2 = 10 leave a run of 8.
    HorizontalRun(x2 - x1 - 1);
    ConsoleWriteChar(BoxTopRight);
    for (int r = y1 + 1; r < y2; ++r) {
        ConsoleGotoXY(x1, r);
        ConsoleWriteChar(BoxVertical);
        ConsoleGotoXY(x2, r);
        ConsoleWriteChar(BoxVertical);
    }
    ConsoleGotoXY(x1, y2);
    ConsoleWriteChar(BoxBottomLeft);
    HorizontalRun(x2 - x1 - 1);
    ConsoleWriteChar(BoxBottomRight);
}

void ShowCursor() { ConsoleSetCursorVisible(true); }
void HideCursor() { ConsoleSetCursorVisible(false); }

void ShowTitleDate() {
    ConsoleWindow(20, 1, 60, 2);
    ConsoleTextBackground(Colour::LightGrey);
    ConsoleClrEol();
    // Column 1 here is screen column 20: a text of 10 characters starts at 22 - 5 = 17, so it
    // fills screen columns 36 to 45, the middle of 80.
    ConsoleGotoXY(22 - State.LineBuffer.Length / 2, 1);
    ConsoleWriteString(State.LineBuffer);
    // Later drawing counts on this window and background; the text colour stays as the caller set
    // it.
    SetContentWindow();
    ConsoleTextBackground(State.Background);
}

void DrawTitleScreen() {
    ConsoleTextColor(Colour::Yellow);
    ConsoleTextBackground(Colour::LightGrey);
    ConsoleClrScr();
    ConsoleGotoXY(1, 1);
    ConsoleWrite(ProgramTitle);
    ConsoleGotoXY(62, 1);
    ConsoleWrite(MakerNotice);
    ConsoleGotoXY(5, 25);
    ConsoleWrite(StatusText);
    // ShowTitleDate writes LineBuffer as it stands, so the texts are computed first.
    ComputeDateTexts();
    ShowTitleDate();
}

void SetContentWindow() { ConsoleWindow(2, 2, 79, 24); }

void SetNormalColours() {
    ConsoleTextColor(Colour::Yellow);
    ConsoleTextBackground(State.Background);
}

void SetHighlightColours() {
    ConsoleTextColor(State.Background != 0 ? Colour::White : Colour::DarkGrey);
    ConsoleTextBackground(Colour::LightGrey);
}
