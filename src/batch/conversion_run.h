#pragma once
// The batch conversion run: every bitmap member of every source file into an image
// file of its own in the destination folder. Its front ends (the Auto Conversion
// dialog, mivo-cli convert) give it options and a status display; its messages go
// to the platform's message sink.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <unordered_set>
#include <vector>

#include "batch/member_kind.h"
#include "director/rejection.h"
#include "output/image_writer.h"
#include "output/text_encoding.h"
#include "platform/file.h"
#include "platform/message_sink.h"

namespace mivo {

// A source file of a few hundred bytes can describe gigabytes of pictures; this much
// output for one file is far beyond any real cast's.
inline constexpr std::uint64_t kDefaultMaxOutputBytes = std::uint64_t{4} << 30;

class StagedConversion;

// A member of a source file, by its cast library (0-based) and number.
using MemberKey = std::pair<std::int32_t, std::int32_t>;

struct ConversionOptions {
    std::string m_strDest;      // destination folder
    bool m_bErrorSkip = false;  // no message for rejected files and files without bitmaps
    bool m_bAutoTrim = false;   // crop members of depth 8 or more
    int m_nTrimLevel = 8;
    bool m_bMovies = false;     // the cast reader accepts movies whatever their name
    // Sources read whatever their form, movies too: the files a user named one by one.
    std::unordered_set<std::string> m_AnyFormSources;
    ImageFormat m_Format = ImageFormat::kBmp;
    ImageWriteOptions m_WriteOptions;
    bool m_bMetadata = false;   // a NAME.json per cast beside its images
    // Files converted at once. 1 converts them one after another on the calling
    // thread (the dialog does); more gives the same files, messages and counts.
    int m_nJobs = 1;
    // The most that is written for one source file; a member whose image would go
    // beyond it ends that file as a member not built.
    std::uint64_t m_nMaxOutputBytes = kDefaultMaxOutputBytes;
    // The profile's "offset" setting is read anew for every file unless this is set.
    std::optional<std::string> m_strOffsetOverride;
    // The member kinds written; bitmaps only unless asked.
    KindSet m_Kinds = KindSet::BitmapsOnly();
    // The character set of every text; found for each text when not set.
    const TextEncoding* m_pTextEncoding = nullptr;
    // The members written, of the kinds chosen; every member when empty. The rest keep
    // their positions, so a member's output name is the one the whole run gives it.
    std::set<MemberKey> m_Members;

    bool Selects(std::int32_t castIndex, std::int32_t memberNumber) const {
        return m_Members.empty() || m_Members.contains({castIndex, memberNumber});
    }
};

// The profile's "Option"/"format" ("bmp" or "png", in any case); `fallback` when it
// is missing or names no format (the dialog's is BMP, the command line's PNG).
ImageFormat ProfileImageFormat(ImageFormat fallback);
// Makes `format` the profile's; false when the profile cannot be written.
bool SetProfileImageFormat(ImageFormat format);

// The status texts of a run, as the dialog's four read-only fields show them.
struct ConversionStatus {
    std::string m_strInputPath;
    std::string m_strInputCount;   // "%i Files Input"
    std::string m_strOutputPath;
    std::string m_strOutputCount;  // "%i Files Output"
    // The numbers in the two count texts (0 while a text is empty).
    int m_nInputCount = 0;
    int m_nOutputCount = 0;
};

// A message of the run about one file: the text of its box ("File Invalid 12",
// "File void", "FileExeption = accessDenied"), the file it is about, and why, where
// the run knows why.
struct RunMessage {
    std::string m_strText;
    std::string m_strPath;  // the source file; for a file exception the file it names
    std::optional<Rejection> m_Rejection;       // the cast reader's reason
    std::optional<CFileException> m_FileError;  // the file exception that ended the run
};

// What the front end is told while a run goes on.
class ConversionObserver {
public:
    virtual ~ConversionObserver() = default;
    // The status texts changed; show them at once.
    virtual void ShowStatus(const ConversionStatus& status) = 0;
    // An image file was written completely.
    virtual void OnFileWritten(const std::string& /*path*/) {}
    // The image of the member at 1-based `position` of `path` could not be built
    // (BuildMemberImage's `code`), or would go beyond the output allowed for one
    // source file (kImageNotBuilt; the rest of that file is passed over too); it is
    // neither counted nor written.
    virtual void OnMemberNotBuilt(const std::string& /*path*/, int /*position*/, int /*code*/) {}
    // A member of a kind other than bitmaps, named by `what`, was not written for
    // `reason` (its data is damaged, or beyond the output allowed).
    virtual void OnMemberPassedOver(const std::string& /*path*/, const std::string& /*what*/,
                                    const std::string& /*reason*/) {}
    // A message box about a file: a rejected file or one without bitmap members (only
    // without Error Skip), or the file exception that ends the run. The platform's
    // message box unless the front end shows more.
    virtual void ShowMessage(const RunMessage& message) { AfxMessageBox(message.m_strText); }
    // Asked before every file after the first and before every member of a file after
    // its first: true ends the run there. Every output written is whole; a file ended
    // part-way keeps the outputs written of it, without its metadata.
    virtual bool StopRequested() { return false; }
};

// What the front end shows once a run is over, whatever became of it.
inline constexpr const char* kConversionEndText = "Conversion End";

// How a run went, for front ends that report it (the command line's exit status).
struct ConversionSummary {
    int m_nFilesRejected = 0;  // rejected by the cast reader, or without bitmap members
    bool m_bEndedOnFileError = false;
    int m_nFilesWritten = 0;
    int m_nMembersNotWritten = 0;  // could not be built, or beyond the output allowed
    bool m_bStopped = false;  // the front end asked for the run to stop
};

class ConversionRun {
public:
    ConversionRun(ConversionOptions options, ConversionObserver& observer);

    // Converts the files in order. A file-system error ends the run; a file the cast
    // reader rejects is passed over; a stop the observer asks for ends it between
    // members. The front end shows kConversionEndText afterwards.
    // With no destination folder nothing is done.
    ConversionSummary RunConversion(const std::vector<std::string>& paths);
    // One source file; 0 when handled, a reader's code (11 and above) or a file
    // exception's code (1 to 6).
    int ConvertFile(int& counter, const std::string& path, const std::string& folder);

private:
    // The same for a file that workers converted ahead (file `index` of the run).
    int CommitFile(int& counter, const std::string& path, StagedConversion& staged, std::size_t index);
    // False when `write` found the image beyond the output allowed for its file.
    bool EmitOutput(int& counter, const std::string& outputPath, const std::function<bool()>& write);
    // `count` members from `position` on passed over, for the reason `code`.
    void NotWritten(const std::string& path, int position, int code, int count);
    // `count` members of another kind, from `what` on, passed over for `reason`.
    void PassedOver(const std::string& path, const std::string& what, const std::string& reason, int count);
    int EndOnFileError(const CFileException& error);
    // A message about the source file `path`, to the front end.
    void FileMessage(const std::string& path, const std::string& text, const std::optional<Rejection>& why);
    // The output counter and its text ("%i Files Output").
    void SetOutputCount(int counter);

    ConversionOptions m_options;
    ConversionObserver& m_observer;
    ConversionStatus m_status;
    ConversionSummary m_summary;
    std::vector<std::uint8_t> m_scratch;  // encoded images, for every file converted on this thread
};

}  // namespace mivo
