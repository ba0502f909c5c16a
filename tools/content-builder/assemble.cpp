// Assembly of the database: candidates for every box from its sources, the filters, the
// choice of 365 distinct texts per box (dated boxes by day, borrowing from the nearest
// day), the mottos, and the atomic writing of the files.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "content-builder/build_parts.h"
#include "content-builder/output_file.h"
#include "content/scramble.h"
#include "platform/codepage.h"

namespace builder {
namespace {

constexpr int Days = 365;
constexpr size_t MottoWidth = 78;
constexpr size_t MottoCount = Days + 1;  // the program never shows the file's last line

struct Candidate {
    std::string Text;    // undated: the text; dated: the entry without its year
    std::string Year;    // dated boxes that put the year in front
    std::string Key;     // DedupKey of the text as the source gives it
    int Day = 0;         // dated boxes: 1..365
    uint64_t Order = 0;  // fixed pseudo-random order
};

bool ContainsWord(const std::string& text, const std::string& word) {
    std::string t;
    for (char c : text) t.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    size_t pos = 0;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z'); };
    while ((pos = t.find(word, pos)) != std::string::npos) {
        bool before = pos == 0 || !letter(t[pos - 1]);
        bool after = pos + word.size() >= t.size() || !letter(t[pos + word.size()]);
        if (before && after) return true;
        ++pos;
    }
    return false;
}

// Everything read from the collections, each file once.
struct Collections {
    std::string Root;
    std::map<std::string, std::vector<FortuneEntry>> Fortunes;
    std::map<std::string, std::vector<DatedEntry>> Calendars;
    std::unique_ptr<WordNet> Words;
    CalendarStats Calendar;
    std::vector<std::string> Notes;

    const std::vector<FortuneEntry>* Fortune(const std::string& name, std::string& error) {
        auto it = Fortunes.find(name);
        if (it != Fortunes.end()) return &it->second;
        std::string path = Root + "/usr/share/games/fortunes/" + name, file;
        if (!ReadWhole(path, file)) {
            error = "cannot read " + path;
            return nullptr;
        }
        return &(Fortunes[name] = ParseFortunes(file));
    }
    const std::vector<DatedEntry>* Dated(const std::string& name, std::string& error) {
        auto it = Calendars.find(name);
        if (it != Calendars.end()) return &it->second;
        std::string path = Root + "/usr/share/calendar/calendar." + name, file;
        if (IsYearSpecificCalendar(name)) {
            Notes.push_back("calendar." + name + " holds the dates of one year only: skipped");
            return &(Calendars[name] = {});
        }
        if (!ReadWhole(path, file)) {
            error = "cannot read " + path;
            return nullptr;
        }
        return &(Calendars[name] = ParseCalendar(file, Calendar));
    }
    WordNet* WordNetData(std::string& error) {
        if (Words) return Words.get();
        auto wn = std::make_unique<WordNet>();
        if (!LoadWordNet(Root + "/usr/share/wordnet", *wn, error)) return nullptr;
        Words = std::move(wn);
        return Words.get();
    }
};

struct Filters {
    const Mapping* Map = nullptr;
    Blocklist Blocked;
    std::set<std::string> Denied;
    DropCounts* Drops = nullptr;

