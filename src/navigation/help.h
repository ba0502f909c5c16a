#pragma once

void ShowHelp();
