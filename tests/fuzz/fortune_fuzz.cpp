// The content builder's fortune reader over a fortune file that holds the input, with
// every way the builder makes texts of an entry: the saying, a law, an excuse.
#include "builder_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view file(reinterpret_cast<const char*>(data), size);
    for (const builder::FortuneEntry& e : builder::ParseFortunes(file)) {
        FUZZ_CHECK(!e.Lines.empty());
        for (const std::string& line : e.Lines) fuzz::CheckText(line, e.Unmappable, false);
        fuzz::CheckText(e.Attribution, e.Unmappable, true);
        fuzz::CheckText(builder::FortuneBody(e), e.Unmappable, true);
        fuzz::CheckText(builder::FortuneText(e), e.Unmappable, true);
        fuzz::CheckText(builder::ExcuseText(e), e.Unmappable, false);
        bool law = builder::IsLawEntry(e);
        std::vector<std::string> laws = builder::LawTexts(e);
        if (!law) FUZZ_CHECK(laws.empty());
        for (const std::string& t : laws) fuzz::CheckText(t, e.Unmappable, false);
        builder::DedupKey(builder::FortuneText(e));
    }
    return 0;
}
