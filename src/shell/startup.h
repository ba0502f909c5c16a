/*
** Start-up: the program's directory, the options, the colour scheme, the system date
** and the day of the year; then, unless "?", "H" or "Q" stands in the parameters, the
** splash, the configuration and the content database opened at today.
*/
#pragma once

#include "state/program_state.h"

void StartUp(int argc, char** argv);
// The steps of start-up that "?", "H" or "Q" leave out: the date texts, the splash (with
// the title screen that every menu is drawn in), the configuration and the content file
// opened at today. Done once; an option or screen that needs them calls this first.
void FinishStartUp();
