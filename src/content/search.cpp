/*
** The search compares the stored lines directly: a stored line holds, at each place but
** the last, the sum of a plain character and the next, so wherever the text occurs the
** line holds the scrambled text without its last character. That scan is fast but
** admits false hits (any text whose characters differ alternately by +d and -d has the
** same sums), and a one-character text leaves nothing to scan for. So every candidate is
** confirmed on the unscrambled line, and the scan goes on when the text is not there.
*/
#include "content/search.h"

#include <cstring>

#include "content/content_file.h"
#include "content/scramble.h"
#include "content/search_location.h"
#include "platform/console.h"
#include "platform/file_position.h"
#include "platform/keyboard.h"
#include "screen/screen.h"
#include "screen/tile.h"
#include "state/program_state.h"

namespace {

constexpr size_t MaxTyped = 126;

// Reads on from the current line; true at a line that really holds the typed text,
// which is then in LineBuffer, unscrambled.
bool ScanToNextHit(const Line& typed, const Line& pattern) {
    while (FileReadLineHolding(State.ContentFile, pattern.Text, pattern.Length, State.LineBuffer)) {
        Line plain = State.LineBuffer;
        DecodeLine(plain);
        if (plain.Holds(typed.Text, typed.Length)) {
            State.LineBuffer = plain;
            return true;
        }
    }
    return false;
}

void WriteClipboard() {
    TextFile& f = State.WorkFile;
    FileAssign(f, "CLIP.TXT", FileCharset::Utf8);
    FileRewriteChecked(f);
    FileWriteGlyphs(f, State.LineBuffer.Text, State.LineBuffer.Length);
    FileWriteLineEnd(f);
    FileClose(f);
}

}  // namespace

void SearchContent() {
    State.ExitRequested = State.ScreenMode != ModeMainMenu;
    State.ScreenMode = ModeSearch;
    ConsoleClrScr();
    ConsoleGotoXY(3, 1);
    ShowCursor();
    ConsoleWrite("Note: Search is case sensitive   Enter a blank line to cancel");
    ConsoleWriteLn();
    ConsoleWrite("  Enter text to find: ");
    KeyboardReadLine(State.SearchText, MaxTyped);
    if (State.SearchText.Empty()) {
        HideCursor();
        return;
    }

    const Line typed = State.SearchText;
    EncodeLine(State.SearchText);
    State.SearchText.Delete(State.SearchText.Length - 1u, 1);

    FileCheck(State.ContentFile, FileReset(State.ContentFile));
    for (;;) {
        if (!ScanToNextHit(typed, State.SearchText)) {
            State.LineBuffer = "   ** Not Found **";
            ClearHitLocation();
            DrawMessageTile(1, State.LineBuffer);
            Delay(2000);
            break;
        }
        DrawMessageTile(1, State.LineBuffer);
        ShowHitLocation(FileLineOfLastRead(State.ContentFile));
        ConsoleGotoXY(3, 2);
        ConsoleWrite("Pasted to Clipboard - Find Again? ");
        WriteClipboard();
        char answer = KeyboardRead();
        if (FileEof(State.ContentFile) || (answer != 'Y' && answer != 'y')) break;
    }
    RewindContentFile();
    HideCursor();
}
