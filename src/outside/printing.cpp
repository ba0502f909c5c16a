#include "outside/printing.h"

#include "state/program_state.h"

void PrintSchedule() {
    State.ScreenMode = ModePrinted;
    State.Selection = 0;
}
