#pragma once
// The data of chunks of a real file, read through the container reader, for tests of
// the readers that take chunk data.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "director/chunk_io.h"
#include "director/rifx.h"
#include "director/tags.h"
#include "fixture/rifx_builder.h"
#include "platform/file.h"
#include "support/real_file_copy.h"

namespace mivo::testing {

struct RealChunks {
    int order = -1;                       // -1 when the file cannot be opened
    std::vector<fixture::Bytes> chunks;   // in map order, those with data only
};

// Every chunk of `tag` with data in the file at `path`, read from a private copy; none,
// and order -1, when there is no such file or it is no container.
inline RealChunks ChunksTagged(const std::string& path, std::uint32_t tag) {
    RealChunks found;
    const RealFileCopy copy(path);
    if (!copy.Present()) return found;
    CFile file(copy.path(), CFile::modeRead);
    RifxMap map;
    static constexpr std::array<std::uint32_t, 2> kForms{kTagMC95, kTagMV93};
    if (OpenRifx(file, kForms, "zero", map) != 0) return found;
    found.order = map.m_nByteOrder;
    for (std::uint32_t section = 0; section < map.MapEntryCount(); ++section) {
        if (map.MapTag(section) != tag || map.MapLength(section) == 0) continue;
        Block block;
        std::int64_t length = 0;
        if (ReadChunk(file, map.ChunkPosition(section), map.m_nByteOrder, block, length) != 0) continue;
        found.chunks.emplace_back(block.begin() + kChunkHeaderSize, block.end());
    }
    return found;
}

}  // namespace mivo::testing
