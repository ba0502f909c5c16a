#include "content/group_box.h"
#include "navigation/navigation.h"
#include "navigation/screen_loop.h"
#include "platform/console.h"
#include "screen/screen.h"
#include "state/program_state.h"

void EnterGroupView() {
    State.ScreenMode = ModeGroupView;
    SetContentWindow();
    ConsoleClrScr();
    State.GroupBase = static_cast<uint8_t>(State.Selection * 5 + 2);
    for (uint8_t box = 0; box < 4; ++box) DrawGroupBox(box);
}

// The group Selection; its key loop runs until ExitRequested is set.
void ShowGroup() { OpenLoopScreen(LoopScreen::Group); }
