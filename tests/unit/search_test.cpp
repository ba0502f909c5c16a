#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "content/scramble.h"
#include "content/search.h"
#include "platform/backend.h"
#include "platform/console.h"
#include "platform/script_backend.h"
#include "program_test.h"
#include "state/program_state.h"

namespace {

class Search : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        ConsoleWindow(2, 2, 79, 24);
        State.DayOfYear = 1;
        FileAssign(State.ContentFile, "ORVANEL.DAT", FileCharset::Bytes);
    }
    void TearDown() override {
        // Every test reads all the keys it pushed.
        EXPECT_EQ(BackendReadKey(), KeyEndOfInput);
        ProgramTest::TearDown();
    }
    static void Database(const std::vector<std::string>& lines) {
        std::ofstream out("ORVANEL.DAT", std::ios::binary);
        for (std::string line : lines) {
            EncodeBytes(line.data(), line.size());
            out << line << "\r\n";
        }
    }
    static std::string Clip() {
        std::ifstream in("CLIP.TXT", std::ios::binary);
        if (!in) return "(none)";
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string Found() { return std::string(State.LineBuffer.Text, State.LineBuffer.Length); }
};

TEST_F(Search, FindsATextOnlyInTheLastLine) {
    Database({"first line", "second line", "the needle at last"});
    PushKeys("\"needle\" Enter \"n\"");
    SearchContent();
    EXPECT_EQ(Found(), "the needle at last");
    EXPECT_EQ(Clip(), "the needle at last\n");
    EXPECT_EQ(State.ScreenMode, ModeSearch);
    EXPECT_EQ(State.ExitRequested, 0);
    EXPECT_FALSE(Console.CursorVisible);
}

TEST_F(Search, AHitWithControlCodesGoesToTheClipboardAsItsGlyphs) {
    Database({"first line", "ring\x07\x1b\x7f\x09 end"});
    PushKeys("\"ring\" Enter \"n\"");
    SearchContent();
    // Bell, Esc, 127 and the tab as the bullet, the left arrow, the house, the circle.
    EXPECT_EQ(Clip(), "ring\xe2\x80\xa2\xe2\x86\x90\xe2\x8c\x82\xe2\x97\x8b end\n");
}

TEST_F(Search, SameSumsAreNoHit) {
    // "bad" and "abc" give the same pairwise sums; a text of two characters finds
    // every pair with its sum in the stored bytes.
    Database({"xxabcxx", "ca", "ba"});
    PushKeys("\"bad\" Enter");
    SearchContent();
    EXPECT_EQ(Found(), "   ** Not Found **");
    PushKeys("\"ab\" Enter \"n\"");
    SearchContent();
    EXPECT_EQ(Found(), "xxabcxx");
    PushKeys("\"ab\" Enter \"y\"");
    SearchContent();
    EXPECT_EQ(Clip(), "xxabcxx\n");  // "ba" has the same sum but is not "ab"
    EXPECT_EQ(Found(), "   ** Not Found **");
}

TEST_F(Search, FindsOneCharacter) {
    Database({"no", "none", "a quiz"});
    PushKeys("\"q\" Enter \"n\"");
    SearchContent();
    EXPECT_EQ(Found(), "a quiz");
}

TEST_F(Search, FindAgainGoesOnAndTheClipboardKeepsTheLastHit) {
    Database({"cat one", "dog", "cat two", "cat three"});
    PushKeys("\"cat\" Enter \"yYn\"");
    SearchContent();
    EXPECT_EQ(Clip(), "cat three\n");
    // After a hit in the last line, Y ends the search like any other key.
    PushKeys("\"three\" Enter \"y\"");
    SearchContent();
    EXPECT_EQ(Found(), "cat three");
}

TEST_F(Search, IsCaseSensitive) {
    Database({"Cat", "cat"});
    PushKeys("\"cat\" Enter \"n\"");
    SearchContent();
    EXPECT_EQ(Found(), "cat");
}

TEST_F(Search, AnEmptyLineCancelsWithoutTouchingAnything) {
    Database({"a line"});
    State.LinesConsumed = 7;
    uint32_t opens = State.ContentFile.Opens;
    PushKeys("Enter");
    SearchContent();
    EXPECT_EQ(Clip(), "(none)");
    EXPECT_EQ(State.LinesConsumed, 7);
    EXPECT_EQ(State.ContentFile.Opens, opens);
    // From another screen the search returns to the main menu even when cancelled.
    State.ScreenMode = ModeGroupView;
    PushKeys("Enter");
    SearchContent();
    EXPECT_EQ(State.ExitRequested, 1);
}

TEST_F(Search, LeavesTheReaderRewound) {
    Database({"one", "two"});
    State.LinesConsumed = 1;
    PushKeys("\"two\" Enter \"n\"");
    SearchContent();
    EXPECT_EQ(State.LinesConsumed, 0);
    EXPECT_TRUE(FileIsOpen(State.ContentFile));
    ShortString<255> line;
    FileReadLine(State.ContentFile, line);
    DecodeLine(line);
    EXPECT_STREQ(line.Text, "one");
}

}  // namespace
