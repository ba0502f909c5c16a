/*
** The printer: the path in ORVANEL_PRINTER (a device or a file), by default PRINTER.TXT
** in home, opened for appending at start and kept open for the whole run. A failure to
** open it is kept and reported at the first write, where the program checks it.
*/
#pragma once

#include <cstddef>

struct Printer {
    int Fd = -1;
    int OpenError = 0;      // the I/O error of the open at start, 0 when it opened
    bool IsDevice = false;  // a device gets code page 437 bytes, a file UTF-8
};

void PrinterOpen(Printer& p);
// Writes code-page-437 text; a failure goes to the run-time error report.
void PrinterWriteAt(Printer& p, const char* s, size_t n, const char* file, int line);
#define PrinterWrite(p, s, n) PrinterWriteAt((p), (s), (n), __FILE__, __LINE__)

// The print-screen service: the 25 rows of the screen as it stands, trailing blanks cut,
// each ended by CR LF; a file gets the screen's glyphs in UTF-8, a device code page 437
// bytes. A failure to write goes to the run-time error report.
void PrinterPrintScreenAt(Printer& p, const char* file, int line);
#define PrinterPrintScreen(p) PrinterPrintScreenAt((p), __FILE__, __LINE__)
// Copies the named file's bytes to the printer unchanged; a file that cannot be opened
// or read is not reported (nothing more is sent), a printer that cannot be written is.
void PrinterCopyFileAt(Printer& p, const char* name, const char* file, int line);
#define PrinterCopyFile(p, name) PrinterCopyFileAt((p), (name), __FILE__, __LINE__)
