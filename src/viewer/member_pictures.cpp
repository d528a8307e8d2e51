/*
 * Searches the open document's tables from the start at each call, decoding a bitmap afresh or
 * copying out a palette's colours, which are read from the file if needed.
 */
#include "viewer/member_pictures.h"

#include <cstring>

#include "director/member_image.h"
#include "viewer/mivo_doc.h"

namespace mivo {

std::optional<LoopBitmap> DecodeBitmapMember(const CMivoDoc& doc, int castIndex, int member) {
    for (int position = 1; position <= doc.GetMemberCount(); ++position) {
        const BitmapMember& bitmap = doc.GetMember(position);
        if (bitmap.m_nCastIndex != castIndex || bitmap.m_nMemberNumber != member) continue;
        // A state of its own leaves the document's m_RenderState untouched.
        MemberRenderState state;
        BmpImage image;
        if (doc.BuildImageOf(position, state, image) != 0) return std::nullopt;
        std::optional<RgbaCanvas> pixels = CanvasOf(image);
        if (!pixels) return std::nullopt;
        return LoopBitmap{std::move(*pixels), RegistrationX(bitmap), RegistrationY(bitmap)};
    }
    return std::nullopt;
}

std::vector<std::uint32_t> FirstPaletteColours(CMivoDoc& doc) {
    for (const MemberRow& row : doc.GetRows()) {
        // kNone is no valid index, so bitmap rows must drop out before GetCastMember.
        if (row.m_nOther == MemberRow::kNone || doc.GetCastMember(row.m_nOther).m_nType != kMemberPalette) continue;
        const MemberContent& content = doc.ContentOf(row);
        // A palette that yielded no colours is passed over for the next.
        if (!content.m_Colours.empty()) return content.m_Colours;
    }
    return {};
}

}  // namespace mivo
