#include "navigation/navigation.h"

void RunMainMenu() {}
void DrawMenuTile(uint8_t) {}
void DispatchKey() {}
void ShowGroup() {}
