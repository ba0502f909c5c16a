/*
** Option /O, "Load only once daily": the date of the last run with /O is kept in a small
** file in home, LastRun.Dat (one line, YYYY-MM-DD). A run with /O on that same day ends
** at once, writing nothing; any other run with /O writes today there and goes on as
** without it. The file is a convenience: one that is missing or cannot be read counts as
** "not run today", and one that cannot be written does not stop the run.
*/
#pragma once

// True when the parameters give /O (as the option loop would take it) and the program
// already ran with /O today; otherwise records today when they give /O, and gives false.
bool OnceDailyAlreadyRun(int argc, char** argv);
