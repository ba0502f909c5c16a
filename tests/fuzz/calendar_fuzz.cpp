// The content builder's calendar reader over a calendar file that holds the input:
// only fixed dates of the program's year are taken, and their texts are clean.
#include "builder_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view file(reinterpret_cast<const char*>(data), size);
    builder::CalendarStats stats;
    std::vector<builder::DatedEntry> entries = builder::ParseCalendar(file, stats);
    FUZZ_CHECK(stats.Taken == static_cast<long>(entries.size()));
    for (const builder::DatedEntry& e : entries) {
        FUZZ_CHECK(e.DayOfYear >= 1 && e.DayOfYear <= 365);
        FUZZ_CHECK(!e.Text.empty());
        fuzz::CheckText(e.Text, e.Unmappable, true);
        std::string date = builder::MonthDayText(e.DayOfYear);
        FUZZ_CHECK(date.size() >= 5 && date.size() <= 6);
    }
    builder::IsYearSpecificCalendar(file.substr(0, 40));
    return 0;
}
