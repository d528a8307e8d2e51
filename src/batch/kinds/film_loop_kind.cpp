// Film loops: their score (SCVW) in the metadata, per frame each sprite's member,
// position, size and ink. No file is written.
//
// The score is a table of channel records, one frame after another, each frame the
// previous one with its updates applied: a u16 frame length (itself included), then
// updates of a u16 byte count, a u16 offset into the table and the bytes. Director 4
// and 5 files start with the used length, the frames offset and the record size at
// 14; later files wrap the frames in a list of entries, entry 0 holding them behind a
// header of its own. Director 2 and 3 put the frames right behind the used length, and
// count and place their updates in 16-bit words, one byte each.
#include <algorithm>
#include <string>
#include <vector>

#include "batch/member_kind.h"
#include "director/byte_reader.h"
#include "director/cast_layout.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kTagScore = MakeTag("SCVW");

// The later files' entry list: a header of 24 bytes, then N + 1 offsets.
constexpr std::uint32_t kListMark = 0xFFFFFFFD;  // -3
constexpr std::int64_t kListMarkAt = 4;
constexpr std::int64_t kListCountAt = 12, kListHeader = 24;
// Entry 0: its length, the frames' offset in it, the frame count, ..., the record
// size and the number of records.
constexpr std::int64_t kLaterFramesOffsetAt = 4, kLaterFrameCountAt = 8;
constexpr std::int64_t kLaterRecordSizeAt = 14, kLaterChannelsAt = 16;
// The earlier form.
constexpr std::int64_t kEarlyFramesOffsetAt = 4, kEarlyRecordSizeAt = 14, kEarlySpriteChannelsAt = 16;
constexpr std::uint32_t kEarlyFramesOffset = 20;
// Director 2 and 3: no header but the used length; 16-byte records, as many as a word
// offset and a word count of one byte each can reach.
constexpr int kFirstDirector4Version = 0x45B;
constexpr std::int64_t kDirector3FramesAt = 4, kDirector3RecordSize = 16;
constexpr std::int64_t kDirector3Records = 2 * (255 + 255) / kDirector3RecordSize + 1;

// Records before the first sprite channel: tempo, palette, transition, sounds, script.
constexpr std::int64_t kEarlyMainRecords = 2;
constexpr std::int64_t kLaterMainRecords = 6;

// Record layouts by size: where the fields of a sprite lie.
struct RecordLayout {
    std::int64_t size, typeAt, inkAt, libraryAt, memberAt, yAt;  // x, height, width follow y
};
constexpr RecordLayout kLayouts[] = {
    {16, 1, 5, -1, 6, 8},     // Director 2 and 3
    {20, 1, 5, -1, 6, 8},     // Director 4: no library field, the member's own
    {24, 0, 1, 2, 4, 12},     // Director 5
    {48, 0, 1, 4, 6, 12},     // Director 7 and later
};
constexpr int kOwnLibrary = -1;

// A hostile score could list a sprite in every channel of every frame, each frame of
// two bytes; the metadata holds about 1 KiB per sprite. Real loops list a few hundred.
constexpr std::size_t kMostSprites = std::size_t{1} << 16;

struct Score {
    BlockReader frames;       // the encoded frames
    std::int64_t recordSize = 0;
    std::int64_t records = 0;  // records in the channel table
    std::int64_t mainRecords = 0;
    std::optional<std::int64_t> statedFrames;
    bool wordUpdates = false;  // Director 2 and 3: update counts and offsets in words, one byte each
};

std::optional<Score> FindScore(BlockReader data, int fileVersion, std::string& why) {
    Score score;
    if (data.Big32(kListMarkAt) == kListMark) {
        const std::int64_t count = data.Big32(kListCountAt);
        const std::int64_t base = kListHeader + 4 * (count + 1);
        const std::int64_t first = data.Big32(kListHeader), second = data.Big32(kListHeader + 4);
        BlockReader entry = data.Sub(base + first, second - first);
        const std::int64_t length = entry.Big32(0), framesAt = entry.Big32(kLaterFramesOffsetAt);
        score.statedFrames = entry.Big32(kLaterFrameCountAt);
        score.recordSize = entry.BigU16(kLaterRecordSizeAt);
        score.records = entry.BigU16(kLaterChannelsAt);
        score.mainRecords = kLaterMainRecords;
        score.frames = entry.Sub(framesAt, length - framesAt);
        if (!data.ok() || count < 1 || !entry.ok()) {
            why = "the film loop's score list runs outside its chunk";
            return std::nullopt;
        }
    } else if (fileVersion < kFirstDirector4Version && data.Big32(kEarlyFramesOffsetAt) != kEarlyFramesOffset) {
        const std::int64_t used = data.Big32(0);
        score.recordSize = kDirector3RecordSize;
        score.mainRecords = kEarlyMainRecords;
        score.records = kDirector3Records;
        score.wordUpdates = true;
        score.frames = data.Sub(kDirector3FramesAt, used - kDirector3FramesAt);
        if (!data.ok()) {
            why = "the film loop's frames run outside its chunk";
            return std::nullopt;
        }
    } else {
        const std::int64_t used = data.Big32(0), framesAt = data.Big32(kEarlyFramesOffsetAt);
        score.recordSize = data.BigU16(kEarlyRecordSizeAt);
        score.mainRecords = kEarlyMainRecords;
        score.records = kEarlyMainRecords + data.BigU16(kEarlySpriteChannelsAt);
        score.frames = data.Sub(framesAt, used - framesAt);
        if (!data.ok()) {
            why = "the film loop's frames run outside its chunk";
            return std::nullopt;
        }
    }
    return score;
}

