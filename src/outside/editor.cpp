#include "outside/editor.h"

void EditFile(const char* name) {
    (void)name;
    State.ExitRequested = State.ScreenMode != ModeMainMenu;
    State.ScreenMode = ModeEditor;
}
void ListPickerEntries(bool) {}
void RunSetup() {
    State.ScreenMode = ModeSetup;
    EditFile("ORVANEL.INI");
}
void RunPlanner() {
    EditFile("ToDo.Txt");
    EditFile("Calls.Txt");
    EditFile("Diary.Txt");
    EditFile("Dates.Txt");
}
