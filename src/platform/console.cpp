/*
 * Keeps the virtual screen in one global, Console, which every function here reads or changes. All
 * text passes through ConsoleWriteChar, which stores a cell with the current colours, moves the
 * cursor and calls LineFeed, which scrolls the window on its last row. ConsoleInit has to run
 * first, since it sets the window and cursor that the others index with.
 */
#include "platform/console.h"

#include <cstring>

ConsoleState Console;

namespace {

// Takes the current colours, so clearing or scrolling paints with the background set last.
ScreenCell Blank() { return ScreenCell{' ', Console.Attr}; }

// Cells are indexed from 0 and the window from 1, so row index y is the line below line y. In a
// window of one row the copy loop does not run and the row is just blanked.
void ScrollWindowUp() {
    for (int y = Console.WinTop; y < Console.WinBottom; ++y)
        std::memcpy(&Console.Cells[y - 1][Console.WinLeft - 1], &Console.Cells[y][Console.WinLeft - 1],
                    sizeof(ScreenCell) * static_cast<size_t>(Console.WinRight - Console.WinLeft + 1));
    for (int x = Console.WinLeft; x <= Console.WinRight; ++x)
        Console.Cells[Console.WinBottom - 1][x - 1] = Blank();
}

void LineFeed() {
    if (Console.CursorY < Console.WinBottom)
        ++Console.CursorY;
    else
        ScrollWindowUp();
}

}  // namespace

void ConsoleInit() {
    // Set before the cells are filled, because Blank reads it.
    Console.Attr = 0x07;
    for (auto& row : Console.Cells)
        for (auto& cell : row) cell = Blank();
    Console.CursorVisible = true;
    ConsoleWindow(1, 1, ScreenColumns, ScreenRows);
}

void ConsoleWindow(int x1, int y1, int x2, int y2) {
    // A bad rectangle leaves the old window and cursor as they were.
    if (x1 < 1 || y1 < 1 || x2 > ScreenColumns || y2 > ScreenRows || x1 > x2 || y1 > y2) return;
    Console.WinLeft = x1, Console.WinTop = y1, Console.WinRight = x2, Console.WinBottom = y2;
    Console.CursorX = x1, Console.CursorY = y1;
}

void ConsoleGotoXY(int x, int y) {
    // With WinLeft 10, column 3 is absolute column 12.
    int ax = Console.WinLeft + x - 1, ay = Console.WinTop + y - 1;
    if (x < 1 || y < 1 || ax > Console.WinRight || ay > Console.WinBottom) return;
    Console.CursorX = ax, Console.CursorY = ay;
}

void ConsoleTextColor(int colour) {
    Console.Attr = static_cast<uint8_t>((Console.Attr & 0xF0) | (colour & 0x0F));
}

void ConsoleTextBackground(int colour) {
    // Three bits are kept, so backgrounds run from 0 to 7: colour 1 on 0x07 gives 0x17.
    Console.Attr = static_cast<uint8_t>((Console.Attr & 0x0F) | ((colour & 0x07) << 4));
}

void ConsoleClrScr() {
    for (int y = Console.WinTop; y <= Console.WinBottom; ++y)
        for (int x = Console.WinLeft; x <= Console.WinRight; ++x) Console.Cells[y - 1][x - 1] = Blank();
    Console.CursorX = Console.WinLeft, Console.CursorY = Console.WinTop;
}

void ConsoleClrEol() {
    for (int x = Console.CursorX; x <= Console.WinRight; ++x)
        Console.Cells[Console.CursorY - 1][x - 1] = Blank();
}

void ConsoleWriteChar(char c) {
    switch (c) {
    case '\r': Console.CursorX = Console.WinLeft; return;
    case '\n': LineFeed(); return;
    case '\a': return;  // the bell makes no mark
    case '\b':
        if (Console.CursorX > Console.WinLeft) --Console.CursorX;
        return;
    default: break;
    }
    Console.Cells[Console.CursorY - 1][Console.CursorX - 1] = ScreenCell{static_cast<uint8_t>(c), Console.Attr};
    if (Console.CursorX < Console.WinRight) {
        ++Console.CursorX;
    } else {
        // Filling the bottom right cell scrolls at once, before any further character comes.
        Console.CursorX = Console.WinLeft;
        LineFeed();
    }
}

void ConsoleWrite(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) ConsoleWriteChar(s[i]);
}

void ConsoleWrite(const char* s) { ConsoleWrite(s, std::strlen(s)); }

void ConsoleWriteLn() {
    ConsoleWriteChar('\r');
    ConsoleWriteChar('\n');
}

void ConsoleSetCursorVisible(bool visible) { Console.CursorVisible = visible; }

void ConsoleWriteText(const char* s, size_t n) {
    for (size_t i = 0; i < n; ++i) ConsoleWriteChar(s[i] == '\t' ? ' ' : s[i]);
}
