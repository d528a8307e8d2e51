/*
 * Turns a result code into a sentence for the user, with a hint where a changed setting could
 * help. DescribeRejection reads the container's header again, because three of the codes can only
 * be explained from its tag, form, size and map position. The other codes are looked up in a fixed
 * table, and a code found nowhere still gets a general sentence with its number.
 */
#include "director/rejection.h"

#include <cstdint>

#include "director/byte_reader.h"
#include "director/result_codes.h"
#include "director/tags.h"

namespace mivo {
namespace {

// The container header: tag, size, form, then the initial map whose recorded memory
// map position is at kMapPositionOffset.
constexpr std::int64_t kHeaderSize = 28;
constexpr std::int64_t kSizeOffset = 4;  // the size counts the bytes after it
constexpr std::int64_t kFormOffset = 8;
constexpr std::int64_t kMapPositionOffset = 24;

// The defaults describe a file without the container tag: ReadHeader fills the other fields only
// once the tag has matched.
struct Header {
    bool director = false;  // the container tag in either byte order
    std::int64_t declaredSize = 0;  // the whole container, as the header gives it
    std::uint32_t form = 0;
    std::int64_t mapPosition = 0;
};

// Tries the tag in both byte orders and reads the remaining fields in the order that matched. At
// most one order can match, since RIFX reversed is a different tag. A short file is no error here:
// the buffer starts zeroed, so with 10 bytes read the form keeps its first two characters and the
// rest is zero.
Header ReadHeader(const Container& container) {
    std::uint8_t bytes[kHeaderSize] = {};
    const std::int64_t got = container.ReadSome(0, bytes, sizeof bytes);
    Header header;
    for (int order : {kBigEndian, kLittleEndian}) {
        BlockReader reader(bytes, order);
        if (got < 4 || reader.Ordered32(0) != kTagRIFX) continue;
        // Bytes past `got` are zero.
        header.director = true;
        // Adds the tag and the size field itself, 8 bytes in all: a stored size of 1000 means a
        // container of 1008 bytes.
        header.declaredSize = std::int64_t{reader.Ordered32(kSizeOffset)} + kSizeOffset + 4;
        header.form = reader.Ordered32(kFormOffset);
        // Taken as signed, so 0xFFFFFFFF becomes -1; MapNotAtPosition then does not see it as a
        // position past the end.
        header.mapPosition = static_cast<std::int32_t>(reader.Ordered32(kMapPositionOffset));
    }
    return header;
}

// Spells the tag from its highest byte down, so 0x4D563933 gives "MV93". Bytes outside printable
// ASCII become '?', which keeps control characters out of the message.
std::string FormName(std::uint32_t form) {
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((form >> shift) & 0xFF);
        name += c >= ' ' && c <= '~' ? c : '?';
    }
    return name;
}

// The tag is tested first because the form means nothing without it. Only a movie gets a hint, as
// accepting movies would not help with another form.
Rejection NotAccepted(const Header& header) {
    if (!header.director) return {"not a Director file"};
    if (header.form == kTagMV93) return {"a movie", RejectionHint::kAcceptMovies};
    return {"a Director file of a kind that is not read (form '" + FormName(header.form) + "')"};
}

// Both conditions are needed to call the file truncated. With 5000 bytes present and 8000
// declared, a map position of 6000 lies in the lost part, while 4000 is still inside the file, so
// the map is merely elsewhere and searching for it may help.
Rejection MapNotAtPosition(const Container& container, const Header& header) {
    // A shifted file keeps its own size in the header; a cut-off one claims more than it has.
    if (header.declaredSize > container.GetLength() && header.mapPosition >= container.GetLength()) {
        return {"truncated: the memory map lies past the end of the file"};
    }
    return {"the memory map is not where the file says", RejectionHint::kSearchMap};
}

// What each code that turns a file down means, for the codes whose text does not
// depend on the file's header.
struct CodeText {
    int code;
    const char* text;
};

// Searched from the top by code, so the order of rows matters only if a code appears twice.
// Several codes share one text where the user would gain nothing from the difference. Codes
// answered in DescribeRejection's switch need no row, since the switch returns before the table is
// reached.
constexpr CodeText kRejectionTexts[] = {
    {kRifxNoImap, "damaged: the header has no initial map"},
    {kRifxMapPositionUnreadable, "truncated: the memory map lies past the end of the file"},
    {kRifxScanHeaderUnreadable, "damaged: no memory map matches the file"},
    {kRifxScanMapUnreadable, "damaged: no memory map matches the file"},
    {kRifxNoConsistentMap, "damaged: no memory map matches the file"},
    {kRifxMapUnreadable, "damaged or truncated: the memory map cannot be read whole"},
    {kRifxKeysUnreadable, "damaged or truncated: the key table cannot be read"},
    {kRifxKeysNotKeys, "damaged: the key table is not where the memory map says"},
    {kRifxSordUnreadable, "damaged or truncated: the member order table cannot be read"},
    {kCastTableUnreadable, "damaged or truncated: a cast table cannot be read"},
    {kCastMemberUnreadable, "damaged or truncated: a cast member cannot be read"},
    {kCastOutOfMemory, "too large: not enough memory to list its members"},
    {kAfterburnerHeaderBad, "damaged or truncated: the compressed file's header cannot be read"},
    {kAfterburnerNumberBad, "damaged: a number in the compressed file's map is malformed"},
    {kAfterburnerInflateFailed, "damaged: a compressed chunk does not inflate to its stated size"},
    {kAfterburnerTooLarge, "too large: the compressed file states more than it could hold or than is read"},
    {kAfterburnerLoadSegmentBad, "damaged: the compressed file's initial-load segment does not match its map"},
    {kAfterburnerOffsetPastEnd, "truncated: a compressed chunk lies past the end of the file"},
    {kAfterburnerDuplicateId, "damaged: two chunks of the compressed file share one id"},
    {kAfterburnerNoCompressor, "damaged: a chunk names a compressor the file does not list"},
    {kForkWrapperBad, "truncated: the Macintosh file's resource fork runs past the end of the file"},
    {kForkHeaderBad, "damaged or truncated: the resource fork's header places its data or map outside it"},
    {kForkMapBad, "damaged: the resource map's type or reference lists run past the map"},
    {kForkResourceBad, "damaged or truncated: a resource lies outside the resource fork's data"},
    {kForkDuplicateId, "damaged: two resources of one type share one id"},
    {kForkNoMovie, "not a Director movie: the Macintosh file's resource fork holds no cast table (VWCR)"},
    {kForkCastBad, "damaged: the movie's cast table (VWCR) or config (VWCF) is cut short"},
    {kForkTooLarge, "too large: the movie in the resource fork states more than is read"},
};

}  // namespace

// The header is read for every code, even those that the table alone answers, so an exception from
// reading the container can come out of any call.
Rejection DescribeRejection(const Container& container, int code) {
    const Header header = ReadHeader(container);
    // What the header says tells these apart.
    switch (code) {
    // With fewer than 4 bytes the tag cannot be checked, so such a file counts as not a Director
    // file and not as a truncated one.
    case kRifxHeaderUnreadable:
        return {header.director ? "truncated: shorter than a Director file header" : "not a Director file"};
    case kRifxNotAccepted: return NotAccepted(header);
    case kRifxMapNotAtPosition: return MapNotAtPosition(container, header);
    default: break;
    }
    // A match leaves the hint at its default, kNone.
    for (const CodeText& entry : kRejectionTexts) {
        if (entry.code == code) return {entry.text};
    }
    // Reached by a code without a row, such as one newly added; the number keeps the message
    // traceable.
    return {"the file cannot be read (code " + std::to_string(code) + ")"};
}

}  // namespace mivo
