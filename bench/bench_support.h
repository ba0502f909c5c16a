/*
** What the benchmarks share: the content databases they read and a group view set up
** on one of them.
*/
#pragma once

#include <string>

// One content database on disk, with its stored bytes in memory for the raw scans.
struct BenchDatabase {
    std::string Path;   // empty when not available
    std::string Bytes;  // the file as stored
    std::string Why;    // why it is not available
};

// The database built by "orvanel-dat build" (or the one given by --dat or
// ORVANEL_BENCH_DAT); Path stays empty when there is none but the sample.
const BenchDatabase& RealDatabase();
// A generated database of the same shape: 7,300 lines of lengths like real texts.
const BenchDatabase& SyntheticDatabase();
// 7,300 lines of 240 to 255 characters: the longest texts the boxes show.
const BenchDatabase& LongDatabase();

// Set from the command line before the benchmarks run.
void SetRealDatabasePath(const std::string& path);

// Makes State and the console ready for a group view of group `group` on day `day`,
// with the content file bound to db and opened at its first line.
void SetUpGroupView(const BenchDatabase& db, int group, int day);
