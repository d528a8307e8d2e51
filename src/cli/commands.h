#pragma once
// mivo-cli: the command-line front end (list, convert).

namespace mivo::cli {

int Main(int argc, char** argv);

}  // namespace mivo::cli
