#pragma once

// The Data group: the reminders of Dates.Txt due on the viewed day, and the lists.
void ShowDueReminders();
void ListTextFile(const char* name);
