#include "shell/exit_screen.h"

#include "screen/screen.h"
#include "state/program_state.h"

void ShowExitScreen() {
    ShowCursor();
    FileClose(State.ContentFile);
}
