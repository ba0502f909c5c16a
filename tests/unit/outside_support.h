/*
** Shared by the tests of the editor launch, printing and the automated view: the
** program as after start-up, and the screens it shows while it waits.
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
#include "program_test.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace outside_test {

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

// The program state and the screen as after start-up, on the given day, with the frame
// drawn, in the test's own directory with the fixture database.
class OutsideTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        UseFixtureDatabase();
        SetDate("1998-03-09");
        ReadSystemDate();
        ComputeDayOfYear();
        State.Background = 1;
        DrawTitleScreen();
        SetNormalColours();
        HideCursor();
    }
};

}  // namespace outside_test
