/*
** The main menu of six group tiles, the group view, and the one key dispatcher through
** which every menu-like screen handles keys.
*/
#pragma once

#include <cstdint>

void RunMainMenu();
// Forgets a running key loop and its request (part of ResetProgram).
void ScreenLoopReset();
void DispatchKey();
// What a day change by PgUp or PgDn does once DayOfYear (and Year) moved: the date texts
// and the title, then in every screen but the main menu the group view of Selection.
void ShowViewedDay();
void ShowGroup();
