/*
** The key loop shared by the group view and the help screen. Only this folder uses it;
** the rest of the program opens those screens through ShowGroup and ShowHelp.
*/
#pragma once

#include <cstdint>

enum class LoopScreen : uint8_t { None, Group, Help };

// Opens a group view or the help screen: runs its key loop when none is running, and
// otherwise has the running loop switch to it once the current key has been handled.
void OpenLoopScreen(LoopScreen screen);

// The entry actions of each screen: its ScreenMode, a cleared content window, its drawing.
void EnterGroupView();
void EnterHelpScreen();
