/*
** The printer: the path in ORVANEL_PRINTER (a device or a file), by default PRINTER.TXT
** in home, opened for appending at start, without waiting, and kept open for the whole
** run. A failure to open it is kept and reported at the first write, where the program
** checks it; a FIFO without a reader at start is opened again then.
*/
#pragma once

#include <cstddef>

#include "platform/source_location.h"

struct Printer {
    int Fd = -1;
    int OpenError = 0;      // the I/O error of the open at start, 0 when it opened
    int OpenErrno = 0;      // and the system's reason for it
    bool IsDevice = false;  // a device gets code page 437 bytes, a file UTF-8
    bool Retry = false;     // a FIFO had no reader at start: opened again at the first print
    char Path[4096] = {};   // the device or file, for the run-time error report
};

void PrinterOpen(Printer& p);
// Writes code-page-437 text; a failure goes to the run-time error report.
void PrinterWrite(Printer& p, const char* s, size_t n, SourceLocation at = SourceLocation::current());

// The print-screen service: the 25 rows of the screen as it stands, trailing blanks cut,
// each ended by CR LF; a file gets the screen's glyphs in UTF-8, a device code page 437
// bytes. A failure to write goes to the run-time error report.
void PrinterPrintScreen(Printer& p, SourceLocation at = SourceLocation::current());
// Copies the named file's bytes to the printer unchanged; a file that cannot be opened
// or read is not reported (nothing more is sent), a printer that cannot be written is.
void PrinterCopyFile(Printer& p, const char* name, SourceLocation at = SourceLocation::current());
