// orvanel: the program on a real terminal.
#include "shell/main.h"

int main(int argc, char** argv) { return OrvanelMain(argc, argv); }
