#include "cli/arguments.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "cli/commands.h"
#include "cli/terminal_text.h"

namespace mivo::cli {
namespace {

constexpr const char* kOptionsEnd = "--";

bool LooksLikeOption(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-' && arg != kOptionsEnd; }

// The option part of an argument, as messages show it: "--name" without "=value", or
// "-x" without a value written on.
std::string OptionShown(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) return arg.substr(0, arg.find('='));
    return arg.substr(0, 2);
}

}  // namespace

CommandLine::CommandLine(std::string command, const char* usage)
    : m_app(std::make_unique<CLI::App>()), m_command(std::move(command)), m_usage(usage) {
    m_app->set_help_flag();  // the usage text is the command's own
    m_app->allow_extras();   // unknown options are reported in our words, below
    Flag("-h,--help", m_help);
    m_app->add_option("operands", m_operands)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CommandLine::~CommandLine() = default;

void CommandLine::Value(const std::string& names, std::string& value) {
    m_app->add_option(names, value)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void CommandLine::Flag(const std::string& names, bool& value) {
    m_app->add_flag(names, value)->disable_flag_override();
    m_flagNames.push_back(names);
}

bool CommandLine::Given(const std::string& longName) const { return m_app->count("--" + longName) > 0; }

int CommandLine::UsageError(const std::string& problem) const {
    std::fprintf(stderr, "mivo-cli %s: %s\n%s", m_command.c_str(), EscapeControls(problem).c_str(), m_usage);
    return kExitUsage;
}

// CLI11 throws on a flag given a value and on an option without its value; which of the
// two, and for which option, is read back from the arguments.
std::string CommandLine::ParseProblem(int argc, char** argv) const {
    for (int i = 1; i < argc && argv[i] != std::string(kOptionsEnd); ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0 || arg.find('=') == std::string::npos) continue;
        const std::string shown = OptionShown(arg);
        for (const std::string& names : m_flagNames) {
            if (("," + names + ",").find("," + shown + ",") != std::string::npos) {
                return "option '" + shown + "' takes no value";
            }
        }
    }
    // Options take the next argument whatever it is, so only the last can lack one.
    return "option '" + OptionShown(argv[argc - 1]) + "' needs a value";
}

std::optional<int> CommandLine::Parse(int argc, char** argv) {
    try {
        m_app->parse(argc, argv);
    } catch (const CLI::ParseError&) {
        return UsageError(ParseProblem(argc, argv));
    }
    for (const std::string& extra : m_app->remaining()) {
        if (LooksLikeOption(extra)) return UsageError("unknown option '" + OptionShown(extra) + "'");
    }
    if (m_help) {
        std::fputs(m_usage, stdout);
        return kExitOk;
    }
    return std::nullopt;
}

}  // namespace mivo::cli
