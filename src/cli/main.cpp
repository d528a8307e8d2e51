/*
 * Passes the arguments to mivo::cli::Main and returns its exit status.
 */
#include "cli/commands.h"

int main(int argc, char** argv) { return mivo::cli::Main(argc, argv); }
