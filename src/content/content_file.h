/*
** ORVANEL.DAT, read strictly forwards: LinesConsumed counts the lines read since the
** file was last opened at its first line, and the next line read is always line
** LinesConsumed + 1. A request for the line just read or an earlier one reopens the file.
*/
#pragma once

#include <cstdint>

// The line of day d (1..365), group g (0..4) and box b (0..3), counted from 1.
constexpr int ContentLineNumber(int day, int group, int box) { return (day - 1) * 20 + group * 4 + box + 1; }

void OpenContentFile();
void FetchContentLine(int group, int box);
void RewindContentFile();
