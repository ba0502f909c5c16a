/*
** Printing has no page layout of its own: it prints what stands on the screen. F4
** prints the screen once (and, from the help screen, the order form after it); option
** /P, which leaves "P" in LastKey, prints the six group screens of the day, each page
** followed by three empty lines, and a key ends that run after the page being printed.
*/
#include "outside/printing.h"

#include "content/group_box.h"
#include "platform/console.h"
#include "platform/home.h"
#include "platform/keyboard.h"
#include "platform/print_command.h"
#include "platform/printer.h"
#include "screen/screen.h"
#include "state/program_state.h"

namespace {

constexpr int GroupCount = 6;
constexpr const char* OrderForm = "reorder.frm";
constexpr const char PageEnd[] = "\r\n\r\n\r\n";  // three empty lines after each page

// Prints the day's groups in order; true when all six were printed, false when a key
// ended the run (its first code is then in LastKey).
bool PrintDailySchedule() {
    for (int g = 0; g < GroupCount; ++g) {
        DrawGroup(g);
        PrinterPrintScreen(State.PrinterFile);
        PrinterWrite(State.PrinterFile, PageEnd, sizeof PageEnd - 1);
        if (KeyboardPressed()) {
            State.LastKey = KeyboardRead();
            return false;
        }
    }
    return true;
}

}  // namespace

// Each print is one job for a print command: a screen (with the form after it on the
// help screen), or the whole schedule, also when a key ends it early.
void PrintSchedule() {
    PrintJobBegin(State.PrinterFile);
    if (State.LastKey == 'P') {
        if (!PrintDailySchedule()) {
            PrintJobEnd(State.PrinterFile);
            return;
        }
    } else {
        PrinterPrintScreen(State.PrinterFile);
    }
    if (State.ScreenMode == ModeHelp) {
        char form[1024];
        HomeFileName(OrderForm, form, sizeof form);
        PrinterCopyFile(State.PrinterFile, form);
    }
    PrintJobEnd(State.PrinterFile);
    State.ScreenMode = ModePrinted;
    State.Selection = 0;
}
