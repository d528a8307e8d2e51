/*
 * Converts the listed members of one source file kind by kind and passes each output to the file's
 * steps. MembersListed pairs the members with their kinds and has to run before AnyToConvert and
 * ConvertKinds, which rely on that pairing. ConvertKinds then walks the kinds' table, and each
 * chosen kind either converts the file itself or has ExtractEach take its members one at a time.
 * Two flags end the work early: m_stopped once an output exceeds the file's allowance, m_stopAsked
 * once the steps report a stop.
 */
#include "batch/kind_file.h"

#include <algorithm>

#include "batch/conversion_run.h"
#include "platform/paths.h"

namespace mivo {
namespace {

constexpr const char* kOutputLimitText = "beyond the output allowed for one source file";

std::string ChunkUnreadableText(int code) { return "a chunk of the member cannot be read (" + std::to_string(code) + ")"; }

}  // namespace

KindFile::KindFile(const ConversionOptions& options, const FileSettings& settings, const std::string& path,
                   const std::string& folder, const Container& source, FileSteps& steps,
                   CastMetadata& metadata, std::vector<std::uint8_t>& scratch)
    : options(options),
      settings(settings),
      path(path),
      folder(folder),
      source(source),
      steps(steps),
      metadata(metadata),
      scratch(scratch) {}

// `position` counts from 1 within the kind, while the pair in brackets is the cast index and
// member number: KEY 2 (member 1-14 "Door"), or KEY 2 (member 1-14) for a member without a name.
std::string KindMemberText(const MemberKind& kind, std::size_t position, const CastMember& member) {
    std::string text = std::string(kind.m_szKey) + " " + std::to_string(position) + " (member " +
                       std::to_string(member.m_nCastIndex) + "-" + std::to_string(member.m_nMemberNumber);
    if (!member.m_strName.empty()) text += " \"" + member.m_strName + "\"";
    return text + ")";
}

// m_memberKinds runs parallel to `members`, index for index, so it must be rebuilt whenever
// `members` changes. An entry is null for a member of no known kind.
void KindFile::MembersListed(int foundByteOrder) {
    byteOrder = foundByteOrder;
    m_memberKinds.clear();
    m_memberKinds.reserve(members.size());
    for (const CastMember& member : members) m_memberKinds.push_back(KindOf(member));
}

// Bitmaps are looked up in their own list. Of the other kinds, only those with an m_Extract count
// here.
bool KindFile::AnyToConvert() const {
    const auto selected = [&](const auto& member) { return options.Selects(member.m_nCastIndex, member.m_nMemberNumber); };
    if (options.m_Kinds.Has(*FindMemberKind(kBitmapKindKey)) && std::any_of(bitmaps.begin(), bitmaps.end(), selected)) {
        return true;
    }
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberKind* kind = m_memberKinds[i];
        if (kind && kind->m_Extract && options.m_Kinds.Has(*kind) && selected(members[i])) return true;
    }
    return false;
}

std::optional<std::uint64_t> KindFile::Output(const std::string& outputPath, const OutputBytes& bytes) {
    // The min keeps the unsigned subtraction from wrapping: with 100 bytes allowed and 70 written,
    // 30 remain; with 120 written, 0 remain rather than a huge number.
    const std::uint64_t allowed = options.m_nMaxOutputBytes - std::min(m_written, options.m_nMaxOutputBytes);
    const std::optional<std::uint64_t> size = steps.Output(outputPath, bytes, allowed);
    if (!size) {
        // Stays set for the rest of the file, so ConvertKinds starts no later kind, even one whose
        // outputs would be small enough.
        m_stopped = true;
        return std::nullopt;
    }
    m_written += *size;
    return size;
}

MemberRecord* KindFile::RecordOf(std::int32_t castIndex, std::int32_t memberNumber) {
    // Both lists stand in cast order, so a binary search finds the record.
    const auto found = std::lower_bound(metadata.m_Members.begin(), metadata.m_Members.end(),
                                        std::make_pair(castIndex, memberNumber), [](const MemberRecord& record, auto key) {
                                            return std::make_pair(record.m_nCastIndex, record.m_nMemberNumber) < key;
                                        });
    // lower_bound gives the first record not below the key, which may be another member's: looking
    // for 1-5 among 1-4 and 1-7 lands on 1-7. Callers must expect null, as ConvertKinds adds
    // records only when metadata is wanted.
    if (found == metadata.m_Members.end() || found->m_nCastIndex != castIndex || found->m_nMemberNumber != memberNumber) {
        return nullptr;
    }
    return &*found;
}

// Indices into `members`, in rising order. Members the options do not select are included, so a
// member's position and the total used for its output name do not depend on the selection.
std::vector<std::size_t> KindFile::MembersOf(const MemberKind& kind) const {
    std::vector<std::size_t> taken;
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (m_memberKinds[i] == &kind) taken.push_back(i);
    }
    return taken;
}

