/*
** The terminal backend: shows the console on the terminal the program runs in, with
** plain ANSI sequences, and reads its keys in raw mode (signals kept, so Ctrl+C and
** Ctrl+Z work). The terminal is taken only when the program first waits; a run that
** never waits writes its final screen as lines instead, which also serves a redirected
** output. Everything here lives in fixed buffers: the restore routine may run from a
** signal handler at any moment.
*/
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/backend.h"
#include "platform/civil_date.h"
#include "platform/console.h"
#include "platform/terminal_keys.h"
#include "platform/terminal_output.h"
#include "platform/write_all.h"

namespace {

constexpr int InFd = 0, OutFd = 1;

// Fixed at the start.
bool InputIsTerminal = false, OutputIsTerminal = false;
ColourKind Colours = ColourKind::Sixteen;
long EscDelayMs = 30;
termios Saved, Raw;
int WakePipe[2] = {-1, -1};  // a signal handler writes here to wake a waiting poll

// Shared with the signal handlers.
volatile sig_atomic_t FullScreen = 0;     // the program has waited: the terminal is ours
volatile sig_atomic_t HandedOver = 0;     // an outside program has the terminal
volatile sig_atomic_t Taken = 0;          // raw mode and our drawing are in force
volatile sig_atomic_t RepaintWanted = 0;  // the terminal's contents are not what we drew
volatile sig_atomic_t SizeChanged = 0;

// What the restore routine writes: built after every present into the buffer not in
// use, then switched to, so a handler never sees one half built.
char RestoreText[2][64];
volatile sig_atomic_t RestoreLength[2] = {0, 0};
volatile sig_atomic_t RestoreIndex = 0;

TerminalShown Shown;
KeyDecoder Decoder;
char Out[PresentCapacity];
bool InputEnded = false, Finished = false, NoticeShown = false;
long long HeldSince = 0;  // when the held Esc arrived
int TermColumns = 0, TermRows = 0;

void Wake() {
    if (WakePipe[1] >= 0) {
        ssize_t k = write(WakePipe[1], "w", 1);
        (void)k;
    }
}

// Async-signal-safe: gives the terminal back as it was at the start.
void RestoreTerminal() {
    if (!Taken) return;
    Taken = 0;
    if (OutputIsTerminal && FullScreen) {
        int i = RestoreIndex;
        WriteAll(OutFd, RestoreText[i], static_cast<size_t>(RestoreLength[i]));
    }
    if (InputIsTerminal) tcsetattr(InFd, TCSANOW, &Saved);
}

// Async-signal-safe: raw mode again, and a full repaint at the next present.
void TakeTerminal() {
    if (Taken) return;
    if (InputIsTerminal) tcsetattr(InFd, TCSANOW, &Raw);
    Taken = 1;
    RepaintWanted = 1;
    Wake();
}

// The restore string for a screen whose last row showing anything is `last`: normal
// colours, the cursor on the row below it, visible. CAN first ends any sequence that a
// signal cut short.
void PrepareRestore(int last) {
    int i = 1 - RestoreIndex;
    char* p = RestoreText[i];
    size_t n = 0;
    auto put = [&](const char* s) {
        while (*s) p[n++] = *s++;
    };
    put("\x18\x1b[0m");
    if (last > 0) {
        char move[16];
        std::snprintf(move, sizeof move, "\x1b[%d;1H\r\n", last);
        put(move);
    } else {
        put("\x1b[H");
    }
    put("\x1b[?25h");
    RestoreLength[i] = static_cast<sig_atomic_t>(n);
    RestoreIndex = i;
}

void ReadSize() {
    winsize ws{};
    if (ioctl(OutFd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
        TermColumns = ws.ws_col;
        TermRows = ws.ws_row;
    } else {
        TermColumns = TermRows = 0;  // not known: taken as large enough
    }
}

void Present() {
    if (!OutputIsTerminal || !Taken) return;
    if (SizeChanged) {
        SizeChanged = 0;
        ReadSize();
        ShownForget(Shown);  // terminals rewrap or drop their contents on a resize
        NoticeShown = false;
    }
    if (RepaintWanted) {
        RepaintWanted = 0;
        ShownForget(Shown);
        NoticeShown = false;
    }
    bool small = TermColumns > 0 && (TermColumns < ScreenColumns || TermRows < ScreenRows);
    if (small) {
        if (!NoticeShown) {
            WriteAll(OutFd, Out, SmallTerminalNotice(Shown, TermColumns, TermRows, Out));
            NoticeShown = true;
            PrepareRestore(1);
        }
        return;
    }
    if (NoticeShown) {
        NoticeShown = false;
        ShownForget(Shown);
    }
    size_t n = PresentScreen(Shown, Console, Colours, Out);
    if (n > 0) {
        WriteAll(OutFd, Out, n);
        PrepareRestore(LastShownRow(Shown.Cells, true));
    }
}

void EnterFullScreen() {
    if (FullScreen || (!InputIsTerminal && !OutputIsTerminal)) return;
    FullScreen = 1;
    SizeChanged = 1;
    TakeTerminal();
}

long long NowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void EndInput() {
    InputEnded = true;
    KeyDecoderEnd(Decoder);
}

void ReadInput() {
    size_t room = KeyDecoderRoom(Decoder);
    if (room == 0) return;
    unsigned char bytes[256];
    ssize_t k = read(InFd, bytes, room < sizeof bytes ? room : sizeof bytes);
    if (k > 0) {
        KeyDecoderFeed(Decoder, bytes, static_cast<size_t>(k));
        if (KeyDecoderAwaitsDelay(Decoder)) HeldSince = NowMs();
    } else if (k == 0 || (errno != EINTR && errno != EAGAIN)) {
        EndInput();  // end of file, or a hang-up
    }
}

// Waits up to timeout ms (-1: without end) for a key's bytes or a signal, and deals
// with what came: keys into the decoder, a resize or a continue into a repaint.
void Service(long long timeout) {
    if (KeyDecoderAwaitsDelay(Decoder)) {
        long long left = HeldSince + EscDelayMs - NowMs();
        if (left < 0) left = 0;
        if (timeout < 0 || left < timeout) timeout = left;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (WakePipe[0] >= 0) fds[count++] = pollfd{WakePipe[0], POLLIN, 0};
    bool reading = InputIsTerminal && !InputEnded && KeyDecoderRoom(Decoder) > 0;
    if (reading) fds[count++] = pollfd{InFd, POLLIN, 0};
    int r = poll(fds, count, timeout < 0 ? -1 : timeout > 1000000 ? 1000000 : static_cast<int>(timeout));
    if (r > 0) {
        if (WakePipe[0] >= 0 && fds[0].revents) {
            char drain[64];
            while (read(WakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (reading && fds[count - 1].revents) {
            if (fds[count - 1].revents & POLLNVAL)
                EndInput();
            else
                ReadInput();
        }
    }
    if (KeyDecoderAwaitsDelay(Decoder) && NowMs() - HeldSince >= EscDelayMs) KeyDecoderDelayPassed(Decoder);
    if (SizeChanged || RepaintWanted) Present();
}

// Signals that end the program: the terminal is restored, then the signal does what
// it did before (by default, ends the program; under a sanitizer, its report).
constexpr int EndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction PreviousAction[sizeof EndingSignals / sizeof EndingSignals[0]];

void OnEndingSignal(int sig) {
    RestoreTerminal();
    for (size_t i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i)
        if (EndingSignals[i] == sig) sigaction(sig, &PreviousAction[i], nullptr);
    raise(sig);  // blocked while this handler runs: delivered as it returns
}

void Install(int sig, void (*handler)(int), struct sigaction* previous) {
    struct sigaction a{};
    a.sa_handler = handler;
    sigemptyset(&a.sa_mask);
    a.sa_flags = SA_RESTART;
    struct sigaction old{};
    sigaction(sig, nullptr, &old);
    if (old.sa_handler == SIG_IGN) return;  // ignored by whoever started us: stays so
    sigaction(sig, &a, nullptr);
    if (previous) *previous = old;
}

void OnStop(int) {
    int saved = errno;
    RestoreTerminal();
    struct sigaction stop{}, mine{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &mine);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTSTP);
    raise(SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &set, nullptr);  // the program stops here
    sigaction(SIGTSTP, &mine, nullptr);
    if (FullScreen && !HandedOver) TakeTerminal();
    errno = saved;
}

// Continued after any stop (a SIGSTOP too): whatever the shell did to the terminal
// meanwhile, raw mode again and a full repaint.
void OnContinue(int) {
    int saved = errno;
    if (FullScreen && !HandedOver) {
        if (Taken && InputIsTerminal) tcsetattr(InFd, TCSANOW, &Raw);
        TakeTerminal();
        RepaintWanted = 1;
        Wake();
    }
    errno = saved;
}

void OnResize(int) {
    int saved = errno;
    SizeChanged = 1;
    Wake();
    errno = saved;
}

ColourKind ColoursOfTerminal() {
    const char* no = std::getenv("NO_COLOR");
    if (no && *no) return ColourKind::None;
    const char* term = std::getenv("TERM");
    if (!term || !*term) return ColourKind::None;
    size_t base = std::strcspn(term, "-");
    if (std::strstr(term, "-mono")) return ColourKind::None;
    static constexpr const char* Monochrome[] = {"dumb", "vt52", "vt100", "vt102", "vt220", "vt320", "vt420"};
    for (const char* m : Monochrome)
        if (std::strlen(m) == base && std::strncmp(term, m, base) == 0) return ColourKind::None;
    if (base == 5 && std::strncmp(term, "linux", 5) == 0) return ColourKind::Eight;
    return ColourKind::Sixteen;
}

void AtExit() { RestoreTerminal(); }

}  // namespace

void BackendStart() {
    InputIsTerminal = isatty(InFd) && tcgetattr(InFd, &Saved) == 0;
    OutputIsTerminal = isatty(OutFd);
    if (InputIsTerminal) {
        Raw = Saved;
        Raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
        Raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);  // ISIG stays
        Raw.c_cc[VMIN] = 1;
        Raw.c_cc[VTIME] = 0;
    }
    Colours = ColoursOfTerminal();
    if (const char* d = std::getenv("ESCDELAY")) {
        char* end;
        long ms = std::strtol(d, &end, 10);
        if (end != d && *end == 0 && ms >= 0 && ms <= 10000) EscDelayMs = ms;
    }
    if (pipe(WakePipe) == 0) {
        for (int fd : WakePipe) {
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
    } else {
        WakePipe[0] = WakePipe[1] = -1;
    }
    KeyDecoderReset(Decoder);
    ShownForget(Shown);
    PrepareRestore(0);
    for (size_t i = 0; i < sizeof EndingSignals / sizeof EndingSignals[0]; ++i)
        Install(EndingSignals[i], OnEndingSignal, &PreviousAction[i]);
    Install(SIGTSTP, OnStop, nullptr);
    Install(SIGCONT, OnContinue, nullptr);
    Install(SIGWINCH, OnResize, nullptr);
    std::atexit(AtExit);
}

int BackendReadKey() {
    EnterFullScreen();
    for (;;) {
        int key = KeyDecoderTake(Decoder);
        if (key != KeyNone) return key;
        if (InputEnded || !InputIsTerminal) return KeyEndOfInput;
        Present();
        Service(-1);
    }
}

// Once the input has ended no key is waiting (a read still gives KeyEndOfInput at once),
// so a quick view or a print run started without a keyboard goes on to its end.
bool BackendKeyWaiting() {
    if (Decoder.Count > 0) return true;
    if (!InputIsTerminal || InputEnded) return false;
    Present();
    Service(0);
    return Decoder.Count > 0;
}

void BackendWaiting(WaitKind, unsigned) {
    EnterFullScreen();
    Present();
}

void BackendPause(unsigned ms) {
    EnterFullScreen();
    Present();
    long long end = NowMs() + ms;
    for (long long left = ms; left > 0; left = end - NowMs()) Service(left);
}

SystemDate BackendDate() { return ClockDate(); }

bool BackendMonochrome() { return Colours == ColourKind::None; }

void BackendSuspend() {
    EnterFullScreen();
    Present();
    std::fflush(stdout);
    HandedOver = 1;
    RestoreTerminal();
}

void BackendResume() {
    HandedOver = 0;
    if (!FullScreen) return;
    TakeTerminal();
    Present();
}

void BackendFinish(int) {
    if (Finished) return;
    Finished = true;
    if (FullScreen && OutputIsTerminal) {
        if (!HandedOver) Present();
        RestoreTerminal();
        return;
    }
    RestoreTerminal();
    std::fflush(stdout);
    ColourKind kind = OutputIsTerminal ? Colours : ColourKind::None;
    WriteAll(OutFd, Out, InlineScreen(Console, kind, Out));
}

void BackendReset() {
    KeyDecoderReset(Decoder);
    ShownForget(Shown);
}
