#include "platform/home.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

char ProgramPath[PATH_MAX] = {};
char ExeDir[PATH_MAX] = {};
char DataDir[PATH_MAX] = {};
char Home[PATH_MAX] = {};
bool Found = false;

void FindExeDir() {
    if (ExeDir[0]) return;
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n > 0) {
        path[n] = 0;
    } else if (!realpath(ProgramPath, path)) {
        std::snprintf(path, sizeof path, "%s", ProgramPath);
    }
    char* slash = std::strrchr(path, '/');
    if (slash) *slash = 0; else std::snprintf(path, sizeof path, ".");
    std::snprintf(ExeDir, sizeof ExeDir, "%s", path);
    std::snprintf(DataDir, sizeof DataDir, "%s/../share/orvanel", ExeDir);
    char real[PATH_MAX];
    if (realpath(DataDir, real)) std::snprintf(DataDir, sizeof DataDir, "%s", real);
}

bool IsFile(const char* dir, const char* name) {
    char path[PATH_MAX];
    std::snprintf(path, sizeof path, "%s/%s", dir, name);
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool MakeDirs(const char* path) {
    char buf[PATH_MAX];
    std::snprintf(buf, sizeof buf, "%s", path);
    for (char* p = buf + 1; *p; ++p) {
        if (*p != '/') continue;
        *p = 0;
        if (mkdir(buf, 0755) != 0 && errno != EEXIST) return false;
        *p = '/';
    }
    return mkdir(buf, 0755) == 0 || errno == EEXIST;
}

// Copies one file without ever replacing one that exists (O_EXCL).
bool CopyNew(const char* from, const char* to, mode_t mode) {
    int in = open(from, O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    int out = open(to, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 0777);
    if (out < 0) {
        close(in);
        return false;
    }
    char buf[16384];
    bool ok = true;
    for (;;) {
        ssize_t n = read(in, buf, sizeof buf);
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (ssize_t done = 0; done < n;) {
            ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                ok = false;
                break;
            }
            done += w;
        }
        if (!ok) break;
    }
    close(in);
    if (close(out) != 0) ok = false;
    if (!ok) unlink(to);  // a half copy would stand in for the shipped file for good
    return ok;
}

}  // namespace

void HomeReset() {
    ProgramPath[0] = ExeDir[0] = DataDir[0] = Home[0] = 0;
    Found = false;
}

void HomeSetProgramPath(const char* argv0) {
    std::snprintf(ProgramPath, sizeof ProgramPath, "%s", argv0 ? argv0 : "");
}

int HomeSeed(const char* home, const char* data) {
    DIR* d = opendir(data);
    if (!d) return 0;
    int copied = 0;
    while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        char from[PATH_MAX], to[PATH_MAX];
        std::snprintf(from, sizeof from, "%s/%s", data, e->d_name);
        std::snprintf(to, sizeof to, "%s/%s", home, e->d_name);
        struct stat st;
        if (stat(from, &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (lstat(to, &st) == 0) continue;
        stat(from, &st);
        if (CopyNew(from, to, st.st_mode)) ++copied;
    }
    closedir(d);
    return copied;
}

const char* HomeDirectory() {
    if (Found) return Home;
    Found = true;
    FindExeDir();
    const char* env = std::getenv("ORVANEL_HOME");
    if (env && *env) {
        std::snprintf(Home, sizeof Home, "%s", env);
        return Home;
    }
    if (IsFile(ExeDir, "ORVANEL.INI")) {
        std::snprintf(Home, sizeof Home, "%s", ExeDir);
        return Home;
    }
    const char* xdg = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (xdg && *xdg == '/')
        std::snprintf(Home, sizeof Home, "%s/orvanel", xdg);
    else if (home && *home)
        std::snprintf(Home, sizeof Home, "%s/.local/share/orvanel", home);
    else
        return Home;  // empty: the change of directory then fails as a missing path does
    if (MakeDirs(Home)) HomeSeed(Home, DataDir);
    return Home;
}
