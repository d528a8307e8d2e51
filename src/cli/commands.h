#pragma once
// mivo-cli: the command-line front end (list, convert).

namespace mivo::cli {

int Main(int argc, char** argv);

// `mivo-cli convert`; argv[0] is the word "convert". Returns the exit status.
int RunConvert(int argc, char** argv);

}  // namespace mivo::cli
