#include "content/content_file.h"

void OpenContentFile() {}
void FetchContentLine(int, int) {}
void RewindContentFile() {}
