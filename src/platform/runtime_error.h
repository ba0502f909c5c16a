/*
** The run-time error report: the terminal is restored, "Runtime error N at FILE:LINE"
** goes to standard error and the program ends with exit code N, the program's error
** number for the failure (2 file not found, 3 path not found, 5 access denied, 100 disk
** read error, 101 disk write error, 104 file not open for input, ...), so that a script
** or a user can tell the failures apart.
*/
#pragma once

[[noreturn]] void RuntimeErrorAt(int code, const char* file, int line);
#define RuntimeError(code) RuntimeErrorAt((code), __FILE__, __LINE__)

// The program's error number for an errno; writing tells a disk write error from a read.
int IoErrorFromErrno(int err, bool writing);

// Ends the program with exit code code, through the backend (final screen, restore).
[[noreturn]] void ProgramHalt(int code);
