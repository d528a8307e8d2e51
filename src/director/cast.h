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

// Where a member's picture is stored: run-length bitmap data, or a JPEG file in its
// media chunk (later files, members without bitmap data).
enum class BitmapEncoding { kBitd, kJpeg };
// "bitd", "jpeg": the encoding's name in machine-readable output.
inline const char* BitmapEncodingKey(BitmapEncoding encoding) {
    return encoding == BitmapEncoding::kJpeg ? "jpeg" : "bitd";
}

// Files from this version on store alpha in the first byte of each 32-bit pixel;
// earlier files store 0 there.
inline constexpr int kFirstAlphaVersion = 0x73A;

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
    BitmapEncoding m_Encoding = BitmapEncoding::kBitd;
    std::int32_t m_nMediaPos = 0;   // the JPEG's chunk, for kJpeg
    std::int32_t m_nAlphaPos = 0;   // a JPEG member's alpha chunk; 0 when it has none
    std::int32_t m_nFileVersion = 0;  // of the configuration chunk; 0 when unknown
    // The rectangle's top left and the registration point, in the member's own
    // coordinates as stored.
    std::int32_t m_nTop = 0, m_nLeft = 0;
    std::int32_t m_nRegX = 0, m_nRegY = 0;
    // Packed bitmap data is one stream over the whole picture, whose runs cross the
    // ends of rows (Director 2 and 3 movies in a resource fork), not a stream per row.
    bool m_bOneStream = false;
};

// The registration point as image pixels from the picture's top left.
inline std::int32_t RegistrationX(const BitmapMember& member) { return member.m_nRegX - member.m_nLeft; }
inline std::int32_t RegistrationY(const BitmapMember& member) { return member.m_nRegY - member.m_nTop; }
// Whether the first byte of each pixel of this member is alpha.
inline bool CarriesAlpha(const BitmapMember& member) {
    return member.m_nBitsPerPixel == 32 && member.m_nFileVersion >= kFirstAlphaVersion;
}

// Result codes of ReadCast beyond those of OpenRifx.
inline constexpr int kCastTableUnreadable = 26;
inline constexpr int kCastMemberUnreadable = 27;
inline constexpr int kCastOutOfMemory = 28;

// Which form types the cast reader accepts: the cast form always; the movie form
// when asked for (movies), or for a file whose name says it is a cast (.cst, .cxt),
// since later Director versions save casts with the movie form. A Director 2 or 3
// movie in a resource fork is always read: those versions keep every cast in a movie.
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
