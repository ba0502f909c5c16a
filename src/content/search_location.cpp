#include "content/search_location.h"

#include "calendar/calendar.h"
#include "platform/console.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace {

constexpr int LocationRow = 13;  // of the content window: screen row 14, one below the tile
constexpr size_t LinesPerDay = 20, BoxesPerGroup = 4, DaysInYear = 365;

}  // namespace

void ClearHitLocation() {
    ConsoleGotoXY(1, LocationRow);
    ConsoleClrEol();
}

void ShowHitLocation(size_t lineNumber) {
    ClearHitLocation();
    if (lineNumber == 0 || lineNumber > LinesPerDay * DaysInYear) return;
    size_t index = lineNumber - 1;
    int day = static_cast<int>(index / LinesPerDay) + 1;
    size_t group = index % LinesPerDay / BoxesPerGroup, box = index % BoxesPerGroup;

    Line text;
    AppendDayName(text, day);
    text.Append(" - ");
    text.Append(State.NameTable[group * 5 + 1]);
    text.Append(": ");
    text.Append(State.NameTable[group * 5 + 2 + box]);
    // Centred under the tile, whose middle is the content window's.
    ConsoleGotoXY(static_cast<int>((78 - text.Length) / 2 + 1), LocationRow);
    ConsoleWriteString(text);
}
