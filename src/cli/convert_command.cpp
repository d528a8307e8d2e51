#include <cstdio>

#include "cli/commands.h"

namespace mivo::cli {

// Stands in until the batch conversion run is built.
int RunConvert(int /*argc*/, char** /*argv*/) {
    std::fputs("convert: not built yet\n", stderr);
    return kExitUsage;
}

}  // namespace mivo::cli
