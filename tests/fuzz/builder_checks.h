/*
** What the content builder's texts must be, whatever the collection held: code page
** 437 folded to single blanks, with no control character but the marker of a character
** the code page lacks (and that only when the entry says so); and the fit and store
** rules must hold for any of them.
*/
#pragma once

#include <string>

#include "content-builder/build_parts.h"
#include "content/scramble.h"
#include "fuzz_support.h"

namespace fuzz {

inline void CheckText(const std::string& text, bool unmappable, bool folded) {
    for (char c : text) {
        auto b = static_cast<unsigned char>(c);
        if (b == 1) FUZZ_CHECK(unmappable);
        else FUZZ_CHECK(b >= 32 && b != 127);
    }
    if (folded) FUZZ_CHECK(builder::FoldSpace(text) == text);
    // A text that fits is stored so the program reads it back as it was.
    if (builder::FitsBox(text, 7)) {
        FUZZ_CHECK(builder::WrappedRows(text) <= 7);
        std::string stored;
        if (builder::StoredLine(text, stored)) {
            DecodeBytes(stored.data(), stored.size());
            FUZZ_CHECK(stored == text);
        }
    }
    std::string body, year;
    if (builder::SplitTrailingYear(text, body, year)) FUZZ_CHECK(!body.empty() && !year.empty());
}

}  // namespace fuzz
