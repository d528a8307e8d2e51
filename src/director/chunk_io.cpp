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
int ReadWithin(CFile& file, std::int64_t fileLength, std::int64_t position, void* buffer, std::size_t count) {
    if (position < 0 || position > kLargestPosition) return kSeekFailed;
    if (position > fileLength) return count == 0 ? 0 : kDataShort;
    if (file.Seek(position) != position) return kSeekFailed;
    return file.Read(buffer, count) == count ? 0 : kDataShort;
}

}  // namespace

int ReadAt(CFile& file, std::int64_t position, void* buffer, std::size_t count) {
    return ReadWithin(file, file.GetLength(), position, buffer, count);
}

int ReadChunk(CFile& file, std::int64_t position, int order, Block& block, std::int64_t& length) {
    std::uint8_t header[kChunkHeaderSize];
    length = 0;
    const std::int64_t fileLength = file.GetLength();
    int code = ReadWithin(file, fileLength, position, header, sizeof header);
    if (code == kSeekFailed) return kSeekFailed;
    if (code != 0) return kHeaderShort;
    length = BlockReader(header, order).Ordered32(4);
    const std::int64_t available = fileLength - position - kChunkHeaderSize;
    block.clear();
    if (length > available) return kDataShort;
    block.resize(static_cast<std::size_t>(kChunkHeaderSize + length));
    std::copy(header, header + kChunkHeaderSize, block.begin());
    if (file.Read(block.data() + kChunkHeaderSize, static_cast<std::size_t>(length)) !=
        static_cast<std::size_t>(length)) {
        return kDataShort;
    }
    return 0;
}

}  // namespace mivo
