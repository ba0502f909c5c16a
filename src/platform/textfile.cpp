#include "platform/textfile.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/codepage.h"
#include "platform/runtime_error.h"
#include "platform/write_all.h"

namespace {

constexpr unsigned char EndOfFileChar = 26;
// A line of 255 code-page characters can take four bytes each in UTF-8.
constexpr size_t RawLineCapacity = 255 * 4;

void ResetBuffer(TextFile& f) {
    f.Fill = f.Pos = 0;
    f.AtEnd = false;
}


int OpenWith(TextFile& f, int flags, bool input) {
    FileCloseAt(f, __FILE__, __LINE__);
    char path[sizeof f.Name];
    ResolveFileName(f.Name, path, sizeof path);
    int fd = open(path, flags | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT && !FileParentExists(path) ? 3 : IoErrorFromErrno(errno, !input);
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        return 5;  // a directory cannot be opened as a file: access denied
    }
    f.IsDevice = fstat(fd, &st) == 0 && S_ISCHR(st.st_mode);
    f.Fd = fd;
    f.ForInput = input;
    f.ForOutput = !input;
    ++f.Opens;
    ResetBuffer(f);
    return 0;
}

// Makes sure a byte is in the buffer unless the file has ended; false at the end.
bool FillBuffer(TextFile& f, const char* file, int at) {
    if (f.AtEnd) return false;
    if (f.Pos < f.Fill) return true;
    for (;;) {
        ssize_t n = read(f.Fd, f.Buffer, sizeof f.Buffer);
        if (n > 0) {
            f.Fill = static_cast<uint32_t>(n);
            f.Pos = 0;
            return true;
        }
        if (n == 0) {
            f.AtEnd = true;
            return false;
        }
        if (errno == EINTR) continue;
        RuntimeErrorAt(IoErrorFromErrno(errno, false), file, at);
    }
}

int PeekByte(TextFile& f, const char* file, int at) {
    if (!FillBuffer(f, file, at)) return -1;
    unsigned char c = f.Buffer[f.Pos];
    if (c == EndOfFileChar) {
        f.AtEnd = true;
        return -1;
    }
    return c;
}

void RequireInput(const TextFile& f, const char* file, int at) {
    if (f.Fd < 0 || !f.ForInput) RuntimeErrorAt(104, file, at);
}

bool EndsLine(unsigned char c) { return c == '\n' || c == '\r' || c == EndOfFileChar; }

// The first byte in [p, end) that ends a line or the file (LF, CR or 26), or end. Lines
// are found a block at a time: this scan is what paging through the year costs.
const unsigned char* FindLineEnd(const unsigned char* p, const unsigned char* end) {
#if defined(__SSE2__)
    // Bytes below 32 are rare in the texts: only they are looked at one by one.
    const __m128i below = _mm_set1_epi8(31);
    while (end - p >= 16) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        auto bits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, below), v)));
        for (; bits != 0; bits &= bits - 1)
            if (EndsLine(p[__builtin_ctz(bits)])) return p + __builtin_ctz(bits);
        p += 16;
    }
#else
    // Eight bytes at a time: a byte equal to c makes (x ^ c) have a zero byte.
    constexpr uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    auto has_zero = [](uint64_t x) { return (x - Ones) & ~x & Highs; };
    while (end - p >= 8) {
        uint64_t x;
        std::memcpy(&x, p, 8);
        if (has_zero(x ^ (Ones * '\n')) | has_zero(x ^ (Ones * '\r')) | has_zero(x ^ (Ones * EndOfFileChar))) break;
        p += 8;
    }
#endif
    while (p < end && !EndsLine(*p)) ++p;
    return p;
}

// Reads one line's bytes; keeps the first cap, skips the rest. Sets cut when it skipped.
size_t ReadLineBytes(TextFile& f, char* out, size_t cap, bool& cut, const char* file, int at) {
    RequireInput(f, file, at);
    size_t n = 0;
    cut = false;
    while (FillBuffer(f, file, at)) {
        const unsigned char* start = f.Buffer + f.Pos;
        const unsigned char* stop = f.Buffer + f.Fill;
        const unsigned char* end = FindLineEnd(start, stop);
        size_t len = static_cast<size_t>(end - start);
        size_t take = len < cap - n ? len : cap - n;
        if (take > 0) std::memcpy(out + n, start, take);
        n += take;
        cut = cut || take < len;
        f.Pos += static_cast<uint32_t>(len);
        if (end == stop) continue;  // the line goes on in the next block of the file
        if (*end == EndOfFileChar) {
            f.AtEnd = true;
            break;
        }
        ++f.Pos;
        if (*end == '\r' && PeekByte(f, file, at) == '\n') ++f.Pos;
        break;
    }
    return n;
}

