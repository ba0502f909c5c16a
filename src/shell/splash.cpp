#include "shell/splash.h"

#include "platform/console.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "state/program_state.h"

void ShowSplash() {
    DrawTitleScreen();
    SetContentWindow();
    ConsoleClrScr();
    HideCursor();
    // The motto rotation arrives with the motto file's reader.
    ConsoleGotoXY(34, 10);
    ConsoleWrite("Daily Motto:");
    Delay(3000);
}
