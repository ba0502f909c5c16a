#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "platform/textfile.h"

namespace {

class TempDir {
public:
    TempDir() {
        char tmpl[] = "/tmp/orvanel-test-XXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    std::string File(const std::string& name, const std::string& bytes) const {
        std::string p = path_ + "/" + name;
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
    EXPECT_EQ(FileReset(f), 0);
    std::vector<std::string> lines;
    ShortString<255> line;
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

const std::string L300 = std::string(300, 'x');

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
        ReadCase{"a character the code page lacks becomes ?", "5\xe2\x82\xac\n", {"5?"}, FileCharset::Utf8},
        ReadCase{"a line that is not UTF-8 stays bytes", "\x82t\x82\n\xc3\xa9\n", {"\x82t\x82", "\x82"},
                 FileCharset::Utf8},
        ReadCase{"the content database is never converted", "\xc3\xa9\r\n", {"\xc3\xa9"}, FileCharset::Bytes}));

TEST(ReadingRules, LongUtf8LineIsCutAtCharacters) {
    TempDir dir;
    std::string line;
    for (int i = 0; i < 300; ++i) line += "\xc3\xa9";
    auto lines = ReadAll(dir.File("u.txt", line + "\n"), FileCharset::Utf8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], std::string(255, '\x82'));
}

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
    FileAssign(f, dir.Path().c_str(), FileCharset::Utf8);
    EXPECT_EQ(FileReset(f), 5);
    if (geteuid() != 0) {
        std::string p = dir.File("locked", "x");
        chmod(p.c_str(), 0);
        FileAssign(f, p.c_str(), FileCharset::Utf8);
        EXPECT_EQ(FileReset(f), 5);
    }
}

TEST(FileWrite, WritesUtf8ToUserFilesAndBytesToTheDatabase) {
    TempDir dir;
    static TextFile f;
    std::string p = dir.Path() + "/CLIP.TXT";
    FileAssign(f, p.c_str(), FileCharset::Utf8);
    ASSERT_EQ(FileRewrite(f), 0);
    FileWrite(f, "\x82\t\xc4", 3);
    FileWriteLineEnd(f);
    FileClose(f);
    std::ifstream in(p, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got, "\xc3\xa9\t\xe2\x94\x80\n");
}

TEST(FileLock, ASecondLockedOpenIsTheSharingError) {
    TempDir dir;
    std::string p = dir.File("ORVANEL.DAT", "x\r\n");
    static TextFile a, b;
    FileAssign(a, p.c_str(), FileCharset::Bytes);
    FileAssign(b, p.c_str(), FileCharset::Bytes);
    ASSERT_EQ(FileResetLocked(a), 0);
    EXPECT_EQ(FileResetLocked(b), 162);
    FileClose(a);
    EXPECT_EQ(FileResetLocked(b), 0);
    FileClose(b);
}

}  // namespace
