/*
** One key loop for the group view and the help screen, so that paging does not nest.
**
** Every PgUp, PgDn, Left or Right in a group view, every PgUp or PgDn on the help screen
** and every F1 opens a fresh screen from inside the dispatcher, whose own loop would
** then dispatch one level deeper, without bound. Yet below the main menu no dispatcher
** action does anything after the screen it opened returns, and a screen's loop returns
** only once ExitRequested is set, which ends every loop above it too. So the screen that
** would nest can take the place of the one running instead: when a loop is already
** running, OpenLoopScreen only notes the request; the running loop, right after
** DispatchKey returns, enters the requested screen (mode, clear, draw) and reads on.
** The keys, the screens, ScreenMode, ExitRequested and Selection come out as with the
** nesting, and ten thousand PgDn use the stack of one. A request from the main menu
** (Enter or F1) runs the loop for real, so the main menu's Enter still advances
** Selection when the chain of screens has ended.
*/
#include "navigation/screen_loop.h"

#include "navigation/navigation.h"
#include "platform/keyboard.h"
#include "state/program_state.h"

namespace {

bool LoopRunning = false;
LoopScreen Requested = LoopScreen::None;

void EnterScreen(LoopScreen screen) {
    if (screen == LoopScreen::Group)
        EnterGroupView();
    else
        EnterHelpScreen();
}

// Runs until ExitRequested is set; each key read and dispatched as its screen would.
void RunLoop(LoopScreen screen) {
    LoopRunning = true;
    EnterScreen(screen);
    for (;;) {
        State.LastKey = KeyboardRead();
        if (screen == LoopScreen::Help) State.MaxSelection = 5;
        DispatchKey();
        if (Requested != LoopScreen::None) {
            // The screen that would have run inside this dispatch: its loop reads at
            // least one key before it looks at ExitRequested, and so does this one.
            screen = Requested;
            Requested = LoopScreen::None;
            EnterScreen(screen);
            continue;
        }
        if (State.ExitRequested) break;
    }
    LoopRunning = false;
}

}  // namespace

void ScreenLoopReset() {
    LoopRunning = false;
    Requested = LoopScreen::None;
}

void OpenLoopScreen(LoopScreen screen) {
    if (LoopRunning)
        Requested = screen;
    else
        RunLoop(screen);
}
