// Placeholder terminal backend: writes the final screen inline.
#include <unistd.h>

#include <cstdio>
#include <ctime>

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/console.h"

void BackendStart() {}
int BackendReadKey() {
    unsigned char c;
    return read(0, &c, 1) == 1 ? c : KeyEndOfInput;
}
bool BackendKeyWaiting() { return false; }
void BackendWaiting(WaitKind, unsigned) {}
void BackendPause(unsigned ms) { usleep(ms * 1000); }
SystemDate BackendDate() {
    time_t t = time(nullptr);
    tm local;
    localtime_r(&t, &local);
    return SystemDate{static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
                      static_cast<uint16_t>(local.tm_mday), static_cast<uint16_t>(local.tm_wday)};
}
bool BackendMonochrome() { return false; }
void BackendSuspend() {}
void BackendResume() {}
void BackendFinish(int) {
    for (auto& row : Console.Cells) {
        char line[ScreenColumns * 3 + 2];
        size_t n = 0;
        for (const ScreenCell& cell : row) n += Utf8Encode(CodePageGlyph(cell.Char), line + n);
        line[n++] = '\n';
        fwrite(line, 1, n, stdout);
    }
}
void BackendRestore() {}
