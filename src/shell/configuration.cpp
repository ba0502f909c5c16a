#include "shell/configuration.h"

void ReadConfiguration() {}
void ConfigFlag(int, char) {}
