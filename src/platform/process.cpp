#include "platform/process.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/backend.h"

namespace {

// Ctrl+C and Ctrl+\ at the terminal reach the whole foreground group; while the child
// has the terminal they are its keys, so the program itself ignores them for that time.
constexpr int HeldSignals[] = {SIGINT, SIGQUIT};

}  // namespace

int ProcessRun(const char* path, const char* const* argv) {
    struct sigaction ignore = {}, saved[2];
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (int i = 0; i < 2; ++i) sigaction(HeldSignals[i], &ignore, &saved[i]);

    // A signal from outside that would end the program is passed on to the child from
    // here on: it waits until the backend knows the child's id.
    sigset_t ending, before;
    sigfillset(&ending);
    sigprocmask(SIG_BLOCK, &ending, &before);
    pid_t pid = fork();
    if (pid == 0) {
        // The child starts with the signals a program expects: default actions, none
        // blocked; only then is the program file loaded.
        struct sigaction fallback = {};
        fallback.sa_handler = SIG_DFL;
        sigemptyset(&fallback.sa_mask);
        for (int sig : HeldSignals) sigaction(sig, &fallback, nullptr);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        execv(path, const_cast<char* const*>(argv));
        _exit(127);
    }

    int result = -1;
    if (pid > 0) BackendOutsideProgram(pid);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    if (pid > 0) {
        int status = 0;
        pid_t done;
        do {
            done = waitpid(pid, &status, 0);
        } while (done < 0 && errno == EINTR);
        if (done == pid && WIFEXITED(status)) result = WEXITSTATUS(status);
        BackendOutsideProgram(0);
    }
    for (int i = 0; i < 2; ++i) sigaction(HeldSignals[i], &saved[i], nullptr);
    return result;
}
