#include "director/film_loop.h"

#include <algorithm>

#include "director/byte_reader.h"
#include "director/cast_layout.h"

namespace mivo {
namespace {

// The later files' entry list: a header of 24 bytes, then N + 1 offsets.
constexpr std::uint32_t kListMark = 0xFFFFFFFD;  // -3
constexpr std::int64_t kListMarkAt = 4;
constexpr std::int64_t kListCountAt = 12, kListHeader = 24, kListOffsetSize = 4;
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
constexpr std::int64_t kWordSize = 2, kMostWordCount = 255;
constexpr std::int64_t kDirector3Records = kWordSize * (kMostWordCount + kMostWordCount) / kDirector3RecordSize + 1;

// A frame starts with its u16 length; each update with a u16 count and a u16 offset,
// or in Director 2 and 3 with a u8 of each.
constexpr std::int64_t kFrameLengthSize = 2;
constexpr std::int64_t kUpdateHeader = 4, kUpdateOffsetAt = 2;
constexpr std::int64_t kWordUpdateHeader = 2, kWordUpdateOffsetAt = 1;

// Records before the first sprite channel: tempo, palette, transition, sounds, script.
constexpr std::int64_t kEarlyMainRecords = 2;
constexpr std::int64_t kLaterMainRecords = 6;

// The loop's rectangle in its type data: top, left, bottom, right.
constexpr std::int64_t kRectTopAt = 0, kRectLeftAt = 2, kRectBottomAt = 4, kRectRightAt = 6;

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

struct Score {
    BlockReader frames;       // the encoded frames
    std::int64_t recordSize = 0;
    std::int64_t records = 0;  // records in the channel table
    std::int64_t mainRecords = 0;
    std::optional<std::int64_t> statedFrames;
    bool wordUpdates = false;  // Director 2 and 3: update counts and offsets in words, one byte each
};

int FindScore(BlockReader data, int fileVersion, Score& score, std::string& why) {
    if (data.Big32(kListMarkAt) == kListMark) {
        const std::int64_t count = data.Big32(kListCountAt);
        const std::int64_t base = kListHeader + kListOffsetSize * (count + 1);
        const std::int64_t first = data.Big32(kListHeader), second = data.Big32(kListHeader + kListOffsetSize);
        BlockReader entry = data.Sub(base + first, second - first);
        const std::int64_t length = entry.Big32(0), framesAt = entry.Big32(kLaterFramesOffsetAt);
        score.statedFrames = entry.Big32(kLaterFrameCountAt);
        score.recordSize = entry.BigU16(kLaterRecordSizeAt);
        score.records = entry.BigU16(kLaterChannelsAt);
        score.mainRecords = kLaterMainRecords;
        score.frames = entry.Sub(framesAt, length - framesAt);
        if (!data.ok() || count < 1 || !entry.ok()) {
            why = "the film loop's score list runs outside its chunk";
            return kFilmLoopDamaged;
        }
        return 0;
    }
    if (fileVersion < kFirstDirector4Version && data.Big32(kEarlyFramesOffsetAt) != kEarlyFramesOffset) {
        const std::int64_t used = data.Big32(0);
        score.recordSize = kDirector3RecordSize;
        score.mainRecords = kEarlyMainRecords;
        score.records = kDirector3Records;
        score.wordUpdates = true;
        score.frames = data.Sub(kDirector3FramesAt, used - kDirector3FramesAt);
    } else {
        const std::int64_t used = data.Big32(0), framesAt = data.Big32(kEarlyFramesOffsetAt);
        score.recordSize = data.BigU16(kEarlyRecordSizeAt);
        score.mainRecords = kEarlyMainRecords;
        score.records = kEarlyMainRecords + data.BigU16(kEarlySpriteChannelsAt);
        score.frames = data.Sub(framesAt, used - framesAt);
    }
    if (!data.ok()) {
        why = "the film loop's frames run outside its chunk";
        return kFilmLoopDamaged;
    }
    return 0;
}

const RecordLayout* LayoutOf(std::int64_t size) {
    for (const RecordLayout& layout : kLayouts) {
        if (layout.size == size) return &layout;
    }
    return nullptr;
}

// The records up to `written` (bytes of the table ever updated): the channels past it
// are empty, and a hostile score may state 65535 of them.
std::int64_t RecordsWritten(const RecordLayout& layout, const Score& score, std::int64_t written) {
    return std::min(score.records, (written + layout.size - 1) / layout.size);
}

// The sprites of the first `records` channel records.
std::vector<LoopSprite> SpritesOf(BlockReader table, const RecordLayout& layout, const Score& score,
                                  std::int64_t records) {
    std::vector<LoopSprite> sprites;
    for (std::int64_t record = score.mainRecords; record < records; ++record) {
        BlockReader channel = table.Sub(record * layout.size, layout.size);
        LoopSprite sprite;
        sprite.member = channel.BigU16(layout.memberAt);
        if (sprite.member == 0) continue;
        sprite.channel = static_cast<int>(record - score.mainRecords + 1);
        sprite.library = layout.libraryAt < 0 ? kOwnCastLibrary : channel.BigS16(layout.libraryAt);
        sprite.y = channel.BigS16(layout.yAt);
        sprite.x = channel.BigS16(layout.yAt + 2);
        sprite.height = channel.BigS16(layout.yAt + 4);
        sprite.width = channel.BigS16(layout.yAt + 6);
        sprite.ink = channel.U8(layout.inkAt);
        sprite.spriteType = channel.U8(layout.typeAt);
        sprites.push_back(sprite);
    }
    return sprites;
}

// Plays the frames into the channel table, one list of sprites a frame.
int ReadFrames(const Score& score, const RecordLayout& layout, FilmLoop& loop, std::string& why) {
    std::vector<std::uint8_t> table(static_cast<std::size_t>(score.records * layout.size), 0);
    BlockReader data = score.frames;
    std::size_t total = 0;
    std::int64_t written = 0, channelReads = 0;
    const std::int64_t header = score.wordUpdates ? kWordUpdateHeader : kUpdateHeader;
    for (std::int64_t at = 0; at < data.size();) {
        const std::int64_t length = data.BigU16(at);
        BlockReader frame = data.Sub(at, length);
        if (!data.ok() || length < kFrameLengthSize) {
            why = "a film loop frame runs outside its chunk";
            return kFilmLoopDamaged;
        }
        for (std::int64_t update = kFrameLengthSize; update < length;) {
            const std::int64_t count = score.wordUpdates ? kWordSize * frame.U8(update) : frame.BigU16(update);
            const std::int64_t offset = score.wordUpdates ? kWordSize * frame.U8(update + kWordUpdateOffsetAt)
                                                          : frame.BigU16(update + kUpdateOffsetAt);
            const std::span<const std::uint8_t> bytes = frame.Bytes(update + header, count);
            if (!frame.ok() || offset + count > static_cast<std::int64_t>(table.size())) {
                why = "a film loop frame update runs outside its frame or channel table";
                return kFilmLoopDamaged;
            }
            std::copy(bytes.begin(), bytes.end(), table.begin() + offset);
            written = std::max(written, offset + count);
            update += header + count;
        }
        const std::int64_t records = RecordsWritten(layout, score, written);
        channelReads += records;
        if (channelReads > kMostLoopChannelReads) {
            why = "the film loop's frames hold more channel records than are read";
            return kFilmLoopNotSupported;
        }
        loop.frames.push_back(SpritesOf(BlockReader(table), layout, score, records));
        total += loop.frames.back().size();
        if (total > kMostLoopSprites) {
            why = "the film loop lists more sprites than are read";
            return kFilmLoopNotSupported;
        }
        at += length;
    }
    return 0;
}

}  // namespace

int ReadFilmLoop(std::span<const std::uint8_t> castData, std::span<const std::uint8_t> scoreData, int fileVersion,
                 FilmLoop& loop, std::string& why) {
    loop = FilmLoop();
    BlockReader fields = TypeData(SplitCastData(BlockReader(castData)));
    LoopRect rect;
    rect.top = fields.BigS16(kRectTopAt);
    rect.left = fields.BigS16(kRectLeftAt);
    rect.bottom = fields.BigS16(kRectBottomAt);
    rect.right = fields.BigS16(kRectRightAt);
    if (fields.ok()) loop.rect = rect;
    Score score;
    if (const int code = FindScore(BlockReader(scoreData), fileVersion, score, why); code != 0) return code;
    loop.statedFrames = score.statedFrames;
    const RecordLayout* layout = LayoutOf(score.recordSize);
    if (!layout) {
        why = "film loop channel records of " + std::to_string(score.recordSize) + " bytes are not supported";
        return kFilmLoopNotSupported;
    }
    return ReadFrames(score, *layout, loop, why);
}

}  // namespace mivo
