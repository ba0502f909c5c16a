/*
** Text files, all read by the same rules. A line ends at a carriage
** return, a line feed, or a carriage return followed by a line feed; character 26 or
** the physical end ends the file; reading at the end gives an empty line and no error;
** the rest of a line longer than the string is skipped. Files the user edits may be
** UTF-8: a line that is valid UTF-8 is turned into code page 437, any other line is
** taken as code page 437 bytes. The content database is bytes and never converted.
**
** A TextFile holds its own buffer: no heap. Opening returns an I/O result (0 or the
** program's I/O error number, runtime_error.h) for the callers that have an answer of
** their own; the Checked forms send a failure to the run-time error report.
*/
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/short_string.h"

enum class FileCharset : uint8_t { Bytes, Utf8 };

struct TextFile {
    int Fd = -1;
    bool ForInput = false;
    bool ForOutput = false;
    bool AtEnd = false;          // character 26 or the physical end was met
    FileCharset Charset = FileCharset::Utf8;
    bool CrLf = false;           // written lines end with CR LF (the printer)
    bool IsDevice = false;       // a terminal or character device: code page 437 bytes
    uint32_t Opens = 0;          // how often it was opened: lets tests see reopens
    uint32_t Fill = 0, Pos = 0;  // the read buffer
    char Name[1024] = {};        // as bound, before name resolution
    unsigned char Buffer[32768] = {};
};

// Binds the file to a name (closing it first); nothing is opened.
void FileAssign(TextFile& f, const char* name, FileCharset charset);

// Opens for reading at the first line. Returns 0 or the I/O error number.
int FileReset(TextFile& f);
// Creates or truncates for writing. Returns 0 or the I/O error number.
int FileRewrite(TextFile& f);
// Opens for reading and takes the exclusive non-blocking lock; 162 when held elsewhere.
int FileResetLocked(TextFile& f);

// The same opens with the failure sent to the run-time error report.
#define FileResetChecked(f) FileCheck(FileReset(f), __FILE__, __LINE__)
#define FileRewriteChecked(f) FileCheck(FileRewrite(f), __FILE__, __LINE__)
void FileCheck(int io_result, const char* file, int line);

// Reads the next line. A file not open for input is error 104 (run-time error report).
void FileReadLineAt(TextFile& f, ShortString<255>& line, const char* file, int at);
#define FileReadLine(f, line) FileReadLineAt((f), (line), __FILE__, __LINE__)
// Skips the next line without keeping it.
void FileSkipLineAt(TextFile& f, const char* file, int at);
#define FileSkipLine(f) FileSkipLineAt((f), __FILE__, __LINE__)
// Skips the next count lines, as count skips of one do.
void FileSkipLinesAt(TextFile& f, size_t count, const char* file, int at);
#define FileSkipLines(f, count) FileSkipLinesAt((f), (count), __FILE__, __LINE__)
// Reads the next line as stored, up to cap bytes (the rest is skipped); gives its length.
size_t FileReadRawLineAt(TextFile& f, char* out, size_t cap, const char* file, int at);
#define FileReadRawLine(f, out, cap) FileReadRawLineAt((f), (out), (cap), __FILE__, __LINE__)

// Reads on to the next line that holds the n bytes of pattern (in what FileReadLine
// keeps of it) and leaves it in line: as FileReadLine line by line until one holds it,
// but a file of bytes is scanned a block at a time. False when the file ends first; the
// lines passed over are read, and line then holds none in particular.
bool FileReadLineHoldingAt(TextFile& f, const char* pattern, size_t n, ShortString<255>& line, const char* file,
                           int at);
#define FileReadLineHolding(f, pattern, n, line) FileReadLineHoldingAt((f), (pattern), (n), (line), __FILE__, __LINE__)

// True when nothing but the end is left: character 26 or the physical end is next.
bool FileEofAt(TextFile& f, const char* file, int at);
#define FileEof(f) FileEofAt((f), __FILE__, __LINE__)

// Writes text (code page 437 inside; UTF-8 to a file bound as Utf8, bytes otherwise).
void FileWriteAt(TextFile& f, const char* s, size_t n, const char* file, int at);
#define FileWrite(f, s, n) FileWriteAt((f), (s), (n), __FILE__, __LINE__)
// Writes a line end: LF, or CR LF for a file with CrLf set.
void FileWriteLineEndAt(TextFile& f, const char* file, int at);
#define FileWriteLineEnd(f) FileWriteLineEndAt((f), __FILE__, __LINE__)

// Closes; a close of a file that is not open is ignored. Write failures that surface on
// close go to the run-time error report.
void FileCloseAt(TextFile& f, const char* file, int at);
#define FileClose(f) FileCloseAt((f), __FILE__, __LINE__)
bool FileIsOpen(const TextFile& f);

// True when the directory that would hold the file exists. A missing directory in the
// path is "path not found" (3), not "file not found" (2); a link is followed to where it
// points, so a link into a missing directory counts as one.
bool FileParentExists(const char* name);

// Finds the directory entry that matches name without regard to case; writes the path
// to use (the entry's own spelling, or the name as given when nothing matches).
void ResolveFileName(const char* name, char* out, size_t cap);

// Converts a line of UTF-8 into code page 437 when it is valid UTF-8 (a character the
// code page lacks becomes "?"); otherwise copies the bytes. Gives the new length.
size_t LineToCodePage(const char* in, size_t n, char* out, size_t cap);
