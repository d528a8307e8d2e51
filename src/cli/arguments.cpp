#include "cli/arguments.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "cli/commands.h"
#include "cli/terminal_text.h"

namespace mivo::cli {
namespace {

constexpr const char* kOptionsEnd = "--";
constexpr OptionDeclaration kHelpOption{"-h,--help", nullptr, "this text"};
constexpr std::size_t kLineWidth = 80;
constexpr std::size_t kHelpGap = 2;  // blanks between an option and its help
constexpr const char* kIndent = "  ";

bool LooksLikeOption(const std::string& arg) { return arg.size() >= 2 && arg[0] == '-' && arg != kOptionsEnd; }

// The option part of an argument, as messages show it: "--name" without "=value", or
// "-x" without a value written on.
std::string OptionShown(const std::string& arg) {
    if (arg.rfind("--", 0) == 0) return arg.substr(0, arg.find('='));
    return arg.substr(0, 2);
}

std::vector<std::string> Names(const OptionDeclaration& option) {
    std::vector<std::string> names;
    std::string namesText = option.names;
    for (std::size_t start = 0; start <= namesText.size();) {
        const std::size_t comma = std::min(namesText.find(',', start), namesText.size());
        names.push_back(namesText.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

bool HasName(const OptionDeclaration& option, const std::string& name) {
    const std::vector<std::string> names = Names(option);
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string JoinedNames(const OptionDeclaration& option, const char* separator) {
    std::string joined;
    for (const std::string& name : Names(option)) joined += (joined.empty() ? "" : separator) + name;
    return joined;
}

// "[-j|--jobs N]" in the usage line.
std::string UsageWord(const OptionDeclaration& option) {
    std::string word = JoinedNames(option, "|");
    if (option.value != nullptr) word += std::string(" ") + option.value;
    return option.required ? word : "[" + word + "]";
}

// "  -j, --jobs N" in the option list.
std::string ListedName(const OptionDeclaration& option) {
    std::string name = kIndent + JoinedNames(option, ", ");
    if (option.value != nullptr) name += std::string(" ") + option.value;
    return name;
}

void AppendUsage(const CommandDeclaration& command, std::string& text) {
    const std::string start = std::string("usage: mivo-cli ") + command.name + " ";
    const std::string continuation(start.size(), ' ');
    std::vector<std::string> words;
    for (const OptionDeclaration& option : command.options) words.push_back(UsageWord(option));
    words.emplace_back(command.operands);
    std::string line = start;
    for (const std::string& word : words) {
        if (line.size() > start.size() && line.size() + 1 + word.size() > kLineWidth) {
            text += line + "\n";
            line = continuation;
        }
        if (line.size() > start.size()) line += ' ';
        line += word;
    }
    text += line + "\n";
}

// The help's own line breaks are kept; a line that would still pass the width, as
// one holding a list from a table can, is broken at its last blank that fits.
void AppendOption(const OptionDeclaration& option, std::size_t column, std::string& text) {
    std::string line = ListedName(option);
    const std::string help = option.help;
    const std::size_t room = kLineWidth > column ? kLineWidth - column : 1;
    for (std::size_t start = 0; start <= help.size();) {
        std::size_t end = std::min(help.find('\n', start), help.size());
        std::size_t next = end + 1;
        if (end - start > room) {
            const std::size_t blank = help.rfind(' ', start + room);
            if (blank != std::string::npos && blank > start) end = blank, next = blank + 1;
        }
        line.resize(column, ' ');
        text += line + help.substr(start, end - start) + "\n";
        line.clear();
        start = next;
    }
}

}  // namespace

std::string HelpText(const CommandDeclaration& command) {
    std::size_t column = ListedName(kHelpOption).size();
    for (const OptionDeclaration& option : command.options) column = std::max(column, ListedName(option).size());
    column += kHelpGap;
    std::string text;
    AppendUsage(command, text);
    for (const OptionDeclaration& option : command.options) AppendOption(option, column, text);
    AppendOption(kHelpOption, column, text);
    return text + command.notes;
}

CommandLine::CommandLine(const CommandDeclaration& command)
    : m_command(command), m_app(std::make_unique<CLI::App>()), m_values(command.options.size()) {
    m_app->set_help_flag();  // the help is the command's own
    m_app->allow_extras();   // unknown options are reported in our words, below
    m_app->add_flag(kHelpOption.names)->disable_flag_override();
    for (std::size_t i = 0; i < command.options.size(); ++i) {
        const OptionDeclaration& option = command.options[i];
        if (option.value == nullptr) {
            m_app->add_flag(option.names, option.help)->disable_flag_override();
        } else {
            m_app->add_option(option.names, m_values[i], option.help)
                ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        }
    }
    m_app->add_option("operands", m_operands)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
}

CommandLine::~CommandLine() = default;

bool CommandLine::Given(const std::string& longName) const { return m_app->count("--" + longName) > 0; }

const std::string& CommandLine::Value(const std::string& longName) const {
    for (std::size_t i = 0; i < m_command.options.size(); ++i) {
        if (HasName(m_command.options[i], "--" + longName)) return m_values[i];
    }
    throw std::invalid_argument("no option --" + longName + " is declared for " + m_command.name);
}

int CommandLine::UsageError(const std::string& problem) const {
    std::fprintf(stderr, "mivo-cli %s: %s\n%s", m_command.name, EscapeControls(problem).c_str(),
                 HelpText(m_command).c_str());
    return kExitUsage;
}

// CLI11 throws on a flag given a value and on an option without its value; which of the
// two, and for which option, is read back from the arguments.
std::string CommandLine::ParseProblem(int argc, char** argv) const {
    for (int i = 1; i < argc && argv[i] != std::string(kOptionsEnd); ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) != 0 || arg.find('=') == std::string::npos) continue;
        const std::string shown = OptionShown(arg);
        bool isFlag = HasName(kHelpOption, shown);
        for (const OptionDeclaration& option : m_command.options) {
            isFlag = isFlag || (option.value == nullptr && HasName(option, shown));
        }
        if (isFlag) return "option '" + shown + "' takes no value";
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
    if (Given("help")) {
        std::fputs(HelpText(m_command).c_str(), stdout);
        return kExitOk;
    }
    return std::nullopt;
}

}  // namespace mivo::cli
