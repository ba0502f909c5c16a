#include "content-builder/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace output {
namespace {

bool WriteAll(int fd, const std::string& data) {
    for (size_t done = 0; done < data.size();) {
        ssize_t w = write(fd, data.data() + done, data.size() - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) return false;
        done += static_cast<size_t>(w);
    }
    return true;
}

std::string Reason(int err) { return std::strerror(err); }

}  // namespace

bool Stage(const std::string& path, const std::string& data, File& out, std::string& why) {
    out.Path = path;
    out.Temp.clear();
    struct stat st;
    bool exists = lstat(path.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        why = "cannot write " + path + ": " + Reason(EISDIR);
        return false;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // Written through: opened as it is, never created nor replaced.
        int fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
        bool ok = fd >= 0 && WriteAll(fd, data);
        int err = errno;
        if (fd >= 0 && close(fd) != 0 && ok) ok = false, err = errno;
        if (!ok) why = "cannot write " + path + ": " + Reason(err);
        return ok;
    }
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::string temp = dir + "/." + base + ".XXXXXX";
    int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        why = "cannot create a file in " + dir + ": " + Reason(errno);
        return false;
    }
    mode_t mode;
    if (exists) {
        mode = st.st_mode & 07777;
        if (geteuid() == 0 && fchown(fd, st.st_uid, st.st_gid) != 0) mode &= 0777;
    } else {
        mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    bool ok = fchmod(fd, mode) == 0 && WriteAll(fd, data) && fsync(fd) == 0;
    int err = errno;
    if (close(fd) != 0 && ok) ok = false, err = errno;
    if (!ok) {
        unlink(temp.c_str());
        why = "cannot write " + temp + ": " + Reason(err);
        return false;
    }
    out.Temp = temp;
    return true;
}

bool Commit(File& out, std::string& why) {
    if (out.Temp.empty()) return true;
    if (rename(out.Temp.c_str(), out.Path.c_str()) != 0) {
        why = "cannot write " + out.Path + ": " + Reason(errno);
        Discard(out);
        return false;
    }
    out.Temp.clear();
    return true;
}

void Discard(File& out) {
    if (!out.Temp.empty()) unlink(out.Temp.c_str());
    out.Temp.clear();
}

bool Write(const std::string& path, const std::string& data, std::string& why) {
    File f;
    return Stage(path, data, f, why) && Commit(f, why);
}

}  // namespace output
