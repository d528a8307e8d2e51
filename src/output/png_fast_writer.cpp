#include <algorithm>
#include <cstring>
#include <limits>

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>

#include "output/png_rows.h"

namespace mivo {
namespace {

constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t kChunkStart = 8;     // length and type, before the data
constexpr std::size_t kChunkFraming = 12;  // length, type and CRC
constexpr std::size_t kHeaderData = 13;
constexpr std::size_t kPaletteEntryBytes = 3;
constexpr std::uint8_t kFilterNone = 0;
constexpr std::uint8_t kFilterSub = 1;
// A chunk's length is below 2^31, and the compressor takes its input length as 32 bits.
constexpr std::size_t kMostChunkData = std::numeric_limits<std::int32_t>::max();
// The compressor's output at worst: the input as stored blocks of at most 64 KiB, each
// with a 5-byte header, and the zlib header and trailer.
constexpr std::size_t StoredBound(std::size_t input) { return input + 5 * (input / 0xFFFF + 1) + 64; }

void Put32(std::uint8_t* at, std::uint32_t value) {
    at[0] = static_cast<std::uint8_t>(value >> 24);
    at[1] = static_cast<std::uint8_t>(value >> 16);
    at[2] = static_cast<std::uint8_t>(value >> 8);
    at[3] = static_cast<std::uint8_t>(value);
}

// A chunk's length and type at `at`, its data (already there) after them, then its CRC.
// Returns the position after the chunk.
std::uint8_t* FinishChunk(std::uint8_t* at, const char (&type)[5], std::size_t length) {
    Put32(at, static_cast<std::uint32_t>(length));
    std::memcpy(at + 4, type, 4);
    // Of the type and the data.
    const std::uint32_t crc = libdeflate_crc32(0, at + 4, 4 + length);
    Put32(at + kChunkStart + length, crc);
    return at + kChunkFraming + length;
}

std::uint8_t* WriteHeader(std::uint8_t* at, const PngSource& source) {
    std::uint8_t* data = at + kChunkStart;
    Put32(data, static_cast<std::uint32_t>(source.picture.width));
    Put32(data + 4, static_cast<std::uint32_t>(source.picture.height));
    data[8] = source.shape.bitDepth;
    data[9] = source.shape.colorType;
    data[10] = data[11] = data[12] = 0;  // deflate, adaptive filtering, no interlace
    return FinishChunk(at, "IHDR", kHeaderData);
}

std::uint8_t* WritePalette(std::uint8_t* at, const PngSource& source) {
    const std::uint32_t entries = source.PaletteEntries();
    for (std::uint32_t i = 0; i < entries; ++i) source.PaletteEntry(i, at + kChunkStart + kPaletteEntryBytes * i);
    return FinishChunk(at, "PLTE", kPaletteEntryBytes * entries);
}

using Bytes16 = std::uint8_t __attribute__((vector_size(16)));

// The Sub filter: each byte less the same byte of the pixel before, 16 at a time.
void SubtractPixelBefore(std::uint8_t* out, const std::uint8_t* row, std::size_t rowBytes, std::size_t pixel) {
    const std::size_t first = std::min(pixel, rowBytes);
    std::memcpy(out, row, first);
    std::size_t i = first;
    for (; i + sizeof(Bytes16) <= rowBytes; i += sizeof(Bytes16)) {
        Bytes16 now, before;
        std::memcpy(&now, row + i, sizeof now);
        std::memcpy(&before, row + i - pixel, sizeof before);
        const Bytes16 difference = now - before;
        std::memcpy(out + i, &difference, sizeof difference);
    }
    for (; i < rowBytes; ++i) out[i] = static_cast<std::uint8_t>(row[i] - row[i - pixel]);
}

// Each row after its filter byte: indexed rows as they are (filters gain little on
// them), colour rows with each byte less the same byte of the pixel before.
void FilterRows(const PngSource& source, std::uint8_t* out, std::vector<std::uint8_t>& row) {
    const std::size_t rowBytes = source.shape.rowBytes;
    const bool asStored = source.RowsAsStored();
    const bool sub = source.shape.colorType != kPngIndexed;
    const std::size_t pixel = source.shape.pixelBytes;
    row.resize(rowBytes);
    for (std::int64_t y = 0; y < source.picture.height; ++y, out += rowBytes + 1) {
        if (asStored) {
            out[0] = kFilterNone;
            std::memcpy(out + 1, source.picture.Row(y), rowBytes);
        } else if (!sub) {
            out[0] = kFilterNone;
            source.ConvertRow(y, out + 1);
        } else {
            out[0] = kFilterSub;
            source.ConvertRow(y, row.data());
            SubtractPixelBefore(out + 1, row.data(), rowBytes, pixel);
        }
    }
}

// Per thread, kept from picture to picture, so that none of it is cleared anew: the
// filtered rows, one converted row, the file, and the compressor's state (80 KiB) and
// work space.
struct FastWorkspace {
    std::vector<std::uint8_t> filtered;
    std::vector<std::uint8_t> row;
    std::vector<std::uint8_t> file;
    isal_zstream stream;
    std::vector<std::uint8_t> levelBuffer = std::vector<std::uint8_t>(ISAL_DEF_LVL1_DEFAULT);
};

}  // namespace

std::optional<std::span<const std::uint8_t>> EncodeFastPng(const PngSource& source,
                                                           std::vector<std::uint8_t>& scratch) {
    const std::size_t filteredBytes = (source.shape.rowBytes + 1) * static_cast<std::size_t>(source.picture.height);
    if (filteredBytes > kMostChunkData) return std::nullopt;
    thread_local FastWorkspace workspace;
    if (workspace.filtered.size() < filteredBytes) workspace.filtered.resize(filteredBytes);
    FilterRows(source, workspace.filtered.data(), workspace.row);

    const bool indexed = source.shape.colorType == kPngIndexed;
    const std::size_t paletteBytes = indexed ? kChunkFraming + kPaletteEntryBytes * source.PaletteEntries() : 0;
    const std::size_t bound = StoredBound(filteredBytes);
    const std::size_t before = sizeof kSignature + kChunkFraming + kHeaderData + paletteBytes;
    const std::size_t most = before + kChunkFraming + bound + kChunkFraming;
    if (workspace.file.size() < most) workspace.file.resize(most);

    std::uint8_t* const file = workspace.file.data();
    std::uint8_t* at = file;
    std::memcpy(at, kSignature, sizeof kSignature);
    at = WriteHeader(at + sizeof kSignature, source);
    if (indexed) at = WritePalette(at, source);

    isal_zstream& stream = workspace.stream;
    isal_deflate_stateless_init(&stream);
    stream.level = 1;
    stream.level_buf = workspace.levelBuffer.data();
    stream.level_buf_size = static_cast<std::uint32_t>(workspace.levelBuffer.size());
    stream.gzip_flag = IGZIP_ZLIB;
    stream.end_of_stream = 1;
    stream.next_in = workspace.filtered.data();
    stream.avail_in = static_cast<std::uint32_t>(filteredBytes);
    stream.next_out = at + kChunkStart;
    stream.avail_out = static_cast<std::uint32_t>(std::min(bound, kMostChunkData));
    if (isal_deflate_stateless(&stream) != COMP_OK) return std::nullopt;
    at = FinishChunk(at, "IDAT", stream.total_out);
    at = FinishChunk(at, "IEND", 0);
    scratch.assign(file, at);
    return std::span<const std::uint8_t>(scratch);
}

}  // namespace mivo
