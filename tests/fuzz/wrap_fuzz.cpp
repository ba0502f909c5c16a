// WrapLine over a Line that holds the input. What comes out is the text with blanks put
// in, cut at the string's capacity; a text of one row stays as it is; wrapping a
// wrapped text changes nothing.
#include <string>

#include "content/group_box.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Line text;
    text.Assign(reinterpret_cast<const char*>(data), size);
    const std::string in(text.Text, text.Length);
    WrapLine(text);
    const std::string out(text.Text, text.Length);

    FUZZ_CHECK(text.Length <= Line::Capacity && text.Text[text.Length] == 0);
    FUZZ_CHECK(out.size() >= in.size());
    if (in.size() <= 34) FUZZ_CHECK(out == in);
    // Every character is the next of the input or a blank put in.
    size_t used = 0;
    for (char c : out) {
        if (used < in.size() && c == in[used])
            ++used;
        else
            FUZZ_CHECK(c == ' ');
    }
    if (out.size() < Line::Capacity) FUZZ_CHECK(used == in.size());

    WrapLine(text);
    FUZZ_CHECK(std::string(text.Text, text.Length) == out);
    return 0;
}
