#include "content/group_box.h"

void DrawGroupBox(uint8_t) {}
void WrapLine(Line&) {}
