#pragma once
// The cast reader: lists the bitmap members of a cast file as BitmapMember records.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "director/rifx.h"
#include "director/skipped_member.h"
#include "director/container.h"
#include "director/result_codes.h"

namespace mivo {

inline constexpr std::size_t kNameSize = 33;  // 32 characters and a terminator
inline constexpr std::size_t kFullNameSize = 256;  // 255 characters and a terminator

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
    // The name however long (a length byte's worth). Kept in place, so that records
    // stay plain bytes.
    char m_szName[kFullNameSize] = {};
};

// Member types as the CASt chunk stores them.
enum MemberType : std::uint32_t {
    kMemberBitmap = 1,
    kMemberFilmLoop = 2,
    kMemberField = 3,
    kMemberPalette = 4,
    kMemberSound = 6,
    kMemberButton = 7,
    kMemberShape = 8,
    kMemberScript = 11,
    kMemberXtra = 15,
};

// Any member a cast table lists, whatever its type: what a reader of its kind needs
// to find its data without reading the cast table again.
struct CastMember {
    std::int32_t m_nCastIndex = 0;    // 0-based, as BitmapMember's
    std::int32_t m_nMemberNumber = 0;
    std::uint32_t m_nType = 0;        // as stored; 0 when the chunk holds none
    std::string m_strName;            // item 1 of the info list, whole; empty when none
    std::string m_strXtra;            // type 15: the Xtra's name ("text", "font", ...)
    std::uint32_t m_nSection = 0;     // the CASt chunk's section
    std::int64_t m_nCastPos = 0;      // and its file position
    std::int32_t m_nFileVersion = 0;  // of the configuration chunk; 0 when unknown
    std::vector<OwnedChunk> m_Chunks; // the chunks its key entries give it, in key-table order
};

// The registration point as image pixels from the picture's top left.
inline std::int32_t RegistrationX(const BitmapMember& member) { return member.m_nRegX - member.m_nLeft; }
inline std::int32_t RegistrationY(const BitmapMember& member) { return member.m_nRegY - member.m_nTop; }
// Whether the first byte of each pixel of this member is alpha.
inline bool CarriesAlpha(const BitmapMember& member) {
    return member.m_nBitsPerPixel == 32 && member.m_nFileVersion >= kFirstAlphaVersion;
}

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
// `skipped`, when given, receives the bitmap members that were not listed and why;
// `everyMember` every member of every type, in the same order.
int ReadCast(const Container& container, int startOffset, const std::string& offsetSetting,
             std::vector<BitmapMember>& members, int& byteOrder, CastFormPolicy policy = {},
             std::vector<SkippedMember>* skipped = nullptr, std::vector<CastMember>* everyMember = nullptr);

// Writes the name of the member whose CASt chunk is at `castPosition` into `name`,
// or leaves `name` untouched when the chunk cannot be read or has no name.
void ReadMemberName(const Container& container, int byteOrder, std::int64_t castPosition, char (&name)[kNameSize]);

// The first 32 characters of a member's name: what listings, the viewer and the
// images' metadata show of it.
inline std::string_view ShortName(std::string_view name) { return name.substr(0, kNameSize - 1); }

}  // namespace mivo
