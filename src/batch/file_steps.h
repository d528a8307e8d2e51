#pragma once
// Converting one source file, as a sequence of steps that the run takes in file order:
// the run on one thread takes each step at once; the run on many threads records the
// steps in a worker and takes them later, in the same order.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/conversion_run.h"
#include "batch/output_files.h"
#include "director/rejection.h"

namespace mivo {

class FileSteps {
public:
    virtual ~FileSteps() = default;
    // A message box about the file, with the cast reader's reason where it rejected it.
    virtual void Message(const std::string& text, const std::optional<Rejection>& why) = 0;
    virtual void MemberNotBuilt(int position, int code) = 0;
    // An output of a member (an image, a palette, ...), to be counted and written
    // under `outputPath`: its size, or nothing when it is longer than `maxBytes` (then
    // nothing is written).
    virtual std::optional<std::uint64_t> Output(const std::string& outputPath, OutputBytes bytes,
                                                std::uint64_t maxBytes) = 0;
    // `count` members of a kind other than bitmaps not written, `what` (a member, or
    // the first of them) for `reason`: a warning.
    virtual void PassedOver(const std::string& what, const std::string& reason, int count) = 0;
    // `count` members from `position` on are left out, beyond the output allowed.
    virtual void LeftOut(int position, int count) = 0;
    // The cast's metadata, to be written as BASE.json.
    virtual void Metadata(const std::string& base, const std::string& json) = 0;
    // Asked before each member converted after the file's first: true ends the file
    // there, without its metadata.
    virtual bool StopRequested() = 0;
};

// The profile settings a file is read with, read anew for every file.
struct FileSettings {
    std::string m_strOffset;
    bool m_bMovies = false;
};

FileSettings ReadFileSettings(const ConversionOptions& options);

// How converting a file ended, when no file exception ended it.
struct FileOutcome {
    int m_nCode = 0;          // 0, or the reader's code (11 and above)
    bool m_bRejected = false; // rejected by the cast reader, or without bitmap members
    bool m_bStopped = false;  // ended part-way by a stop asked for
};

// Reads the members of the file at `path`, makes the outputs of the chosen kinds
// (images built, trimmed and encoded into `scratch`, ...) and hands each to `steps`
// with its output path in `folder`. File exceptions pass through.
FileOutcome ConvertFileSteps(const ConversionOptions& options, const FileSettings& settings, const std::string& path,
                             const std::string& folder, FileSteps& steps, std::vector<std::uint8_t>& scratch);

}  // namespace mivo
