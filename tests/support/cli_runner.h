#pragma once
// Runs mivo-cli as a program, with a profile of the test's own, and collects its
// exit status and both output streams.

#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "support/cast_files.h"

namespace mivo::testing {

struct CliResult {
    int status = -1;
    std::string out, err;
};

inline std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `scratch` is a folder for the captured streams; `prefix` is shell text put before
// the program (limits, traps).
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& profile, const std::string& scratch,
                        const std::string& prefix = "") {
    std::string command = prefix + " MIVO_PROFILE=" + ShellQuote(profile) + " exec " + ShellQuote(MIVO_CLI_PATH);
    for (const std::string& arg : args) {
        // Two appends, not " " + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal
        // added to a temporary string.
        command += ' ';
        command += ShellQuote(arg);
    }
    const std::string out = scratch + "/cli.stdout", err = scratch + "/cli.stderr";
    command += " >" + ShellQuote(out) + " 2>" + ShellQuote(err) + " </dev/null";
    CliResult result;
    const int raw = std::system(command.c_str());
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = ReadFileText(out);
    result.err = ReadFileText(err);
    return result;
}

}  // namespace mivo::testing
