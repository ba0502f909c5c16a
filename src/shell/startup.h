/*
** Start-up: the program's directory, the options, the colour scheme, the system date
** and the day of the year; then, unless "?", "H" or "Q" stands in the parameters, the
** splash, the configuration and the content database opened at today.
*/
#pragma once

#include "state/program_state.h"

void StartUp(int argc, char** argv);
