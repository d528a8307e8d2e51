/*
 * Turns one cast member into what the viewer can show or play by running the batch run's own
 * extraction for its kind. Requests for content and for sound bytes both go through Extract, which
 * finds the kind, reads the chunks and fills in the outputs and metadata. No result is kept
 * between calls, so a sound's bytes are extracted anew when they are asked for.
 */
#include "app/member_kind_reader.h"

#include <utility>
#include <vector>

#include "batch/conversion_run.h"
#include "batch/member_kind.h"

namespace mivo {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;

// The member's kind and what it makes of the member; false when no kind reads it, with
// `why` set when its data cannot be read.
bool Extract(const Container& container, int byteOrder, const CastMember& member, const MemberKind*& kind,
             MemberExtract& extract, std::string& why) {
    // Set before anything can fail and possibly null, so callers must test the return value before
    // they use it.
    kind = KindOf(member);
    if (!kind || !kind->m_Extract) {
        // As the metadata lists it, so the list greys it with a reason.
        why = "its kind is not read";
        return false;
    }
    Block cast;
    std::vector<MemberChunkData> chunks;
    if (ReadMemberChunks(container, byteOrder, member, cast, chunks) != 0) {
        why = "its data cannot be read";
        return false;
    }
    // Default options, so no conversion setting chosen by the user reaches this extraction.
    const ConversionOptions options;
    extract = kind->m_Extract(MemberInput{member, byteOrder, ChunkData(cast), chunks, options, true});
    return true;
}

// Returns 0 when either figure is missing or the rate is not positive. 11025 frames at 22050 a
// second give 11025 * 1000 / 22050 = 500 ms; dividing first would give 0.
std::int64_t StatedLengthMs(const nlohmann::ordered_json& metadata) {
    const auto frames = metadata.find("sample_frames");
    const auto rate = metadata.find("sample_rate");
    if (frames == metadata.end() || rate == metadata.end()) return 0;
    const auto perSecond = rate->get<std::int64_t>();
    return perSecond > 0 ? frames->get<std::int64_t>() * kMillisecondsPerSecond / perSecond : 0;
}

MemberContent ReadByKind(const Container& container, int byteOrder, const CastMember& member) {
    MemberContent content;
    const MemberKind* kind = nullptr;
    MemberExtract extract;
    // On failure the content carries the reason and nothing else.
    if (!Extract(container, byteOrder, member, kind, extract, content.m_strReason)) return content;
    content.m_strReason = extract.m_strPassedOver;
    content.m_Colours = std::move(extract.m_Colours);
    content.m_TextRuns = std::move(extract.m_TextRuns);
    content.m_FilmLoop = std::move(extract.m_FilmLoop);
    content.m_nCastIndex = member.m_nCastIndex;
    content.m_Shape = extract.m_Shape;
    const bool written = !extract.m_Outputs.empty();
    if (kind->m_bTextOutput && written) {
        const std::vector<std::uint8_t>& text = extract.m_Outputs.front().m_Bytes;
        // The bytes are copied as they are, with no change of encoding.
        content.m_Text.emplace(text.begin(), text.end());
    } else if (kind->m_bSoundOutput) {
        // A sound passed over is still shown as one, with the reason in place of Play.
        content.m_Sound = SoundContent{written ? extract.m_Outputs.front().m_strSuffix : std::string(),
                                       StatedLengthMs(extract.m_Metadata)};
    }
    return content;
}

std::vector<std::uint8_t> ReadSoundByKind(const Container& container, int byteOrder, const CastMember& member) {
    const MemberKind* kind = nullptr;
    MemberExtract extract;
    std::string why;
    if (!Extract(container, byteOrder, member, kind, extract, why) || !kind->m_bSoundOutput ||
        extract.m_Outputs.empty()) {
        return {};
    }
    // The extract is local, so its buffer can be moved out instead of copied.
    return std::move(extract.m_Outputs.front().m_Bytes);
}

}  // namespace

const MemberKindReader& BatchMemberKindReader() {
    // Built on the first call and kept until the program ends, so its address stays valid for the
    // document class.
    static const MemberKindReader reader{&KindKey, &ReadByKind, &ReadSoundByKind};
    return reader;
}

}  // namespace mivo
