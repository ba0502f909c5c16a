// The block-wise reading (skipping many lines, scanning for a text) against the reading
// rules taken one byte at a time, on files that put every kind of line end, the end
// character and overlong lines across the edges of the read buffer.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/file_position.h"
#include "platform/textfile.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t BufferSize = sizeof(TextFile{}.Buffer);

// The lines of data by the rules, one byte at a time: a line ends at CR, LF or CR LF;
// character 26 ends the file; each line keeps its first 255 bytes.
std::vector<std::string> RuleLines(const std::string& data) {
    std::vector<std::string> lines;
    size_t i = 0, n = data.size();
    while (i < n && data[i] != 26) {
        size_t start = i;
        while (i < n && data[i] != '\n' && data[i] != '\r' && data[i] != 26) ++i;
        lines.push_back(data.substr(start, std::min<size_t>(i - start, 255)));
        if (i < n && data[i] == '\r') {
            ++i;
            if (i < n && data[i] == '\n') ++i;
        } else if (i < n && data[i] == '\n') {
            ++i;
        }
    }
    return lines;
}

struct Rng {
    uint64_t s;
    uint32_t Next() {
        s = s * 6364136223846793005u + 1442695040888963407u;
        return static_cast<uint32_t>(s >> 33);
    }
};

// Random lines of a small alphabet, so that patterns hit often and across line ends;
// some lines are longer than a read keeps, and a few longer than the buffer unless the
// file is to have many lines.
std::string RandomFile(uint64_t seed, size_t size, bool withEnd, bool manyLines) {
    Rng r{seed};
    std::string s;
    while (s.size() < size) {
        uint32_t kind = r.Next() % 100;
        size_t len = kind < 60 ? r.Next() % 40
                     : kind < 95 || manyLines ? 200 + r.Next() % 120
                                              : r.Next() % (BufferSize + 500);
        for (size_t k = 0; k < len; ++k) s += "ab c\tab"[r.Next() % 7];
        uint32_t end = r.Next() % 10;
        s += end < 5 ? "\r\n" : end < 8 ? "\n" : "\r";
    }
    if (withEnd) {
        size_t at = size / 2 + r.Next() % (size / 2);
        s[at] = 26;
    }
    return s;
}

// Files whose CR LF, CR, LF or 26 stand right at the edges of the first buffer loads.
std::vector<std::string> EdgeFiles() {
    std::vector<std::string> files;
    for (size_t edge : {BufferSize - 2, BufferSize - 1, BufferSize, BufferSize + 1}) {
        for (const char* end : {"\r\n", "\r", "\n", "\x1a", "\r\r\n"}) {
            std::string s;
            while (s.size() + 150 < edge) s += std::string(140, 'x') + "\r\n";
            s += std::string(edge - s.size(), 'y');
            s += end;
            s += "after\r\nlast";
            files.push_back(s);
        }
    }
    return files;
}

// Lines whose ends fall on every place of the blocks the skip counts in, in turn.
std::vector<std::string> RegularFiles() {
    std::vector<std::string> files;
    for (size_t len = 253; len <= 257; ++len)
        for (const char* end : {"\r\n", "\r", "\n"}) {
            std::string s;
            for (int i = 0; i < 420; ++i) {
                std::string number = std::to_string(i);
                s += number + std::string(len - number.size(), 'z') + end;
            }
            files.push_back(s);
        }
    return files;
}

class TextFileBlocks : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel-blocks-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override {
        FileClose(f_);
        fs::remove_all(dir_);
    }
    void Open(const std::string& data) {
        std::string path = dir_ + "/f.dat";
        if (data != written_) std::ofstream(path, std::ios::binary) << data;
        written_ = data;
        FileAssign(f_, path.c_str(), FileCharset::Bytes);
        ASSERT_EQ(FileReset(f_), 0);
    }
    std::string Read() {
        FileReadLine(f_, line_);
        return std::string(line_.Text, line_.Length);
    }
    std::vector<std::string> Files() {
        std::vector<std::string> files = EdgeFiles();
        for (uint64_t seed = 1; seed <= 12; ++seed)
            files.push_back(RandomFile(seed, 3 * BufferSize, seed % 3 == 0, seed % 2 == 0));
        files.push_back("");
        files.push_back("\x1a" "after the end");
        files.push_back("\n\n\r\r\n\r");
        return files;
    }

    TextFile f_;
    ShortString<255> line_;
    std::string dir_, written_ = "(none)";
};

