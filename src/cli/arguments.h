#pragma once
// Command-line options of the mivo-cli commands: long options ("--offset data",
// "--offset=data"), short ones ("-o DEST", "-oDEST"), flags, and operands; "--"
// ends the options.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace mivo::cli {

struct OptionSpec {
    const char* longName;  // without the leading "--"
    char shortName;        // 0 for none
    bool takesValue;
};

struct Arguments {
    std::map<std::string, std::string> values;  // by long name; the last one given wins
    std::set<std::string> flags;                // by long name
    std::vector<std::string> operands;

    bool Has(const std::string& name) const { return flags.count(name) != 0 || values.count(name) != 0; }
    std::optional<std::string> Value(const std::string& name) const;
};

// Parses argv[1..argc) (argv[0] is the command name). False with a message in
// `error` for an unknown option, a missing value, or a value given to a flag.
bool ParseArguments(int argc, char** argv, std::span<const OptionSpec> optionSpecs, Arguments& out, std::string& error);

}  // namespace mivo::cli
