// The key decoder. The first byte of the input seeds the points where the rest, what
// the terminal sends, is cut into reads. Without delays the keys must not depend on
// where the reads were cut: the same bytes fed whole, byte by byte and in the input's
// pieces give the same keys. Fed once more with the Esc delay passing after each read
// that leaves an Esc waiting, only the sanitizers judge. DecodeKey alone must keep to
// its contract on every suffix of the input.
#include <algorithm>
#include <vector>

#include "fuzz_support.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/terminal_keys.h"

namespace {

// A code page code, an extended key, or a typed character that reads as text: one
// beyond ASCII and not read as the one code of its own.
bool ValidKey(int key) {
    if (key >= KeyCharacter) {
        auto cp = static_cast<uint32_t>(key - KeyCharacter);
        return cp >= 128 && cp <= 0x10FFFF && !CodePageTypedAsIs(cp);
    }
    return (key >= 1 && key <= 255) || (key > KeyExtended && key < KeyExtended + 256);
}

void TakeAll(KeyDecoder& d, std::vector<int>& keys) {
    for (int k; (k = KeyDecoderTake(d)) != KeyNone;) {
        FUZZ_CHECK(ValidKey(k));
        keys.push_back(k);
    }
}

// Feeds one read, in pieces the queue has room for, as the backend does.
void FeedRead(KeyDecoder& d, const uint8_t* s, size_t n, std::vector<int>& keys) {
    while (n > 0) {
        size_t take = n < KeyDecoderRoom(d) ? n : KeyDecoderRoom(d);
        KeyDecoderFeed(d, s, take);
        s += take, n -= take;
        TakeAll(d, keys);
    }
}

// The keys of the bytes read in pieces that cuts gives (cut after byte i when set).
std::vector<int> Decode(const uint8_t* s, size_t n, const std::vector<bool>& cuts, bool delays) {
    static KeyDecoder d;
    KeyDecoderReset(d);
    std::vector<int> keys;
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
        if (i + 1 < n && !cuts[i]) continue;
        FeedRead(d, s + start, i + 1 - start, keys);
        start = i + 1;
        if (delays && KeyDecoderAwaitsDelay(d)) {
            KeyDecoderDelayPassed(d);
            FUZZ_CHECK(!KeyDecoderAwaitsDelay(d));
            TakeAll(d, keys);
        }
    }
    KeyDecoderEnd(d);
    TakeAll(d, keys);
    FUZZ_CHECK(d.HeldLength == 0 && !d.Skipping);
    return keys;
}

void CheckDecodeKey(const uint8_t* s, size_t n) {
    for (bool complete : {false, true}) {
        KeyMatch m = DecodeKey(s, n, complete);
        FUZZ_CHECK(m.Length <= n);
        FUZZ_CHECK(m.Key == KeyNone || m.Key == KeyRepaint || ValidKey(m.Key));
        if (complete && n > 0) FUZZ_CHECK(m.Length >= 1);
        if (!complete && m.Length > 0) {
            // A decision taken on these bytes stands when more follow, or when none do.
            KeyMatch whole = DecodeKey(s, n, true);
            FUZZ_CHECK(whole.Length == m.Length && whole.Key == m.Key);
            for (size_t p = 1; p < n; ++p) {
                KeyMatch shorter = DecodeKey(s, p, false);
                if (shorter.Length > 0) FUZZ_CHECK(shorter.Length == m.Length && shorter.Key == m.Key);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    unsigned seed = data[0];
    ++data, --size;

    // Cut points from a small generator over the seed: every read from 1 byte up.
    std::vector<bool> cuts(size), every(size, true), none(size, false);
    unsigned x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        cuts[i] = ((x >> 16) & 7) < (seed & 7);
    }

    std::vector<int> whole = Decode(data, size, none, false);
    FUZZ_CHECK(Decode(data, size, every, false) == whole);
    FUZZ_CHECK(Decode(data, size, cuts, false) == whole);
    Decode(data, size, cuts, true);

    // Without Esc nothing waits for more bytes but a cut UTF-8 character, and the
    // decoder must give what DecodeKey gives over the whole input.
    if (std::find(data, data + size, 27) == data + size) {
        std::vector<int> direct;
        for (size_t i = 0; i < size;) {
            KeyMatch m = DecodeKey(data + i, size - i, true);
            if (m.Key != KeyNone && m.Key != KeyRepaint) direct.push_back(m.Key);  // Ctrl+L: the backend's
            i += m.Length;
        }
        FUZZ_CHECK(direct == whole);
    }

    for (size_t i = 0; i < size && i < 64; ++i) CheckDecodeKey(data + i, size - i < 40 ? size - i : 40);
    return 0;
}
