// mivo-cli convert: one batch run over the files named on the command line.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include "batch/conversion_run.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/folder_operands.h"
#include "cli/interrupt.h"
#include "cli/progress_display.h"
#include "cli/rejection_line.h"
#include "cli/terminal_text.h"
#include "platform/file_error_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"

namespace mivo::cli {
namespace {

namespace fs = std::filesystem;

// Continues the shared statuses 0 to 2 of commands.h, so it must stay different from them; the
// notes of kConvertCommand promise it to scripts.
constexpr int kExitFileError = 3;
// The help of --trim-level and its usage error spell out "0 to 32", so a new limit has to be
// written there too.
constexpr int kMaxTrimLevel = 32;
// Bounds both --jobs and the default taken from the processor count; the usage error builds its
// text from it.
constexpr int kMaxJobs = 1024;

// "the member kinds to write: ..." with the kinds of their table.
const char* MembersHelp() {
    // The option table keeps only the pointer, so the string must live as long as the program. It
    // is built on the first call and not changed afterwards.
    static const std::string text = "the member kinds to write, a comma list of\n" + KindKeysText() +
                                    " (default bitmap); a kind's files are named "
                                    "NAME_KIND_NNN.EXT (NAME_KIND.EXT for the only one)";
    return text.c_str();
}

// "the character set of every text: ..." with the sets of their table.
const char* TextEncodingHelp() {
    static const std::string text = "the character set of every text, one of\n" + TextEncodingNames() +
                                    "\n(default: found for each text; Mac Roman or\n"
                                    "Windows-1252 by the file's byte order when unsure)";
    return text.c_str();
}

// Not constexpr: the kinds' and the character sets' help come from their tables.
const OptionDeclaration kConvertOptions[] = {
    {"-o,--output", "DEST", "the folder the files are written to (created when\nmissing)", true},
    {"--error-skip", nullptr, "no message for files rejected or without members of the\nkinds written"},
    {"--offset", "zero|data", "how to find a misplaced memory map (profile:\nOption/offset)"},
    {"--movies", nullptr, "read the movies among a FOLDER's files too (a FILE is\nread whatever its form)"},
    {"--auto-trim", nullptr, "crop images of 8 bits and more to their visible content\n(level 8)"},
    {"--trim-level", "N", "auto trim with level N, an integer from 0 to 32"},
    {"--format", "bmp|png", "the image format (default: the profile's Option/format,\nelse png)"},
    {"--png-level", "N", "PNG compression from 0 to 9 (default 1, fast; 9 smallest)"},
    {"--members", "KINDS", MembersHelp()},
    {"--text-encoding", "NAME", TextEncodingHelp()},
    {"--metadata", nullptr,
     "write NAME.json per cast beside its images: member,\n"
     "rectangle, registration point, depth, palette, alpha,\n"
     "trim offset, skipped members, and every member of the\n"
     "cast with the files written of it or why none"},
    {"--all-files", nullptr, "a FOLDER stands for all its files, not only its cast files"},
    {"--max-output", "SIZE",
     "write at most SIZE bytes for one FILE (default 4G;\n"
     "suffixes K, M, G, T count 1024s); a member beyond it is\n"
     "not written, with a warning, and the rest of that FILE\n"
     "is passed over"},
    {"-j,--jobs", "N",
     "convert N files at once (default: one per processor);\n"
     "the files, messages and exit status are those of -j 1"},
    {"-q,--quiet", nullptr, "no progress display"},
    {"-v,--verbose", nullptr, "print the path of every image written"},
};

}  // namespace

// The command table in cli_main.cpp refers to this object, so it needs external linkage; that is
// why the unnamed namespace closes before it and opens again behind it.
const CommandDeclaration kConvertCommand{
    "convert", "write the bitmaps (PNG or BMP) and other members of casts and movies", "FILE...",
    kConvertOptions,
    "A FILE that is a folder stands for its cast files (.cst, .cxt, .cct) and its\n"
    "Director 2 and 3 movies from the Macintosh (MacBinary by content, .rsrc\n"
    "forks), sorted by name.\n"
    "Exit status: 0 every file converted, 1 some file rejected or without members of\n"
    "the kinds written, or some member not written (it could not be decoded),\n"
    "2 usage error, 3 the run ended on a file-system error.\n"
    "Ctrl-C (or SIGTERM, SIGHUP) stops the run before the next member; the files\n"
    "left are whole, the first ones the whole run writes, and the program ends by\n"
    "that signal.\n"};

namespace {

// What the command line settles. The options go to the run, the three flags are for RunConvert
// alone, and files holds the operands as typed, before folders are expanded.
struct ConvertArguments {
    ConversionOptions options;
    bool allFiles = false;
    bool quiet = false;
    bool verbose = false;
    std::vector<std::string> files;
};

// A count of bytes: digits, then optionally K, M, G or T (in either case) for that
// many 1024s. At least 1.
bool ParseByteCount(const std::string& text, std::uint64_t& count) {
    // The place in this string gives the shift: K at index 0 stands for 10 bits, T at index 3 for
    // 40.
    static constexpr const char* kUnits = "KMGT";
    constexpr int kUnitShift = 10;
    // strtoull would skip leading blanks and take a sign, turning "-1" into a huge count, so the
    // text has to start with a digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    char* end = nullptr;
    // strtoull reports an overflow through errno but does not clear it on success, so an old error
    // must be wiped first.
    errno = 0;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || value == 0) return false;
    int shift = 0;
    // The end of the text has to be tested before strchr, which also finds the closing null of
    // kUnits and would take a plain number for one with a fifth unit.
    if (*end != '\0') {
        const char* unit = std::strchr(kUnits, std::toupper(static_cast<unsigned char>(*end)));
        // Exactly one letter may follow the digits: "4GB" is refused because of the B.
        if (unit == nullptr || end[1] != '\0') return false;
        shift = kUnitShift * static_cast<int>(unit - kUnits + 1);
    }
    // Tested before the shift, which would drop high bits without a sign. For "4G" the shift is
    // 30, the largest value allowed is 17179869183, and the count becomes 4294967296. It is stored
    // only on success, so a refused text leaves the default in place.
    if (value > (std::numeric_limits<std::uint64_t>::max() >> shift)) return false;
    count = static_cast<std::uint64_t>(value) << shift;
    return true;
}

// Accepts a whole decimal number from lowest to highest, both included. A sign is allowed, so "+8"
// gives 8. On failure level keeps its old value.
bool ParseLevel(const std::string& text, int lowest, int highest, int& level) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Text behind the number, as in "8x", leaves end on a character. So does text without digits,
    // since strtol then sets end back to the start. Leading blanks need their own test because
    // strtol skips them.
    if (errno != 0 || *end != '\0' || std::isspace(static_cast<unsigned char>(text[0]))) return false;
    // Compared as long, before the narrowing to int, so that a large number cannot wrap round into
    // the range.
    if (value < lowest || value > highest) return false;
    level = static_cast<int>(value);
    return true;
}