// Moves the unread bytes to the front of the buffer and reads more behind them; false
// when the file has no more (the bytes there stay to be read).
bool ReadMore(TextFile& f, const char* file, int at) {
    uint32_t left = f.Fill - f.Pos;
    std::memmove(f.Buffer, f.Buffer + f.Pos, left);
    f.Pos = 0;
    f.Fill = left;
    for (;;) {
        ssize_t n = read(f.Fd, f.Buffer + f.Fill, sizeof f.Buffer - f.Fill);
        if (n >= 0) {
            f.Fill += static_cast<uint32_t>(n);
            return n > 0;
        }
        if (errno != EINTR) RuntimeErrorAt(IoErrorFromErrno(errno, false), file, at);
    }
}

// Just after the last line end in [b, e) that is not the last byte (a CR there may have
// its LF in the next block), or b when there is none.
const unsigned char* AfterLastLineEnd(const unsigned char* b, const unsigned char* e) {
    for (const unsigned char* p = e - 1; p > b;) {
        --p;
        if (*p == '\n') return p + 1;
        if (*p == '\r') return p[1] == '\n' ? p + 2 : p + 1;
    }
    return b;
}

// The first place in [b, b + len) that holds the n bytes of pattern (n >= 1), or null:
// what memmem gives. Sixteen places are tried at once by their first and last bytes, and
// only those that match both are compared in full. With endSeen, a 26 in the range
// stops the search: it gives null and sets endSeen.
const unsigned char* FindBytes(const unsigned char* b, size_t len, const char* pattern, size_t n, bool* endSeen) {
    const auto* pat = reinterpret_cast<const unsigned char*>(pattern);
    const unsigned char* p = b;
#if defined(__SSE2__)
    if (n >= 2 && n <= len) {
        const __m128i first = _mm_set1_epi8(static_cast<char>(pat[0]));
        const __m128i last = _mm_set1_epi8(static_cast<char>(pat[n - 1]));
        const __m128i eof = _mm_set1_epi8(endSeen ? EndOfFileChar : static_cast<char>(pat[0]));
        // Places p .. p + 31 are tried with one test while their last bytes are in
        // range; where that test finds something, and at the end, p .. p + 15 alone.
        for (const unsigned char* stop = b + len - (n - 1); stop - p >= 16;) {
            if (stop - p >= 32) {
                __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
                __m128i z0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
                __m128i z1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 15));
                __m128i m = _mm_or_si128(
                    _mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(a0, first), _mm_cmpeq_epi8(z0, last)),
                                 _mm_and_si128(_mm_cmpeq_epi8(a1, first), _mm_cmpeq_epi8(z1, last))),
                    _mm_or_si128(_mm_cmpeq_epi8(a0, eof), _mm_cmpeq_epi8(a1, eof)));
                if (_mm_movemask_epi8(m) == 0) {
                    p += 32;
                    continue;
                }
            }
            __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            __m128i z = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
            __m128i ends = _mm_cmpeq_epi8(a, eof);
            __m128i both = _mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(z, last));
            if (endSeen && _mm_movemask_epi8(ends) != 0) {
                *endSeen = true;
                return nullptr;
            }
            for (auto bits = static_cast<unsigned>(_mm_movemask_epi8(both)); bits != 0; bits &= bits - 1) {
                // Compared here, not through a call, so that the loop keeps its registers.
                const unsigned char* q = p + __builtin_ctz(bits);
                size_t k = 1;
                while (k < n - 1 && q[k] == pat[k]) ++k;
                if (k >= n - 1) return q;
            }
            p += 16;
        }
    }
#endif
    auto rest = static_cast<size_t>(b + len - p);
    if (endSeen && std::memchr(p, EndOfFileChar, rest)) {
        *endSeen = true;
        return nullptr;
    }
    return n > rest ? nullptr : static_cast<const unsigned char*>(memmem(p, rest, pattern, n));
}

void WriteAll(int fd, const char* s, size_t n, const char* file, int at) {
    if (int err = ::WriteAll(fd, s, n)) RuntimeErrorAt(IoErrorFromErrno(err, true), file, at);
}

}  // namespace

