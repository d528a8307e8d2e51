// Palettes: a palette member's CLUT as a GIMP palette (.gpl), which GIMP, Krita,
// Inkscape and Aseprite read.
#include <cstdio>
#include <string>
#include <utility>

#include "batch/member_kind.h"
#include "director/palette.h"
#include "director/tags.h"
#include "platform/json_text.h"

namespace mivo {
namespace {

// Only a layout hint for the palette editor: 256 colours show as 16 rows of 16. It does not affect
// the colours.
constexpr int kColumns = 16;

bool TakesPalette(const CastMember& member) { return member.m_nType == kMemberPalette; }

MemberExtract ExtractPalette(const MemberInput& input) {
    MemberExtract extract;
    const std::optional<std::span<const std::uint8_t>> clut = input.Chunk(kTagCLUT);
    // A missing chunk becomes an empty span, so one test covers both cases; `clut` then tells
    // which reason to give.
    const std::span<const std::uint8_t> entries = clut.value_or(std::span<const std::uint8_t>());
    std::vector<std::uint32_t> colours = ClutColours(entries);
    if (colours.empty()) {
        extract.m_strPassedOver = clut ? "the palette data holds no colour" : "no palette data";
        extract.m_bWarn = true;
        return extract;
    }
    std::string name = BytesAsUtf8(input.member.m_strName);
    // A line break inside the name would end the Name line early and leave its remainder as a
    // stray header line.
    for (char& c : name) {
        if (c == '\n' || c == '\r') c = ' ';  // one line in the file's header
    }
    std::string text = "GIMP Palette\nName: " + name + "\nColumns: " + std::to_string(kColumns) + "\n#\n";
    for (std::size_t k = 0; k < colours.size(); ++k) {
        const std::uint32_t rgb = colours[k];
        // The longest line fits: 18 characters up to the index, at most 20 digits of a 64-bit
        // index, the line end and the terminating zero make 40.
        char line[48];
        // The shift binds tighter than the mask, so 0xFF8000 at index 0 gives "255 128   0", a tab
        // and "Index 0".
        std::snprintf(line, sizeof line, "%3u %3u %3u\tIndex %zu\n", unsigned{rgb >> 16}, unsigned{rgb >> 8 & 0xFF},
                      unsigned{rgb & 0xFF}, k);
        text += line;
    }
    extract.m_Outputs.push_back({".gpl", std::vector<std::uint8_t>(text.begin(), text.end())});
    extract.m_Metadata["colours"] = colours.size();
    if (const std::size_t trailing = entries.size() % kClutEntrySize; trailing != 0) {
        extract.m_Metadata["trailing_bytes"] = trailing;
    }
    // Moved only once the text and the colour count have been taken from it.
    extract.m_Colours = std::move(colours);
    return extract;
}

}  // namespace

extern const MemberKind kPaletteKind{"palette", "GIMP palettes (.gpl)", &TakesPalette, &ExtractPalette};

}  // namespace mivo
