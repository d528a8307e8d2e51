#pragma once
// Reading from a container: raw bytes at a position, and whole chunks into
// blocks that hold the 8-byte chunk header followed by the chunk's data.

#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "director/container.h"
#include "director/result_codes.h"

namespace mivo {

inline constexpr std::int64_t kChunkHeaderSize = 8;

// A chunk as read: its 8-byte header, then its data.
using Block = std::vector<std::uint8_t>;

// 0 when the container moved to `position` and exactly `count` bytes came; 11 when the
// position cannot be reached (also for a position no file can have), 13 when fewer
// bytes came (also for a position past the end, which is never sought).
int ReadAt(const Container& container, std::int64_t position, void* buffer, std::size_t count);

// Reads the chunk at `position` into `block` (replacing what it held) and its data
// length, taken from the header in `order`, into `length`. 11 seek failed, 12 header
// short, 13 data short; a length beyond the end of the file is a short read found
// before anything is allocated.
int ReadChunk(const Container& container, std::int64_t position, int order, Block& block, std::int64_t& length);

// The data of a chunk as read: the block without its header.
inline std::span<const std::uint8_t> ChunkData(const Block& chunk) {
    return std::span<const std::uint8_t>(chunk).subspan(std::min<std::size_t>(chunk.size(), kChunkHeaderSize));
}

}  // namespace mivo
