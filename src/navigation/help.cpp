#include "navigation/help.h"

void ShowHelp() {}