TEST_F(TextFileBlocks, LineByLineFollowsTheRules) {
    for (const std::string& data : Files()) {
        Open(data);
        std::vector<std::string> lines;
        while (!FileEof(f_)) lines.push_back(Read());
        ASSERT_EQ(lines, RuleLines(data));
    }
}

TEST_F(TextFileBlocks, SkippingManyLinesLandsWhereSingleSkipsDo) {
    for (const std::string& data : Files()) {
        std::vector<std::string> lines = RuleLines(data);
        for (size_t skip : {size_t{1}, size_t{2}, size_t{7}, size_t{300}, size_t{1000}, lines.size() / 2,
                            lines.size() - 1, lines.size(), lines.size() + 5}) {
            if (skip > lines.size() + 5) continue;
            Open(data);
            // Two skips in a row, so that the second starts where the first stopped.
            FileSkipLines(f_, skip / 3);
            FileSkipLines(f_, skip - skip / 3);
            if (skip < lines.size()) {
                ASSERT_FALSE(FileEof(f_)) << skip;
                ASSERT_EQ(Read(), lines[skip]) << skip;
            } else {
                ASSERT_TRUE(FileEof(f_)) << skip;
                ASSERT_EQ(Read(), "");
            }
        }
    }
}

TEST_F(TextFileBlocks, SkippingEveryCountOfRegularLines) {
    for (const std::string& data : RegularFiles()) {
        std::vector<std::string> lines = RuleLines(data);
        for (size_t skip = 256; skip <= lines.size(); ++skip) {
            Open(data);
            FileSkipLines(f_, skip);
            ASSERT_EQ(Read(), skip < lines.size() ? lines[skip] : "") << skip;
        }
    }
}

TEST_F(TextFileBlocks, ScanningFindsTheLinesThatHoldThePattern) {
    for (const std::string& data : Files()) {
        std::vector<std::string> lines = RuleLines(data);
        for (const std::string& pattern : std::vector<std::string>{"b", "ab", "b c", "a\tab", "c\t", "ab ab", std::string(255, 'x'), std::string(256, 'x')}) {
            std::vector<std::string> want;
            for (const std::string& l : lines)
                if (l.find(pattern) != std::string::npos) want.push_back(l);
            Open(data);
            std::vector<std::string> got;
            while (FileReadLineHolding(f_, pattern.data(), pattern.size(), line_)) {
                got.emplace_back(line_.Text, line_.Length);
                ASSERT_LE(got.size(), want.size());
            }
            ASSERT_EQ(got, want) << pattern;
            ASSERT_TRUE(FileEof(f_));
        }
    }
}

TEST_F(TextFileBlocks, ScanningStopsAtEachHitAndGoesOnFromThere) {
    Open("one\r\ntwo hit\r\nthree\r\nfour hit\r\n\x1a" "five hit\r\n");
    ASSERT_TRUE(FileReadLineHolding(f_, "hit", 3, line_));
    EXPECT_STREQ(line_.Text, "two hit");
    EXPECT_EQ(Read(), "three");
    ASSERT_TRUE(FileReadLineHolding(f_, "hit", 3, line_));
    EXPECT_STREQ(line_.Text, "four hit");
    EXPECT_FALSE(FileReadLineHolding(f_, "hit", 3, line_));
    EXPECT_TRUE(FileEof(f_));
}

TEST_F(TextFileBlocks, AHitKnowsItsLineNumber) {
    for (const std::string& data : Files()) {
        std::vector<std::string> lines = RuleLines(data);
        for (const std::string& pattern : {std::string("ab ab"), std::string("c\tab c")}) {
            std::vector<size_t> want, got;
            for (size_t i = 0; i < lines.size(); ++i)
                if (lines[i].find(pattern) != std::string::npos) want.push_back(i + 1);
            Open(data);
            while (FileReadLineHolding(f_, pattern.data(), pattern.size(), line_)) {
                got.push_back(FileLineOfLastRead(f_));
                ASSERT_LE(got.size(), want.size());
            }
            ASSERT_EQ(got, want) << pattern;
        }
        // Line by line too, the last line of all included.
        Open(data);
        for (size_t i = 0; i < lines.size(); ++i) {
            ASSERT_EQ(Read(), lines[i]);
            ASSERT_EQ(FileLineOfLastRead(f_), i + 1);
        }
    }
}

TEST_F(TextFileBlocks, NoSkipTouchesAFileThatIsNotOpen) {
    FileAssign(f_, "/nonexistent", FileCharset::Bytes);
    FileSkipLines(f_, 0);  // nothing to skip: no error either
    EXPECT_FALSE(FileIsOpen(f_));
}

}  // namespace
