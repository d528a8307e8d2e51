#include "director/member_image.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "director/builtin_palettes.h"

namespace mivo {
namespace {

void CopyLabel(const std::string& text, char (&label)[kNameSize]) {
    const std::size_t length = std::min(text.size(), kNameSize - 1);
    std::memcpy(label, text.data(), length);
    label[length] = '\0';
}

// `nameSameFile`: also read the name of a palette member in the same file; the
// decoder does that itself, so only callers that do not decode ask for it.
PaletteSource Choose(const Container& container, const std::string& offsetSetting, int byteOrder, const BitmapMember& member,
                     const std::string& filePath, MemberRenderState& state, char (&label)[kNameSize],
                     PaletteBuffer*& buffer, bool nameSameFile) {
    label[0] = '\0';
    if (member.m_nClutPos != 0) {
        if (nameSameFile) ReadMemberName(container, byteOrder, member.m_nPaletteCastPos, label);
        buffer = &state.m_LocalPalette;
        return PaletteSource::kSameFile;
    }
    if (member.m_nPaletteLib >= 0 && member.m_nPaletteId >= 1 &&
        FindExternalPalette(container, offsetSetting, byteOrder, member, filePath, state.m_Cache) == 0) {
        std::memcpy(label, state.m_Cache.m_szPaletteName, kNameSize);
        buffer = &state.m_Cache.m_ExternalPalette;
        return PaletteSource::kExternal;
    }
    CopyLabel(BuiltInPaletteLabel(member.m_nPaletteLib, member.m_nPaletteId), label);
    buffer = nullptr;
    return PaletteSource::kBuiltIn;
}

// One part of the label: a zero is written with a minus sign.
std::string SignedPart(int value) {
    char text[16];
    std::snprintf(text, sizeof text, value == 0 ? "-%d" : value > 0 ? "+%d" : "%d", value);
    return text;
}

}  // namespace

PaletteSource ChoosePalette(const Container& container, const std::string& offsetSetting, int byteOrder,
                            const BitmapMember& member, const std::string& filePath,
                            MemberRenderState& state, char (&label)[kNameSize], PaletteBuffer*& buffer) {
    return Choose(container, offsetSetting, byteOrder, member, filePath, state, label, buffer, true);
}

const char* PaletteSourceKey(PaletteSource source) {
    switch (source) {
    case PaletteSource::kSameFile: return "same-file";
    case PaletteSource::kExternal: return "external";
    case PaletteSource::kBuiltIn: break;
    }
    return "built-in";
}

bool PaletteResolved(const BitmapMember& member, PaletteSource source) {
    // Pictures of more than 8 bits, and JPEG ones, carry their colours themselves.
    const bool indexed = member.m_Encoding == BitmapEncoding::kBitd && !BuiltInColors(member.m_nBitsPerPixel, 0).empty();
    return !indexed || source != PaletteSource::kBuiltIn || member.m_nPaletteId < 1;
}

std::string BuiltInPaletteLabel(int paletteLib, int paletteId) {
    // Appended rather than "S" + ...: GCC 12 at -O3 warns falsely (-Wrestrict) on a
    // literal added to a temporary string.
    std::string label(1, 'S');
    label += SignedPart(paletteLib);
    label += SignedPart(paletteId);
    return label;
}

int RenderMemberImage(const Container& container, const std::string& offsetSetting, int byteOrder,
                      const BitmapMember& member, const std::string& filePath, MemberRenderState& state,
                      char (&label)[kNameSize], BmpImage& image, PaletteSource* source) {
    PaletteBuffer* buffer = nullptr;
    const PaletteSource chosen =
        Choose(container, offsetSetting, byteOrder, member, filePath, state, label, buffer, false);
    if (source) *source = chosen;
    return BuildMemberImage(container, byteOrder, member, buffer, label, image);
}

}  // namespace mivo
