/*
** The fixed frame of every screen: a light grey title row with the program's name, its
** notice and the viewed date; a light grey status row with the keys; one light grey
** column left and right; and inside them the content window, columns 2 to 79 and rows 2
** to 24, in the scheme's background.
*/
#pragma once

#include <cstdint>

namespace Colour {
constexpr int Black = 0, Blue = 1, LightGrey = 7, DarkGrey = 8, Yellow = 14, White = 15;
}

// Draws a single-line box with its corners at the given places of the current window.
void DrawFrame(uint8_t x1, uint8_t y1, uint8_t x2, uint8_t y2);
void ShowCursor();
void HideCursor();
// Writes LineBuffer (DateText) centred in the title row.
void ShowTitleDate();
// Draws the whole frame with the date; the whole screen must be the current window.
void DrawTitleScreen();

// The content window, and the normal colours: yellow on the scheme's background.
void SetContentWindow();
void SetNormalColours();
// The highlight: white on light grey, or dark grey on light grey in the black scheme.
void SetHighlightColours();
