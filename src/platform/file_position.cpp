/*
 * Finds a reader's line number by recounting the line ends before its position, leaving the
 * descriptor's offset alone.
 */
#include "platform/file_position.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

size_t FileLineOfLastRead(const TextFile& f) {
    if (f.Fd < 0) return 0;
    off_t end = lseek(f.Fd, 0, SEEK_CUR);
    if (end < 0) return 0;
    end -= static_cast<off_t>(f.Fill - f.Pos);  // the bytes read ahead into the buffer

    size_t lines = 0;
    // Both flags outlive a block, so a CR LF split between two blocks still counts once.
    bool afterCr = false, lastWasEnd = false;
    char block[8192];
    for (off_t at = 0; at < end;) {
        size_t want = static_cast<size_t>(end - at) < sizeof block ? static_cast<size_t>(end - at) : sizeof block;
        ssize_t n = pread(f.Fd, block, want, at);
        if (n < 0 && errno == EINTR) continue;
        // An early end of file also gives 0, as when the file has shrunk.
        if (n <= 0) return 0;
        for (ssize_t i = 0; i < n; ++i) {
            char c = block[i];
            lastWasEnd = c == '\r' || c == '\n';
            if (c == '\r' || (c == '\n' && !afterCr)) ++lines;
            afterCr = c == '\r';
        }
        at += n;
    }
    return lastWasEnd ? lines : lines + 1;
}
