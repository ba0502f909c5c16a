#pragma once

// F4 prints the screen (and the form after a print from help); option /P the six
// group screens of the day.
void PrintSchedule();
