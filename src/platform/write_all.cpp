/*
 * Calls write until the buffer is used up, since one call may take only part of it.
 */
#include "platform/write_all.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

int WriteAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t k = write(fd, p, n);
        if (k > 0) {
            p += k;
            n -= static_cast<size_t>(k);
        } else if (k < 0 && errno == EINTR) {
            continue;
        } else if (k < 0 && errno == EAGAIN) {
            pollfd f{fd, POLLOUT, 0};
            poll(&f, 1, 100);
        } else {
            // A write that takes nothing sets no errno, hence EIO.
            return k < 0 ? errno : EIO;
        }
    }
    return 0;
}
