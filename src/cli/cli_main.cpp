/*
 * Picks the command named by the first argument from a fixed table and returns the exit status of
 * its Run function. --help, -h and --version are answered before the table is searched; a missing
 * or unknown command prints the usage on standard error and gives status 2.
 */
#include <cstdio>
#include <cstring>

#include "cli/commands.h"
#include "platform/version.h"

namespace mivo::cli {
namespace {

struct Command {
    const CommandDeclaration& declaration;
    int (*run)(int argc, char** argv);
};

// One line per command.
const Command kCommands[] = {
    {kListCommand, RunList},
    {kConvertCommand, RunConvert},
};

void PrintUsage(std::FILE* out) {
    std::fputs("usage: mivo-cli COMMAND [OPTION]... FILE...\ncommands:\n", out);
    for (const Command& command : kCommands) {
        std::fprintf(out, "  %-8s %s\n", command.declaration.name, command.declaration.summary);
    }
    std::fputs("'mivo-cli COMMAND --help' describes a command; 'mivo-cli --version' prints\nthe version.\n", out);
}

}  // namespace

int Main(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0) {
        PrintUsage(stdout);
        return kExitOk;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("mivo-cli %s\n", kVersion);
        return kExitOk;
    }
    // The name must match exactly. The command finds its own name in argv[0]: for "mivo-cli list
    // --json a.cst" RunList gets argc 3 and argv[0] "list".
    for (const Command& command : kCommands) {
        if (std::strcmp(argv[1], command.declaration.name) == 0) return command.run(argc - 1, argv + 1);
    }
    std::fprintf(stderr, "mivo-cli: unknown command '%s'\n", argv[1]);
    PrintUsage(stderr);
    return kExitUsage;
}

}  // namespace mivo::cli
