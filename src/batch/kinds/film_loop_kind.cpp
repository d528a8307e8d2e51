// Film loops: their score (SCVW) in the metadata, per frame each sprite's member,
// position, size and ink. No file is written.
#include <string>

#include "batch/member_kind.h"
#include "director/film_loop.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kTagScore = MakeTag("SCVW");

// Starting from an explicit array makes a frame without sprites come out as [] and not as null.
nlohmann::ordered_json SpritesJson(const std::vector<LoopSprite>& sprites) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LoopSprite& sprite : sprites) {
        list.push_back({{"channel", sprite.channel},
                        {"cast_library", sprite.library},
                        {"member", sprite.member},
                        {"x", sprite.x},
                        {"y", sprite.y},
                        {"width", sprite.width},
                        {"height", sprite.height},
                        {"ink", sprite.ink},
                        {"sprite_type", sprite.spriteType}});
    }
    return list;
}

bool TakesFilmLoop(const CastMember& member) { return member.m_nType == kMemberFilmLoop; }

// A missing score and an unreadable one both end in a reason with a warning. On success the reason
// stays empty and so do the outputs, which marks the metadata as the whole result.
MemberExtract ExtractFilmLoop(const MemberInput& input) {
    MemberExtract extract;
    const std::optional<std::span<const std::uint8_t>> chunk = input.Chunk(kTagScore);
    if (!chunk) {
        extract.m_strPassedOver = "the film loop has no score";
        extract.m_bWarn = true;
        return extract;
    }
    FilmLoop loop;
    // The reader writes its reason straight into the extract, so only the warning is left to set
    // here.
    if (ReadFilmLoop(input.castData, *chunk, input.member.m_nFileVersion, loop, extract.m_strPassedOver) != 0) {
        extract.m_bWarn = true;
        return extract;
    }
    if (const std::optional<LoopRect>& rect = loop.rect) {
        extract.m_Metadata["rect"] = {{"left", rect->left}, {"top", rect->top}, {"right", rect->right},
                                      {"bottom", rect->bottom}};
    }
    extract.m_Metadata["frame_count"] = loop.frames.size();
    // frame_count is the number of frames actually read; the stated number is added only when it
    // differs. With 12 stated and 10 read, both appear; with 10 and 10, only frame_count does.
    if (loop.statedFrames && *loop.statedFrames != static_cast<std::int64_t>(loop.frames.size())) {
        extract.m_Metadata["stated_frame_count"] = *loop.statedFrames;
    }
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    // A frame without sprites still gets its entry, so an entry's index in the list is the frame's
    // index in the loop.
    for (const std::vector<LoopSprite>& sprites : loop.frames) frames.push_back({{"sprites", SpritesJson(sprites)}});
    extract.m_Metadata["frames"] = std::move(frames);
    // Moved last, because the metadata above is built from `loop`.
    extract.m_FilmLoop = std::move(loop);
    return extract;
}

}  // namespace

extern const MemberKind kFilmLoopKind{"filmloop", "film loops: their frames in the metadata", &TakesFilmLoop,
                                      &ExtractFilmLoop};

}  // namespace mivo