void KindFile::ConvertKinds(const KindSet& kinds) {
    // The records are made before any kind is converted, in the order of `members`, because the
    // conversions look them up through RecordOf. A chosen member starts without a reason.
    if (options.m_bMetadata) {
        metadata.m_Members.reserve(members.size());
        for (std::size_t i = 0; i < members.size(); ++i) {
            const CastMember& member = members[i];
            const MemberKind* kind = m_memberKinds[i];
            MemberRecord& record = metadata.m_Members.emplace_back();
            record.m_strKind = kind ? kind->m_szKey : kOtherKindKey;
            record.m_nType = member.m_nType;
            record.m_nCastIndex = member.m_nCastIndex;
            record.m_nMemberNumber = member.m_nMemberNumber;
            record.m_strName = member.m_strName;
            if (!kind) {
                record.m_strReason = kNoKindReason;
            } else if (!kinds.Has(*kind) || !options.Selects(member.m_nCastIndex, member.m_nMemberNumber)) {
                record.m_strReason = kNotChosenReason;
            }
        }
    }
    for (const MemberKind* kind : MemberKinds()) {
        if (!kinds.Has(*kind)) continue;
        if (m_stopAsked) return;
        if (m_stopped) {
            // From 0, since no member of this kind has been started.
            if (kind->m_Extract) LeaveOut(*kind, MembersOf(*kind), 0);
            continue;
        }
        if (kind->m_ConvertFile) {
            kind->m_ConvertFile(*this);
        } else {
            ExtractEach(*kind);
        }
    }
}

bool KindFile::StopBeforeMember() {
    // The first member of the file is taken without asking; m_memberStarted carries over between
    // kinds, so the first member of a later kind does ask. Once the answer is true it is kept and
    // the steps are not asked again.
    if (!m_stopAsked && m_memberStarted) m_stopAsked = steps.StopRequested();
    m_memberStarted = true;
    return m_stopAsked;
}

// `from` is a 0-based index into `taken`. With five members and `from` 3, one warning names the
// fourth "and the rest of its kind" with a count of 2, and both records get the limit as their
// reason.
void KindFile::LeaveOut(const MemberKind& kind, const std::vector<std::size_t>& taken, std::size_t from) {
    if (from >= taken.size()) return;
    steps.PassedOver(KindMemberText(kind, from + 1, members[taken[from]]) +
                         (taken.size() - from > 1 ? " and the rest of its kind" : ""),
                     kOutputLimitText, static_cast<int>(taken.size() - from));
    for (std::size_t k = from; k < taken.size(); ++k) {
        const CastMember& member = members[taken[k]];
        if (MemberRecord* record = RecordOf(member.m_nCastIndex, member.m_nMemberNumber)) {
            record->m_Files.clear();
            record->m_strReason = kOutputLimitReason;
        }
    }
}

void KindFile::ExtractEach(const MemberKind& kind) {
    const std::vector<std::size_t> taken = MembersOf(kind);
    // Kept from member to member, so that their buffers are reused.
    Block cast;
    std::vector<MemberChunkData> chunks;
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const CastMember& member = members[taken[k]];
        if (!options.Selects(member.m_nCastIndex, member.m_nMemberNumber)) continue;
        if (StopBeforeMember()) return;
        MemberRecord* record = RecordOf(member.m_nCastIndex, member.m_nMemberNumber);
        const std::string what = KindMemberText(kind, k + 1, member);

        // One chunk that cannot be read passes the member over.
        const int code = ReadMemberChunks(source, byteOrder, member, cast, chunks);
        MemberExtract extract;
        // An unreadable member yields no outputs, so the loop below does nothing and the text set
        // here becomes both the record's reason and the warning.
        if (code != 0) {
            extract.m_strPassedOver = ChunkUnreadableText(code);
            extract.m_bWarn = true;
        } else {
            extract = kind.m_Extract(MemberInput{member, byteOrder, ChunkData(cast), chunks, options});
        }
        if (record) record->m_Data = std::move(extract.m_Metadata);

        const std::string base = folder + MemberOutputName(path, kind.m_szKey, k + 1, taken.size());
        for (const MemberOutput& output : extract.m_Outputs) {
            const std::string outputPath = base + output.m_strSuffix;
            if (!Output(outputPath, std::span<const std::uint8_t>(output.m_Bytes))) {
                // Starts at k, so the member whose output did not fit is reported as left out too;
                // ConvertKinds then does the same for the remaining kinds.
                LeaveOut(kind, taken, k);
                return;
            }
            if (record) record->m_Files.push_back(FileNameOf(outputPath));
        }
        if (record && extract.m_Outputs.empty()) record->m_strReason = extract.m_strPassedOver;
        if (extract.m_bWarn) steps.PassedOver(what, extract.m_strPassedOver, 1);
    }
}

}  // namespace mivo
