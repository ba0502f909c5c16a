#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/content_file.h"
#include "content/scramble.h"
#include "program_test.h"
#include "state/program_state.h"

namespace {

namespace fs = std::filesystem;

std::string Encoded(std::string s) {
    EncodeBytes(s.data(), s.size());
    return s;
}
std::string Decoded(std::string s) {
    DecodeBytes(s.data(), s.size());
    return s;
}

TEST(Scramble, WorkedExample) {
    EXPECT_EQ(Encoded("abc"), "\xC3\xC5\x63");
    EXPECT_EQ(Decoded("\xC3\xC5\x63"), "abc");
    // Sums wrap past 255.
    EXPECT_EQ(Encoded("\xC8\xC8"), "\x90\xC8");
    EXPECT_EQ(Decoded("\x90\xC8"), "\xC8\xC8");
    EXPECT_EQ(Encoded(""), "");
    EXPECT_EQ(Encoded("x"), "x");
    EXPECT_EQ(Decoded("x"), "x");
}

TEST(Scramble, EveryPairOfBytesComesBack) {
    for (int a = 0; a < 256; ++a)
        for (int b = 0; b < 256; ++b) {
            std::string plain = {static_cast<char>(a), static_cast<char>(b), static_cast<char>(a ^ b)};
            std::string stored = Encoded(plain);
            ASSERT_EQ(static_cast<uint8_t>(stored[0]), (a + b) & 0xFF);
            ASSERT_EQ(Decoded(stored), plain) << a << " " << b;
        }
}

TEST(Scramble, ShortStringFormsWorkInPlace) {
    Line line = "abc";
    EncodeLine(line);
    EXPECT_EQ(line.Length, 3);
    DecodeLine(line);
    EXPECT_STREQ(line.Text, "abc");
}

// A content database in the test's directory, written from plain lines.
class ContentFileTest : public ProgramTest {
protected:
    // Writes stored lines with CR LF and binds ContentFile to them.
    void Write(const std::vector<std::string>& stored) {
        std::string path = (fs::path(dir_) / "ORVANEL.DAT").string();
        std::ofstream out(path, std::ios::binary);
        for (const std::string& s : stored) out << s << "\r\n";
        out.close();
        FileAssign(State.ContentFile, path.c_str(), FileCharset::Bytes);
        State.ContentFile.Opens = 0;
    }
    // Lines "L001" .. of count lines, each stored scrambled.
    void WriteNumbered(int count) {
        std::vector<std::string> stored;
        for (int i = 1; i <= count; ++i) stored.push_back(Encoded(Label(i)));
        Write(stored);
    }
    static std::string Label(int i) {
        char s[8];
        std::snprintf(s, sizeof s, "L%03d", i);
        return s;
    }
};

struct Step {
    int day, group, box;
    const char* text;  // the line expected in LineBuffer
    unsigned opens;    // opens of ContentFile so far
};

// Increasing lines read on without a reopen; the same or an earlier line reopens.
TEST_F(ContentFileTest, ReadsForwardAndReopensOnlyForEarlierLines) {
    WriteNumbered(60);
    State.DayOfYear = 2;
    OpenContentFile();
    EXPECT_EQ(State.LinesConsumed, 20);
    const Step steps[] = {
        {2, 0, 0, "L021", 1},  // the first line of the day, right after start-up
        {2, 4, 3, "L040", 1},  // the last of the day: 18 lines skipped
        {2, 2, 0, "L029", 2},  // an earlier group: reopened
        {2, 2, 1, "L030", 2}, {2, 2, 2, "L031", 2}, {2, 2, 3, "L032", 2},
        {2, 2, 0, "L029", 3},  // the same group again reads the same lines after a reopen
        {2, 2, 3, "L032", 3},
        {3, 2, 0, "L049", 3},  // PgDn: forward
        {2, 2, 0, "L029", 4},  // PgUp: reopened
        {2, 2, 0, "L029", 5},  // the line just read: reopened
    };
    for (const Step& s : steps) {
        State.DayOfYear = static_cast<int16_t>(s.day);
        FetchContentLine(s.group, s.box);
        SCOPED_TRACE(std::to_string(s.day) + "/" + std::to_string(s.group) + "/" + std::to_string(s.box));
        EXPECT_STREQ(State.LineBuffer.Text, s.text);
        EXPECT_EQ(State.ContentFile.Opens, s.opens);
        EXPECT_EQ(State.LinesConsumed, ContentLineNumber(s.day, s.group, s.box));
    }
}

TEST_F(ContentFileTest, AShortFileGivesEmptyLines) {
    WriteNumbered(25);
    State.DayOfYear = 3;  // start-up skips past the end without an error
    OpenContentFile();
    EXPECT_EQ(State.LinesConsumed, 40);
    State.DayOfYear = 2;
    const Step steps[] = {
        {2, 1, 0, "L025", 2}, {2, 1, 1, "", 2}, {2, 4, 3, "", 2},
        {2, 0, 0, "L021", 3},  // a lower line reopens and finds text again
    };
    for (const Step& s : steps) {
        FetchContentLine(s.group, s.box);
        EXPECT_STREQ(State.LineBuffer.Text, s.text);
        EXPECT_EQ(State.ContentFile.Opens, s.opens);
        EXPECT_EQ(State.LinesConsumed, ContentLineNumber(s.day, s.group, s.box));
    }
}

TEST_F(ContentFileTest, ALongStoredLineIsCutBeforeDecoding) {
    std::string plain;
    for (int i = 0; i < 300; ++i) plain += static_cast<char>('a' + i % 26);
    std::string stored = Encoded(plain);
    Write({stored, Encoded(""), Encoded("z"), Encoded("next")});
    State.DayOfYear = 1;
    OpenContentFile();
    FetchContentLine(0, 0);
    EXPECT_EQ(std::string(State.LineBuffer.Text, State.LineBuffer.Length), Decoded(stored.substr(0, 255)));
    FetchContentLine(0, 1);
    EXPECT_STREQ(State.LineBuffer.Text, "");
    FetchContentLine(0, 2);
    EXPECT_STREQ(State.LineBuffer.Text, "z");
    FetchContentLine(0, 3);  // the rest of the long line was skipped, not taken as a line
    EXPECT_STREQ(State.LineBuffer.Text, "next");
}

TEST_F(ContentFileTest, RewindStartsAtTheFirstLine) {
    WriteNumbered(60);
    State.DayOfYear = 3;
    OpenContentFile();
    RewindContentFile();
    EXPECT_EQ(State.LinesConsumed, 0);
    EXPECT_EQ(State.ContentFile.Opens, 2u);
    FetchContentLine(0, 0);
    EXPECT_STREQ(State.LineBuffer.Text, "L041");
    EXPECT_EQ(State.ContentFile.Opens, 2u);
}

TEST_F(ContentFileTest, AMissingFileFailsAtTheFirstRead) {
    FileAssign(State.ContentFile, (fs::path(dir_) / "ORVANEL.DAT").c_str(), FileCharset::Bytes);
    State.DayOfYear = 2;
    EXPECT_EXIT(OpenContentFile(), ::testing::ExitedWithCode(104), "Runtime error 104 at src/content/content_file");
    // On day 1 start-up skips nothing: the first box fails instead.
    State.DayOfYear = 1;
    OpenContentFile();
    EXPECT_EXIT(FetchContentLine(0, 0), ::testing::ExitedWithCode(104), "Runtime error 104");
}

// The fixture database holds all 7,300 lines, each naming its own place.
TEST_F(ContentFileTest, TheLastLineOfTheYearIsLine7300) {
    UseFixtureDatabase();
    State.DayOfYear = 365;
    OpenContentFile();
    FetchContentLine(4, 3);
    EXPECT_EQ(State.LinesConsumed, 7300);
    EXPECT_EQ(std::string(State.LineBuffer.Text, 21), "Day 365 Wisdom box 3:");
    FetchContentLine(1, 0);
    EXPECT_EQ(std::string(State.LineBuffer.Text, 26), "Day 365 Business box 0: ch");
}

}  // namespace
