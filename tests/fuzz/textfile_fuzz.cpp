// FileReadLine over a file that holds the input, read once as bytes and once as UTF-8.
// The bytes reading is held against a plain model of the line rules: a line ends at CR,
// LF or CR LF, character 26 or the physical end ends the file, a line keeps its first
// 255 characters. The UTF-8 reading must give as many lines, the same lines where they
// are plain ASCII, and the bytes themselves where a line is not UTF-8 at all.
// The block readers (FileSkipLines, FileReadLineHolding) are held against line-by-line
// reading of the input placed behind filler lines, so that its bytes meet the read
// buffer's refill edges wherever the fuzzer puts them.
#include <cstring>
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

// Printable ASCII and tabs: what every reading keeps as it is.
bool IsPlainAscii(const std::string& s) {
    for (char c : s)
        if ((c < 32 && c != '\t') || c >= 127) return false;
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

// Filler lines of 64 bytes, then the input twice: its first byte says how far before the
// first refill edge it starts, and the second copy meets the edges of the later refills.
std::string BehindFiller(const uint8_t* data, size_t size) {
    size_t edge = sizeof State.WorkFile.Buffer;
    size_t before = edge - data[0] * 3u;
    std::string file;
    std::string line = data[0] % 2 ? std::string(62, 'f') + "\r\n" : std::string(63, 'f') + "\n";
    while (file.size() + line.size() <= before) file += line;
    while (file.size() < before) file += (file.size() + 1 == before ? '\n' : 'g');
    file.append(reinterpret_cast<const char*>(data), size);
    file.append(reinterpret_cast<const char*>(data), size);
    return file;
}

void CheckBlockReaders(const uint8_t* data, size_t size) {
    if (size < 3) return;
    std::string file = BehindFiller(data, size);
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    fuzz::WriteFile("long.txt", bytes, file.size());
    std::vector<std::string> model = ModelLines(bytes, file.size());

    // Skips of every size, small ones and runs of whole batches, each followed by a read.
    FileAssign(State.WorkFile, "long.txt", FileCharset::Bytes);
    FUZZ_CHECK(FileReset(State.WorkFile) == 0);
    size_t at = 0;
    for (size_t k = 0; at < model.size(); ++k) {
        uint8_t b = data[k % size];
        size_t step = b & 0x80 ? (b & 0x7F) * 37u : b % 5;
        FileSkipLines(State.WorkFile, step);
        at += step;
        FileReadLine(State.WorkFile, State.LineBuffer);
        std::string got(State.LineBuffer.Text, State.LineBuffer.Length);
        FUZZ_CHECK(got == (at < model.size() ? model[at] : std::string()));
        ++at;
        FUZZ_CHECK(FileEof(State.WorkFile) == (at >= model.size()));
    }
    FileClose(State.WorkFile);

    // Every line that holds a pattern taken from the input, as reading each line finds.
    size_t n = data[1] % 6;
    std::string pattern(reinterpret_cast<const char*>(data) + 2, n < size - 2 ? n : size - 2);
    std::vector<std::string> holding, expected;
    for (const std::string& line : model)
        if (line.find(pattern) != std::string::npos) expected.push_back(line);
    FileAssign(State.WorkFile, "long.txt", FileCharset::Bytes);
    FUZZ_CHECK(FileReset(State.WorkFile) == 0);
    while (FileReadLineHolding(State.WorkFile, pattern.data(), pattern.size(), State.LineBuffer))
        holding.emplace_back(State.LineBuffer.Text, State.LineBuffer.Length);
    FUZZ_CHECK(FileEof(State.WorkFile));
    FileClose(State.WorkFile);
    FUZZ_CHECK(holding == expected);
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

    // As UTF-8 a byte-order mark at the start is dropped; no line then holds a code the
    // console acts on or that ends a file.
    std::vector<std::string> utf8 = ReadAll(FileCharset::Utf8);
    bool mark = size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0;
    std::vector<std::string> raw = mark ? RawLines(data + 3, size - 3) : RawLines(data, size);
    FUZZ_CHECK(utf8.size() == raw.size());
    for (size_t k = 0; k < utf8.size(); ++k) {
        for (char c : utf8[k]) FUZZ_CHECK(c != 7 && c != 8 && c != 10 && c != 13 && c != 26);
        std::string cut = raw[k].substr(0, 255);
        if (IsPlainAscii(raw[k])) FUZZ_CHECK(utf8[k] == cut);
        // A line of no UTF-8 at all, short enough that no cut can have made it so, reads
        // one code for each byte.
        if (raw[k].size() <= 255 && !IsUtf8(raw[k])) FUZZ_CHECK(utf8[k].size() == raw[k].size());
        // A UTF-8 line gives at least one code for each of its characters but the mark,
        // up to the string's capacity, however many bytes they took.
        if (IsUtf8(raw[k])) {
            size_t chars = 0;
            for (size_t i = 0; i < raw[k].size(); ++i) {
                auto c = static_cast<unsigned char>(raw[k][i]);
                chars += (c & 0xC0) != 0x80 && raw[k].compare(i, 3, "\xEF\xBB\xBF") != 0;
            }
            FUZZ_CHECK(utf8[k].size() >= (chars < 255 ? chars : 255));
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

    CheckBlockReaders(data, size);
    return 0;
}