void FileAssign(TextFile& f, const char* name, FileCharset charset) {
    FileCloseAt(f, __FILE__, __LINE__);
    std::snprintf(f.Name, sizeof f.Name, "%s", name);
    f.Charset = charset;
}

int FileReset(TextFile& f) { return OpenWith(f, O_RDONLY, true); }
int FileRewrite(TextFile& f) { return OpenWith(f, O_WRONLY | O_CREAT | O_TRUNC, false); }

int FileResetLocked(TextFile& f) {
    int result = FileReset(f);
    if (result != 0) return result;
    if (flock(f.Fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        close(f.Fd);
        f.Fd = -1;
        f.ForInput = false;
        return err == EWOULDBLOCK ? 162 : IoErrorFromErrno(err, false);
    }
    return 0;
}

void FileCheck(int io_result, const char* file, int line) {
    if (io_result != 0) RuntimeErrorAt(io_result, file, line);
}

void FileReadLineAt(TextFile& f, ShortString<255>& line, const char* file, int at) {
    char raw[RawLineCapacity];
    bool cut;
    size_t n = ReadLineBytes(f, raw, f.Charset == FileCharset::Utf8 ? sizeof raw : 255, cut, file, at);
    if (f.Charset == FileCharset::Bytes) {
        line.Assign(raw, n);
        return;
    }
    char converted[255];
    // A cut may have split the last character; its fragment does not make a line Latin.
    size_t valid = n;
    if (cut) {
        size_t back = 0;
        while (back < 3 && back < valid && (static_cast<unsigned char>(raw[valid - 1 - back]) & 0xC0) == 0x80) ++back;
        if (back < valid && static_cast<unsigned char>(raw[valid - 1 - back]) >= 0xC0) valid -= back + 1;
    }
    line.Assign(converted, LineToCodePage(raw, valid, converted, sizeof converted));
}

void FileSkipLineAt(TextFile& f, const char* file, int at) {
    bool cut;
    ReadLineBytes(f, nullptr, 0, cut, file, at);
}

namespace {

#if defined(__SSE2__)
// Counts the line ends in the batches of 256 bytes from p on, as long as a batch cannot
// hold the last line to skip nor the end of the file; gives where it stopped, at the
// start of a batch, and takes the lines it passed from count. A line ends at every CR
// and at every LF that does not follow a CR; p must be at the start of a line.
const unsigned char* CountWholeBatches(const unsigned char* p, const unsigned char* e, size_t& count) {
    constexpr int Batch = 256;
    const __m128i lf = _mm_set1_epi8('\n'), cr = _mm_set1_epi8('\r'), eof = _mm_set1_epi8(EndOfFileChar);
    const unsigned char* start = p;
    while (e - p >= Batch && count > static_cast<size_t>(Batch)) {
        __m128i ends = _mm_setzero_si128(), eofs = _mm_setzero_si128();
        // The bytes before each vector, read one place back; before the first, at the
        // start of the line, where an LF ends an empty line whatever stands before it,
        // a blank stands in.
        __m128i before = p == start ? _mm_slli_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), 1)
                                    : _mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 1));
        for (int k = 0; k < Batch; k += 16) {
            __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
            if (k > 0) before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k - 1));
            __m128i isEnd = _mm_or_si128(_mm_cmpeq_epi8(v, cr),
                                         _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(v, lf)));
            ends = _mm_sub_epi8(ends, isEnd);  // each lane counts up to 16
            eofs = _mm_or_si128(eofs, _mm_cmpeq_epi8(v, eof));
        }
        if (_mm_movemask_epi8(eofs) != 0) break;
        __m128i sums = _mm_sad_epu8(ends, _mm_setzero_si128());
        count -= static_cast<size_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
        p += Batch;
    }
    return p;
}
#endif

}  // namespace

