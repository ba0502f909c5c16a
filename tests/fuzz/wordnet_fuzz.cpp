// The content builder's WordNet reader over a WordNet directory made of the input: the
// parts between NUL bytes are, in turn, data.noun, index.noun, data.verb, index.verb,
// data.adj, index.adj, data.adv, index.adv and cntlist.rev (missing ones are empty).
// Then the three kinds of text are drawn from it, with a count of one enough.
#include "builder_checks.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::MakeWorkDir(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WorkDirScope in;
    static const char* const Files[9] = {"data.noun", "index.noun", "data.verb", "index.verb", "data.adj",
                                         "index.adj", "data.adv",   "index.adv", "cntlist.rev"};
    size_t start = 0;
    for (const char* name : Files) {
        size_t end = start;
        while (end < size && data[end] != 0) ++end;
        fuzz::WriteFile(name, data + (start < size ? start : size), end > start ? end - start : 0);
        start = end + 1;
    }
    builder::WordNet wn;
    std::string error;
    FUZZ_CHECK(builder::LoadWordNet(".", wn, error));
    builder::DropCounts drops;
    const std::map<std::string, std::string> options = {{"min-count", "0"}, {"min-letters", "1"}};
    for (const char* part : {"word", "idiom", "antonym"})
        for (const builder::WordNetText& t : builder::WordNetTexts(wn, part, options, drops))
            FUZZ_CHECK(!t.Text.empty() && !t.Word.empty());
    return 0;
}
