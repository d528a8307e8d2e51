/*
 * Parses the text block of a field into character bytes and style runs, each run naming the text
 * offset its style starts at. ReadFieldText holds the stated lengths against the data before it
 * takes any text, then cuts the style block into fixed-size entries that ReadRun decodes. A failed
 * check goes through Damaged, which sets the message and gives the code to return.
 */
#include "director/member_text.h"

#include "director/byte_reader.h"

namespace mivo {
namespace {

// STXT: u32 header length, u32 text length, u32 style data length, the text, the styles.
constexpr std::uint32_t kFieldHeaderSize = 12;
constexpr std::int64_t kTextLengthOffset = 4;
constexpr std::int64_t kStyleLengthOffset = 8;
// Style data: u16 count, then entries of this size.
constexpr std::int64_t kStyleCountSize = 2;
constexpr std::int64_t kStyleEntrySize = 20;
// Where the fields of a style entry lie (a zero byte follows the style bits).
constexpr std::int64_t kRunOffsetAt = 0, kLineHeightAt = 4, kAscentAt = 6, kFontIdAt = 8, kStyleBitsAt = 10;
constexpr std::int64_t kPointSizeAt = 12, kRedAt = 14, kGreenAt = 16, kBlueAt = 18;

TextStyleRun ReadRun(BlockReader& entry) {
    TextStyleRun run;
    run.offset = entry.Big32(kRunOffsetAt);
    run.lineHeight = entry.BigU16(kLineHeightAt);
    run.ascent = entry.BigU16(kAscentAt);
    run.fontId = entry.BigU16(kFontIdAt);
    run.styleBits = entry.U8(kStyleBitsAt);
    run.pointSize = entry.BigU16(kPointSizeAt);
    run.red = entry.BigU16(kRedAt);
    run.green = entry.BigU16(kGreenAt);
    run.blue = entry.BigU16(kBlueAt);
    return run;
}

int Damaged(std::string& why, const std::string& what) {
    why = "text data damaged: " + what;
    return kTextDamaged;
}

}  // namespace

int ReadFieldText(std::span<const std::uint8_t> data, MemberText& text, std::string& why) {
    // Cleared first, so that a header failure leaves no text or runs of an earlier member behind.
    text = MemberText{};
    BlockReader reader(data);
    const std::uint32_t header = reader.Big32(0);
    const std::int64_t textLength = reader.Big32(kTextLengthOffset);
    const std::int64_t styleLength = reader.Big32(kStyleLengthOffset);
    if (!reader.ok()) return Damaged(why, "no text header");
    if (header != kFieldHeaderSize) return Damaged(why, "text header of " + std::to_string(header) + " bytes");
    // Both lengths are 32-bit values held in 64 bits, so the sums cannot wrap: 12 + 4294967295
    // stays positive.
    if (!reader.Has(kFieldHeaderSize, textLength) || !reader.Has(kFieldHeaderSize + textLength, styleLength)) {
        return Damaged(why, std::to_string(textLength) + " text and " + std::to_string(styleLength) +
                                " style bytes stated, " + std::to_string(reader.size() - kFieldHeaderSize) + " held");
    }
    text.bytes = reader.Bytes(kFieldHeaderSize, textLength);
    if (styleLength == 0) return 0;
    BlockReader styles = reader.Sub(kFieldHeaderSize + textLength, styleLength);
    const std::int64_t count = styles.BigU16(0);
    // A count of 3 needs 2 + 3 * 20 = 62 bytes; surplus style bytes are accepted and left unread.
    // Passing this also bounds the reserve below and keeps each entry inside the block.
    if (!styles.ok() || !styles.Has(kStyleCountSize, count * kStyleEntrySize)) {
        return Damaged(why, "style runs outside the style data");
    }
    text.runs.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        BlockReader entry = styles.Sub(kStyleCountSize + i * kStyleEntrySize, kStyleEntrySize);
        const TextStyleRun run = ReadRun(entry);
        // Offsets may repeat and may equal the text length: for 10 bytes of text, 0, 4, 4, 10
        // passes, while 0, 4, 3 or an 11 fails. The runs before the bad one stay in `text`, so
        // only the return code tells whether the list is complete.
        if (run.offset > textLength || (!text.runs.empty() && run.offset < text.runs.back().offset)) {
            return Damaged(why, "style run at " + std::to_string(run.offset) + " out of order");
        }
        text.runs.push_back(run);
    }
    return 0;
}

}  // namespace mivo
