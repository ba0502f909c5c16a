/*
** orvanel-dat encode, decode and check: ORVANEL.DAT to and from plain text. The stored
** form of a text is its code-page-437 bytes scrambled by EncodeLine, one text a line,
** lines ended by CR LF. The reader splits lines at CR and at LF and ends the file at
** byte 26, so no stored byte may be 10, 13 or 26, and a text holds at most 255
** characters.
*/
#pragma once

#include <string>
#include <vector>

// orvanel-dat encode PLAIN OUT, decode DAT OUT, check DAT: each gives the exit code.
int RunEncode(int argc, char** argv);
int RunDecode(int argc, char** argv);
int RunCheck(int argc, char** argv);

// Turns one line of plain text (UTF-8, or code page 437 when it is not valid UTF-8)
// into code page 437. False, with why set, when a character has no code-page form.
bool PlainToCodePage(const std::string& plain, std::string& out, std::string& why);
// The stored form of a code-page-437 text. False, with why set, when it would hold a
// byte 10, 13 or 26 or pass 255 characters.
bool StoreText(const std::string& text, std::string& stored, std::string& why);
// Splits a stored file into its lines. A file with CR LF line ends is split there
// only, so that a lone CR or LF stays inside its line and can be reported; any other
// file is split at LF, with a CR before it dropped.
std::vector<std::string> SplitStoredLines(const std::string& data);
// Writes data to path as output::Write does: a regular file is replaced whole through a
// unique temporary and a rename, anything else is written through. False, with why set.
bool WriteFileAtomically(const std::string& path, const std::string& data, std::string& why);