    // The filters that do not depend on the box: false drops the text, counted.
    bool Pass(const std::string& text, bool unmappable, int min_length) const {
        if (unmappable) return Drops->Add("another script"), false;
        if (text.size() < static_cast<size_t>(min_length)) return Drops->Add("too short"), false;
        if (Blocked.Blocks(text)) return Drops->Add("word blocklist"), false;
        if (Denied.count(HexId(Fnv64(text)))) return Drops->Add("deny list"), false;
        return true;
    }
};

// A text the box can show and the file can store.
bool Showable(const std::string& text, int rows) {
    std::string stored;
    return FitsBox(text, rows) && StoredLine(text, stored);
}

std::string OwnDayText(const BoxRule& box, const Candidate& c) {
    if (box.Dated == "year" && !c.Year.empty()) return c.Year + ": " + c.Text;
    return c.Text;
}
std::string BorrowedText(const BoxRule& box, const Candidate& c) {
    std::string date = MonthDayText(c.Day);
    if (box.Dated == "year" && !c.Year.empty()) date += ", " + c.Year;
    return date + ": " + c.Text;
}

// The candidates of one box, filtered; false with error on a missing source.
bool Gather(const BoxRule& box, Collections& in, const Filters& filters, uint64_t seed,
            std::vector<Candidate>& out, std::string& error, std::string* notice) {
    DropCounts& drops = *filters.Drops;
    std::set<std::string> seen;
    // key_text: the text without its attribution, which finds the same saying again
    // under another name or in another file.
    auto add = [&](std::string text, bool unmappable, int day, const std::string& key_text) {
        text = FoldSpace(text);
        if (!filters.Pass(text, unmappable, box.MinLength > 0 ? box.MinLength : filters.Map->MinLength))
            return;
        Candidate c;
        c.Day = day;
        if (day != 0 && box.Dated == "year") {
            std::string body, year;
            if (SplitTrailingYear(text, body, year)) {
                c.Text = body;
                c.Year = year;
            } else {
                c.Text = text;
            }
        } else {
            c.Text = text;
        }
        std::string shown = day != 0 ? OwnDayText(box, c) : c.Text;
        if (!Showable(shown, box.MaxRows)) return drops.Add("does not fit its box"), void();
        c.Key = DedupKey(key_text.empty() ? text : key_text);
        if (!seen.insert(c.Key).second) return drops.Add("repeated"), void();
        c.Order = Fnv64(text, seed);
        out.push_back(std::move(c));
    };
    for (const SourceRule& rule : box.Sources) {
        if (rule.Kind == "wordnet") {
            WordNet* wn = in.WordNetData(error);
            if (!wn) return false;
            for (const auto& name : rule.Names)
                for (const auto& t : WordNetTexts(*wn, name, rule.Options, drops)) add(t.Text, false, 0, "");
            if (notice) *notice = wn->Notice;
            continue;
        }
        for (const auto& name : rule.Names) {
            if (rule.Kind == "calendar") {
                const auto* entries = in.Dated(name, error);
                if (!entries) return false;
                std::vector<std::string> match = SplitCommas(rule.Options.count("match") ? rule.Options.at("match") : "");
                for (const auto& e : *entries) {
                    bool ok = match.empty();
                    for (const auto& w : match) ok = ok || ContainsWord(e.Text, w);
                    if (ok) add(e.Text, e.Unmappable, e.DayOfYear, "");
                }
                continue;
            }
            const auto* entries = in.Fortune(name, error);
            if (!entries) return false;
            for (const auto& e : *entries) {
                if (rule.Kind == "laws") {
                    if (!IsLawEntry(e)) continue;
                    for (const auto& t : LawTexts(e)) {
                        std::string tail = e.Attribution.empty() ? "" : " -- " + e.Attribution;
                        add(t, e.Unmappable, 0, t.substr(0, t.size() - tail.size()));
                    }
                } else if (rule.Kind == "excuses") {
                    add(ExcuseText(e), e.Unmappable, 0, "");
                } else if (rule.Kind == "fortune") {
                    auto opt = [&](const char* k) {
                        auto it = rule.Options.find(k);
                        return it == rule.Options.end() ? std::string() : it->second;
                    };
                    if (opt("laws") == "no" && IsLawEntry(e)) continue;
                    if (opt("attributed") == "yes" && e.Attribution.empty()) continue;
                    add(FortuneText(e), e.Unmappable, 0, FortuneBody(e));
                }
            }
        }
    }
    return true;
}

bool OrderLess(const Candidate& a, const Candidate& b) {
    return a.Order != b.Order ? a.Order < b.Order : a.Text < b.Text;
}

void ChooseUndated(std::vector<Candidate>& cands, std::set<std::string>& used, BoxResult& r) {
    std::sort(cands.begin(), cands.end(), OrderLess);
    for (const auto& c : cands) {
        if (r.Texts.size() == Days) break;
        std::string whole = "=" + DedupKey(c.Text);
        if (used.count(c.Key) || used.count(whole)) continue;
        used.insert(c.Key);
        used.insert(whole);
        r.Texts.push_back(c.Text);
    }
}

void ChooseDated(const BoxRule& box, std::vector<Candidate>& cands, std::set<std::string>& used,
                 BoxResult& r) {
    std::sort(cands.begin(), cands.end(), OrderLess);
    std::vector<std::vector<const Candidate*>> by_day(Days + 1);
    for (const auto& c : cands) by_day[static_cast<size_t>(c.Day)].push_back(&c);
    std::vector<std::string> texts(Days + 1);
    for (int d = 1; d <= Days; ++d)
        for (const Candidate* c : by_day[static_cast<size_t>(d)]) {
            if (used.count(c->Key)) continue;
            used.insert(c->Key);
            texts[static_cast<size_t>(d)] = OwnDayText(box, *c);
            break;
        }
    for (int d = 1; d <= Days; ++d) {
        if (!texts[static_cast<size_t>(d)].empty()) continue;
        bool found = false;
        for (int dist = 1; dist <= Days / 2 && !found; ++dist) {
            for (int side : {-1, 1}) {
                int from = ((d - 1 + side * dist) % Days + Days) % Days + 1;
                for (const Candidate* c : by_day[static_cast<size_t>(from)]) {
                    if (used.count(c->Key)) continue;
                    std::string t = BorrowedText(box, *c);
                    if (!Showable(t, box.MaxRows)) continue;
                    used.insert(c->Key);
                    texts[static_cast<size_t>(d)] = t;
                    found = true;
                    ++r.BorrowedDays;
                    r.FarthestBorrow = std::max(r.FarthestBorrow, dist);
                    break;
                }
                if (found) break;
            }
        }
    }
    for (int d = 1; d <= Days; ++d)
        if (!texts[static_cast<size_t>(d)].empty()) r.Texts.push_back(texts[static_cast<size_t>(d)]);
}

std::string DataPath(const BuildOptions& o, const char* name) { return o.DataDir + "/" + name; }

}  // namespace

bool StoredLine(const std::string& plain, std::string& stored) {
    stored = plain;
    EncodeBytes(stored.data(), stored.size());
    for (char c : stored)
        if (c == 0 || c == 10 || c == 13 || c == 26) return false;
    return true;
}

bool AssembleContent(const BuildOptions& options, BuildResult& result) {
    Mapping map;
    Filters filters;
    filters.Map = &map;
    filters.Drops = &result.Drops;
    std::string error;
    if (!ReadMapping(DataPath(options, "mapping.txt"), map, error) ||
        !ReadBlocklist(DataPath(options, "blocklist.txt"), filters.Blocked, error) ||
        !ReadDenyList(DataPath(options, "deny.txt"), filters.Denied, error)) {
        result.Errors.push_back(error);
        return false;
    }
    const uint64_t seed = Fnv64(map.Seed);
    Collections in;
    in.Root = options.SourceRoot;

    const size_t n = map.Boxes.size();
    std::vector<std::vector<Candidate>> cands(n);
    result.Boxes.assign(n, BoxResult{});
    for (size_t i = 0; i < n; ++i) {
        result.Boxes[i].Title = map.Boxes[i].Title;
        std::string notice;
        if (!Gather(map.Boxes[i], in, filters, seed, cands[i], error, &notice)) {
            result.Errors.push_back(error);
            return false;
        }
        if (!notice.empty()) result.WordNetNotice = notice;
        result.Boxes[i].Candidates = static_cast<long>(cands[i].size());
    }
    // The scarcest box chooses first, so that a text two boxes could use goes where it
    // is most needed; a text is used once in the whole database.
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return cands[a].size() < cands[b].size(); });
    std::set<std::string> used;
    for (size_t i : order) {
        if (map.Boxes[i].Dated.empty()) ChooseUndated(cands[i], used, result.Boxes[i]);
        else ChooseDated(map.Boxes[i], cands[i], used, result.Boxes[i]);
        if (result.Boxes[i].Texts.size() < Days)
            result.Errors.push_back("box " + map.Boxes[i].Title + " has only " +
                                    std::to_string(result.Boxes[i].Texts.size()) + " of " +
                                    std::to_string(Days) + " texts");
    }

    // Mottos: one-line entries, at most one screen row, none already in the database.
    std::vector<Candidate> mottos;
    std::set<std::string> seen;
    for (const SourceRule& rule : map.Mottos.Sources) {
        for (const auto& name : rule.Names) {
            const auto* entries = in.Fortune(name, error);
            if (!entries) {
                result.Errors.push_back(error);
                return false;
            }
            for (const auto& e : *entries) {
                if (e.Lines.size() != 1) continue;
                std::string body = FoldSpace(e.Lines[0]);
                std::string text = body;
                if (!e.Attribution.empty() && body.size() + 4 + e.Attribution.size() <= MottoWidth)
                    text = body + " -- " + e.Attribution;
                if (text.size() > MottoWidth) {
                    result.Drops.Add("motto longer than a row");
                    continue;
                }
                if (!filters.Pass(text, e.Unmappable, map.MinLength)) continue;
                Candidate c;
                c.Text = text;
                c.Key = DedupKey(body);
                c.Order = Fnv64(text, seed);
                if (used.count(c.Key) || !seen.insert(c.Key).second) continue;
                mottos.push_back(c);
            }
        }
    }
    result.MottoCandidates = static_cast<long>(mottos.size());
    std::sort(mottos.begin(), mottos.end(), OrderLess);
    for (const auto& c : mottos) {
        if (result.Mottos.size() == MottoCount) break;
        result.Mottos.push_back(c.Text);
    }
    if (result.Mottos.size() < MottoCount)
        result.Errors.push_back("only " + std::to_string(result.Mottos.size()) + " of " +
                                std::to_string(MottoCount) + " mottos");
    const CalendarStats& cs = in.Calendar;
    result.Drops.Add("calendar: comment lines", cs.Comments);
    result.Drops.Add("calendar: #include and other directives", cs.Directives);
    result.Drops.Add("calendar: LANG= and alias lines", cs.Settings);
    result.Drops.Add("calendar: other date forms", cs.OtherForms);
    result.Drops.Add("calendar: computed dates", cs.Computed);
    result.Drops.Add("calendar: February 29", cs.Feb29);
    result.Drops.Add("calendar: impossible dates", cs.BadDates);
    for (const auto& note : in.Notes) result.Notes.push_back(note);
    return result.Errors.empty();
}

