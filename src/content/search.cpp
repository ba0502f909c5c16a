#include "content/search.h"

#include "state/program_state.h"

void SearchContent() {
    State.ExitRequested = State.ScreenMode != ModeMainMenu;
    State.ScreenMode = ModeSearch;
}
