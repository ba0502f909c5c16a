// orvanel-script: the program with a scripted keyboard and a virtual clock, for tests.
#include "platform/script_backend.h"
#include "shell/main.h"

int main(int argc, char** argv) {
    int first = ScriptParseArguments(argc, argv);
    // The program sees parameter 0 and its own parameters, as orvanel would.
    argv[first - 1] = argv[0];
    return OrvanelMain(argc - first + 1, argv + first - 1);
}
