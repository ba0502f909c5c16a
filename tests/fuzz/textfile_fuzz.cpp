// FileReadLine over a file that holds the input, read once as bytes and once as UTF-8.
// The bytes reading is held against a plain model of the line rules: a line ends at CR,
// LF or CR LF, character 26 or the physical end ends the file, a line keeps its first
// 255 characters. The UTF-8 reading must give as many lines, the same lines where they
// are plain ASCII, and the bytes themselves where a line is not UTF-8 at all.
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/codepage.h"

namespace {

std::vector<std::string> ReadAll(FileCharset charset) {
    std::vector<std::string> lines;
    FileAssign(State.WorkFile, "input.txt", charset);
    FUZZ_CHECK(FileReset(State.WorkFile) == 0);
    while (!FileEof(State.WorkFile)) {
        FileReadLine(State.WorkFile, State.LineBuffer);
        lines.emplace_back(State.LineBuffer.Text, State.LineBuffer.Length);
        FUZZ_CHECK(State.LineBuffer.Text[State.LineBuffer.Length] == 0);
    }
    // At the end a read gives an empty line, and the end stays.
    FileReadLine(State.WorkFile, State.LineBuffer);
    FUZZ_CHECK(State.LineBuffer.Empty());
    FUZZ_CHECK(FileEof(State.WorkFile));
    FileClose(State.WorkFile);
    return lines;
}

bool IsAscii(const std::string& s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The lines as stored, before any cut.
std::vector<std::string> RawLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines;
    size_t i = 0;
    while (i < size && data[i] != 26) {
        std::string line;
        while (i < size && data[i] != 26 && data[i] != '\r' && data[i] != '\n') line += static_cast<char>(data[i++]);
        if (i < size && data[i] == '\r') {
            ++i;
            if (i < size && data[i] == '\n') ++i;
        } else if (i < size && data[i] == '\n') {
            ++i;
        }
        lines.push_back(line);
    }
    return lines;
}

std::vector<std::string> ModelLines(const uint8_t* data, size_t size) {
    std::vector<std::string> lines = RawLines(data, size);
    for (std::string& line : lines)
        if (line.size() > 255) line.resize(255);
    return lines;
}

bool IsUtf8(const std::string& s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    for (size_t i = 0; i < s.size();) {
        uint32_t cp;
        size_t k = Utf8Decode(p + i, s.size() - i, cp);
        if (k == 0) return false;
        i += k;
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
    fuzz::WriteFile("input.txt", data, size);
    std::vector<std::string> model = ModelLines(data, size);
    std::vector<std::string> bytes = ReadAll(FileCharset::Bytes);
    FUZZ_CHECK(bytes == model);

    std::vector<std::string> utf8 = ReadAll(FileCharset::Utf8);
    std::vector<std::string> raw = RawLines(data, size);
    FUZZ_CHECK(utf8.size() == model.size());
    for (size_t k = 0; k < utf8.size(); ++k) {
        if (IsAscii(raw[k])) FUZZ_CHECK(utf8[k] == model[k]);
        // A line of no UTF-8 at all, short enough that no cut can have made it so.
        if (raw[k].size() <= 255 && !IsUtf8(raw[k])) FUZZ_CHECK(utf8[k] == model[k]);
        // A UTF-8 line gives one code-page character for each of its characters, up to
        // the string's capacity, however many bytes they took.
        if (IsUtf8(raw[k])) {
            size_t chars = 0;
            for (char c : raw[k]) chars += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            FUZZ_CHECK(utf8[k].size() == (chars < 255 ? chars : 255));
        }
    }

    // The other reads, mixed as the content reader mixes them: a skip passes one line,
    // a raw read gives the line's first bytes as stored.
    FileAssign(State.WorkFile, "input.txt", FileCharset::Utf8);
    FUZZ_CHECK(FileReset(State.WorkFile) == 0);
    for (size_t k = 0; k < raw.size(); ++k) {
        FUZZ_CHECK(!FileEof(State.WorkFile));
        size_t cap = (k * 7 + size) % 40;
        switch ((k + size) % 3) {
        case 0: FileSkipLine(State.WorkFile); break;
        case 1: {
            char out[40];
            size_t n = FileReadRawLine(State.WorkFile, out, cap);
            FUZZ_CHECK(std::string(out, n) == raw[k].substr(0, cap));
            break;
        }
        default:
            FileReadLine(State.WorkFile, State.LineBuffer);
            FUZZ_CHECK(std::string(State.LineBuffer.Text, State.LineBuffer.Length) == utf8[k]);
        }
    }
    FUZZ_CHECK(FileEof(State.WorkFile));
    FileClose(State.WorkFile);
    return 0;
}
