#pragma once

// The unattended show of the six groups of the day, paced by ViewSeconds.
void RunAutoView();
