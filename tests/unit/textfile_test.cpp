/*
 * Checks the text file layer against real files: line ends, character set conversion, name lookup,
 * error numbers and writing. The reading cases are rows of a table, each written byte for byte to
 * a temporary directory, read back through ReadAll and compared as a list of lines. The remaining
 * tests call the file functions directly, in the order assign, reset or rewrite, then close once
 * an open has worked. The TextFile variables are static and so keep their state between uses,
 * which is why each use starts with a fresh FileAssign.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/textfile.h"

namespace {

// Owns one directory on disk for the length of a test: declared first in a test body, it is
// removed when that body ends, even after a failed ASSERT.
class TempDir {
public:
    TempDir() {
        // A writable array, not a pointer to a literal, because mkdtemp puts the final name over
        // the X's in place.
        char tmpl[] = "/tmp/orvanel-test-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    // The file of mode 0 and the FIFO go too, since removal needs rights on the directory, not on
    // the file.
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string File(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the caller gets the path.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> ReadAll(const std::string& path, FileCharset charset) {
    static TextFile f;
    FileAssign(f, path.c_str(), charset);
    // EXPECT rather than ASSERT: the fatal form returns without a value, which a function
    // returning a vector cannot do.
    EXPECT_EQ(FileReset(f), 0);
    std::vector<std::string> lines;
    ShortString<255> line;
    // The end is asked for before each read, so an empty file gives no lines rather than one empty
    // line.
    while (!FileEof(f)) {
        FileReadLine(f, line);
        lines.emplace_back(line.Text, line.Length);
    }
    // Reading at the end gives an empty line and no error.
    FileReadLine(f, line);
    EXPECT_EQ(line.Length, 0);
    FileClose(f);
    return lines;
}

struct ReadCase {
    const char* what;
    std::string bytes;
    std::vector<std::string> lines;
    FileCharset charset;
};

class ReadingRules : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadingRules, SplitsLinesAndConvertsThem) {
    TempDir dir;
    EXPECT_EQ(ReadAll(dir.File("t.txt", GetParam().bytes), GetParam().charset), GetParam().lines)
        << GetParam().what;
}

// 45 more than the 255 a line keeps: the surplus must vanish, and the next line read must be "z".
const std::string L300 = std::string(300, 'x');

// Literals are split after some hex escapes because an escape swallows every hex digit that
// follows: "\x1ac" would be one escape, not character 26 and a "c".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingRules,
    ::testing::Values(
        ReadCase{"CR LF", "a\r\nb\r\n", {"a", "b"}, FileCharset::Utf8},
        ReadCase{"LF alone", "a\nb\n", {"a", "b"}, FileCharset::Utf8},
        ReadCase{"CR alone", "a\rb\r", {"a", "b"}, FileCharset::Utf8},
        ReadCase{"LF CR is two line ends", "a\n\rb", {"a", "", "b"}, FileCharset::Utf8},
        ReadCase{"no line end at the end", "a\nb", {"a", "b"}, FileCharset::Utf8},
        ReadCase{"an empty last line counts", "a\n\n", {"a", ""}, FileCharset::Utf8},
        ReadCase{"empty file", "", {}, FileCharset::Utf8},
        ReadCase{"character 26 ends the file", "a\nb\x1a" "c\nd\n", {"a", "b"}, FileCharset::Utf8},
        ReadCase{"character 26 at a line start", "a\n\x1a\nb", {"a"}, FileCharset::Utf8},
        ReadCase{"a long line keeps 255 and skips the rest", L300 + "\nz", {std::string(255, 'x'), "z"},
                 FileCharset::Utf8},
        ReadCase{"UTF-8 becomes code page 437", "\xc3\xa9t\xc3\xa9 \xe2\x94\x80\n", {"\x82t\x82 \xc4"},
                 FileCharset::Utf8},
        ReadCase{"a character the code page lacks becomes ?", "5\xe2\x98\x83\n", {"5?"}, FileCharset::Utf8},
        // Glyphs of codes the console acts on read as stand-ins: bullet, inverse bullet,
        // white circle, inverse circle, note, right arrow; raw bell and backspace too.
        ReadCase{"control glyphs read as stand-ins",
                 "\xe2\x80\xa2 Buy\n\xe2\x97\x98|\xe2\x97\x8b|\xe2\x97\x99|\xe2\x99\xaa|\xe2\x86\x92\n\x07|\x08\n",
                 {"\xf9 Buy", "\xfe|o|\xfe|\x0e|\x10", "\xf9|\xfe"}, FileCharset::Utf8},
        ReadCase{"a code page 437 line reads its control bytes as stand-ins", "\x82\x07\x08\tx\n", {"\x82\xf9\xfe\tx"},
                 FileCharset::Utf8},
        ReadCase{"a tab stays a tab", "a\tb\n", {"a\tb"}, FileCharset::Utf8},
        ReadCase{"punctuation reads as its plain form",
                 "\xe2\x80\x9cHi\xe2\x80\x9d \xe2\x80\x98x\xe2\x80\x99 1\xe2\x80\x93" "2\xe2\x80\x94" "3\xe2\x80\xa6" "5\xc2\xa0\xe2\x82\xac\n",
                 {"\"Hi\" 'x' 1-2-3...5 EUR"}, FileCharset::Utf8},
        ReadCase{"a byte-order mark is dropped", "\xef\xbb\xbf" "03/07 Dentist\r\n\xef\xbb\xbfx\n", {"03/07 Dentist", "x"},
                 FileCharset::Utf8},
        ReadCase{"a file of the mark alone is empty", "\xef\xbb\xbf", {}, FileCharset::Utf8},
        ReadCase{"the database keeps a mark as bytes", "\xef\xbb\xbfx\n", {"\xef\xbb\xbfx"}, FileCharset::Bytes},
        ReadCase{"a line that is not UTF-8 stays bytes", "\x82t\x82\n\xc3\xa9\n", {"\x82t\x82", "\x82"},
                 FileCharset::Utf8},
        ReadCase{"the content database is never converted", "\xc3\xa9\r\n", {"\xc3\xa9"}, FileCharset::Bytes}));

// The limit counts converted characters, not source bytes: 300 two-byte characters are 600 bytes,
// and a cut at source byte 255 would leave 127 characters and half of another.
TEST(ReadingRules, LongUtf8LineIsCutAtCharacters) {
    TempDir dir;
    std::string line;
    for (int i = 0; i < 300; ++i) line += "\xc3\xa9";
    auto lines = ReadAll(dir.File("u.txt", line + "\n"), FileCharset::Utf8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(255, '\x82'));
}

// A name with no match comes back as given, so a new file can be created under it. The last step
// needs a file system that tells case apart, as both spellings must exist side by side.
TEST(FileNames, MatchWithoutRegardToCase) {
    TempDir dir;
    dir.File("Dates.Txt", "x\n");
    char out[1024];
    ResolveFileName((dir.Path() + "/DATES.TXT").c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), dir.Path() + "/Dates.Txt");
    ResolveFileName((dir.Path() + "/new.txt").c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), dir.Path() + "/new.txt");
    // The exact spelling wins over another case.
    dir.File("DATES.TXT", "y\n");
    ResolveFileName((dir.Path() + "/DATES.TXT").c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), dir.Path() + "/DATES.TXT");
}

TEST(FileOpen, GivesTheProgramsErrorNumbers) {
    TempDir dir;
    static TextFile f;
    FileAssign(f, (dir.Path() + "/missing").c_str(), FileCharset::Utf8);
    EXPECT_EQ(FileReset(f), 2);
    FileAssign(f, (dir.Path() + "/no/such/dir/x").c_str(), FileCharset::Utf8);
    EXPECT_EQ(FileReset(f), 3);
    // Root passes over permission bits, so the open would succeed there and the check would fail.
    if (geteuid() != 0) {
        std::string p = dir.File("locked", "x");
        chmod(p.c_str(), 0);
        FileAssign(f, p.c_str(), FileCharset::Utf8);
        EXPECT_EQ(FileReset(f), 5);
    }
}

// Only a regular file is a file: a FIFO (with no other end, which would hold the open
// for good), a device and a directory open as a file that cannot be found, at once.
TEST(FileOpen, TakesWhatIsNoRegularFileAsMissingWithoutWaiting) {
    TempDir dir;
    static TextFile f;
    std::string fifo = dir.Path() + "/CLIP.TXT";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    alarm(10);  // a blocked open ends the test here
    for (const std::string& name : {fifo, std::string("/dev/zero"), std::string("/dev/null"), dir.Path()}) {
        FileAssign(f, name.c_str(), FileCharset::Utf8);
        EXPECT_EQ(FileReset(f), 2) << name;
        EXPECT_FALSE(FileIsOpen(f)) << name;
        if (name != dir.Path()) {
            // A plain open of /dev/null for writing succeeds, so the 2 here shows that the kind of
            // file is tested.
            EXPECT_EQ(FileRewrite(f), 2) << name;
        }
    }
    // A pending alarm would outlive this test and end the process during a later one.
    alarm(0);
}

TEST(FileWrite, WritesUtf8ToUserFilesAndBytesToTheDatabase) {
    TempDir dir;
    static TextFile f;
    std::string p = dir.Path() + "/CLIP.TXT";
    FileAssign(f, p.c_str(), FileCharset::Utf8);
    ASSERT_EQ(FileRewrite(f), 0);
    FileWrite(f, "\x82\t\xc4", 3);
    FileWriteLineEnd(f);
    // Closed before the file is read back, so that nothing written can still be waiting in a
    // buffer.
    FileClose(f);
    std::ifstream in(p, std::ios::binary);
    // The extra parentheses keep this from being parsed as the declaration of a function.
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Three code page bytes become 2 + 1 + 3 bytes of UTF-8, and the line end is a single LF.
    EXPECT_EQ(got, "\xc3\xa9\t\xe2\x94\x80\n");
}

}  // namespace
