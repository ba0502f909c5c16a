/*
** The main menu of six group tiles, each with its group's name.
*/
#include "navigation/navigation.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "screen/tile.h"
#include "state/program_state.h"

namespace {

void DrawMenuTile(uint8_t tile) { DrawNameTile(tile, State.NameTable[tile * 5 + 1]); }

}  // namespace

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
