#include "platform/keyboard.h"

#include "platform/backend.h"
#include "platform/codepage.h"
#include "platform/console.h"

namespace {

int PendingScan = -1;  // the scan code that the next read gives after a zero

}  // namespace

void KeyboardReset() { PendingScan = -1; }

char KeyboardRead() {
    if (PendingScan >= 0) {
        char scan = static_cast<char>(PendingScan);
        PendingScan = -1;
        return scan;
    }
    BackendWaiting(WaitKind::ForKey, 0);
    int key = BackendReadKey();
    if (key < 0) return Key::Esc;
    if (key >= KeyCharacter) {
        // A typed character that reads as one code is that key; a longer reading ("EUR")
        // is text only, and comes as an extended key that no screen knows.
        char text[3];
        if (CodePageText(static_cast<uint32_t>(key - KeyCharacter), text) == 1 && text[0] != '\t')
            return text[0];
        PendingScan = 0;
        return 0;
    }
    if (key >= KeyExtended) {
        PendingScan = key - KeyExtended;
        return 0;
    }
    return static_cast<char>(key);
}

bool KeyboardPressed() {
    return PendingScan >= 0 || BackendKeyWaiting();
}

void KeyboardReadLine(ShortString<255>& line, size_t maxLength) {
    line.Clear();
    BackendWaiting(WaitKind::ForLine, 0);
    for (;;) {
        if (PendingScan >= 0) {  // the rest of an extended key read before: not text
            PendingScan = -1;
            continue;
        }
        int key = BackendReadKey();
        if (key >= KeyCharacter) {  // typed text as a user's file would read it
            char text[3];
            size_t n = CodePageText(static_cast<uint32_t>(key - KeyCharacter), text);
            for (size_t i = 0; i < n && line.Length < maxLength; ++i) {
                char c = text[i] == '\t' ? ' ' : text[i];
                line.Append(c);
                ConsoleWriteChar(c);
            }
            continue;
        }
        if (key >= KeyExtended) continue;
        if (key == KeyEndOfInput || key == Key::Enter) break;
        if (key == Key::Backspace) {
            if (line.Length > 0) {
                line.Delete(line.Length - 1u, 1);
                ConsoleWrite("\b \b");
            }
        } else if (key == Key::Esc) {
            while (line.Length > 0) {
                line.Delete(line.Length - 1u, 1);
                ConsoleWrite("\b \b");
            }
        } else if (key >= 32 && line.Length < maxLength) {
            line.Append(static_cast<char>(key));
            ConsoleWriteChar(static_cast<char>(key));
        }
    }
    ConsoleWriteLn();
}

void Delay(unsigned ms) {
    BackendWaiting(WaitKind::Pause, ms);
    BackendPause(ms);
}
