#pragma once
// One source file as the member kinds convert it: the open cast, what the cast reader
// listed, the steps the run takes, the output allowed and the metadata.

#include <cstdint>
#include <string>
#include <vector>

#include "batch/cast_metadata.h"
#include "batch/file_steps.h"
#include "batch/member_kind.h"
#include "batch/output_files.h"

namespace mivo {

class KindFile {
public:
    KindFile(const ConversionOptions& options, const FileSettings& settings, const std::string& path,
             const std::string& folder, const Container& source, FileSteps& steps,
             CastMetadata& metadata, std::vector<std::uint8_t>& scratch);

    const ConversionOptions& options;
    const FileSettings& settings;
    const std::string& path;    // the source file
    const std::string& folder;  // the destination, with its separator
    const Container& source;
    int byteOrder = 0;  // set by MembersListed
    FileSteps& steps;
    CastMetadata& metadata;
    std::vector<std::uint8_t>& scratch;  // for encoding images, reused from file to file
    std::vector<BitmapMember> bitmaps;    // the cast reader's bitmap records
    std::vector<SkippedMember> skipped;   // with metadata: the bitmaps it could not list
    std::vector<CastMember> members;      // every member, when a kind other than bitmaps or the metadata needs them

    // Once the cast reader has listed the members: the byte order it found, and each
    // member's kind, taken once for the whole file.
    void MembersListed(int foundByteOrder);
    // Whether a chosen kind has a selected member to convert.
    bool AnyToConvert() const;

    // Writes one output within what is left of the file's allowance: its size, or
    // nothing when it goes beyond (nothing is written, and the rest of the file is
    // left out).
    std::optional<std::uint64_t> Output(const std::string& outputPath, const OutputBytes& bytes);

    // The metadata's record of a member of `members`, found by library and number
    // (nullptr when not listed there).
    MemberRecord* RecordOf(std::int32_t castIndex, std::int32_t memberNumber);
    // The members `kind` takes, in cast order, as indexes into `members`.
    std::vector<std::size_t> MembersOf(const MemberKind& kind) const;

    // Converts the chosen kinds' members in table order; the rest of the file is left
    // out once an output goes beyond the allowance, and not converted once a stop is
    // asked for.
    void ConvertKinds(const KindSet& kinds);
    // Asked before each member converted: true when a stop was asked for before it
    // (never before the file's first), and from then on.
    bool StopBeforeMember();
    bool StopAsked() const { return m_stopAsked; }

private:
    void ExtractEach(const MemberKind& kind);
    void LeaveOut(const MemberKind& kind, const std::vector<std::size_t>& taken, std::size_t from);

    std::vector<const MemberKind*> m_memberKinds;  // members[i]'s kind, nullptr for none
    std::uint64_t m_written = 0;
    bool m_stopped = false;
    bool m_memberStarted = false;
    bool m_stopAsked = false;
};

// "sound 3 (member 2:14 "Hello")": a member of a kind, as warnings name it.
std::string KindMemberText(const MemberKind& kind, std::size_t position, const CastMember& member);

}  // namespace mivo
