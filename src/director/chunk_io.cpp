#include "director/chunk_io.h"

#include <limits>

#include "director/byte_reader.h"

namespace mivo {
namespace {

// Far beyond any real container, and far from where position arithmetic could overflow.
constexpr std::int64_t kLargestPosition = std::numeric_limits<std::int64_t>::max() / 4;

// ReadAt against a known file length. A position past the end is never sought: no
// bytes can come from there, and some file systems refuse such a seek outright
// (a FAT volume beyond 4 GB), which would surface as a file exception.
int ReadWithin(const Container& container, std::int64_t fileLength, std::int64_t position, void* buffer,
               std::size_t count) {
    if (position < 0 || position > kLargestPosition) return kSeekFailed;
    if (position > fileLength) return count == 0 ? 0 : kDataShort;
    const std::int64_t got = container.ReadSome(position, buffer, count);
    if (got < 0) return kSeekFailed;
    return got == static_cast<std::int64_t>(count) ? 0 : kDataShort;
}

}  // namespace

int ReadAt(const Container& container, std::int64_t position, void* buffer, std::size_t count) {
    return ReadWithin(container, container.GetLength(), position, buffer, count);
}

int ReadChunk(const Container& container, std::int64_t position, int order, Block& block, std::int64_t& length) {
    std::uint8_t header[kChunkHeaderSize];
    length = 0;
    const std::int64_t fileLength = container.GetLength();
    int code = ReadWithin(container, fileLength, position, header, sizeof header);
    if (code == kSeekFailed) return kSeekFailed;
    if (code != 0) return kHeaderShort;
    length = BlockReader(header, order).Ordered32(4);
    const std::int64_t available = fileLength - position - kChunkHeaderSize;
    block.clear();
    if (length > available) return kDataShort;
    block.resize(static_cast<std::size_t>(kChunkHeaderSize + length));
    std::copy(header, header + kChunkHeaderSize, block.begin());
    if (container.ReadSome(position + kChunkHeaderSize, block.data() + kChunkHeaderSize,
                           static_cast<std::size_t>(length)) != length) {
        return kDataShort;
    }
    return 0;
}

}  // namespace mivo
