/*
** The run-time error report: the terminal is restored, "Runtime error N at FILE:LINE"
** goes to standard error and the program ends with exit code N, the original system's
** error number for the failure.
*/
#pragma once

#include "platform/source_location.h"

// The place named is the caller's, from the source tree down.
[[noreturn]] void RuntimeError(int code, SourceLocation at = SourceLocation::current());

// The original's error number for an errno; writing tells a disk write error from a read.
int IoErrorFromErrno(int err, bool writing);

// Ends the program with exit code code, through the backend (final screen, restore).
[[noreturn]] void ProgramHalt(int code);
