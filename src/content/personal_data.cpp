#include "content/personal_data.h"

void ShowDueReminders() {}
void ListTextFile(const char*) {}
