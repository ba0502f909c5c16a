#include "content-builder/builder.h"

#include <cstdio>

int RunContentBuild(int, char**) {
    std::fprintf(stderr, "orvanel-dat: build is not available in this version\n");
    return 1;
}
