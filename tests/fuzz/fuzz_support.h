/*
** What every fuzz target shares: a private working directory made once per process
** (the program opens its files by name, relative to the current directory), a fresh
** state record and console for each input, and a check that stops the run with a
** message when a property fails.
*/
#pragma once

#include <sanitizer/common_interface_defs.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/console.h"
#include "state/program_state.h"

namespace fuzz {

inline std::filesystem::path& WorkDir() {
    static std::filesystem::path dir;
    return dir;
}

// Makes a directory of its own under TMPDIR and works in it; removed at exit.
inline void EnterWorkDir() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/orvanel-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    WorkDir() = pattern;
    std::filesystem::current_path(WorkDir());
    std::atexit([] {
        std::error_code ec;
        std::filesystem::current_path("/", ec);
        std::filesystem::remove_all(WorkDir(), ec);
    });
}

// Writes data as the file name in the working directory.
inline void WriteFile(const char* name, const unsigned char* data, size_t n) {
    FILE* f = std::fopen(name, "wb");
    if (!f || (n > 0 && std::fwrite(data, 1, n, f) != n) || std::fclose(f) != 0) {
        std::perror(name);
        std::abort();
    }
}

// Closes what the last input left open, then starts from a fresh record and console.
inline void ResetState() {
    FileClose(State.ContentFile);
    FileClose(State.WorkFile);
    State = ProgramState{};
    ConsoleInit();
}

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
