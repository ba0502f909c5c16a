#include "content/content_file.h"

#include "content/scramble.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/runtime_error.h"
#include "state/program_state.h"

namespace {

void SkipContentLines(int count) {
    if (count > 0) FileSkipLines(State.ContentFile, static_cast<size_t>(count));
}

}  // namespace

void OpenContentFile() {
    // Only the home's lock held elsewhere (taken at start-up) has an answer here; a
    // missing file shows at the first read, which reports that it is not open for input.
    if (HomeInUse()) {
        ConsoleClrScr();
        ConsoleWrite("Oops! ORVANEL.DAT is already in use. Try again.");
        ConsoleWriteLn();
        ProgramHalt(0);
    }
    FileReset(State.ContentFile);
    State.LinesConsumed = static_cast<uint16_t>((State.DayOfYear - 1) * 20);
    SkipContentLines(State.LinesConsumed);
}

void FetchContentLine(int group, int box) {
    int target = ContentLineNumber(State.DayOfYear, group, box);
    if (target <= State.LinesConsumed) RewindContentFile();
    SkipContentLines(target - (State.LinesConsumed + 1));
    FileReadLine(State.ContentFile, State.LineBuffer);
    State.LinesConsumed = static_cast<uint16_t>(target);
    DecodeLine(State.LineBuffer);
}

void RewindContentFile() {
    FileCheck(State.ContentFile, FileReset(State.ContentFile));
    State.LinesConsumed = 0;
}
