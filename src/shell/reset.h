/*
** One reset for every piece of state the program keeps between calls, so that a run
** can start again as if the process were new (the unit tests start each test so).
** The pieces, each reset where it lives:
**   State           the program record: every field, its two files and the printer
**   Console         the 80 x 25 cells, the window, the cursor and the colours
**   the keyboard    the scan code still owed after a zero
**   the screen loop whether a group or help loop runs, and its pending request
**   the editor      the argument scratch of the last launch
**   home            the program path, home and the shipped data directory found
**   the backend     the script driver's keys, clock, date and options; the terminal's
**                   half-decoded keys and the screen it showed
** A new piece of state gets its own reset beside it and a line here. The working
** directory and the environment are the process's: start-up sets the directory.
*/
#pragma once

void ResetProgram();
