#pragma once

// The last screen: the quick login screen when OptionString holds "Q", else the option
// summary with the "Last" list. Closes the content database.
void ShowExitScreen();
