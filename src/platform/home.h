/*
** The program's own directory ("home"): ORVANEL_HOME; else the directory of the running
** executable when it holds ORVANEL.INI (a portable copy); else $XDG_DATA_HOME/orvanel
** (~/.local/share/orvanel), created on first start and seeded from the shipped data
** directory beside the executable, ../share/orvanel. Seeding copies what is missing and
** never overwrites a file of the user's.
*/
#pragma once

// Remembers parameter 0, for when the executable's own path cannot be read.
void HomeSetProgramPath(const char* argv0);
// The home directory, found (and seeded) on the first call; empty when none can be made.
const char* HomeDirectory();
// Forgets the paths found, so the next call of HomeDirectory looks again (part of
// ResetProgram).
void HomeReset();
// Copies every shipped file that home lacks. Gives the number of files copied.
int HomeSeed(const char* home, const char* data);
