/*
** The main routine: start-up, the actions of the options in the order given, the main
** menu unless the first parameter skips it, and always the exit screen, exit code 0.
*/
#pragma once

int OrvanelMain(int argc, char** argv);
