/*
** Where a reader stands in its file, counted in lines, for the few callers that read
** without counting (the search scans a block at a time).
*/
#pragma once

#include <cstddef>

#include "platform/textfile.h"

// The number, from 1, of the line that the last read of f returned: the line ends that
// come before the read position, by the reading rules (a CR, an LF, a CR LF), plus one
// when the line read had no end of its own. The file is read again through its own
// descriptor with positioned reads, so the reader goes on where it stood; 0 when f is
// not open or the reread fails.
size_t FileLineOfLastRead(const TextFile& f);
