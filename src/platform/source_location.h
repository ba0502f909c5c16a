/*
** The place of a call, for the run-time error report: std::source_location, taken as a
** default argument so that it names the caller. Where the library lacks it (libstdc++
** under clang before 15, as the fuzz build may use) the compiler's __builtin_FILE and
** __builtin_LINE give the same two members.
*/
#pragma once

#include <version>

#if defined(__cpp_lib_source_location)
#include <source_location>
using SourceLocation = std::source_location;
#else
struct SourceLocation {
    static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                            unsigned line = __builtin_LINE()) noexcept {
        SourceLocation at;
        at.File = file;
        at.Line = line;
        return at;
    }
    constexpr const char* file_name() const noexcept { return File; }
    constexpr unsigned line() const noexcept { return Line; }
    const char* File = "";
    unsigned Line = 0;
};
#endif
