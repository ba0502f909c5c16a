/*
** The six tiles of the main menu, the help screen and the search: 24 x 9 frames in two
** rows of three. Tile a stands at column offset (a mod 3) x 25 and row offset
** (a div 3) x 10: tiles 0 to 2 on the top row, 3 to 5 on the bottom row. Each call draws
** the frame, writes what it is given inside, and leaves the content window current.
*/
#pragma once

#include <cstdint>

#include "state/program_state.h"

// A group's name, centred on the fourth interior row (the main menu).
void DrawNameTile(uint8_t tile, const Name& name);
// A heading, an empty row, then the text, which the 22 columns break into rows (help).
void DrawTextTile(uint8_t tile, const Name& heading, const Line& text);
// The text at the top of the tile's interior, 22 x 7, cleared first (the search).
void DrawMessageTile(uint8_t tile, const Line& text);
