/*
** The option letters: each "/" and the letter behind it, in the order given.
*/
#pragma once

#include "platform/short_string.h"

// Takes the next option off the front of options: gives the letter behind the first
// "/", or a blank when no letter follows one, and drops everything up to and including
// it (one character when there is no "/").
char TakeNextOption(ShortString<20>& options);
