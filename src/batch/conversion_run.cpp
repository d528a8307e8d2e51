/*
 * Converts a list of source files in order and tells an observer what was written, passed over or
 * rejected. RunConversion sends each file either through ConvertFile, which carries out every step
 * at once, or through CommitFile, which replays the steps workers have staged. Both end in the
 * same private methods, so counts and messages are made in one place. ConvertFileSteps holds the
 * work on a single file and hands its results to a FileSteps. File exceptions are caught per file
 * and become codes that end the run, while the output counter is passed by reference and runs on
 * across files.
 */
#include "batch/conversion_run.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "batch/cast_metadata.h"
#include "batch/file_steps.h"
#include "batch/kind_file.h"
#include "batch/output_files.h"
#include "batch/staged_conversion.h"
#include "director/cast.h"
#include "platform/file.h"
#include "platform/file_error_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"

namespace mivo {
namespace {

// Where the output format is kept.
constexpr const char* kFormatSection = "Option";
constexpr const char* kFormatKey = "format";

constexpr const char* kMetadataExtension = ".json";

// `format` must hold exactly one conversion for an int. A text longer than 63 characters is cut,
// not overrun.
std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Paths are kept in 260 bytes; one that does not fit is a bad path.
void RequireFits(const std::string& path) {
    // The terminating zero needs a byte as well, hence >=: 259 characters pass and 260 throw. The
    // exception takes the same way as any file error and so ends the run.
    if (path.size() >= kMaxPath) throw CFileException(CFileException::badPath, ENAMETOOLONG, path);
}

// The cast's metadata beside its images, as BASE.json.
void WriteMetadata(const std::string& base, const std::string& json) {
    const std::string path = base + kMetadataExtension;
    RequireFits(path);
    WriteOutputFile(path, std::span(reinterpret_cast<const std::uint8_t*>(json.data()), json.size()));
}

}  // namespace

ImageFormat ProfileImageFormat(ImageFormat fallback) {
    return ImageFormatFromName(GetProfileString(kFormatSection, kFormatKey, "")).value_or(fallback);
}

bool SetProfileImageFormat(ImageFormat format) {
    Profile profile;
    profile.SetString(kFormatSection, kFormatKey, ImageFormatName(format));
    return profile.Flush();
}

// Number and text are set together so that they cannot disagree. Nothing is shown here; the caller
// has to call ShowStatus.
void ConversionRun::SetOutputCount(int counter) {
    m_status.m_nOutputCount = counter;
    m_status.m_strOutputCount = Format("%i Files Output", counter);
}

ConversionRun::ConversionRun(ConversionOptions options, ConversionObserver& observer)
    : m_options(std::move(options)), m_observer(observer) {}

ConversionSummary ConversionRun::RunConversion(const std::vector<std::string>& paths) {
    m_summary = ConversionSummary{};
    // Without a destination there is no run (the front ends never start one); a
    // separator alone would make it the root folder.
    if (m_options.m_strDest.empty()) return m_summary;
    m_status = ConversionStatus{};
    m_observer.ShowStatus(m_status);

    const std::string folder = WithTrailingSeparator(m_options.m_strDest);
    RemoveDeadRunsWork(folder);

    // With more than one job the files are converted ahead by workers, and each is
    // committed here in turn.
    std::optional<StagedConversion> staged;
    // A single path is converted directly even when more jobs are allowed. `staged` being empty or
    // not decides below between ConvertFile and CommitFile for the whole run.
    if (m_options.m_nJobs > 1 && paths.size() > 1) staged.emplace(m_options, paths, folder);

    int counter = 0;
    // `k` counts from 1 because it is shown as the number of input files; the path and the staged
    // file have index k - 1.
    for (std::size_t k = 1; k <= paths.size(); ++k) {
        if (k > 1 && m_observer.StopRequested()) {
            m_summary.m_bStopped = true;
            break;
        }
        const std::string& path = paths[k - 1];
        m_status.m_strInputPath = path;
        m_status.m_strOutputPath.clear();
        m_status.m_nInputCount = static_cast<int>(k);
        m_status.m_strInputCount = Format("%i Files Input", m_status.m_nInputCount);
        m_observer.ShowStatus(m_status);

        const int result = staged ? CommitFile(counter, path, *staged, k - 1) : ConvertFile(counter, path, folder);
        // A file-system error ends the run; a rejected file only passes that file over.
        if (result < 0 || (result >= 1 && result <= 9) || m_summary.m_bStopped) break;
    }

    // Only the paths are cleared; both counts stay, so the last status still shows the totals.
    m_status.m_strInputPath.clear();
    m_status.m_strOutputPath.clear();
    m_observer.ShowStatus(m_status);
    return m_summary;
}

// Options come before the profile. An offset override replaces the profile's value, while movies
// are accepted when either side asks for them, so the profile can switch them on but not off.
FileSettings ReadFileSettings(const ConversionOptions& options) {
    FileSettings settings;
    settings.m_strOffset = options.m_strOffsetOverride.value_or(std::string());
    settings.m_bMovies = options.m_bMovies;
    // Both settings are decided by now, so the profile need not be read.
    if (options.m_strOffsetOverride && options.m_bMovies) return settings;
    // One read of the profile for both settings.
    const Profile profile;
    if (!options.m_strOffsetOverride) settings.m_strOffset = profile.GetString("Option", "offset", "zero");
    settings.m_bMovies = settings.m_bMovies || profile.GetString("Option", "movies", "0") == "1";
    return settings;
}

// Lists the members of one file, converts them and reports through `steps`, in that order. The
// outcome holds the code, whether the file counts as rejected and whether a stop was asked for.
// File exceptions are not caught here; they pass to the caller.
FileOutcome ConvertFileSteps(const ConversionOptions& options, const FileSettings& settings, const std::string& path,
                             const std::string& folder, FileSteps& steps, std::vector<std::uint8_t>& scratch) {
    CastMetadata metadata;
    metadata.m_strSource = path;
    // Named after the cast as its images are, without a member's number.
    const std::string metadataBase = folder + MemberImageName(path, 1, 1);
    const auto writeMetadata = [&] {
        // The records are turned into text when the lambda is called, not where it is defined, so
        // the call has to come after ConvertKinds.
        if (options.m_bMetadata) steps.Metadata(metadataBase, CastMetadataJson(metadata));
    };

    RequireFits(path);
    CFile file(path, CFile::modeRead);
    Container source;
    int byteOrder = 0;
    int code = OpenContainer(file, source);
    const bool opened = code == 0;
    KindFile kinds(options, settings, path, folder, source, steps, metadata, scratch);
    // Every member is read only for a kind that needs it, or for the metadata.
    const bool everyMember = options.m_bMetadata || !options.m_Kinds.OnlyBitmaps();
    if (opened) {
        // The reader fills the lists inside `kinds`, which is why that object is built before the
        // cast is read. A null pointer stands for a list nobody needs. The lookup in
        // `m_AnyFormSources` compares whole strings, so the path must be spelled as it was put in
        // the set.
        code = ReadCast(source, 0, settings.m_strOffset, kinds.bitmaps, byteOrder,
                        CastFormPolicy::ForPath(path, settings.m_bMovies || options.m_AnyFormSources.contains(path)), options.m_bMetadata ? &kinds.skipped : nullptr,
                        everyMember ? &kinds.members : nullptr);
    }
    // Reached by a failed open as well as a failed read. Error Skip only silences the message; the
    // file counts as rejected either way.
    if (code != 0) {
        if (!options.m_bErrorSkip)
            steps.Message(Format("File Invalid %d", code), DescribeRejection(opened ? source : Container(file), code));
        return {code, true};
    }
    kinds.MembersListed(byteOrder);
    // Asked before the conversion, so the answer is about what there was to convert and not about
    // how the writing went.
    const bool any = kinds.AnyToConvert();
    kinds.ConvertKinds(options.m_Kinds);
    // What was written stays; the metadata would list members never reached.
    if (kinds.StopAsked()) return {0, false, true};
    // A file with nothing to convert gets its metadata too, before the "File void" message.
    writeMetadata();
    if (!any && !options.m_bErrorSkip) steps.Message("File void", std::nullopt);
    // A file without anything to convert is counted as rejected although its code is 0, so the run
    // goes on.
    return {0, !any};
}

// Counting, status and writing of one output, as the run takes them in file order.
// The counter counts the files on the disk: it is raised once an output is whole under
// its name, so a write that the file system refuses, or one beyond the output allowed,
// is never counted. Its text shows from the first output on, "0 Files Output" included.
bool ConversionRun::EmitOutput(int& counter, const std::string& outputPath, const std::function<bool()>& write) {
    SetOutputCount(counter);
    m_status.m_strOutputPath = outputPath;
    m_observer.ShowStatus(m_status);
    // Checked after the status was shown, so the observer has already been given the path when a
    // bad one throws.
    RequireFits(outputPath);
    // False means only that the output went beyond its limit. A file-system error leaves as an
    // exception and skips everything below, the counting included.
    if (!write()) {
        m_status.m_strOutputPath.clear();
        m_observer.ShowStatus(m_status);
        return false;
    }
    // With a counter of 4 the status reads "4 Files Output" during the write and "5 Files Output"
    // after it.
    ++counter;
    SetOutputCount(counter);
    m_observer.ShowStatus(m_status);
    ++m_summary.m_nFilesWritten;
    m_observer.OnFileWritten(outputPath);
    return true;
}

// `position` is the first of `count` members. The observer is told once for all of them, while the
// summary adds the full number: 7 members left out make one call and raise the total by 7.
void ConversionRun::NotWritten(const std::string& path, int position, int code, int count) {
    m_summary.m_nMembersNotWritten += count;
    m_observer.OnMemberNotBuilt(path, position, code);
}

void ConversionRun::PassedOver(const std::string& path, const std::string& what, const std::string& reason,
                               int count) {
    m_summary.m_nMembersNotWritten += count;
    m_observer.OnMemberPassedOver(path, what, reason);
}

void ConversionRun::FileMessage(const std::string& path, const std::string& text, const std::optional<Rejection>& why) {
    m_observer.ShowMessage(RunMessage{text, path, why, std::nullopt});
}

// The message names the file in the exception, which may be an output and not the source. The code
// returned lies in the range that makes RunConversion stop.
int ConversionRun::EndOnFileError(const CFileException& error) {
    m_observer.ShowMessage(RunMessage{FileExceptionText(error.m_cause), error.m_strFileName, std::nullopt, error});
    m_summary.m_bEndedOnFileError = true;
    return FileExceptionCode(error.m_cause);
}

int ConversionRun::ConvertFile(int& counter, const std::string& path, const std::string& folder) {
    // Every step at once.
    class AtOnce : public FileSteps {
    public:
        // Keeps references to the caller's counter and path, so it must not outlive the call. As a
        // local class of a member function it may use the run's private methods.
        AtOnce(ConversionRun& run, int& counter, const std::string& path) : m_run(run), m_counter(counter), m_path(path) {}
        void Message(const std::string& text, const std::optional<Rejection>& why) override {
            m_run.FileMessage(m_path, text, why);
        }
        void MemberNotBuilt(int position, int code) override { m_run.NotWritten(m_path, position, code, 1); }
        std::optional<std::uint64_t> Output(const std::string& outputPath, OutputBytes bytes,
                                            std::uint64_t maxBytes) override {
            // EmitOutput's callback can only answer yes or no, so the size is carried out through
            // this variable. It stays empty when the output is beyond `maxBytes`.
            std::optional<std::uint64_t> size;
            m_run.EmitOutput(m_counter, outputPath, [&] {
                size = WriteOutputFile(outputPath, bytes, maxBytes);
                return size.has_value();
            });
            return size;
        }
        void PassedOver(const std::string& what, const std::string& reason, int count) override {
            m_run.PassedOver(m_path, what, reason, count);
        }
        void LeftOut(int position, int count) override { m_run.NotWritten(m_path, position, kImageNotBuilt, count); }
        void Metadata(const std::string& base, const std::string& json) override { WriteMetadata(base, json); }
        bool StopRequested() override { return m_run.m_observer.StopRequested(); }

    private:
        ConversionRun& m_run;
        int& m_counter;
        const std::string& m_path;
    };
    try {
        AtOnce steps(*this, counter, path);
        const FileOutcome outcome =
            ConvertFileSteps(m_options, ReadFileSettings(m_options), path, folder, steps, m_scratch);
        if (outcome.m_bRejected) ++m_summary.m_nFilesRejected;
        m_summary.m_bStopped = m_summary.m_bStopped || outcome.m_bStopped;
        return outcome.m_nCode;
    } catch (const CFileException& error) {
        return EndOnFileError(error);
    }
}

// Takes the staged steps of one file until its end, a failure or a stop, and gives the observer
// what ConvertFile would. The fields of a step change meaning with its kind: `m_strText` is a
// message, an output path, a base name or a member, and `m_strJson` holds the metadata or, for
// kPassedOver, the reason.
int ConversionRun::CommitFile(int& counter, const std::string& path, StagedConversion& staged, std::size_t index) {
    try {
        for (;;) {
            StagedStep step = staged.Next(index);
            switch (step.m_Kind) {
            case StagedStep::kMessage: FileMessage(path, step.m_strText, step.m_Rejection); break;
            case StagedStep::kNotBuilt: NotWritten(path, step.m_nPosition, step.m_nCode, 1); break;
            // Here and for kPassedOver `m_nCode` is the number of members, not a code.
            case StagedStep::kLeftOut: NotWritten(path, step.m_nPosition, kImageNotBuilt, step.m_nCode); break;
            case StagedStep::kPassedOver: PassedOver(path, step.m_strText, step.m_strJson, step.m_nCode); break;
            case StagedStep::kMetadata: WriteMetadata(step.m_strText, step.m_strJson); break;
            // Marks the places between members where a stop may take effect, so no output is cut
            // in two. The 0 returned is no error; `m_bStopped` is what ends the loop in
            // RunConversion.
            case StagedStep::kBetweenMembers:
                // The rest of the file, staged already, goes with the converter.
                if (m_observer.StopRequested()) {
                    m_summary.m_bStopped = true;
                    return 0;
                }
                break;
            case StagedStep::kOutput:
                try {
                    EmitOutput(counter, step.m_strText, [&] {
                        // The limit was already found by the worker. Returning false leaves the
                        // output uncommitted and the counter as it was.
                        if (step.m_Staged.BeyondLimit()) return false;
                        staged.CommitOutput(index, step);
                        return true;
                    });
                } catch (...) {
                    // EmitOutput can throw before the output is committed, for example when its
                    // path does not fit. The staged output is discarded here, then the exception
                    // goes on to the outer catch.
                    staged.DiscardOutput(index, step);
                    throw;
                }
                break;
            case StagedStep::kEnd:
                if (step.m_Outcome.m_bRejected) ++m_summary.m_nFilesRejected;
                return step.m_Outcome.m_nCode;
            // Brings a worker's exception onto this thread. A CFileException lands in the catch
            // below, just as in ConvertFile; any other type leaves the run.
            case StagedStep::kFailed: std::rethrow_exception(step.m_Failure);
            }
        }
    } catch (const CFileException& error) {
        return EndOnFileError(error);
    }
}

}  // namespace mivo
