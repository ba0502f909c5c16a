#include "platform/printer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/codepage.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/runtime_error.h"
#include "platform/textfile.h"
#include "platform/write_all.h"

namespace {

void WriteAll(Printer& p, const char* s, size_t n, const char* file, int line) {
    if (p.Fd < 0) RuntimeErrorAt(p.OpenError ? p.OpenError : 105, file, line);
    if (int err = ::WriteAll(p.Fd, s, n)) RuntimeErrorAt(IoErrorFromErrno(err, true), file, line);
}


// A printer takes codes below 32 as its own controls: the arrows of the status row go as
// their nearest letters, any other control code as a blank.
char DeviceByte(uint8_t code) {
    switch (code) {
    case 16: case 26: return '>';
    case 17: case 27: return '<';
    case 24: case 30: return '^';
    case 25: case 31: return 'v';
    default: return code < 32 || code == 127 ? ' ' : static_cast<char>(code);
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
        if (errno == ENOENT && !FileParentExists(path)) p.OpenError = 3;  // path not found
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

void PrinterPrintScreenAt(Printer& p, const char* file, int line) {
    for (const auto& row : Console.Cells) {
        int used = ScreenColumns;
        while (used > 0 && (row[used - 1].Char == ' ' || row[used - 1].Char == 0)) --used;
        char out[ScreenColumns * 3 + 2];
        size_t n = 0;
        for (int x = 0; x < used; ++x) {
            if (p.IsDevice)
                out[n++] = DeviceByte(row[x].Char);
            else
                n += Utf8Encode(CodePageGlyph(row[x].Char), out + n);
        }
        out[n++] = '\r';
        out[n++] = '\n';
        WriteAll(p, out, n, file, line);
    }
}

void PrinterCopyFileAt(Printer& p, const char* name, const char* file, int line) {
    char path[1024];
    ResolveFileName(name, path, sizeof path);
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        WriteAll(p, buf, static_cast<size_t>(n), file, line);
    }
    close(fd);
}