// Empty when the arguments are sound; otherwise the exit status, the usage error or
// the help having been printed.
std::optional<int> ParseConvertArguments(int argc, char** argv, ConvertArguments& parsed) {
    ConversionOptions& options = parsed.options;
    CommandLine line(kConvertCommand);
    // Help and errors of syntax end here; the values themselves are checked further down, one
    // option at a time, and the first bad one ends the command.
    if (std::optional<int> status = line.Parse(argc, argv)) return status;

    options.m_strDest = line.Value("output");
    options.m_bErrorSkip = line.Given("error-skip");
    options.m_bMovies = line.Given("movies");
    options.m_bAutoTrim = line.Given("auto-trim");
    options.m_bMetadata = line.Given("metadata");
    parsed.allFiles = line.Given("all-files");
    parsed.quiet = line.Given("quiet");
    parsed.verbose = line.Given("verbose");
    // Fetched whether or not the option was given. An absent option reads as empty, so each of
    // these is looked at only behind its Given test.
    const std::string& offset = line.Value("offset");
    const std::string& trimLevel = line.Value("trim-level");
    const std::string& format = line.Value("format");
    const std::string& pngLevel = line.Value("png-level");
    const std::string& maxOutput = line.Value("max-output");
    const std::string& jobs = line.Value("jobs");
    const std::string& kinds = line.Value("members");
    const std::string& textEncoding = line.Value("text-encoding");
    // An empty DEST is refused like a missing one.
    if (options.m_strDest.empty()) return line.UsageError("no destination folder (-o DEST)");
    if (line.Given("offset")) {
        if (!EqualIgnoringCase(offset, "zero") && !EqualIgnoringCase(offset, "data")) {
            return line.UsageError("--offset must be zero or data, not '" + offset + "'");
        }
        // Kept as typed, in whatever case, so the code that reads it has to ignore case as the
        // test above does.
        options.m_strOffsetOverride = offset;
    }
    if (line.Given("trim-level")) {
        if (!ParseLevel(trimLevel, 0, kMaxTrimLevel, options.m_nTrimLevel)) {
            return line.UsageError("--trim-level must be an integer from 0 to 32, not '" + trimLevel + "'");
        }
        // Giving a level switches trimming on by itself, even for level 0 and without --auto-trim.
        options.m_bAutoTrim = true;
    }
    // PNG unless told otherwise: it is what other tools expect, and only it keeps alpha.
    options.m_Format = ProfileImageFormat(ImageFormat::kPng);
    // Comes after the profile's choice so that the option wins over it.
    if (line.Given("format")) {
        const std::optional<ImageFormat> chosen = ImageFormatFromName(format);
        if (!chosen) return line.UsageError("--format must be bmp or png, not '" + format + "'");
        options.m_Format = *chosen;
    }
    // Checked for bmp output too: a bad level is a usage error even when no PNG will be written.
    if (line.Given("png-level") &&
        !ParseLevel(pngLevel, kMinPngLevel, kMaxPngLevel, options.m_WriteOptions.m_nPngLevel)) {
        return line.UsageError("--png-level must be an integer from 0 to 9, not '" + pngLevel + "'");
    }
    if (line.Given("members")) {
        std::string unknown;
        // On failure unknown receives the part of the list to quote, so the error names the wrong
        // kind and not the whole list.
        const std::optional<KindSet> chosen = KindSet::Parse(kinds, &unknown);
        if (!chosen) {
            return line.UsageError("--members takes a comma list of " + KindKeysText() + ", not '" + unknown + "'");
        }
        options.m_Kinds = *chosen;
    }
    if (line.Given("text-encoding")) {
        options.m_pTextEncoding = FindTextEncoding(textEncoding);
        if (!options.m_pTextEncoding) {
            return line.UsageError("--text-encoding must be one of " + TextEncodingNames() + ", not '" + textEncoding +
                                   "'");
        }
    }
    if (line.Given("max-output") && !ParseByteCount(maxOutput, options.m_nMaxOutputBytes)) {
        return line.UsageError("--max-output must be a count of bytes such as 500M or 4G, not '" + maxOutput + "'");
    }
    // hardware_concurrency may return 0 when the number is not known; the clamp makes that one
    // job. --jobs then replaces this default.
    options.m_nJobs = static_cast<int>(std::clamp<unsigned>(std::thread::hardware_concurrency(), 1, kMaxJobs));
    if (line.Given("jobs") && !ParseLevel(jobs, 1, kMaxJobs, options.m_nJobs)) {
        return line.UsageError("--jobs must be an integer from 1 to " + std::to_string(kMaxJobs) + ", not '" + jobs +
                               "'");
    }
    parsed.files = line.Operands();
    if (parsed.files.empty()) return line.UsageError("no FILE to convert");
    return std::nullopt;
}

