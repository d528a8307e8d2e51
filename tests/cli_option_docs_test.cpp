// The options are written out for users in three places besides the program: its
// --help, the manual page and the README's synopsis. Every long option of a command's
// --help must be in both documents, and neither may name one that --help lacks.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/cast_files.h"
#include "support/cli_runner.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

using Options = std::set<std::string>;
// Options documented for every command at once.
constexpr const char* kEveryCommand = "COMMAND";

void AddLongOptions(const std::string& text, Options& options) {
    static const std::regex kLongOption("--[a-z][a-z0-9-]*");
    for (std::sregex_iterator it(text.begin(), text.end(), kLongOption), end; it != end; ++it) options.insert(it->str());
}

// The names at the start of each line of the option list ("  -j, --jobs N  ...").
Options HelpOptions(const std::string& help) {
    Options options;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  -", 0) != 0) continue;
        std::istringstream words(line);
        for (std::string word; words >> word && word[0] == '-';) AddLongOptions(word, options);
    }
    return options;
}

// The tagged paragraphs (".TP" and the line after it) of each ".SS" section of the
// manual page, by section name; "Every command" counts for every command.
std::map<std::string, Options> ManPageOptions(const std::string& page) {
    std::map<std::string, Options> sections;
    std::string section;
    bool tagLine = false;
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind(".SS ", 0) == 0) {
            section = line.substr(4) == "Every command" ? kEveryCommand : line.substr(4);
        } else if (line.rfind(".SH", 0) == 0) {
            section.clear();
        } else if (tagLine && !section.empty()) {
            AddLongOptions(std::regex_replace(line, std::regex(R"(\\-)"), "-"), sections[section]);
        }
        tagLine = line == ".TP";
    }
    return sections;
}

// The first code block under "### mivo-cli": each "mivo-cli WORD" up to the next one.
std::map<std::string, Options> ReadmeOptions(const std::string& readme) {
    std::map<std::string, Options> commands;
    const std::size_t heading = readme.find("\n### mivo-cli\n");
    if (heading == std::string::npos) return commands;
    const std::size_t open = readme.find("```\n", heading);
    const std::size_t close = readme.find("```", open + 4);
    const std::string block = readme.substr(open + 4, close - open - 4);
    static const std::regex kInvocation(R"(mivo-cli ([A-Za-z-]+))");
    std::sregex_iterator it(block.begin(), block.end(), kInvocation), end;
    for (; it != end; ++it) {
        const std::size_t from = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t to = block.find("mivo-cli ", from);
        AddLongOptions(block.substr(from, to == std::string::npos ? std::string::npos : to - from),
                       commands[(*it)[1].str()]);
    }
    return commands;
}

std::string Listed(const Options& options) {
    std::string text;
    for (const std::string& option : options) text += " " + option;
    return text.empty() ? " (none)" : text;
}

Options Without(const Options& from, const Options& taken) {
    Options rest;
    for (const std::string& option : from) {
        if (!taken.contains(option)) rest.insert(option);
    }
    return rest;
}

// The commands that "mivo-cli --help" lists ("  list     list the ...").
std::vector<std::string> Commands(const std::string& help) {
    std::vector<std::string> commands;
    std::istringstream lines(help.substr(help.find("commands:\n") + 1));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line) && line.rfind("  ", 0) == 0) {
        std::istringstream words(line);
        commands.emplace_back();
        words >> commands.back();
    }
    return commands;
}

void ExpectSameOptions(const std::string& command, const Options& help, Options documented,
                       const Options& everyCommand, const std::string& where) {
    documented.insert(everyCommand.begin(), everyCommand.end());
    EXPECT_EQ(help, documented) << "mivo-cli " << command << ": in --help only:" << Listed(Without(help, documented))
                                << "; in " << where << " only:" << Listed(Without(documented, help));
}

TEST(OptionDocs, HelpManPageAndReadmeNameTheSameLongOptions) {
    testing::TempFolder temp;
    auto run = [&temp](const std::vector<std::string>& args) {
        const testing::CliResult result = testing::RunCli(args, temp.Path("MIVO.INI"), temp.path().string());
        EXPECT_EQ(result.status, 0) << result.err;
        return result.out;
    };
    std::map<std::string, Options> man = ManPageOptions(testing::ReadFileText(MIVO_SOURCE_DIR "/data/man/mivo-cli.1.in"));
    std::map<std::string, Options> readme = ReadmeOptions(testing::ReadFileText(MIVO_SOURCE_DIR "/README.md"));
    const std::vector<std::string> commands = Commands(run({"--help"}));
    ASSERT_FALSE(commands.empty());
    for (const std::string& command : commands) {
        const Options help = HelpOptions(run({command, "--help"}));
        ASSERT_FALSE(help.empty()) << command;
        ExpectSameOptions(command, help, man[command], man[kEveryCommand], "data/man/mivo-cli.1.in");
        ExpectSameOptions(command, help, readme[command], readme[kEveryCommand], "the synopsis of README.md");
    }
}

}  // namespace
}  // namespace mivo
