/*
** The console: a virtual 80 x 25 screen of code-page-437 cells, with a text window
** that every write, clear and scroll keeps to. Coordinates are 1-based; those of the window are absolute, all others
** are relative to the current window. Setting a window homes the cursor; writing in the
** window's last column moves the cursor to the start of the next row at once; a line
** feed moves one row down in the same column, a carriage return to the first column;
** a move below the last row scrolls the window up by one row; a cursor move outside the
** window is ignored. The core writes here only; a backend shows the cells.
*/
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int ScreenColumns = 80;
constexpr int ScreenRows = 25;

struct ScreenCell {
    uint8_t Char;
    uint8_t Attr;  // text colour in the low four bits, background colour in the high four
};

struct ConsoleState {
    ScreenCell Cells[ScreenRows][ScreenColumns];
    int WinLeft, WinTop, WinRight, WinBottom;  // absolute, inclusive
    int CursorX, CursorY;                      // absolute
    uint8_t Attr;                              // colours for the next write or clear
    bool CursorVisible;
};

extern ConsoleState Console;

void ConsoleInit();
void ConsoleWindow(int x1, int y1, int x2, int y2);
void ConsoleGotoXY(int x, int y);
void ConsoleTextColor(int colour);
void ConsoleTextBackground(int colour);
void ConsoleClrScr();
void ConsoleClrEol();
void ConsoleWriteChar(char c);
void ConsoleWrite(const char* s, size_t n);
void ConsoleWrite(const char* s);
void ConsoleWriteLn();  // the line end: carriage return and line feed
template <typename S>
void ConsoleWriteString(const S& s) { ConsoleWrite(s.Text, s.Length); }
// Writes a text of a user's file: a tab in it shows as a blank, not as its glyph.
void ConsoleWriteText(const char* s, size_t n);
template <typename S>
void ConsoleWriteTextString(const S& s) { ConsoleWriteText(s.Text, s.Length); }
void ConsoleSetCursorVisible(bool visible);
