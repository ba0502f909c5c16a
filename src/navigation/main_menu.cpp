/*
** The main menu of six group tiles, and the tile drawing it shares with the help screen
** and the search. Tile a stands at column offset (a mod 3) x 25 and row offset
** (a div 3) x 10: tiles 0 to 2 on the top row, 3 to 5 on the bottom row.
*/
#include "navigation/navigation.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "state/program_state.h"

void DrawMenuTile(uint8_t tile) {
    int c = (tile % 3) * 25, b = (tile / 3) * 10;
    // The window reaches three rows below the frame, so that writing the bottom right
    // corner moves the cursor on without scrolling.
    ConsoleWindow(c + 4, b + 4, c + 27, b + 15);
    DrawFrame(1, 1, 24, 9);
    ConsoleWindow(c + 5, b + 5, c + 26, b + 14);
    if (State.ScreenMode == ModeHelp) {
        // Heading, an empty row, then the text, which the 22 columns break into rows.
        ConsoleWriteString(State.NameTable[0]);
        ConsoleWriteChar('\n');
        ConsoleWriteLn();
        ConsoleWriteString(State.LineBuffer);
    } else if (State.ScreenMode == ModeSearch) {
        // The search always shows its text in tile 1's interior.
        ConsoleWindow(30, 5, 51, 11);
        ConsoleClrScr();
        ConsoleWriteString(State.LineBuffer);
        ConsoleWriteLn();
    } else {
        const Name& name = State.NameTable[tile * 5 + 1];
        ConsoleGotoXY(12 - (name.Length + 1) / 2, 4);
        ConsoleWriteString(name);
    }
    SetContentWindow();
}

void RunMainMenu() {
    State.Selection = 0;
    State.ExitRequested = 0;
    State.ScreenMode = ModeHelp;  // anything but ModeMainMenu: the first pass clears
    do {
        if (State.ScreenMode != ModeMainMenu) ConsoleClrScr();
        State.ScreenMode = ModeMainMenu;
        for (uint8_t tile = 0; tile < 6; ++tile) DrawMenuTile(tile);
        SetHighlightColours();
        DrawMenuTile(static_cast<uint8_t>(State.Selection));
        SetNormalColours();
        State.LastKey = KeyboardRead();
        State.MaxSelection = 5;
        DispatchKey();
        // An exit counts only when it was asked for on the menu itself; one that ended
        // another screen brings the menu back.
        State.ExitRequested = State.ExitRequested && State.ScreenMode == ModeMainMenu;
    } while (!State.ExitRequested);
}
