#include "shell/options.h"

char TakeNextOption(ShortString<20>& options) {
    int p = options.Find('/') + 1;  // 1-based, 0 when there is none
    char letter = (p > 0 && p < options.Length) ? options[static_cast<size_t>(p)] : ' ';
    options.Delete(0, static_cast<size_t>(p) + 1);
    return letter;
}
