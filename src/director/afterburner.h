#pragma once
// Compressed ("Afterburner") movies and casts: the forms FGDM and FGDC, whose chunks
// are zlib streams listed in a resource map. Such a file is expanded once into the
// equivalent uncompressed container: map entry i is the chunk with resource id i, so
// key tables and cast tables, which name resource ids, read as they are.
//
// What one file may take: the expanded container, the inflated map and initial-load
// segment and the file itself together at most kMostExpandedBytes; and no chunk may
// state more bytes than its stored bytes can inflate to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace mivo {

// Result codes of ExpandAfterburner.
enum AfterburnerResult : int {
    kAfterburnerHeaderBad = 50,       // Fver, Fcdr, ABMP, FGEI missing, out of order or cut off
    kAfterburnerNumberBad = 51,       // a variable-length number over 5 bytes or off its chunk
    kAfterburnerInflateFailed = 52,   // a zlib stream corrupt, or shorter or longer than stated
    kAfterburnerTooLarge = 53,        // more than its stored bytes could hold, or over the cap
    kAfterburnerLoadSegmentBad = 54,  // the initial-load segment missing, or its records wrong
    kAfterburnerOffsetPastEnd = 55,   // a chunk stored beyond the end of the file
    kAfterburnerDuplicateId = 56,     // two entries with one resource id
    kAfterburnerNoCompressor = 57,    // a compression index outside the compressor list
};

inline constexpr std::int64_t kMostExpandedBytes = std::int64_t{1} << 30;
// The bytes that tell a compressed file: magic, size, form.
inline constexpr std::size_t kAfterburnerHeaderSize = 12;

// Whether the 12 bytes at the start of a file name a compressed movie or cast.
bool IsAfterburnerHeader(std::span<const std::uint8_t> header);

// Expands the whole compressed file `file` into `image`, an uncompressed container
// in the same byte order with the cast form (MC95) for a cast and the movie form
// (MV93) for a movie. 0, or one of the codes above; throws std::bad_alloc.
int ExpandAfterburner(std::span<const std::uint8_t> file, std::vector<std::uint8_t>& image);

}  // namespace mivo
