// orvanel-dat: the content database tool.
#include <cstdio>
#include <cstring>

#include "content-builder/builder.h"

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "build") == 0) return RunContentBuild(argc - 1, argv + 1);
    std::fprintf(stderr, "usage: orvanel-dat encode PLAIN OUT | decode DAT OUT | check DAT | build ...\n");
    return 2;
}
