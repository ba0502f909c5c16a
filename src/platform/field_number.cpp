/*
 * Reads a two-column number field, signed, in decimal or hex, without changing the text.
 */
#include "platform/field_number.h"

int FieldNumber(const char* text, size_t length, size_t first) {
    size_t i = first - 1;
    // Index just past the field, cut at the text's end; a column beyond the text leaves nothing to
    // read and gives 0.
    size_t end = first + 1 < length ? first + 1 : length;
    while (i < end && text[i] == ' ') ++i;
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int base = 10;
    if (i < end && text[i] == '$') {
        base = 16;
        ++i;
    }
    if (i >= end) return 0;
    int value = 0;
    for (; i < end; ++i) {
        // A blank after a digit is refused too: "5 " gives 0, " 5" gives 5, "$F" gives 15.
        char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            return 0;
        value = value * base + digit;
    }
    return negative ? -value : value;
}
