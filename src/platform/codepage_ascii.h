/*
** ASCII stand-ins for the code page's glyphs, for a terminal whose locale has no
** UTF-8: box lines as + - |, arrows as < ^ v >, letters without their accents, and ?
** where ASCII has nothing close.
*/
#pragma once

#include <cstdint>

// The ASCII character that stands for a code-page-437 code on the screen.
char CodePageAscii(uint8_t code);
