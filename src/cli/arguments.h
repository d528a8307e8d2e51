#pragma once
// The options of one mivo-cli command: long options ("--offset data", "--offset=data"),
// short ones ("-o DEST", "-oDEST"), flags, and operands; "--" ends the options. A usage
// error is reported in the program's own words, followed by the command's usage text.

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace mivo::cli {

class CommandLine {
public:
    // `command` names the command in messages ("list"); `usage` is printed for --help
    // (-h) and after a usage error.
    CommandLine(std::string command, const char* usage);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // One call per option. `names` as in "-o,--output" or "--movies"; the last value
    // given wins.
    void Value(const std::string& names, std::string& value);
    void Flag(const std::string& names, bool& value);

    // Parses argv[1..argc) (argv[0] is the command name). Empty when the command is to
    // run; otherwise the exit status, the help or the usage error having been printed.
    std::optional<int> Parse(int argc, char** argv);

    // Whether the option with this long name (without "--") was given.
    bool Given(const std::string& longName) const;
    const std::vector<std::string>& Operands() const { return m_operands; }

    // "mivo-cli COMMAND: PROBLEM" and the usage text on standard error; the exit status.
    int UsageError(const std::string& problem) const;

private:
    std::string ParseProblem(int argc, char** argv) const;

    std::unique_ptr<CLI::App> m_app;
    std::string m_command;
    const char* m_usage;
    bool m_help = false;
    std::vector<std::string> m_flagNames;  // as given to Flag, for "takes no value"
    std::vector<std::string> m_operands;
};

}  // namespace mivo::cli
