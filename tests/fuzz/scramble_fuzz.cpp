// EncodeLine and DecodeLine over strings that hold the input, of two capacities: each
// undoes the other, and the last character stays plain.
#include <string>

#include "content/scramble.h"
#include "fuzz_support.h"

namespace {

template <size_t N>
void RoundTrip(const uint8_t* data, size_t size) {
    ShortString<N> text;
    text.Assign(reinterpret_cast<const char*>(data), size);
    const std::string plain(text.Text, text.Length);

    EncodeLine(text);
    FUZZ_CHECK(text.Length == plain.size());
    if (!plain.empty()) FUZZ_CHECK(text[plain.size() - 1] == plain.back());
    DecodeLine(text);
    FUZZ_CHECK(std::string(text.Text, text.Length) == plain);

    DecodeLine(text);
    EncodeLine(text);
    FUZZ_CHECK(std::string(text.Text, text.Length) == plain);
    FUZZ_CHECK(text.Text[text.Length] == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    RoundTrip<255>(data, size);
    RoundTrip<20>(data, size);
    RoundTrip<1>(data, size);
    return 0;
}
