#pragma once
// What the panes that draw a picture take from the open file: its bitmaps decoded, for
// a film loop, and its palette, for a shape.

#include <cstdint>
#include <optional>
#include <vector>

#include "director/film_loop_frame.h"

namespace mivo {

class CMivoDoc;

// The bitmap member `member` of cast library `castIndex`, decoded with its registration
// point; nothing when the file lists no such bitmap or it cannot be decoded.
std::optional<LoopBitmap> DecodeBitmapMember(const CMivoDoc& doc, int castIndex, int member);

// The colours of the file's first palette member; empty when it has none.
std::vector<std::uint32_t> FirstPaletteColours(CMivoDoc& doc);

}  // namespace mivo
