/*
** What the two parts of the text reader share: the read buffer's steps (textfile.cpp)
** and the scan for a line end (textfile_blocks.cpp). Only the reader includes this.
*/
#pragma once

#include "platform/source_location.h"

#include "platform/textfile.h"

namespace TextFileParts {

constexpr unsigned char EndOfFileChar = 26;

inline bool EndsLine(unsigned char c) { return c == '\n' || c == '\r' || c == EndOfFileChar; }

// Makes sure a byte is in the buffer unless the file has ended; false at the end.
bool FillBuffer(TextFile& f, SourceLocation at);
// The next byte without taking it, or -1 at the end (character 26 included).
int PeekByte(TextFile& f, SourceLocation at);
// The run-time error report for f: code, and the line that names the file and err.
[[noreturn]] void FileFail(const TextFile& f, int code, int err, SourceLocation at);
// A file not open for input is error 104.
void RequireInput(const TextFile& f, SourceLocation at);
// The first byte in [p, end) that ends a line or the file (LF, CR or 26), or end.
const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* end);

}  // namespace TextFileParts
