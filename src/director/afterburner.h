#pragma once
// Compressed ("Afterburner") movies and casts: the forms FGDM and FGDC, whose chunks
// are zlib streams listed in a resource map. Such a file reads as the equivalent
// uncompressed container: map entry i is the chunk with resource id i, so key tables
// and cast tables, which name resource ids, read as they are. Only the small part of
// that container is built at open (header, map, the initial-load segment's chunks, the
// first zlib chunks up to a few hundred KiB, inflated when they are checked); the data
// of every other chunk stays stored and is unpacked when it is read.
//
// What one file may take: the expanded container, the inflated map and initial-load
// segment and the file itself together at most kMostExpandedBytes; and no chunk may
// state more bytes than its stored bytes can inflate to.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "director/result_codes.h"

namespace mivo {

class Inflater;

inline constexpr std::int64_t kMostExpandedBytes = std::int64_t{1} << 30;
// The bytes that tell a compressed file: magic, size, form.
inline constexpr std::size_t kAfterburnerHeaderSize = 12;

// Whether the 12 bytes at the start of a file name a compressed movie or cast.
bool IsAfterburnerHeader(std::span<const std::uint8_t> header);

// A chunk of the expanded container whose data is left as stored in the file.
struct StoredChunk {
    std::int64_t position = 0;      // of its data in the expanded container
    std::int64_t storedBefore = 0;  // data bytes of the stored chunks before it
    std::int64_t fileOffset = 0;    // of its stored bytes
    std::uint32_t storedSize = 0;
    std::uint32_t size = 0;         // of its data, always above 0
    bool zlib = false;              // else stored as it is
};

// The uncompressed container a compressed file reads as: `length` bytes, of which
// `resident` holds all but the data of `chunks` (ordered by position), in order.
struct ExpandedContainer {
    std::int64_t length = 0;
    std::vector<std::uint8_t> resident;
    std::vector<StoredChunk> chunks;
    std::int64_t storedBytes = 0;  // data bytes of all of `chunks`
};

// Lays out the compressed file `file` as `expanded`, an uncompressed container in the
// same byte order with the cast form (MC95) for a cast and the movie form (MV93) for
// a movie. Every stored chunk is checked to unpack to its stated size, so reading one
// later cannot fail. 0, or one of the codes above; throws std::bad_alloc.
int ExpandAfterburner(std::span<const std::uint8_t> file, ExpandedContainer& expanded);

// The data of `chunk` of `file` into `out`, which has its size: 0, or
// kAfterburnerInflateFailed.
int UnpackStoredChunk(std::span<const std::uint8_t> file, const StoredChunk& chunk, Inflater& inflater,
                      std::span<std::uint8_t> out);

}  // namespace mivo