// Prints the run's messages and progress; the progress line is taken away before any
// other line is written and drawn again afterwards.
class CommandLineObserver : public ConversionObserver {
public:
    // The display and the interrupt are held by reference and must outlive the observer, so
    // RunConvert declares them first. fileCount is the number of files after folders were
    // expanded.
    CommandLineObserver(ProgressDisplay& progress, const InterruptStop& interrupt, int fileCount, bool verbose)
        : m_progress(progress), m_interrupt(interrupt), m_fileCount(fileCount), m_verbose(verbose) {}

    void ShowStatus(const ConversionStatus& status) override {
        m_reading = status.m_strInputPath;
        // While a path is shown, that file is still being worked on and does not count as done:
        // input 3 gives 2. With an empty path no file is in progress and the count is taken as it
        // stands.
        m_filesDone = status.m_strInputPath.empty() ? status.m_nInputCount : status.m_nInputCount - 1;
        Draw();
    }
    void OnFileWritten(const std::string& path) override {
        // Counted without --verbose too, since the progress line shows the number.
        ++m_written;
        if (m_verbose) {
            // Standard output and the progress line may share a terminal. The line is cleared
            // first, and the path is flushed before Draw brings the line back; otherwise the
            // buffered path would land behind or inside it.
            m_progress.Clear();
            std::fprintf(stdout, "%s\n", EscapeControls(path).c_str());
            std::fflush(stdout);
        }
        Draw();
    }
    void OnMemberNotBuilt(const std::string& path, int position, int code) override {
        Message("warning: " + path + ": the member at position " + std::to_string(position) +
                " could not be decoded (" + std::to_string(code) + "); passed over");
    }
    void OnMemberPassedOver(const std::string& path, const std::string& what, const std::string& reason) override {
        Message("warning: " + path + ": " + what + ": " + reason + "; passed over");
    }
    void ShowMessage(const RunMessage& message) override {
        // Each message gives two lines, the text and then an explanation. A file error is looked
        // at before a rejection, so it wins if both are set; with neither, the path alone serves
        // as the explanation.
        Message(message.m_strText);
        // A file exception's explanation names its file itself; for the others the
        // explanation line starts with the file so that a folder's run tells them apart.
        if (message.m_FileError) {
            Message(ExplanationLine(FileErrorExplanation(*message.m_FileError)));
        } else if (message.m_Rejection) {
            // A copy, because the message is const and the path has to be in the text before
            // RejectionLine formats it.
            Rejection named = *message.m_Rejection;
            named.text = message.m_strPath + ": " + named.text;
            Message(RejectionLine(named));
        } else {
            Message(ExplanationLine(message.m_strPath));
        }
    }
    // The handler only notes the signal, so the run has to ask. Reading does not reset the number:
    // once true, the answer stays true for the rest of the run.
    bool StopRequested() override { return m_interrupt.Received() != 0; }
    int FilesDone() const { return m_filesDone; }
    // Warnings, the run's messages and the texts of the message sink all pass through here, so the
    // display is cleared and redrawn in one place. Callers hand over raw text; it is escaped here.
    void Message(const std::string& text) {
        m_progress.Clear();
        std::fprintf(stderr, "%s\n", EscapeControls(text).c_str());
        std::fflush(stderr);
        m_progress.Redraw();
    }

private:
    void Draw() { m_progress.Update(m_filesDone, m_fileCount, m_reading, m_written); }

