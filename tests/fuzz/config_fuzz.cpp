// ReadConfiguration over an ORVANEL.INI that holds the input. The first byte picks the
// parameters typed before the file is read, as start-up leaves them in OptionString.
#include "fuzz_support.h"
#include "shell/configuration.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::MakeWorkDir(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WorkDirScope in;
    static const char* const Typed[4] = {"", "/A", "/P/A", "/D/S/P/A/X/Y/Z/Q/R/T"};
    fuzz::ResetState();
    if (size > 0) {
        State.OptionString = Typed[data[0] & 3];
        ++data, --size;
    }
    // Start-up marks the end of the table before the file is read.
    State.NameTable[33] = EndMarker;
    fuzz::WriteFile("ORVANEL.INI", data, size);
    ReadConfiguration();

    FUZZ_CHECK(!FileIsOpen(State.WorkFile));
    FUZZ_CHECK(State.OptionString.Length <= State.OptionString.Capacity);
    // Every flag the file adds is a "/" and a letter, and none comes twice.
    const auto& o = State.OptionString;
    for (size_t i = 0; i + 1 < o.Length; ++i)
        if (o[i] == '/' && (o[i + 1] == 'A' || o[i + 1] == 'P'))
            for (size_t j = i + 2; j + 1 < o.Length; ++j) FUZZ_CHECK(!(o[j] == '/' && o[j + 1] == o[i + 1]));
    for (const Name& n : State.NameTable) FUZZ_CHECK(n.Length <= Name::Capacity && n.Text[n.Length] == 0);
    // A blank ends a name, so no name of a row holds one (the group names are fixed).
    for (int slot = 2; slot < NameTableSize; ++slot)
        if (slot % 5 != 1 || slot > 26) FUZZ_CHECK(!State.NameTable[slot].Contains(' '));
    return 0;
}
