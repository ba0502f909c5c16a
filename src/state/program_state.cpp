#include "state/program_state.h"

#include <unistd.h>

ProgramState State;

void ProgramStateReset() {
    FileClose(State.ContentFile);
    FileClose(State.WorkFile);
    if (State.PrinterFile.Fd >= 0) close(State.PrinterFile.Fd);
    State = ProgramState{};
}
