#include "platform/codepage.h"

namespace {

// Indexed by code. Codes 0 and 32 share the blank, but going back from U+0020 gives 32, never 0.
constexpr uint16_t Glyphs[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Characters the code page lacks, or has only at a place the console acts on, and the
// plain forms that editors' punctuation reads as.
struct PlainForm {
    uint32_t Unicode;
    const char* Text;
};
constexpr PlainForm PlainForms[] = {
    {0x00A0, " "},   {0x2007, " "},   {0x2009, " "},   {0x202F, " "},  // blanks
    {0x2018, "'"},   {0x2019, "'"},   {0x201A, "'"},   {0x201B, "'"},   {0x2032, "'"},
    {0x201C, "\""},  {0x201D, "\""},  {0x201E, "\""},  {0x201F, "\""},  {0x2033, "\""},
    {0x2010, "-"},   {0x2011, "-"},   {0x2012, "-"},   {0x2013, "-"},   {0x2014, "-"},
    {0x2015, "-"},   {0x2212, "-"},   {0x2026, "..."}, {0x20AC, "EUR"}, {0xFEFF, ""},
};

// The stand-in for a code that the console acts on or that ends a file.
char StandIn(uint8_t code) {
    switch (code) {
    case 0: return ' ';
    case 7: return static_cast<char>(249);                   // the small bullet
    case 8: case 10: return static_cast<char>(254);          // the square
    case 9: return 'o';                                      // the white circle
    case 13: return 14;                                      // the double note
    case 26: return 16;                                      // the right triangle
    default: return static_cast<char>(code);
    }
}

}  // namespace

size_t CodePageText(uint32_t cp, char* out) {
    // A tab returns before the lookup, because StandIn would turn code 9 into "o".
    if (cp == '\t') {
        out[0] = '\t';
        return 1;
    }
    // The plain forms come before the table: U+00A0 is also there, at 255, and would otherwise
    // keep that code instead of becoming a blank. U+FEFF has an empty form and gives length 0.
    for (const PlainForm& f : PlainForms) {
        if (f.Unicode != cp) continue;
        size_t n = 0;
        for (; f.Text[n]; ++n) out[n] = f.Text[n];
        return n;
    }
    int code = CodePageFromUnicode(cp);
    // Control characters keep their number in the lookup, so a line feed and U+25D9 both arrive as
    // code 10 and both become 254.
    out[0] = code < 0 ? '?' : StandIn(static_cast<uint8_t>(code));
    return 1;
}

// Compares the code with the text the character reads as. U+00E9 gives 130 both ways and passes;
// U+00A0 has code 255 but reads as a blank, so it fails, as do codes below 32 and the -1 of a
// character the table lacks.
bool CodePageTypedAsIs(uint32_t cp) {
    char text[3];
    int code = CodePageFromUnicode(cp);
    return code >= 32 && CodePageText(cp, text) == 1 && static_cast<uint8_t>(text[0]) == code;
}

uint32_t CodePageGlyph(uint8_t code) { return Glyphs[code]; }

// Values below 128 return unchanged, control characters included, so the searches serve the glyphs
// above that: the upper half, then 1 to 31, then U+2302 for 127.
int CodePageFromUnicode(uint32_t cp) {
    if (cp < 128) return static_cast<int>(cp);
    for (int i = 128; i < 256; ++i)
        if (Glyphs[i] == cp) return i;
    for (int i = 1; i < 32; ++i)
        if (Glyphs[i] == cp) return i;
    if (cp == Glyphs[127]) return 127;
    return -1;
}

// The first byte's high bits tell the length, and each later byte carries six bits under the mark
// 0x80: U+2502 becomes 0xE2 0x94 0x82.
size_t Utf8Encode(uint32_t cp, char* out) {
    if (cp < 0x80) {
        out[0] = static_cast<char>(cp);
        return 1;
    }
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    if (cp < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (cp >> 12));
        out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (cp & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (cp >> 18));
    out[1] = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (cp & 0x3F));
    return 4;
}

// cp may already be overwritten when the result is 0, so use it only after a nonzero length. min
// is the smallest value that needs the length found: 0xC0 0x80 decodes to 0, below 0x80, and is
// refused.
size_t Utf8Decode(const unsigned char* s, size_t n, uint32_t& cp) {
    if (n == 0) return 0;
    unsigned char b = s[0];
    size_t len;
    uint32_t min;
    if (b < 0x80) {
        cp = b;
        return 1;
    } else if ((b & 0xE0) == 0xC0) {
        len = 2, cp = b & 0x1Fu, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3, cp = b & 0x0Fu, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4, cp = b & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    // Checked before the loop, which would otherwise read past n on a cut sequence.
    if (n < len) return 0;
    for (size_t i = 1; i < len; ++i) {
        if ((s[i] & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (s[i] & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return len;
}

size_t CodePageToUtf8(const char* in, size_t n, char* out, size_t cap) {
    size_t o = 0;
    for (size_t i = 0; i < n; ++i) {
        auto c = static_cast<uint8_t>(in[i]);
        char tmp[4];
        size_t k = c < 128 ? (tmp[0] = static_cast<char>(c), 1) : Utf8Encode(Glyphs[c], tmp);
        // Stops before a character that does not fit whole, so the output never ends inside a
        // sequence; the count returned then covers just part of the input.
        if (o + k > cap) break;
        for (size_t j = 0; j < k; ++j) out[o++] = tmp[j];
    }
    return o;
}
