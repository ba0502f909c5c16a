#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/codepage.h"
#include "platform/home.h"
#include "platform/runtime_error.h"

namespace {

void WriteAll(Printer& p, const char* s, size_t n, const char* file, int line) {
    if (p.Fd < 0) RuntimeErrorAt(p.OpenError ? p.OpenError : 105, file, line);
    while (n > 0) {
        ssize_t w = write(p.Fd, s, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            RuntimeErrorAt(IoErrorFromErrno(errno, true), file, line);
        }
        s += w;
        n -= static_cast<size_t>(w);
    }
}

}  // namespace

void PrinterOpen(Printer& p) {
    const char* env = std::getenv("ORVANEL_PRINTER");
    char path[4096];
    if (env && *env)
        std::snprintf(path, sizeof path, "%s", env);
    else
        std::snprintf(path, sizeof path, "%s/PRINTER.TXT", HomeDirectory());
    p.Fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0644);
    if (p.Fd < 0) {
        p.OpenError = IoErrorFromErrno(errno, true);
        return;
    }
    struct stat st;
    p.IsDevice = fstat(p.Fd, &st) == 0 && S_ISCHR(st.st_mode);
}

void PrinterWriteAt(Printer& p, const char* s, size_t n, const char* file, int line) {
    if (p.IsDevice) {
        WriteAll(p, s, n, file, line);
        return;
    }
    char out[1024];
    while (n > 0) {
        size_t take = n < 255 ? n : 255;
        WriteAll(p, out, CodePageToUtf8(s, take, out, sizeof out), file, line);
        s += take;
        n -= take;
    }
}

void PrinterWriteRawAt(Printer& p, const char* s, size_t n, const char* file, int line) {
    WriteAll(p, s, n, file, line);
}