bool AssembleSample(const std::string& dir, BuildResult& result) {
    const auto& titles = BoxTitles();
    std::string file;
    if (!ReadWhole(dir + "/texts.txt", file)) {
        result.Errors.push_back("cannot read " + dir + "/texts.txt");
        return false;
    }
    std::vector<std::vector<std::string>> days;
    std::istringstream in(file);
    std::string line;
    int number = 0;
    auto fail = [&](const std::string& what) {
        result.Errors.push_back(dir + "/texts.txt:" + std::to_string(number) + ": " + what);
        return false;
    };
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.rfind("day ", 0) == 0) {
            days.emplace_back();
            continue;
        }
        if (days.empty()) return fail("a text before the first \"day\" line");
        auto& day = days.back();
        if (day.size() == titles.size()) return fail("more than 20 texts in a day");
        const std::string& title = titles[day.size()];
        if (line.compare(0, title.size() + 2, title + ": ") != 0)
            return fail("expected the " + title + " text here");
        std::string text = FoldSpace(line.substr(title.size() + 2));
        int rows = title == "Entrepreneur" ? 5 : 6;
        if (text.size() < 20 || !Showable(text, rows)) return fail("the text does not fit its box");
        day.push_back(text);
    }
    if (days.empty()) return fail("no days");
    for (const auto& day : days)
        if (day.size() != titles.size()) return fail("a day without all 20 texts");
    result.Boxes.assign(titles.size(), BoxResult{});
    for (size_t b = 0; b < titles.size(); ++b) {
        result.Boxes[b].Title = titles[b];
        result.Boxes[b].Candidates = static_cast<long>(days.size());
        for (int d = 0; d < Days; ++d) result.Boxes[b].Texts.push_back(days[static_cast<size_t>(d) % days.size()][b]);
    }
    if (!ReadWhole(dir + "/mottos.txt", file)) {
        result.Errors.push_back("cannot read " + dir + "/mottos.txt");
        return false;
    }
    std::istringstream min(file);
    number = 0;
    while (std::getline(min, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        if (line.size() > MottoWidth) {
            result.Errors.push_back(dir + "/mottos.txt:" + std::to_string(number) + ": longer than a row");
            return false;
        }
        result.Mottos.push_back(line);
    }
    if (result.Mottos.size() < 2) {
        result.Errors.push_back(dir + "/mottos.txt: fewer than two mottos");
        return false;
    }
    return true;
}

