#include "app/member_kind_reader.h"

#include <utility>
#include <vector>

#include "batch/conversion_run.h"
#include "batch/member_kind.h"

namespace mivo {
namespace {

MemberContent ReadByKind(const Container& container, int byteOrder, const CastMember& member) {
    MemberContent content;
    const MemberKind* kind = KindOf(member);
    if (!kind || !kind->m_Extract) return content;
    Block cast;
    std::vector<MemberChunkData> chunks;
    if (ReadMemberChunks(container, byteOrder, member, cast, chunks) != 0) {
        content.m_strReason = "its data cannot be read";
        return content;
    }
    const ConversionOptions options;
    MemberExtract extract = kind->m_Extract(MemberInput{member, byteOrder, ChunkData(cast), chunks, options});
    content.m_strReason = extract.m_strPassedOver;
    content.m_Colours = std::move(extract.m_Colours);
    content.m_FilmLoop = std::move(extract.m_FilmLoop);
    content.m_nCastIndex = member.m_nCastIndex;
    content.m_Shape = extract.m_Shape;
    if (kind->m_bTextOutput && !extract.m_Outputs.empty()) {
        const std::vector<std::uint8_t>& text = extract.m_Outputs.front().m_Bytes;
        content.m_Text.emplace(text.begin(), text.end());
    }
    return content;
}

}  // namespace

const MemberKindReader& BatchMemberKindReader() {
    static const MemberKindReader reader{&KindKey, &ReadByKind};
    return reader;
}

}  // namespace mivo
