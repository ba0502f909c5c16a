/*
** Writing a whole buffer to a descriptor: what every writer of the program needs, the
** terminal, the text files and the printer alike.
*/
#pragma once

#include <cstddef>

// Writes all n bytes, again after a signal and, on a descriptor that would block, once
// it takes more. Gives 0, or the errno of the failure (EIO when nothing more is taken).
// Safe in a signal handler: it calls only write and poll.
int WriteAll(int fd, const char* p, size_t n);
