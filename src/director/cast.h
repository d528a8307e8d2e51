#pragma once
// The cast reader: lists the bitmap members of a cast file as BitmapMember records.

#include <cstdint>
#include <string>
#include <vector>

#include "director/rifx.h"
#include "director/skipped_member.h"
#include "director/container.h"

namespace mivo {

inline constexpr std::size_t kNameSize = 33;  // 32 characters and a terminator

struct BitmapMember {
    std::int32_t m_nBitmapPos = 0;
    std::int32_t m_nClutPos = 0;
    char m_szName[kNameSize] = {};
    std::int32_t m_nType = 0;
    std::int32_t m_nPaletteCastPos = 0;
    std::int32_t m_nMemberNumber = 0;
    std::int32_t m_nCastIndex = 0;
    std::int32_t m_nWidth = 0;
    std::int32_t m_nHeight = 0;
    std::int32_t m_nBitsPerPixel = 0;
    std::int32_t m_nPaletteId = 0;
    std::int32_t m_nPaletteLib = 0;
    std::int32_t m_nNameTablePos = 0;
};

// Result codes of ReadCast beyond those of OpenRifx.
inline constexpr int kCastTableUnreadable = 26;
inline constexpr int kCastMemberUnreadable = 27;
inline constexpr int kCastOutOfMemory = 28;

// Which form types the cast reader accepts: the cast form always; the movie form
// when asked for (movies), or for a file whose name says it is a cast (.cst, .cxt),
// since later Director versions save casts with the movie form.
struct CastFormPolicy {
    bool acceptMovies = false;
    static CastFormPolicy ForPath(const std::string& path, bool movies);
};

// Lists the bitmap members of the cast in `file` into `members` (which keeps its
// capacity and grows as needed) and sets `byteOrder`. The count is members.size().
// `startOffset` is always 0: the container is read from the start of the file.
// `skipped`, when given, receives the bitmap members that were not listed and why.
int ReadCast(const Container& container, int startOffset, const std::string& offsetSetting,
             std::vector<BitmapMember>& members, int& byteOrder, CastFormPolicy policy = {},
             std::vector<SkippedMember>* skipped = nullptr);

// Writes the name of the member whose CASt chunk is at `castPosition` into `name`,
// or leaves `name` untouched when the chunk cannot be read or has no name.
void ReadMemberName(const Container& container, int byteOrder, std::int64_t castPosition, char (&name)[kNameSize]);

}  // namespace mivo
