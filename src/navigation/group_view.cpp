#include "content/group_box.h"
#include "navigation/navigation.h"
#include "navigation/screen_loop.h"
#include "platform/console.h"
#include "screen/screen.h"
#include "state/program_state.h"

void EnterGroupView() {
    State.ScreenMode = ModeGroupView;
    DrawGroup(State.Selection);
}

// The group Selection; its key loop runs until ExitRequested is set.
void ShowGroup() { OpenLoopScreen(LoopScreen::Group); }
