#include <gtest/gtest.h>

#include <string>

#include "shell/options.h"
#include "shell/startup.h"

namespace {

// The letters the option loop would hand to an action, in order, for a set of
// parameters (joined and cut at 20 characters, then upper-cased, as start-up does).
std::string OptionLetters(std::initializer_list<const char*> parameters) {
    ShortString<20> options;
    for (const char* p : parameters) options.Append(p);
    UpperCaseString(options);
    std::string letters;
    do {
        char c = TakeNextOption(options);
        if (std::string("ADPSX").find(c) != std::string::npos) letters += c;
    } while (!options.Empty());
    return letters;
}

TEST(OptionLoop, RunsLettersInTheOrderGiven) {
    EXPECT_EQ(OptionLetters({}), "");
    EXPECT_EQ(OptionLetters({"/a"}), "A");
    EXPECT_EQ(OptionLetters({"/A", "/D"}), "AD");
    EXPECT_EQ(OptionLetters({"/A/D"}), "AD");
    EXPECT_EQ(OptionLetters({"/D", "/A"}), "DA");
    EXPECT_EQ(OptionLetters({"/AB"}), "A");
    EXPECT_EQ(OptionLetters({"xx/s"}), "S");
}

TEST(OptionLoop, ADoubledSlashOrATrailingSlashRunsNothing) {
    EXPECT_EQ(OptionLetters({"//A"}), "");
    EXPECT_EQ(OptionLetters({"/"}), "");
    EXPECT_EQ(OptionLetters({"A"}), "");
    EXPECT_EQ(OptionLetters({"/S/"}), "S");
}

TEST(OptionLoop, ParametersAreCutAtTwentyCharacters) {
    // Eleven options of 22 characters: the last /P is lost.
    EXPECT_EQ(OptionLetters({"/A", "/B", "/D", "/O", "/P", "/S", "/X", "/A", "/D", "/S", "/P"}), "ADPSXADS");
}

TEST(UpperCaseString, ChangesOnlyTheLettersAToZ) {
    ShortString<20> s("abz{`@\x84m1/");
    UpperCaseString(s);
    EXPECT_STREQ(s.Text, "ABZ{`@\x84M1/");
}

}  // namespace
