/*
** Writing an output file of the tools. A regular file (or a name not yet taken) is
** replaced whole: the data goes to a temporary of a unique name in the same directory,
** made with O_EXCL so that it never follows a link, flushed to the disk and renamed
** over the old file, whose mode (and, for root, owner) it takes. A reader that has the
** old file open keeps it whole, and a failed run leaves it as it was. Anything else that
** the name stands for (a link, a FIFO, a device such as /dev/stdout) is written through,
** never replaced.
*/
#pragma once

#include <string>

namespace output {

// One file on its way out: staged (the temporary written, or a name that is no regular
// file written through), then committed (renamed into place) or discarded.
struct File {
    std::string Path;
    std::string Temp;  // empty once written through, committed or discarded
};

bool Stage(const std::string& path, const std::string& data, File& out, std::string& why);
bool Commit(File& out, std::string& why);
void Discard(File& out);

// Stage and commit at once.
bool Write(const std::string& path, const std::string& data, std::string& why);

}  // namespace output
