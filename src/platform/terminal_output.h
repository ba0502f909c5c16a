/*
** What the terminal backend writes to show the console: plain ANSI sequences built into
** a caller's buffer, so that what a present costs can be measured apart from the
** terminal. A present writes only the cells that changed since the last one; a blank is
** written as a coloured blank, never left to an erase.
*/
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/console.h"

// How the terminal shows colours: the 16 PC colours, 8 colours with bold for the bright
// foregrounds, or none (bold, underline and reverse video in their place).
enum class ColourKind : uint8_t { Sixteen, Eight, None };

// What the terminal shows, as far as the backend knows.
struct TerminalShown {
    ScreenCell Cells[ScreenRows][ScreenColumns];
    bool Known;      // false: the next present clears the terminal and draws every cell
    int Column, Row; // where the terminal's cursor stands; Column 0 when not known
    int Style;       // the attributes in force (StyleOf), -1 when not known
    int Cursor;      // 1 shown, 0 hidden, -1 not known
};

// The most a present, the small-terminal notice or an inline screen can write.
constexpr size_t PresentCapacity = ScreenRows * ScreenColumns * 24 + 1024;

// Forgets what the terminal shows, so that the next present repaints in full.
void ShownForget(TerminalShown& shown);
// Writes what brings the terminal from `shown` to the console's cells and cursor, and
// records that it does; gives the byte count (0 when nothing changed).
size_t PresentScreen(TerminalShown& shown, const ConsoleState& console, ColourKind kind, char* out);
// The notice that the terminal is too small, on a cleared terminal.
size_t SmallTerminalNotice(TerminalShown& shown, int columns, int rows, char* out);
// The screen as lines for a run that never went full screen, down to its last row that
// shows anything: in colour as the terminal shows it, or (kind None) as plain UTF-8
// text with the blanks at the end of each row cut.
size_t InlineScreen(const ConsoleState& console, ColourKind kind, char* out);
// The last row (1 to 25) that shows anything, 0 when none does: a character other than a
// blank, or, unless charactersOnly, a background other than black.
int LastShownRow(const ScreenCell (&cells)[ScreenRows][ScreenColumns], bool charactersOnly);
// The attributes an attribute byte is drawn with: a number that differs exactly when
// what is written for them differs.
int StyleOf(uint8_t attr, ColourKind kind);
// The SGR sequence that sets attr from any earlier state; gives its length.
size_t StyleSequence(uint8_t attr, ColourKind kind, char* out);
