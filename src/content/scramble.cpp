#include "content/scramble.h"

#include <cstdint>

void EncodeBytes(char* text, size_t n) {
    // Upwards, so each successor used is still plain.
    for (size_t i = 0; i + 1 < n; ++i)
        text[i] = static_cast<char>(static_cast<uint8_t>(text[i]) + static_cast<uint8_t>(text[i + 1]));
}

void DecodeBytes(char* text, size_t n) {
    // Downwards, so each successor used has been restored already.
    for (size_t i = n; i-- > 1;)
        text[i - 1] = static_cast<char>(static_cast<uint8_t>(text[i - 1]) - static_cast<uint8_t>(text[i]));
}