void FileSkipLinesAt(TextFile& f, size_t count, const char* file, int at) {
    if (count == 0) return;
    RequireInput(f, file, at);
    while (count > 0 && FillBuffer(f, file, at)) {
        const unsigned char* start = f.Buffer + f.Pos;  // a line starts here
        const unsigned char* e = f.Buffer + f.Fill;
        const unsigned char* p = start;
#if defined(__SSE2__)
        p = CountWholeBatches(start, e, count);
        // An LF right after the batches belongs to the CR before it.
        if (p > start && p < e && p[-1] == '\r' && *p == '\n') ++p;
#endif
        // A CR ended the block: its LF, if any, is in the next.
        bool crAtEdge = p > start && p == e && p[-1] == '\r';
        while (count > 0 && !crAtEdge) {
            const unsigned char* q = FindLineEnd(p, e);
            if (q == e) {
                p = e;  // the line goes on in the next block
                break;
            }
            if (*q == EndOfFileChar) {
                f.Pos = static_cast<uint32_t>(q - f.Buffer);
                f.AtEnd = true;
                return;
            }
            p = q + 1;
            --count;
            if (*q == '\r') {
                if (p == e)
                    crAtEdge = true;
                else if (*p == '\n')
                    ++p;
            }
        }
        f.Pos = static_cast<uint32_t>(p - f.Buffer);
        if (crAtEdge && PeekByte(f, file, at) == '\n') ++f.Pos;
    }
}

size_t FileReadRawLineAt(TextFile& f, char* out, size_t cap, const char* file, int at) {
    bool cut;
    return ReadLineBytes(f, out, cap, cut, file, at);
}

bool FileReadLineHoldingAt(TextFile& f, const char* pattern, size_t n, ShortString<255>& line, const char* file,
                           int at) {
    RequireInput(f, file, at);
    // A converted file, or a pattern that every line or none holds: line by line.
    bool direct = f.Charset == FileCharset::Bytes && n > 0 && n <= 255;
    for (;;) {
        if (!direct || f.AtEnd) {
            while (!FileEofAt(f, file, at)) {
                FileReadLineAt(f, line, file, at);
                if (line.Holds(pattern, n)) return true;
            }
            return false;
        }
        if (!FillBuffer(f, file, at)) return false;
        // The whole lines in the buffer, up to a 26 (which ends the file) or up to the
        // line that goes on in the next block: one scan for all of them.
        const unsigned char* b = f.Buffer + f.Pos;
        const unsigned char* e = f.Buffer + f.Fill;
        const unsigned char* limit = AfterLastLineEnd(b, e);
        const unsigned char* eof = nullptr;
        const unsigned char* hit = nullptr;
        bool endSeen = limit == b;
        if (!endSeen) hit = FindBytes(b, static_cast<size_t>(limit - b), pattern, n, &endSeen);
        if (endSeen) {
            // A 26 in the buffer, or no whole line in it: the lines before a 26 are the
            // last of the file, whether or not a line end follows them.
            eof = static_cast<const unsigned char*>(std::memchr(b, EndOfFileChar, static_cast<size_t>(e - b)));
            if (eof) limit = eof;
            hit = limit > b ? FindBytes(b, static_cast<size_t>(limit - b), pattern, n, nullptr) : nullptr;
        }
        if (limit == b) {
            if (eof) {
                f.AtEnd = true;
                return false;
            }
            if ((f.Pos > 0 || f.Fill < sizeof f.Buffer) && ReadMore(f, file, at)) continue;
            // The last line of the file, or one longer than the buffer: read as usual.
            FileReadLineAt(f, line, file, at);
            if (line.Holds(pattern, n)) return true;
            continue;
        }
        if (!hit) {
            f.Pos = static_cast<uint32_t>(limit - f.Buffer);
            if (eof) f.AtEnd = true;
            continue;
        }
        // The line of the first hit holds the pattern when the hit lies inside what a
        // read keeps of it: no line end inside, within its first 255 bytes. A later hit
        // on the same line could not do better, so a line that fails is passed over.
        const unsigned char* start = hit;
        while (start > b && start[-1] != '\n' && start[-1] != '\r') --start;
        const unsigned char* stop = FindLineEnd(hit, limit);
        f.Pos = static_cast<uint32_t>(start - f.Buffer);
        bool inside = hit + n <= stop && hit + n <= start + 255;
        if (inside) {
            FileReadLineAt(f, line, file, at);
            return true;
        }
        FileSkipLineAt(f, file, at);
    }
}

bool FileEofAt(TextFile& f, const char* file, int at) {
    RequireInput(f, file, at);
    return PeekByte(f, file, at) < 0;
}

void FileWriteAt(TextFile& f, const char* s, size_t n, const char* file, int at) {
    if (f.Fd < 0 || !f.ForOutput) RuntimeErrorAt(105, file, at);
    if (f.Charset == FileCharset::Bytes || f.IsDevice) {
        WriteAll(f.Fd, s, n, file, at);
        return;
    }
    char out[1024];
    while (n > 0) {
        size_t take = n < 255 ? n : 255;
        WriteAll(f.Fd, out, CodePageToUtf8(s, take, out, sizeof out), file, at);
        s += take;
        n -= take;
    }
}

