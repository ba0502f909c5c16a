#include "platform/codepage_ascii.h"

namespace {

// Code by code, 32 to a row; 32 to 126 are themselves. (No two ? meet in a literal,
// where they would start a trigraph for an older compiler.)
constexpr char Forms[] =
    " oo*****#o#?" "?" "?" "?*><|!PS-|^v><L-^v"
    " !\"#$%&'()*+,-./0123456789:;<=>?"
    "@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmnopqrstuvwxyz{|}~?"
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"
    "aiounNao?--?" "?!<>###|++++++|+++++"
    "++++-++++++++-+++++++++++++#####"
    "aBGpSsutFOOd?fen=+><?" "?/~o..vn2# ";

static_assert(sizeof Forms == 257);

}  // namespace

char CodePageAscii(uint8_t code) { return Forms[code]; }
