#include "platform/runtime_error.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"

int IoErrorFromErrno(int err, bool writing) {
    switch (err) {
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EISDIR: return 5;
    case EBADF: return 6;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EROFS: return 150;
    default: return writing ? 101 : 100;
    }
}

void RuntimeErrorAt(int code, const char* file, int line) {
    BackendFinish(code);
    // Name the place from the source tree down, not the build machine's path.
    const char* shown = file;
    for (const char* p = file; (p = std::strstr(p, "src/")) != nullptr; ++p) shown = p;
    std::fprintf(stderr, "Runtime error %d at %s:%d\n", code, shown, line);
    std::fflush(stderr);
    std::exit(code);
}

void ProgramHalt(int code) {
    BackendFinish(code);
    std::fflush(stdout);
    std::exit(code);
}
