#pragma once
// mivo-cli: the command-line front end. Main dispatches on the first argument to
// one Run function per command; each gets the arguments behind the command name
// (argv[0] is the command name) and returns the exit status.

#include "cli/arguments.h"

namespace mivo::cli {

int Main(int argc, char** argv);

int RunList(int argc, char** argv);
int RunConvert(int argc, char** argv);

// Each command's options, its help and its line in "mivo-cli --help".
extern const CommandDeclaration kListCommand;
extern const CommandDeclaration kConvertCommand;

// Exit statuses shared by every command.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSomeFileFailed = 1;
inline constexpr int kExitUsage = 2;

}  // namespace mivo::cli
