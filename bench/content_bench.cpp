// The content reader and the search, against a plain memmem over the whole file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "bench_support.h"
#include "content/content_file.h"
#include "content/scramble.h"
#include "content/search.h"
#include "platform/script_backend.h"
#include "state/program_state.h"

namespace {

void ForwardYear(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 0, 1);
    for (auto _ : st) {
        for (int day = 1; day <= 365; ++day) {
            State.DayOfYear = static_cast<int16_t>(day);
            for (int g = 0; g < 5; ++g)
                for (int b = 0; b < 4; ++b) FetchContentLine(g, b);
        }
        benchmark::DoNotOptimize(State.LineBuffer);
    }
    st.SetItemsProcessed(st.iterations() * 365 * 20);
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(db->Bytes.size()));
}

// The four boxes of the last group, day after day: each day skips 16 lines and reads 4.
void PgDnYear(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 4, 1);
    for (auto _ : st) {
        for (int day = 1; day <= 365; ++day) {
            State.DayOfYear = static_cast<int16_t>(day);
            for (int b = 0; b < 4; ++b) FetchContentLine(4, b);
        }
        benchmark::DoNotOptimize(State.LineBuffer);
    }
    st.SetItemsProcessed(st.iterations() * 365);
}

// Backwards through the year: every day reopens the file and skips to its lines.
void PgUpYear(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 4, 365);
    for (auto _ : st) {
        for (int day = 365; day >= 1; --day) {
            State.DayOfYear = static_cast<int16_t>(day);
            for (int b = 0; b < 4; ++b) FetchContentLine(4, b);
        }
        benchmark::DoNotOptimize(State.LineBuffer);
    }
    st.SetItemsProcessed(st.iterations() * 365);
}

void PushKeys(const char* keys) {
    std::string copy = keys;
    char program[] = "bench", option[] = "--keys";
    char* argv[] = {program, option, copy.data(), nullptr};
    ScriptParseArguments(3, argv);
}

// F3 on the main menu with a text that is nowhere: the whole file, line by line.
void SearchNotFound(benchmark::State& st, const BenchDatabase* db) {
    SetUpGroupView(*db, 0, 1);
    std::string keys = std::string("\"") + AbsentWord + "\" Enter";
    {
        PairedWithMemmem paired(st, *db);
        for (auto _ : st) {
            PushKeys(keys.c_str());
            State.ScreenMode = ModeMainMenu;
            paired.Time([] { SearchContent(); });
        }
    }
    if (!State.LineBuffer.Equals("   ** Not Found **")) st.SkipWithError("the search found the text");
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(db->Bytes.size()));
}

// The physical limit: the stored file already in memory, one memmem over all of it.
void MemmemScan(benchmark::State& st, const BenchDatabase* db) {
    const std::string pattern = StoredPattern(AbsentWord);
    for (auto _ : st) {
        // Const: the library's form for values it may change is miscompiled by some GCCs.
        const void* const hit = memmem(db->Bytes.data(), db->Bytes.size(), pattern.data(), pattern.size());
        benchmark::DoNotOptimize(hit);
        if (hit) st.SkipWithError("the scan found the text");
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(db->Bytes.size()));
}

// The same with the file read in each time: what reading it costs at the least.
void ReadAndMemmem(benchmark::State& st, const BenchDatabase* db) {
    static char buffer[4 << 20];
    const std::string pattern = StoredPattern(AbsentWord);
    for (auto _ : st) {
        int fd = open(db->Path.c_str(), O_RDONLY | O_CLOEXEC);
        size_t n = 0;
        for (ssize_t r; (r = read(fd, buffer + n, sizeof buffer - n)) > 0;) n += static_cast<size_t>(r);
        close(fd);
        const void* const hit = memmem(buffer, n, pattern.data(), pattern.size());
        benchmark::DoNotOptimize(hit);
    }
    st.SetBytesProcessed(st.iterations() * static_cast<int64_t>(db->Bytes.size()));
}

void RegisterOn(const char* which, const BenchDatabase* db) {
    auto name = [which](const char* what) { return std::string(what) + "/" + which; };
    benchmark::RegisterBenchmark(name("Reader/ForwardYear").c_str(), ForwardYear, db)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("Reader/PgDnYear").c_str(), PgDnYear, db)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("Reader/PgUpYear").c_str(), PgUpYear, db)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(name("Search/NotFound").c_str(), SearchNotFound, db)
        ->Unit(benchmark::kMicrosecond)
        ->UseManualTime()
        // The script driver keeps every key pushed (a quarter of a million at most):
        // a fixed count of searches leaves room for many repetitions.
        ->Iterations(400);
    benchmark::RegisterBenchmark(name("Scan/Memmem").c_str(), MemmemScan, db)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(name("Scan/ReadAndMemmem").c_str(), ReadAndMemmem, db)->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterContentBenchmarks() {
    if (!RealDatabase().Path.empty()) RegisterOn("real", &RealDatabase());
    RegisterOn("synthetic", &SyntheticDatabase());
}