void FileWriteLineEndAt(TextFile& f, const char* file, int at) {
    if (f.CrLf)
        FileWriteAt(f, "\r\n", 2, file, at);
    else
        FileWriteAt(f, "\n", 1, file, at);
}

void FileCloseAt(TextFile& f, const char* file, int at) {
    if (f.Fd < 0) return;
    int fd = f.Fd;
    bool wrote = f.ForOutput;
    f.Fd = -1;
    f.ForInput = f.ForOutput = false;
    ResetBuffer(f);
    if (close(fd) != 0 && wrote && errno != EINTR) RuntimeErrorAt(IoErrorFromErrno(errno, true), file, at);
}

bool FileIsOpen(const TextFile& f) { return f.Fd >= 0; }

void ResolveFileName(const char* name, char* out, size_t cap) {
    std::snprintf(out, cap, "%s", name);
    struct stat st;
    if (lstat(name, &st) == 0) return;
    const char* slash = std::strrchr(name, '/');
    char dir[1024];
    const char* base = name;
    if (slash) {
        size_t len = static_cast<size_t>(slash - name);
        if (len >= sizeof dir) return;
        std::memcpy(dir, name, len);
        dir[len] = 0;
        if (len == 0) std::snprintf(dir, sizeof dir, "/");
        base = slash + 1;
    } else {
        std::snprintf(dir, sizeof dir, ".");
    }
    if (*base == 0) return;
    // Several spellings may match; the smallest by byte order wins, the same every time.
    char best[256] = {};
    auto consider = [&](const char* entry) {
        if (strcasecmp(entry, base) == 0 && (best[0] == 0 || std::strcmp(entry, best) < 0))
            std::snprintf(best, sizeof best, "%s", entry);
    };
#if defined(__linux__)
    // The entries are read into a buffer of this frame, not through opendir, whose
    // directory stream is taken from the heap: a screen that shows a missing file
    // searches here on every key.
    int fd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    alignas(dirent64) char entries[8192];
    for (;;) {
        ssize_t n = getdents64(fd, entries, sizeof entries);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const dirent64*>(entries + at);
            consider(e->d_name);
            at += e->d_reclen;
        }
    }
    close(fd);
#else
    DIR* d = opendir(dir);
    if (!d) return;
    while (dirent* e = readdir(d)) consider(e->d_name);
    closedir(d);
#endif
    if (best[0] == 0) return;
    if (slash)
        std::snprintf(out, cap, "%.*s/%s", static_cast<int>(slash - name), name, best);
    else
        std::snprintf(out, cap, "%s", best);
}

size_t LineToCodePage(const char* in, size_t n, char* out, size_t cap) {
    const auto* s = reinterpret_cast<const unsigned char*>(in);
    bool utf8 = true;
    for (size_t i = 0; i < n;) {
        uint32_t cp;
        size_t k = Utf8Decode(s + i, n - i, cp);
        if (k == 0) {
            utf8 = false;
            break;
        }
        i += k;
    }
    size_t o = 0;
    for (size_t i = 0; i < n && o < cap;) {
        if (!utf8) {
            out[o++] = in[i++];
            continue;
        }
        uint32_t cp;
        i += Utf8Decode(s + i, n - i, cp);
        int code = CodePageFromUnicode(cp);
        out[o++] = code < 0 ? '?' : static_cast<char>(code);
    }
    return o;
}

// A missing directory in the path is "path not found", not "file not found". A name that
// is a link is followed to where it points: a link into a missing directory is one too.
bool FileParentExists(const char* name) {
    char path[4096];
    std::snprintf(path, sizeof path, "%s", name);
    for (int links = 0; links < 8; ++links) {
        char target[4096], next[4096];
        ssize_t length = readlink(path, target, sizeof target - 1);
        if (length <= 0) break;
        target[length] = 0;
        const char* at = std::strrchr(path, '/');
        if (target[0] == '/' || !at)
            std::snprintf(next, sizeof next, "%s", target);
        else
            std::snprintf(next, sizeof next, "%.*s/%s", static_cast<int>(at - path), path, target);
        std::memcpy(path, next, sizeof path);
    }
    const char* slash = std::strrchr(path, '/');
    if (!slash || slash == path) return true;
    char dir[4096];
    std::snprintf(dir, sizeof dir, "%.*s", static_cast<int>(slash - path), path);
    struct stat st;
    return stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}
