/*
** The file picker and the launch of the outside editor, npad in home.
*/
#pragma once

#include "state/program_state.h"

void EditFile(const char* name);
// Clears the argument scratch of the last launch (part of ResetProgram).
void EditorReset();
void ListPickerEntries(bool lifePlanner);
void RunSetup();
void RunPlanner();
