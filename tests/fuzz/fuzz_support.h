/*
** What every fuzz target shares: a private working directory made once per process
** (the program opens its files by name, relative to the current directory), a fresh
** state record and console for each input, and a check that stops the run with a
** message when a property fails.
*/
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "shell/reset.h"
#include "state/program_state.h"

namespace fuzz {

struct WorkDirs {
    std::filesystem::path Path;
    int Work = -1, Home = -1;  // directory descriptors: the private one, the caller's
};

inline WorkDirs& Dirs() {
    static WorkDirs dirs;
    return dirs;
}

// Makes a directory of its own under TMPDIR (removed at exit) for the inputs' files.
// libFuzzer's own paths stay relative to where it was started, so a run moves into
// the directory only for the length of one input (WorkDirScope) and crash inputs are
// written where libFuzzer was started unless its command line says otherwise.
inline void MakeWorkDir(int* argc, char*** argv) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvanel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    WorkDirs& d = Dirs();
    d.Path = pattern;
    d.Work = open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    d.Home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d.Work < 0 || d.Home < 0) {
        std::perror("open");
        std::abort();
    }
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(Dirs().Path, ec);
    });

    bool placed = false;
    for (int i = 1; i < *argc; ++i) {
        std::string_view a = (*argv)[i];
        placed = placed || a.rfind("-artifact_prefix=", 0) == 0 || a.rfind("-exact_artifact_path=", 0) == 0;
    }
    if (placed) return;
    static std::string prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
    static std::vector<char*> args;
    args.assign(*argv, *argv + *argc);
    args.push_back(prefix.data());
    args.push_back(nullptr);
    *argv = args.data();
    ++*argc;
}

// In the private directory for one input's run.
struct WorkDirScope {
    WorkDirScope() {
        if (fchdir(Dirs().Work) != 0) std::abort();
    }
    ~WorkDirScope() {
        if (fchdir(Dirs().Home) != 0) std::abort();
    }
    WorkDirScope(const WorkDirScope&) = delete;
    WorkDirScope& operator=(const WorkDirScope&) = delete;
};

// Writes data as the file name in the working directory.
inline void WriteFile(const char* name, const unsigned char* data, size_t n) {
    FILE* f = std::fopen(name, "wb");
    if (!f || (n > 0 && std::fwrite(data, 1, n, f) != n) || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

// Starts each input from the program as a new process has it: the files the last one
// left open closed, every piece of state reset (ResetProgram).
inline void ResetState() { ResetProgram(); }

[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
    // Through the sanitizers' report channel, which stays open when the run closes the
    // target's own standard error (-close_fd_mask).
    char message[512];
    std::snprintf(message, sizeof message, "%s:%d: property failed: %s", file, line, what);
    __sanitizer_report_error_summary(message);
    std::abort();
}

}  // namespace fuzz

#define FUZZ_CHECK(cond) ((cond) ? (void)0 : fuzz::Fail(#cond, __FILE__, __LINE__))
