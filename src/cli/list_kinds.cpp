/*
 * Filters cast members by kind and writes the matches as text lines or JSON objects. The filter
 * and the text column both rest on KindOf, whose null result marks a member that no kind takes.
 */
#include "cli/list_kinds.h"

#include "cli/terminal_text.h"
#include "director/tags.h"
#include "platform/json_text.h"

namespace mivo::cli {

std::optional<ListedKinds> ListedKinds::Parse(std::string_view list, std::string& unknown) {
    ListedKinds listed;
    // The parser sets `other` in place, but a failed parse drops the whole of `listed`, so no
    // half-read filter gets out.
    const std::optional<KindSet> kinds = KindSet::Parse(list, &unknown, &listed.other);
    if (!kinds) return std::nullopt;
    listed.kinds = *kinds;
    return listed;
}

bool ListedKinds::Shows(const CastMember& member) const {
    const MemberKind* kind = KindOf(member);
    return kind ? kinds.Has(*kind) : other;
}

std::string KindColumn(const CastMember& member) {
    const MemberKind* kind = KindOf(member);
    // A member of type 12 that no kind takes gives "other:12".
    return kind ? std::string(kind->m_szKey) : std::string(kOtherKindKey) + ":" + std::to_string(member.m_nType);
}

void WriteKindRecord(std::FILE* out, std::size_t index, const CastMember& member) {
    // A column over 9 characters is not cut; it pushes the name right.
    std::fprintf(out, "%4zu  %d-%d  %-9s  %s\n", index, member.m_nCastIndex, member.m_nMemberNumber,
                 KindColumn(member).c_str(), EscapeControls(member.m_strName).c_str());
}

nlohmann::ordered_json KindJsonRecord(std::size_t index, const CastMember& member,
                                      const nlohmann::ordered_json* bitmap) {
    nlohmann::ordered_json json = {
        {"index", index},
        {"member", member.m_nMemberNumber},
        {"cast", member.m_nCastIndex},
        {"kind", KindKey(member)},
        {"type", member.m_nType},
        {"name", BytesAsUtf8(member.m_strName)},
    };
    if (!member.m_strXtra.empty()) json["xtra"] = BytesAsUtf8(member.m_strXtra);
    json["cast_pos"] = member.m_nCastPos;
    // Created before the loop so that a member without chunks still gets an empty array. Adding a
    // key to `json` can invalidate this reference, so "bitmap" waits until the loop is done.
    nlohmann::ordered_json& chunks = json["chunks"] = nlohmann::ordered_json::array();
    for (const OwnedChunk& chunk : member.m_Chunks) {
        chunks.push_back({{"tag", BytesAsUtf8(TagText(chunk.m_nTag))},
                          {"position", chunk.m_nPosition},
                          {"length", chunk.m_nLength}});
    }
    if (bitmap) json["bitmap"] = *bitmap;
    return json;
}

}  // namespace mivo::cli
