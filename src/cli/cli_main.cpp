#include <cstdio>
#include <cstring>

#include "cli/commands.h"

namespace mivo::cli {

int Main(int argc, char** argv) {
    if (argc < 2 || std::strcmp(argv[1], "--help") == 0) {
        std::printf("usage: mivo-cli list|convert ...\n");
        return argc < 2 ? 2 : 0;
    }
    if (std::strcmp(argv[1], "convert") == 0) return RunConvert(argc - 1, argv + 1);
    return 2;
}

}  // namespace mivo::cli
