#pragma once
// The options of one mivo-cli command, each declared once in the command's table: its
// names, the name of its value and its help text. The parser (CLI11), the usage line
// and --help all come from that table. Long options ("--offset data",
// "--offset=data"), short ones ("-o DEST", "-oDEST"), flags and operands; "--" ends
// the options. A usage error is reported in the program's own words, followed by the
// command's help.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace mivo::cli {

struct OptionDeclaration {
    const char* names;  // as CLI11 takes them: "-o,--output" or "--movies"
    const char* value;  // what the value is called ("DEST", "zero|data"); nullptr for a flag
    const char* help;   // one or more lines, "\n" between them
    bool required = false;  // shown without brackets in the usage line
};

struct CommandDeclaration {
    const char* name;      // "convert"
    const char* summary;   // one line for "mivo-cli --help"
    const char* operands;  // "FILE..."
    std::span<const OptionDeclaration> options;
    const char* notes;     // printed after the options
};

// The usage line and the options, as --help prints them.
std::string HelpText(const CommandDeclaration& command);

class CommandLine {
public:
    explicit CommandLine(const CommandDeclaration& command);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // Parses argv[1..argc) (argv[0] is the command name). Empty when the command is to
    // run; otherwise the exit status, the help or the usage error having been printed.
    std::optional<int> Parse(int argc, char** argv);

    // By the long name without "--": whether the option was given, and its value (the
    // last one given wins; empty when not given).
    bool Given(const std::string& longName) const;
    const std::string& Value(const std::string& longName) const;
    const std::vector<std::string>& Operands() const { return m_operands; }

    // "mivo-cli COMMAND: PROBLEM" and the help on standard error; the exit status.
    int UsageError(const std::string& problem) const;

private:
    std::string ParseProblem(int argc, char** argv) const;

    const CommandDeclaration& m_command;
    std::unique_ptr<CLI::App> m_app;
    std::vector<std::string> m_values;  // one per option of the table, in table order
    std::vector<std::string> m_operands;
};

}  // namespace mivo::cli
