#pragma once

// The title screen with the day's motto from Mottos.Dat, for three seconds.
void ShowSplash();
