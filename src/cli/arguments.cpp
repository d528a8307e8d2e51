#include "cli/arguments.h"

namespace mivo::cli {

std::optional<std::string> Arguments::Value(const std::string& name) const {
    auto it = values.find(name);
    if (it == values.end()) return std::nullopt;
    return it->second;
}

bool ParseArguments(int argc, char** argv, std::span<const OptionSpec> optionSpecs, Arguments& out, std::string& error) {
    auto byLong = [&](const std::string& name) -> const OptionSpec* {
        for (const OptionSpec& optionSpec : optionSpecs) {
            if (name == optionSpec.longName) return &optionSpec;
        }
        return nullptr;
    };
    auto byShort = [&](char name) -> const OptionSpec* {
        for (const OptionSpec& optionSpec : optionSpecs) {
            if (optionSpec.shortName != 0 && optionSpec.shortName == name) return &optionSpec;
        }
        return nullptr;
    };

    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            out.operands.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const OptionSpec* optionSpec = nullptr;
        std::optional<std::string> inlineValue;
        std::string shown;
        if (arg[1] == '-') {
            const std::size_t equals = arg.find('=');
            const std::string name = arg.substr(2, equals == std::string::npos ? std::string::npos : equals - 2);
            if (equals != std::string::npos) inlineValue = arg.substr(equals + 1);
            optionSpec = byLong(name);
            shown = "--" + name;
        } else {
            optionSpec = byShort(arg[1]);
            if (arg.size() > 2) inlineValue = arg.substr(2);
            shown = arg.substr(0, 2);
        }
        if (!optionSpec) {
            error = "unknown option '" + shown + "'";
            return false;
        }
        if (!optionSpec->takesValue) {
            if (inlineValue) {
                error = "option '" + shown + "' takes no value";
                return false;
            }
            out.flags.insert(optionSpec->longName);
            continue;
        }
        if (!inlineValue) {
            if (i + 1 >= argc) {
                error = "option '" + shown + "' needs a value";
                return false;
            }
            inlineValue = argv[++i];
        }
        out.values[optionSpec->longName] = *inlineValue;
    }
    return true;
}

}  // namespace mivo::cli
