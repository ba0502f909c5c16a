#include "shell/usage.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage =
    "Usage: orvanel [OPTION ...]\n"
    "       orvanel tp [OPTION ...]\n"
    "       orvanel --help | --version\n"
    "\n"
    "Twenty short texts to think about for every day of the year, in five groups,\n"
    "and a daily organiser, on a full screen of 80 x 25 (24 rows will do).\n"
    "\n"
    "Options (a slash and a letter, either case, run in the order given):\n"
    "  /A  automated quick view: the day's six groups in turn, until a key\n"
    "  /B  black background instead of blue\n"
    "  /D  daily planner: the editor on ToDo.Txt, Calls.Txt, the diary, Dates.Txt\n"
    "  /O  load only once a day: a second start with /O on the same day ends at\n"
    "      once and shows nothing (for a login script: orvanel /Q /O)\n"
    "  /P  print the day's six group screens\n"
    "  /Q  quick login mode: four texts of the day, then end\n"
    "  /S  setup: ORVANEL.INI in the editor\n"
    "  /X  Life Planner: the file picker on the .PIM files\n"
    "  /H, ?  the option summary\n"
    "\n"
    "Keys on the main menu, in a group and on the help screen:\n"
    "  F1 help  F2 edit a file  F3 find  F4 print  F5 setup  F10, Esc back or leave\n"
    "  PgUp, PgDn  the day before or after     Home  back to today\n"
    "  G  go to a date (MM/DD or MM/DD/YYYY)   arrows, Enter  choose a group\n"
    "\n"
    "Files, in Orvanel's home ($ORVANEL_HOME, else ~/.local/share/orvanel):\n"
    "  ORVANEL.INI  settings                  Dates.Txt    reminders\n"
    "  Diary.Txt, ToDo.Txt, Calls.Txt         the rest of the Data group\n"
    "  *.PIM        the Life Planner files    CLIP.TXT     the last search hit\n"
    "  LastRun.Dat  the day of the last start with /O\n"
    "Read from share/orvanel beside the program unless the home has its own copy\n"
    "(a home named by ORVANEL_HOME has all its files itself):\n"
    "  ORVANEL.DAT  the daily texts           Mottos.Dat   the mottos\n"
    "  MANUAL.DOC   the manual                npad         the editor it runs\n"
    "\n"
    "Environment:\n"
    "  ORVANEL_HOME     the home directory\n"
    "  ORVANEL_PRINTER  a printer device or file (default PRINTER.TXT in home), or\n"
    "                   \"|command args\": each print a job on the command's input\n"
    "  ORVANEL_TESTDIR  the directory of the first parameter tp\n"
    "  VISUAL, EDITOR   the editor that npad opens (else nano, else vi)\n"
    "  NO_COLOR         black and white\n"
    "  ESCDELAY         milliseconds to wait after Esc for the rest of a key\n"
    "\n"
    "The manual: \"man orvanel\", and MANUAL.DOC (F2, Manual.Doc).\n";

}  // namespace

bool PrintUsageOrVersion(int argc, char** argv, int& code) {
    if (argc < 2) return false;
    const char* text;
    if (std::strcmp(argv[1], "--help") == 0)
        text = Usage;
    else if (std::strcmp(argv[1], "--version") == 0)
        text = "orvanel " ORVANEL_VERSION "\n";
    else
        return false;
    bool written = std::fputs(text, stdout) >= 0;
    code = std::fflush(stdout) == 0 && written ? 0 : 1;
    return true;
}