const RecordLayout* LayoutOf(std::int64_t size) {
    for (const RecordLayout& layout : kLayouts) {
        if (layout.size == size) return &layout;
    }
    return nullptr;
}

// The sprites of the channels up to `written` (bytes of the table ever updated): the
// channels past it are empty, and a hostile score may state 65535 of them.
nlohmann::ordered_json SpritesOf(BlockReader table, const RecordLayout& layout, const Score& score,
                                 std::int64_t written, std::size_t& total) {
    nlohmann::ordered_json sprites = nlohmann::ordered_json::array();
    const std::int64_t records = std::min(score.records, (written + layout.size - 1) / layout.size);
    for (std::int64_t record = score.mainRecords; record < records; ++record) {
        BlockReader channel = table.Sub(record * layout.size, layout.size);
        const int member = channel.BigU16(layout.memberAt);
        if (member == 0) continue;
        const int library = layout.libraryAt < 0 ? kOwnLibrary : channel.BigS16(layout.libraryAt);
        sprites.push_back({{"channel", record - score.mainRecords + 1},
                           {"cast_library", library},
                           {"member", member},
                           {"x", channel.BigS16(layout.yAt + 2)},
                           {"y", channel.BigS16(layout.yAt)},
                           {"width", channel.BigS16(layout.yAt + 6)},
                           {"height", channel.BigS16(layout.yAt + 4)},
                           {"ink", channel.U8(layout.inkAt)},
                           {"sprite_type", channel.U8(layout.typeAt)}});
        ++total;
    }
    return sprites;
}

bool TakesFilmLoop(const CastMember& member) { return member.m_nType == kMemberFilmLoop; }

MemberExtract ExtractFilmLoop(const MemberInput& input) {
    MemberExtract extract;
    extract.m_bWarn = true;  // until the frames are read
    const std::optional<std::span<const std::uint8_t>> chunk = input.Chunk(kTagScore);
    if (!chunk) {
        extract.m_strPassedOver = "the film loop has no score";
        return extract;
    }
    const std::optional<Score> score = FindScore(BlockReader(*chunk), input.member.m_nFileVersion, extract.m_strPassedOver);
    if (!score) return extract;
    const RecordLayout* layout = LayoutOf(score->recordSize);
    if (!layout) {
        extract.m_strPassedOver = "film loop channel records of " + std::to_string(score->recordSize) +
                                  " bytes are not supported";
        return extract;
    }
    std::vector<std::uint8_t> table(static_cast<std::size_t>(score->records * layout->size), 0);
    nlohmann::ordered_json frames = nlohmann::ordered_json::array();
    BlockReader data = score->frames;
    std::size_t total = 0;
    std::int64_t written = 0;
    for (std::int64_t at = 0; at < data.size();) {
        const std::int64_t length = data.BigU16(at);
        BlockReader frame = data.Sub(at, length);
        if (!data.ok() || length < 2) {
            extract.m_strPassedOver = "a film loop frame runs outside its chunk";
            return extract;
        }
        for (std::int64_t update = 2; update < length;) {
            const std::int64_t header = score->wordUpdates ? 2 : 4;
            const std::int64_t count = score->wordUpdates ? 2 * frame.U8(update) : frame.BigU16(update);
            const std::int64_t offset = score->wordUpdates ? 2 * frame.U8(update + 1) : frame.BigU16(update + 2);
            const std::span<const std::uint8_t> bytes = frame.Bytes(update + header, count);
            if (!frame.ok() || offset + count > static_cast<std::int64_t>(table.size())) {
                extract.m_strPassedOver = "a film loop frame update runs outside its frame or channel table";
                return extract;
            }
            std::copy(bytes.begin(), bytes.end(), table.begin() + offset);
            written = std::max(written, offset + count);
            update += header + count;
        }
        frames.push_back({{"sprites", SpritesOf(BlockReader(table), *layout, *score, written, total)}});
        if (total > kMostSprites) {
            extract.m_strPassedOver = "the film loop lists more sprites than are read";
            return extract;
        }
        at += length;
    }
    extract.m_bWarn = false;
    BlockReader fields = TypeData(SplitCastData(BlockReader(input.castData)));
    const std::int16_t top = fields.BigS16(0), left = fields.BigS16(2), bottom = fields.BigS16(4), right = fields.BigS16(6);
    if (fields.ok()) extract.m_Metadata["rect"] = {{"left", left}, {"top", top}, {"right", right}, {"bottom", bottom}};
    extract.m_Metadata["frame_count"] = frames.size();
    if (score->statedFrames && *score->statedFrames != static_cast<std::int64_t>(frames.size())) {
        extract.m_Metadata["stated_frame_count"] = *score->statedFrames;
    }
    extract.m_Metadata["frames"] = std::move(frames);
    return extract;
}

}  // namespace

extern const MemberKind kFilmLoopKind{"filmloop", "film loops: their frames in the metadata", &TakesFilmLoop,
                                      &ExtractFilmLoop};

}  // namespace mivo
