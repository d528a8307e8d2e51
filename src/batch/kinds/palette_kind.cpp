// Palettes: a palette member's CLUT as a GIMP palette (.gpl), which GIMP, Krita,
// Inkscape and Aseprite read.
#include <cstdio>
#include <string>

#include "batch/member_kind.h"
#include "director/byte_reader.h"
#include "director/tags.h"
#include "platform/json_text.h"

namespace mivo {
namespace {

constexpr std::int64_t kEntryBytes = 6;  // u16 red, green, blue; the high byte of each is kept
constexpr int kColumns = 16;

bool TakesPalette(const CastMember& member) { return member.m_nType == kMemberPalette; }

MemberExtract ExtractPalette(const MemberInput& input) {
    MemberExtract extract;
    const std::optional<std::span<const std::uint8_t>> clut = input.Chunk(kTagCLUT);
    BlockReader data(clut.value_or(std::span<const std::uint8_t>()));
    const std::int64_t count = data.size() / kEntryBytes;
    if (count == 0) {
        extract.m_strPassedOver = clut ? "the palette data holds no colour" : "no palette data";
        extract.m_bWarn = true;
        return extract;
    }
    std::string name = BytesAsUtf8(input.member.m_strName);
    for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';  // one line in the file's header
    }
    std::string text = "GIMP Palette\nName: " + name + "\nColumns: " + std::to_string(kColumns) + "\n#\n";
    for (std::int64_t k = 0; k < count; ++k) {
        const std::int64_t at = k * kEntryBytes;
        char line[48];
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %lld\n", unsigned{data.U8(at)}, unsigned{data.U8(at + 2)},
                      unsigned{data.U8(at + 4)}, static_cast<long long>(k));
        text += line;
    }
    extract.m_Outputs.push_back({".gpl", std::vector<std::uint8_t>(text.begin(), text.end())});
    extract.m_Metadata["colours"] = count;
    if (data.size() % kEntryBytes != 0) extract.m_Metadata["trailing_bytes"] = data.size() % kEntryBytes;
    return extract;
}

}  // namespace

extern const MemberKind kPaletteKind{"palette", "GIMP palettes (.gpl)", &TakesPalette, &ExtractPalette};

}  // namespace mivo
