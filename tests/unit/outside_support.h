/*
** Shared by the tests of the editor launch, printing and the automated view: a fresh
** working directory, the scripted keyboard fed anew for each test, and screen reading.
*/
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/calendar.h"
#include "content/content_file.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/script_backend.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace outside_test {

// Throws away every key still queued, the rest of an extended key included.
inline void DrainKeys() {
    KeyboardRead();
    while (BackendReadKey() != KeyEndOfInput) {
    }
}

// Gives the script driver's options (--keys, --date) as its command line would.
inline void ScriptOptions(std::vector<std::string> words) {
    std::vector<char*> argv;
    static char name[] = "orvanel-unit";
    argv.push_back(name);
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    ScriptParseArguments(static_cast<int>(words.size() + 1), argv.data());
}

// Queues keys that wait from now on, written as for the driver's --keys; "@+MS" holds
// the keys after it back for MS milliseconds of the virtual clock from now. A key far in
// the future keeps the keyboard from reporting the end of its input.
inline void FeedKeys(const std::string& keys) {
    DrainKeys();
    std::string out;
    for (size_t i = 0; i < keys.size();) {
        if (keys[i] == ' ') {
            out += keys[i++];
        } else if (keys[i] == '"') {  // a typed text, blanks and all
            size_t end = keys.find('"', i + 1);
            out += keys.substr(i, end + 1 - i);
            i = end + 1;
        } else {
            size_t end = keys.find(' ', i);
            if (end == std::string::npos) end = keys.size();
            std::string word = keys.substr(i, end - i);
            if (word.rfind("@+", 0) == 0)
                word = "@" + std::to_string(ScriptClock() + std::stoull(word.substr(2)));
            out += word;
            i = end;
        }
    }
    out += " @" + std::to_string(ScriptClock() + 10000000ull) + " Esc";
    ScriptOptions({"--keys", out});
}

inline void SetDate(const char* isoDate) { ScriptOptions({"--date", isoDate}); }

// One screen row as text (glyphs in UTF-8), columns from..to (1-based, inclusive).
inline std::string ScreenRow(int row, int from = 1, int to = ScreenColumns) {
    std::string s;
    for (int x = from; x <= to; ++x) {
        char buf[4];
        s.append(buf, Utf8Encode(CodePageGlyph(Console.Cells[row - 1][x - 1].Char), buf));
    }
    return s;
}

inline uint8_t ScreenAttr(int column, int row) { return Console.Cells[row - 1][column - 1].Attr; }

inline std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

inline void WriteFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << text;
    chmod(path.c_str(), mode);
}

// A screen the program showed while it waited: the driver's heading ("--- key cursor
// 34,9 hidden") and the 25 rows.
struct ShownScreen {
    std::string Heading;
    std::vector<std::string> Rows;
};

// Runs run in a child process with the driver printing every screen it waits on, and
// gives those screens; the test's own process keeps its state and its quiet output.
inline std::vector<ShownScreen> ScreensWhile(const std::function<void()>& run) {
    char path[] = "/tmp/orvanel-screens-XXXXXX";
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(fd, 1);
        ScriptOptions({"--screens"});
        run();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::istringstream in(ReadFile(path));
    unlink(path);
    std::vector<ShownScreen> screens;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("--- ", 0) == 0)
            screens.push_back({line, {}});
        else if (!screens.empty())
            screens.back().Rows.push_back(line);
    }
    return screens;
}

// Rows from..to of a shown screen, columns left..right (1-based, glyphs counted).
inline std::vector<std::string> Cut(const ShownScreen& s, int from, int to, int left, int right) {
    std::vector<std::string> rows;
    for (int r = from; r <= to && r <= static_cast<int>(s.Rows.size()); ++r) {
        const std::string& row = s.Rows[static_cast<size_t>(r - 1)];
        std::string out;
        int column = 0;
        for (size_t i = 0; i < row.size();) {
            size_t len = 1;
            auto c = static_cast<unsigned char>(row[i]);
            if (c >= 0xF0) len = 4; else if (c >= 0xE0) len = 3; else if (c >= 0xC0) len = 2;
            ++column;
            if (column >= left && column <= right) out += row.substr(i, len);
            i += len;
        }
        rows.push_back(out);
    }
    return rows;
}

// A fresh directory made current for the test, removed after it; the program state and
// the screen start as after start-up, on the given day, with the frame drawn.
class OutsideTest : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/orvanel-outside-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(getcwd(oldDir_, sizeof oldDir_), oldDir_);
        ASSERT_EQ(chdir(dir_.c_str()), 0);
        FileClose(State.ContentFile);  // a fresh record must not leak an open, locked file
        FileClose(State.WorkFile);
        State = ProgramState{};
        // The boxes of the views and pages read a copy of the fixture database.
        std::ifstream db(ORVANEL_BIN "/../tests/fixture-home/ORVANEL.DAT", std::ios::binary);
        std::ofstream(Path("ORVANEL.DAT"), std::ios::binary) << db.rdbuf();
        FileAssign(State.ContentFile, "ORVANEL.DAT", FileCharset::Bytes);
        RewindContentFile();
        ConsoleInit();
        SetDate("1998-03-09");
        ReadSystemDate();
        ComputeDayOfYear();
        State.Background = 1;
        DrawTitleScreen();
        SetNormalColours();
        HideCursor();
        DrainKeys();
    }
    void TearDown() override {
        FileClose(State.ContentFile);
        if (State.PrinterFile.Fd >= 0) close(State.PrinterFile.Fd);
        State.PrinterFile = Printer{};
        ASSERT_EQ(chdir(oldDir_), 0);
        std::string cmd = "rm -rf '" + dir_ + "'";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
    }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
    char oldDir_[4096] = {};
};

}  // namespace outside_test
