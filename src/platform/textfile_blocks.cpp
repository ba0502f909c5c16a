// The block scanners of the text reader: line ends counted and patterns found many
// bytes at a time, in SSE2 where the machine has it and a portable form elsewhere (or
// in a build with ORVANEL_PORTABLE, which tests that form on any machine).
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/runtime_error.h"
#include "platform/textfile.h"
#include "platform/textfile_blocks.h"

#if defined(__SSE2__) && !defined(ORVANEL_PORTABLE)
#define TEXTFILE_SSE2 1
#include <emmintrin.h>
#endif

using namespace TextFileParts;

// The first byte in [p, end) that ends a line or the file (LF, CR or 26), or end. Lines
// are found a block at a time: this scan is what paging through the year costs.
const unsigned char* TextFileParts::FindLineEnd(const unsigned char* p, const unsigned char* end) {
#if defined(TEXTFILE_SSE2)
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

namespace {

// Moves the unread bytes to the front of the buffer and reads more behind them; false
// when the file has no more (the bytes there stay to be read).
bool ReadMore(TextFile& f, SourceLocation at) {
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
        if (errno != EINTR) FileFail(f, IoErrorFromErrno(errno, false), errno, at);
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
    const unsigned char* p = b;
#if defined(TEXTFILE_SSE2)
    const auto* pat = reinterpret_cast<const unsigned char*>(pattern);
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

}  // namespace

namespace {

#if defined(TEXTFILE_SSE2)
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

void FileSkipLines(TextFile& f, size_t count, SourceLocation at) {
    if (count == 0) return;
    RequireInput(f, at);
    while (count > 0 && FillBuffer(f, at)) {
        const unsigned char* start = f.Buffer + f.Pos;  // a line starts here
        const unsigned char* e = f.Buffer + f.Fill;
        const unsigned char* p = start;
#if defined(TEXTFILE_SSE2)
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
        if (crAtEdge && PeekByte(f, at) == '\n') ++f.Pos;
    }
}

bool FileReadLineHolding(TextFile& f, const char* pattern, size_t n, ShortString<255>& line, SourceLocation at) {
    RequireInput(f, at);
    // A converted file, or a pattern that every line or none holds: line by line.
    bool direct = f.Charset == FileCharset::Bytes && n > 0 && n <= 255;
    for (;;) {
        if (!direct || f.AtEnd) {
            while (!FileEof(f, at)) {
                FileReadLine(f, line, at);
                if (line.Holds(pattern, n)) return true;
            }
            return false;
        }
        if (!FillBuffer(f, at)) return false;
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
            if ((f.Pos > 0 || f.Fill < sizeof f.Buffer) && ReadMore(f, at)) continue;
            // The last line of the file, or one longer than the buffer: read as usual.
            FileReadLine(f, line, at);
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
            FileReadLine(f, line, at);
            return true;
        }
        FileSkipLine(f, at);
    }
}

