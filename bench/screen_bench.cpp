// The box text, the group view's drawing and what the terminal backend writes for it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_support.h"
#include "calendar/calendar.h"
#include "content/group_box.h"
#include "navigation/screen_loop.h"
#include "platform/console.h"
#include "platform/terminal_output.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace {

char Out[PresentCapacity];
TerminalShown Shown;

// 255 characters of ordinary words.
const Line WordsText =
    "When you have eliminated the impossible, whatever remains, however improbable, must be the truth; "
    "and when you have not, the improbable is all you have left to work with, so you work with it until "
    "the day is done and the night is long.";
// 255 characters of long words: a wrap that pads nearly every row.
const Line LongWordsText =
    "Incomprehensibilities counterrevolutionaries electroencephalographically "
    "uncharacteristically internationalization deinstitutionalization "
    "antidisestablishmentarianism overintellectualization immunoelectrophoretically ok.";

void WrapText(benchmark::State& st, const Line* text) {
    for (auto _ : st) {
        Line line = *text;
        WrapLine(line);
        benchmark::DoNotOptimize(line);
    }
}

// The group view's move to another day, as PgUp and PgDn make it.
void ChangeDayAndDraw(int by) {
    State.DayOfYear = static_cast<int16_t>(State.DayOfYear + by);
    ComputeDateTexts();
    ShowTitleDate();
    EnterGroupView();
}

// The four boxes of a group on long texts, day after day (one reopen a year).
void DrawBoxes(benchmark::State& st) {
    SetUpGroupView(LongDatabase(), 0, 1);
    for (auto _ : st) {
        for (uint8_t box = 0; box < 4; ++box) DrawGroupBox(box);
        State.DayOfYear = static_cast<int16_t>(State.DayOfYear % 365 + 1);
    }
    st.SetItemsProcessed(st.iterations() * 4);
}

// PgUp through the year in the last group: reopen, read, wrap, draw, present.
void PgUpYearView(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 4, 1);
    EnterGroupView();
    ShownForget(Shown);
    PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
    for (auto _ : st) {
        for (int i = 0; i < 365; ++i) {
            ChangeDayAndDraw(-1);
            benchmark::DoNotOptimize(PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out));
        }
    }
    st.SetItemsProcessed(st.iterations() * 365);
}

// The slowest PgUp: from day 1 to day 365, reading all 7,300 lines.
void PgUpWorstView(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 4, 1);
    ShownForget(Shown);
    {
        PairedWithMemmem paired(st, *db);
        for (auto _ : st) {
            State.DayOfYear = 2;
            ChangeDayAndDraw(-1);
            PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
            paired.Time([] {
                ChangeDayAndDraw(-1);
                benchmark::DoNotOptimize(PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out));
            });
        }
    }
    if (State.DayOfYear != 365 || State.LinesConsumed != 365 * 20) st.SkipWithError("not on day 365");
}

// The quickest PgUp, from day 2 to day 1 in the first group: what a PgUp costs besides
// the lines it passes over (the reopen, four lines, the drawing and the present).
void PgUpShortView(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 0, 1);
    ShownForget(Shown);
    for (auto _ : st) {
        st.PauseTiming();
        State.DayOfYear = 3;
        ChangeDayAndDraw(-1);
        PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
        st.ResumeTiming();
        ChangeDayAndDraw(-1);
        benchmark::DoNotOptimize(PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out));
    }
}

int ChangedCells() {
    int n = 0;
    for (int y = 0; y < ScreenRows; ++y)
        for (int x = 0; x < ScreenColumns; ++x)
            n += Console.Cells[y][x].Char != Shown.Cells[y][x].Char || Console.Cells[y][x].Attr != Shown.Cells[y][x].Attr;
    return n;
}

// The bytes of the cursor moves in a present: CSI row;column H and CSI n C.
size_t MoveBytes(const char* s, size_t n) {
    size_t total = 0;
    for (size_t i = 0; i + 1 < n; ++i) {
        if (s[i] != '\x1b' || s[i + 1] != '[') continue;
        size_t j = i + 2;
        while (j < n && ((s[j] >= '0' && s[j] <= '9') || s[j] == ';')) ++j;
        if (j < n && (s[j] == 'H' || s[j] == 'C')) total += j + 1 - i;
        i = j;
    }
    return total;
}

// One present after a PgDn in a group view: the time, and the bytes against the cells
// that changed.
void PresentPgDn(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 0, 1);
    EnterGroupView();
    ShownForget(Shown);
    PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
    double bytes = 0, cells = 0, moves = 0;
    for (auto _ : st) {
        st.PauseTiming();
        if (State.DayOfYear == 365) {
            SetUpGroupView(*db, 0, 1);
            EnterGroupView();
            PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
        }
        ChangeDayAndDraw(1);
        cells += ChangedCells();
        st.ResumeTiming();
        const size_t n = PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
        benchmark::DoNotOptimize(n);  // const: see MemmemScan
        st.PauseTiming();
        bytes += static_cast<double>(n);
        moves += static_cast<double>(MoveBytes(Out, n));
        st.ResumeTiming();
    }
    double k = static_cast<double>(st.iterations());
    st.counters["bytes"] = bytes / k;
    st.counters["cells"] = cells / k;
    st.counters["move_bytes"] = moves / k;
    // The target: no more than 1.5 bytes a changed cell besides the moves.
    st.counters["limit"] = 1.5 * cells / k + moves / k;
}

// The first present of a group view: every cell.
void PresentFull(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 0, 1);
    EnterGroupView();
    size_t last = 0;
    for (auto _ : st) {
        ShownForget(Shown);
        const size_t n = PresentScreen(Shown, Console, TerminalForm{ColourKind::Sixteen}, Out);
        benchmark::DoNotOptimize(n);
        last = n;
    }
    st.counters["bytes"] = static_cast<double>(last);
}

void RegisterOn(const char* which, const BenchDatabase* db) {
    auto name = [which](const char* what) { return std::string(what) + "/" + which; };
    benchmark::RegisterBenchmark(name("GroupView/PgUpYear").c_str(), PgUpYearView, db)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("GroupView/PgUpWorst").c_str(), PgUpWorstView, db)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime();
    benchmark::RegisterBenchmark(name("GroupView/PgUpShort").c_str(), PgUpShortView, db)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("Present/PgDn").c_str(), PresentPgDn, db)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("Present/Full").c_str(), PresentFull, db)->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterScreenBenchmarks() {
    benchmark::RegisterBenchmark("WrapLine/Words", WrapText, &WordsText);
    benchmark::RegisterBenchmark("WrapLine/LongWords", WrapText, &LongWordsText);
    benchmark::RegisterBenchmark("DrawGroupBox/Long", DrawBoxes)->Unit(benchmark::kMicrosecond);
    if (!RealDatabase().Path.empty()) RegisterOn("real", &RealDatabase());
    RegisterOn("synthetic", &SyntheticDatabase());
}
