#include <gtest/gtest.h>

#include <string>

#include "content/group_box.h"

namespace {

struct WrapCase {
    const char* what;
    std::string in, out;
};

class WrapLineTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapLineTest, PadsRowsSoNoWordIsSplit) {
    Line text;
    text.Assign(GetParam().in.data(), GetParam().in.size());
    WrapLine(text);
    EXPECT_EQ(std::string(text.Text, text.Length), GetParam().out) << GetParam().what;
}

const std::string A33 = std::string(33, 'a');

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapLineTest,
    ::testing::Values(
        WrapCase{"34 characters stay as they are", std::string(34, 'x'), std::string(34, 'x')},
        WrapCase{"a short text stays", "one two", "one two"},
        // The blank at column 34 itself ends the row: nothing is inserted.
        WrapCase{"blank in the last column", A33 + " next", A33 + " next"},
        // A word that ends in the last column moves down too: the search starts on it.
        WrapCase{"word ending in the last column", "ab " + std::string(31, 'w') + " z",
                 "ab" + std::string(32, ' ') + std::string(31, 'w') + " z"},
        WrapCase{"no blank in the first row", std::string(40, 'q') + " r", std::string(40, 'q') + " r"},
        WrapCase{"a later row without a blank stops the wrap", "ab " + std::string(70, 'l'),
                 "ab" + std::string(32, ' ') + std::string(70, 'l')},
        WrapCase{"two rows padded", "aaaa bbbb " + std::string(30, 'c') + " dddd " + std::string(30, 'e'),
                 "aaaa bbbb" + std::string(25, ' ') + std::string(30, 'c') + std::string(4, ' ') + "dddd" +
                     std::string(30, ' ') + std::string(30, 'e')}));

TEST(WrapLine, PaddingPastTheCapacityCutsTheEnd) {
    std::string words;
    while (words.size() < 250) words += "abcdefghijklmnopqrstuvwxyz0123 ";
    words.resize(255);
    Line text;
    text.Assign(words.data(), words.size());
    WrapLine(text);
    EXPECT_EQ(text.Length, 255);
    // Every row but the cut last one ends with a blank and its words start at column 1.
    for (int row = 0; (row + 1) * 34 <= 255; ++row) {
        EXPECT_EQ(text[static_cast<size_t>(row * 34 + 33)], ' ') << row;
        EXPECT_NE(text[static_cast<size_t>(row * 34)], ' ') << row;
    }
}

}  // namespace
