// orvanel-dat: the content database tool.
#include <cstdio>
#include <cstring>

#include "content-builder/builder.h"
#include "orvanel-dat/dat_tool.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: orvanel-dat encode PLAIN OUT   plain text, one text a line, to ORVANEL.DAT form\n"
                 "       orvanel-dat decode DAT OUT     ORVANEL.DAT back to plain text (UTF-8)\n"
                 "       orvanel-dat check DAT          count the lines and report those that do not fit\n"
                 "       orvanel-dat build ...          compile ORVANEL.DAT from installed collections\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return Usage();
    const char* command = argv[1];
    if (std::strcmp(command, "build") == 0) return RunContentBuild(argc - 1, argv + 1);
    int result = 2;
    if (std::strcmp(command, "encode") == 0)
        result = RunEncode(argc - 1, argv + 1);
    else if (std::strcmp(command, "decode") == 0)
        result = RunDecode(argc - 1, argv + 1);
    else if (std::strcmp(command, "check") == 0)
        result = RunCheck(argc - 1, argv + 1);
    return result == 2 ? Usage() : result;
}
