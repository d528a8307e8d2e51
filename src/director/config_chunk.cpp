/*
 * Looks up the configuration chunk by its owner, trying VWCF before DRCF, and reads three
 * big-endian fields at fixed offsets in its data.
 */
#include "director/config_chunk.h"

#include "director/byte_reader.h"
#include "director/tags.h"

namespace mivo {
namespace {

constexpr std::uint32_t kConfigOwner = 1024;

}  // namespace

std::optional<ConfigChunk> ReadConfigChunk(const Container& container, const RifxMap& map) {
    std::optional<std::uint32_t> section = map.FindOwnedChunk(kConfigOwner, kTagVWCF);
    if (!section) section = map.FindOwnedChunk(kConfigOwner, kTagDRCF);
    if (!section) return std::nullopt;
    Block chunk;
    std::int64_t length = 0;
    if (ReadChunk(container, map.ChunkPosition(*section), map.m_nByteOrder, chunk, length) != 0) return std::nullopt;
    BlockReader data(std::span<const std::uint8_t>(chunk).subspan(kChunkHeaderSize));
    ConfigChunk config;
    config.firstMember = data.BigS16(12);
    config.lastMember = data.BigS16(14);
    config.version = data.BigU16(36);
    // The version ends furthest in, at byte 38, so shorter data gives no configuration at all,
    // even when the member range was readable.
    if (!data.ok()) return std::nullopt;
    return config;
}

}  // namespace mivo
