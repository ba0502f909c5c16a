#include "content/group_box.h"

namespace {

constexpr int BoxWidth = 34;

}  // namespace

void DrawGroupBox(uint8_t) {}

void WrapLine(Line& text) {
    int p = BoxWidth;  // 1-based: the last column of the current row
    while (text.Length > p) {
        int q = p;
        int found = 0;
        for (int i = q; i >= q - (BoxWidth - 1); --i) {
            if (text[static_cast<size_t>(i - 1)] == ' ') {
                found = i;
                break;
            }
        }
        // A row without a blank is left for the window to break at its edge; padding
        // it would only fill the text with blanks until the word falls off the end.
        if (found == 0) return;
        for (p = found; p < q; ++p) text.Insert(static_cast<size_t>(p - 1), ' ');
        p = q + BoxWidth;
    }
}
