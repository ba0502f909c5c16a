/*
** A string of single-byte characters (code page 437) with a fixed capacity that comes
** from its type, so that no string of the program needs the heap. Every store keeps
** the first N characters and drops the rest: that cut is the program's rule, not an
** accident.
*/
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

template <size_t N>
struct ShortString {
    static_assert(N > 0 && N <= 255, "a string holds at most 255 characters");
    static constexpr size_t Capacity = N;

    uint8_t Length = 0;
    char Text[N + 1] = {};  // always ended by a zero, for the few C calls that want one

    ShortString() = default;
    ShortString(const char* s) { Assign(s); }  // NOLINT: implicit, a literal stores as any text
    ShortString(const ShortString& s) { Assign(s.Text, s.Length); }
    template <size_t M>
    ShortString(const ShortString<M>& s) { Assign(s.Text, s.Length); }  // NOLINT

    void Assign(const char* s, size_t n) {
        if (n > N) n = N;
        std::memmove(Text, s, n);
        Length = static_cast<uint8_t>(n);
        Text[Length] = 0;
    }
    void Assign(const char* s) { Assign(s, std::strlen(s)); }
    template <size_t M>
    ShortString& operator=(const ShortString<M>& s) { Assign(s.Text, s.Length); return *this; }
    ShortString& operator=(const ShortString& s) { Assign(s.Text, s.Length); return *this; }
    ShortString& operator=(const char* s) { Assign(s); return *this; }

    void Append(const char* s, size_t n) {
        size_t room = N - Length;
        if (n > room) n = room;
        std::memcpy(Text + Length, s, n);
        Length = static_cast<uint8_t>(Length + n);
        Text[Length] = 0;
    }
    void Append(const char* s) { Append(s, std::strlen(s)); }
    void Append(char c) { Append(&c, 1); }
    template <size_t M>
    void Append(const ShortString<M>& s) { Append(s.Text, s.Length); }

    // Inserts at 0-based position pos; what passes the capacity falls off the end.
    void Insert(size_t pos, char c) {
        if (pos > Length) pos = Length;
        size_t keep = Length < N ? Length : N - 1;  // characters that stay after the shift
        if (pos >= N) return;
        std::memmove(Text + pos + 1, Text + pos, keep - pos);
        Text[pos] = c;
        Length = static_cast<uint8_t>(keep + 1);
        Text[Length] = 0;
    }
    // Deletes count characters from 0-based position pos.
    void Delete(size_t pos, size_t count) {
        if (pos >= Length) return;
        if (count > Length - pos) count = Length - pos;
        std::memmove(Text + pos, Text + pos + count, Length - pos - count);
        Length = static_cast<uint8_t>(Length - count);
        Text[Length] = 0;
    }
    void Clear() { Length = 0; Text[0] = 0; }
    bool Empty() const { return Length == 0; }
    // 0-based position of the first c, or -1.
    int Find(char c) const {
        const void* p = std::memchr(Text, c, Length);
        return p ? static_cast<int>(static_cast<const char*>(p) - Text) : -1;
    }
    bool Contains(char c) const { return Find(c) >= 0; }
    // True when the n characters of s stand somewhere in the string; always for n 0.
    bool Holds(const char* s, size_t n) const {
        return n == 0 || (n <= Length && memmem(Text, Length, s, n) != nullptr);
    }
    bool Equals(const char* s) const {
        size_t n = std::strlen(s);
        return n == Length && std::memcmp(Text, s, n) == 0;
    }
    template <size_t M>
    bool Equals(const ShortString<M>& s) const {
        return s.Length == Length && std::memcmp(Text, s.Text, Length) == 0;
    }
    char& operator[](size_t i) { return Text[i]; }
    char operator[](size_t i) const { return Text[i]; }
};

// Turns "a" to "z" into capitals; every other character stays.
template <size_t N>
void UpperCaseString(ShortString<N>& s) {
    for (size_t i = 0; i < s.Length; ++i)
        if (s.Text[i] >= 'a' && s.Text[i] <= 'z') s.Text[i] = static_cast<char>(s.Text[i] - 'a' + 'A');
}
