/*
** The pieces of the content builder: cleaning of collection text into code page 437,
** the readers of the three collection formats, the fit rule of a box, the builder's
** data files, and the assembly of the database. builder.cpp drives them; the unit tests
** call them one by one.
*/
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace builder {

// Counts of what each filter left out, by filter name, for the report.
struct DropCounts {
    std::map<std::string, long> Count;
    void Add(const std::string& filter, long n = 1) { Count[filter] += n; }
    long Get(const std::string& filter) const {
        auto it = Count.find(filter);
        return it == Count.end() ? 0 : it->second;
    }
};

// ---- Cleaning (text_clean.cpp) ----

// Removes backspace overstriking (a backspace takes back the character before it) and
// BEL characters from raw bytes.
std::string RemoveOverstrike(std::string_view raw);
// Decodes bytes as UTF-8; a byte that is not part of valid UTF-8 is read as Windows-1252.
std::vector<uint32_t> DecodeText(std::string_view bytes);
// Undoes UTF-8 that was decoded as Windows-1252 or Latin-1 and encoded again, as often
// as it was done (a few collections hold text encoded two or three times).
void RedecodeMojibake(std::vector<uint32_t>& cps);
// Turns Unicode text into code page 437: typographic punctuation to its ASCII form,
// letters the code page lacks to their base letter, controls and tabs to blanks.
// Characters with no form at all (another script) make `unmappable` true; a bracketed
// group made of such characters, such as a name in its own script, is left out first.
std::string ToCodePage(const std::vector<uint32_t>& cps, bool& unmappable);
// The whole line cleaning: overstrike, decoding, mojibake, code page.
std::string CleanLine(std::string_view raw, bool& unmappable);
// Folds every run of white space into one blank and trims both ends.
std::string FoldSpace(std::string_view text);
// Reads a whole file; false when it cannot be opened.
bool ReadWhole(const std::string& path, std::string& out);
// The non-empty items of a comma-separated list.
std::vector<std::string> SplitCommas(const std::string& list);
// The key that finds a text again in other files: lower-case letters and digits only.
std::string DedupKey(std::string_view text);
// FNV-1a, 64 bits: the id of a text in the deny list and the fixed order of candidates.
uint64_t Fnv64(std::string_view text, uint64_t seed = 1469598103934665603ULL);
std::string HexId(uint64_t id);
// An attribution "Name, "Book", year" cut after the name.
std::string CutAttribution(std::string_view attribution);

// ---- The fit rule (fit.cpp) ----

// True when the plain text shows in a box with its title still visible: at most 255
// characters, no run of 34 or more characters without a blank (which the box would split),
// and after padding at 34 columns at most max_rows rows with room for the line end on
// the last one (a full last row moves the cursor to the next row, and the line end then
// scrolls the title away).
bool FitsBox(const std::string& text, int max_rows);
// The rows the padded text takes, for tests and the report.
int WrappedRows(const std::string& text);

// ---- The builder's data files (data_files.cpp) ----

struct SourceRule {
    std::string Kind;                    // fortune, laws, excuses, calendar, wordnet
    std::vector<std::string> Names;      // files or the WordNet part
    std::map<std::string, std::string> Options;
    int LineNumber = 0;
};

struct BoxRule {
    std::string Title;
    int MaxRows = 6;
    int MinLength = 0;                   // 0: the mapping's min-length
    std::string Dated;                   // "", "year" (year to the front) or "plain"
    std::vector<SourceRule> Sources;
};

struct Mapping {
    std::vector<BoxRule> Boxes;          // in database order, 20 of them
    BoxRule Mottos;                      // Title "Motto"
    std::set<std::string> Excluded;      // files no rule may name
    int MinLength = 20;
    std::string Seed = "orvanel";
};

// The 20 box titles in database order (group g, box b at index g * 4 + b).
const std::vector<std::string>& BoxTitles();

bool ReadMapping(const std::string& path, Mapping& out, std::string& error);

struct Blocklist {
    std::set<std::string> Words;         // whole words, lower case
    std::vector<std::string> Prefixes;   // "word*" entries
    bool Blocks(std::string_view text) const;
};
bool ReadBlocklist(const std::string& path, Blocklist& out, std::string& error);
// The deny list: hex ids of texts (HexId(Fnv64(text))) never to use.
bool ReadDenyList(const std::string& path, std::set<std::string>& out, std::string& error);

// ---- Collection readers (sources.cpp) ----

// One entry of a fortune file, cleaned into code page 437 and split into lines.
struct FortuneEntry {
    std::vector<std::string> Lines;      // the body, each line cleaned, not folded
    std::string Attribution;             // folded, without the leading "--", cut
    bool Unmappable = false;
};
// Reads entries separated by lines holding only "%".
std::vector<FortuneEntry> ParseFortunes(std::string_view file);
// The entry's body folded into one line, without its attribution.
std::string FortuneBody(const FortuneEntry& e);
// The entry as one text: folded body, then " -- " and the attribution when there is one.
std::string FortuneText(const FortuneEntry& e);
// "X's Law:" style entries: a first line ending in ':' that names a law, rule or
// principle. Numbered lists are split into one text per item, each "Header: item".
bool IsLawEntry(const FortuneEntry& e);
std::vector<std::string> LawTexts(const FortuneEntry& e);
// An excuse entry without its numbered header: "Header #12:" becomes "Header:".
std::string ExcuseText(const FortuneEntry& e);

struct DatedEntry {
    int DayOfYear = 0;                   // 1..365, February having 28 days
    std::string Text;                    // folded, code page 437
    bool Unmappable = false;
};
struct CalendarStats {
    long Taken = 0, Comments = 0, Directives = 0, Settings = 0, OtherForms = 0,
         Computed = 0, Feb29 = 0, BadDates = 0;
};
// Takes the fixed "MM/DD<TAB>text" entries (continued by lines that begin with a tab);
// skips comments, preprocessor lines, settings, other date forms and computed dates.
std::vector<DatedEntry> ParseCalendar(std::string_view file, CalendarStats& stats);
// True for a file of one year only (calendar.judaic.2024): its dates do not recur.
bool IsYearSpecificCalendar(std::string_view name);
// "Text, 1959" -> year "1959", text "Text"; false when the text names no year at its end.
bool SplitTrailingYear(const std::string& text, std::string& body, std::string& year);
std::string MonthDayText(int day_of_year);  // "Mar 3"

// WordNet.
struct WordNetText {
    std::string Text;
    std::string Word;                    // the lemma (first word for antonym pairs)
};
struct WordNetData;                      // parsed files (sources.cpp)
struct WordNet {
    WordNetData* Data = nullptr;
    std::string Notice;                  // the license header, as the files carry it
    ~WordNet();
};
bool LoadWordNet(const std::string& dir, WordNet& wn, std::string& error);
// part: "word", "idiom" or "antonym"; options from the mapping (min-count, min-letters,
// max-senses).
std::vector<WordNetText> WordNetTexts(const WordNet& wn, const std::string& part,
                                      const std::map<std::string, std::string>& options,
                                      DropCounts& drops);

// ---- Assembly (builder.cpp) ----

struct BuildOptions {
    std::string SourceRoot = "/";
    std::string OutDir = ".";
    std::string DataDir;                 // mapping.txt, blocklist.txt, deny.txt
    std::string SampleDir;               // non-empty: encode the sample instead
    std::string DumpPath;                // non-empty: write the chosen plain texts there
    bool Report = false;
};

struct BoxResult {
    std::string Title;
    std::vector<std::string> Texts;      // 365, plain code page 437
    long Candidates = 0;
    int BorrowedDays = 0;
    int FarthestBorrow = 0;
};

struct BuildResult {
    std::vector<BoxResult> Boxes;
    std::vector<std::string> Mottos;
    long MottoCandidates = 0;
    DropCounts Drops;
    std::string WordNetNotice;           // non-empty when WordNet was used
    std::vector<std::string> Errors;
    std::vector<std::string> Notes;
};

// Reads the collections under options.SourceRoot and fills result; false on errors.
bool AssembleContent(const BuildOptions& options, BuildResult& result);
// Reads the team's sample (sample/*.txt) and fills result.
bool AssembleSample(const std::string& dir, BuildResult& result);
// Writes ORVANEL.DAT, Mottos.Dat and WORDNET.TXT atomically into dir.
bool WriteOutputs(const std::string& dir, const BuildResult& result, std::string& error);
// The stored form of one plain text; false when a stored byte would end the line or file.
bool StoredLine(const std::string& plain, std::string& stored);

}  // namespace builder