bool WriteOutputs(const std::string& dir, const BuildResult& result, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(dir, ec);
    struct Out {
        std::string Name, Data;
    };
    std::vector<Out> outs;
    std::string dat;
    for (int d = 0; d < Days; ++d)
        for (const auto& box : result.Boxes) {
            std::string stored;
            if (static_cast<size_t>(d) >= box.Texts.size() || !StoredLine(box.Texts[static_cast<size_t>(d)], stored)) {
                error = "box " + box.Title + " has no storable text for day " + std::to_string(d + 1);
                return false;
            }
            dat += stored + "\r\n";
        }
    outs.push_back({"ORVANEL.DAT", dat});
    std::string mottos;
    for (const auto& m : result.Mottos) {
        std::vector<char> buf(m.size() * 3 + 1);
        size_t len = CodePageToUtf8(m.data(), m.size(), buf.data(), buf.size());
        mottos.append(buf.data(), len);
        mottos += "\r\n";
    }
    outs.push_back({"Mottos.Dat", mottos});
    if (!result.WordNetNotice.empty()) {
        std::string notice =
            "The Word, Idiom and Antonym boxes of the Language group draw on WordNet.\r\n"
            "Its license asks that the following notice go with every copy:\r\n\r\n";
        for (char c : result.WordNetNotice) {
            if (c == '\n') notice += "\r\n";
            else notice.push_back(c);
        }
        outs.push_back({"WORDNET.TXT", notice});
    }
    // Every file is written beside the old one first; only when all are whole do they
    // replace the old ones, each by a rename, so a reader never sees half a file.
    std::vector<output::File> files(outs.size());
    auto cleanup = [&]() {
        for (auto& f : files) output::Discard(f);
    };
    for (size_t i = 0; i < outs.size(); ++i) {
        if (!output::Stage(dir + "/" + outs[i].Name, outs[i].Data, files[i], error)) {
            cleanup();
            return false;
        }
    }
    for (auto& f : files) {
        if (!output::Commit(f, error)) {
            cleanup();
            return false;
        }
    }
    // A notice left from an earlier build that used WordNet would no longer be true.
    if (result.WordNetNotice.empty()) fs::remove(dir + "/WORDNET.TXT", ec);
    return true;
}

}  // namespace builder
