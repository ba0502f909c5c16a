#include "navigation/auto_view.h"

#include "state/program_state.h"

void RunAutoView() { State.ScreenMode = ModeAutoView; }