    ProgressDisplay& m_progress;
    const InterruptStop& m_interrupt;
    int m_fileCount;
    bool m_verbose;
    // The last state reported. It is kept because OnFileWritten redraws the line without getting a
    // status of its own.
    int m_filesDone = 0;
    int m_written = 0;
    std::string m_reading;
};

// Installs a message sink for the time of one command and puts the previous one back.
class ScopedMessageSink {
public:
    explicit ScopedMessageSink(MessageSink sink) : m_previous(SetMessageSink(std::move(sink))) {}
    ~ScopedMessageSink() { SetMessageSink(std::move(m_previous)); }
    // A copy would put the previous sink back a second time.
    ScopedMessageSink(const ScopedMessageSink&) = delete;
    ScopedMessageSink& operator=(const ScopedMessageSink&) = delete;

private:
    MessageSink m_previous;
};

}  // namespace

// Works in a fixed order: arguments, folders, destination, run. An unreadable folder or a
// destination that cannot be made ends the command with 3 before any file is converted.
int RunConvert(int argc, char** argv) {
    ConvertArguments args;
    if (std::optional<int> status = ParseConvertArguments(argc, argv, args)) return *status;

    std::vector<std::string> sources;
    for (const std::string& file : args.files) {
        // The first folder that cannot be read ends the command, whereas list goes on with the
        // other operands. Files named directly also go into m_AnyFormSources, which lets movies
        // among them through without --movies.
        if (!AddOperandFiles("convert", file, args.allFiles, sources, args.options.m_AnyFormSources)) {
            return kExitFileError;
        }
    }
    // A run over thousands of named files would hold every name twice.
    std::vector<std::string>().swap(args.files);

    std::error_code ec;
    fs::create_directories(args.options.m_strDest, ec);
    // An existing folder is no error for create_directories. If that call failed, the second is
    // not made and ec still holds its reason; if ec is clear, the path exists but is something
    // else, hence "not a folder".
    if (ec || !fs::is_directory(args.options.m_strDest, ec)) {
        std::fprintf(stderr, "mivo-cli convert: cannot create the folder %s: %s\n",
                     EscapeControls(args.options.m_strDest).c_str(),
                     ec ? ec.message().c_str() : "not a folder");
        return kExitFileError;
    }

    // Without a terminal on standard error, in a log or a pipe, nothing is drawn. The display is
    // built all the same, so the observer need not ask whether there is one.
    const bool showProgress = !args.quiet && ::isatty(STDERR_FILENO) == 1;
    ProgressDisplay progress(stderr, showProgress, TerminalWidth(STDERR_FILENO));
    // From here on a stop signal is only noted. Until now it had its previous effect, so listing
    // large folders can be broken off at once.
    InterruptStop interrupt;
    CommandLineObserver observer(progress, interrupt, static_cast<int>(sources.size()), args.verbose);
    // Declared after the observer so that it is destroyed before it: the lambda holds a reference
    // to the observer and must not stay installed longer than that lives.
    ScopedMessageSink sink([&observer](const std::string& text) { observer.Message(text); });

    ConversionRun run(args.options, observer);
    const ConversionSummary summary = run.RunConversion(sources);
    progress.Finish();
    // Gives the count of files written and the place reached. It has to be printed before the
    // signal is raised again below.
    if (summary.m_bStopped) {
        observer.Message("mivo-cli convert: interrupted; " + std::to_string(summary.m_nFilesWritten) +
                         " files written, stopped at file " + std::to_string(observer.FilesDone()) + " of " +
                         std::to_string(sources.size()));
    }
    AfxMessageBox(kConversionEndText);
    // Does not return once a signal was received, even one that came too late to stop the run, and
    // no destructor runs then. Whatever is to be printed must stand above it; the statuses below
    // are for runs without a signal.
    interrupt.EndByReceivedSignal();

    // A file-system error outranks rejected files: a run with both returns 3, not 1.
    if (summary.m_bEndedOnFileError) return kExitFileError;
    if (summary.m_nFilesRejected > 0 || summary.m_nMembersNotWritten > 0) return kExitSomeFileFailed;
    return kExitOk;
}

}  // namespace mivo::cli
