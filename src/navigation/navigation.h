/*
** The main menu of six group tiles, the group view, the tiles shared with help and
** search, and the one key dispatcher through which every menu-like screen handles keys.
*/
#pragma once

#include <cstdint>

void RunMainMenu();
void DrawMenuTile(uint8_t tile);
void DispatchKey();
void ShowGroup();
