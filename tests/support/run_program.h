#pragma once
// Runs a program with arguments and extra environment variables, and collects its
// exit status and what it wrote to standard output and standard error.

#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace mivo::testing {

struct ProgramResult {
    int status = -1;  // the exit status, or -1 when it did not exit normally
    std::string out;
    std::string err;
};

inline std::string ReadWhole(std::FILE* file) {
    std::string text;
    std::rewind(file);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
    return text;
}

// With `limitSeconds`, a program still running after that long is ended by an alarm
// (which outlives the exec) and counts as not having exited normally.
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::vector<std::pair<std::string, std::string>>& env = {},
                                unsigned limitSeconds = 0) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ProgramResult result;
    if (!out || !err) return result;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(::fileno(out), STDOUT_FILENO);
        ::dup2(::fileno(err), STDERR_FILENO);
        for (const auto& [name, value] : env) ::setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        if (limitSeconds != 0) ::alarm(limitSeconds);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    if (child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = ReadWhole(out);
    result.err = ReadWhole(err);
    std::fclose(out);
    std::fclose(err);
    return result;
}

}  // namespace mivo::testing
