#include "screen/tile.h"

#include "platform/console.h"
#include "screen/screen.h"

namespace {

// Draws the frame and leaves the window on the tile's interior: 22 columns, and rows
// from the first inside the frame to two below it.
void DrawTileFrame(uint8_t tile) {
    int c = (tile % 3) * 25, b = (tile / 3) * 10;
    // The window reaches three rows below the frame, so that writing the bottom right
    // corner moves the cursor on without scrolling.
    ConsoleWindow(c + 4, b + 4, c + 27, b + 15);
    DrawFrame(1, 1, 24, 9);
    ConsoleWindow(c + 5, b + 5, c + 26, b + 14);
}

}  // namespace

void DrawNameTile(uint8_t tile, const Name& name) {
    DrawTileFrame(tile);
    ConsoleGotoXY(12 - (name.Length + 1) / 2, 4);
    ConsoleWriteString(name);
    SetContentWindow();
}

void DrawTextTile(uint8_t tile, const Name& heading, const Line& text) {
    DrawTileFrame(tile);
    ConsoleWriteString(heading);
    ConsoleWriteChar('\n');
    ConsoleWriteLn();
    ConsoleWriteString(text);
    SetContentWindow();
}

void DrawMessageTile(uint8_t tile, const Line& text) {
    DrawTileFrame(tile);
    int c = (tile % 3) * 25, b = (tile / 3) * 10;
    ConsoleWindow(c + 5, b + 5, c + 26, b + 11);
    ConsoleClrScr();
    ConsoleWriteString(text);
    ConsoleWriteLn();
    SetContentWindow();
}
