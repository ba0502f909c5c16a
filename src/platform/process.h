/*
** Running an outside program and waiting for it: the program file is started directly
** with its arguments (no shell, so no text in them is ever read as a command), inherits
** the environment, the current directory and the terminal, and the caller waits until
** it ends.
*/
#pragma once

// Runs the program file at path with argv (argv[0] first, a null after the last) and
// waits until it ends. Gives its exit status, or -1 when it could not be started or
// ended by a signal. Keyboard interrupts while it runs belong to it alone.
int ProcessRun(const char* path, const char* const* argv);
