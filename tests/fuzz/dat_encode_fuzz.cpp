// orvanel-dat encode over a plain file that holds the input. When the tool takes every
// line, the program's own reader must give back each text as the tool read it, and
// decoding the database and encoding it again must give the same file; when it refuses
// a line, nothing is written.
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/scramble.h"
#include "fuzz_support.h"
#include "orvanel-dat/dat_tool.h"

namespace {

int Run(int (*command)(int, char**), const char* name, const char* from, const char* to) {
    char* argv[] = {const_cast<char*>(name), const_cast<char*>(from), const_cast<char*>(to), nullptr};
    return command(3, argv);
}

std::string ReadBytes(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

bool Exists(const char* path) {
    struct stat st;
    return stat(path, &st) == 0;
}

// The texts the tool takes from the plain file, in code page 437; false when it
// refuses one of them.
bool Texts(std::string plain, std::vector<std::string>& texts) {
    if (plain.compare(0, 3, "\xEF\xBB\xBF") == 0) plain.erase(0, 3);
    for (size_t start = 0; start < plain.size();) {
        size_t end = plain.find('\n', start);
        if (end == std::string::npos) end = plain.size();
        std::string line = plain.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        std::string text, stored, why;
        if (!PlainToCodePage(line, text, why) || !StoreText(text, stored, why)) return false;
        FUZZ_CHECK(stored.size() == text.size() && stored.size() <= 255);
        FUZZ_CHECK(stored.find_first_of(std::string("\n\r\x1a", 3)) == std::string::npos);
        texts.push_back(text);
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::MakeWorkDir(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::WorkDirScope in;
    fuzz::ResetState();
    std::remove("ORVANEL.DAT");
    std::remove("again.DAT");
    fuzz::WriteFile("plain.txt", data, size);
    std::vector<std::string> texts;
    bool takes = Texts(std::string(reinterpret_cast<const char*>(data), size), texts);

    int result = Run(RunEncode, "encode", "plain.txt", "ORVANEL.DAT");
    FUZZ_CHECK(result == (takes ? 0 : 1));
    if (!takes) {
        FUZZ_CHECK(!Exists("ORVANEL.DAT"));
        return 0;
    }

    // The program reads the database as bytes and unscrambles each line.
    FileAssign(State.ContentFile, "ORVANEL.DAT", FileCharset::Bytes);
    FUZZ_CHECK(FileReset(State.ContentFile) == 0);
    for (const std::string& text : texts) {
        FUZZ_CHECK(!FileEof(State.ContentFile));
        FileReadLine(State.ContentFile, State.LineBuffer);
        DecodeLine(State.LineBuffer);
        FUZZ_CHECK(std::string(State.LineBuffer.Text, State.LineBuffer.Length) == text);
    }
    FUZZ_CHECK(FileEof(State.ContentFile));
    FileClose(State.ContentFile);

    FUZZ_CHECK(Run(RunDecode, "decode", "ORVANEL.DAT", "decoded.txt") == 0);
    FUZZ_CHECK(Run(RunEncode, "encode", "decoded.txt", "again.DAT") == 0);
    FUZZ_CHECK(ReadBytes("again.DAT") == ReadBytes("ORVANEL.DAT"));
    return 0;
}
