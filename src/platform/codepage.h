/*
** Code page 437, the program's one character set, and its Unicode forms. The screen
** shows every code as its glyph (1 to 31 and 127 included); files keep codes below 32
** and 127 as themselves, so a tab stays a tab.
*/
#pragma once

#include <cstddef>
#include <cstdint>

// The Unicode form of a code-page-437 code as the screen shows it.
uint32_t CodePageGlyph(uint8_t code);
// The code-page-437 code of a Unicode character, or -1 when the code page lacks it.
int CodePageFromUnicode(uint32_t cp);
// Writes the UTF-8 form of cp into out (at least 4 bytes); gives the byte count.
size_t Utf8Encode(uint32_t cp, char* out);
// Decodes one UTF-8 character from s[0..n); gives its length, 0 when the bytes are not
// valid UTF-8 (an overlong form, a surrogate, a stray continuation or a cut sequence).
size_t Utf8Decode(const unsigned char* s, size_t n, uint32_t& cp);
// Converts code page 437 text to UTF-8 for a file: codes below 128 stay as they are.
size_t CodePageToUtf8(const char* in, size_t n, char* out, size_t cap);
