#pragma once
// The palette choice that the document and the batch run share: a CLUT in the same
// file, else a palette member found beside it, else a built-in table; then the image.

#include <string>

#include "director/decoder.h"
#include "director/external_palette.h"

namespace mivo {

enum class PaletteSource { kSameFile, kExternal, kBuiltIn };
// "same-file", "external", "built-in": the source's name in machine-readable output.
const char* PaletteSourceKey(PaletteSource source);

// What one opened file needs to render its members; reset for every file.
struct MemberRenderState {
    PaletteBuffer m_LocalPalette;
    ExternalPaletteCache m_Cache;
};

// Chooses the member's palette and fills `label`: the palette member's name for a
// palette found in a file, else the "S..." text of the palette reference. Does not
// decode. `buffer` receives the palette to decode with (nullptr for a built-in one).
PaletteSource ChoosePalette(const Container& container, const std::string& offsetSetting, int byteOrder,
                            const BitmapMember& member, const std::string& filePath,
                            MemberRenderState& state, char (&label)[kNameSize], PaletteBuffer*& buffer);

// False when an indexed picture's reference names a palette member (an id of 1 or
// more) that was found neither in the file nor beside it, so that a built-in table
// stands in for it: the file does not say which palette was meant.
bool PaletteResolved(const BitmapMember& member, PaletteSource source);

// The "S..." label of a palette reference: "S-0-1", "S+2+14", "S-1-0".
std::string BuiltInPaletteLabel(int paletteLib, int paletteId);

// ChoosePalette, then BuildMemberImage; returns BuildMemberImage's code.
int RenderMemberImage(const Container& container, const std::string& offsetSetting, int byteOrder,
                      const BitmapMember& member, const std::string& filePath, MemberRenderState& state,
                      char (&label)[kNameSize], BmpImage& image, PaletteSource* source = nullptr);

}  // namespace mivo
