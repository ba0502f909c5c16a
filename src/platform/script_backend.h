/*
** What the script driver adds to the backend seam: its command line and its clock.
*/
#pragma once

#include <cstdint>

// Reads the driver's own options; gives the index of the program's first parameter.
int ScriptParseArguments(int argc, char** argv);
// The virtual clock in milliseconds since the start.
uint64_t ScriptClock();
