#include "director/run_length.h"

#include <algorithm>
#include <cstring>

namespace mivo {
namespace {

// Runs are stored in 16-byte chunks while the line has room for them: a run shorter
// than a chunk as one chunk, whose bytes past the run the next run overwrites; a longer
// one as chunks of which the last ends with the run, overlapping the one before. No
// variable-length copy or fill: their start-up costs more than a short run.
constexpr std::int64_t kChunk = 16;

// Runs longer than a chunk.
void CopyChunks(std::uint8_t* out, const std::uint8_t* values, std::int64_t count) {
    for (std::int64_t j = 0; j + kChunk < count; j += kChunk) std::memcpy(out + j, values + j, kChunk);
    std::memcpy(out + count - kChunk, values + count - kChunk, kChunk);
}

void FillChunks(std::uint8_t* out, std::uint8_t value, std::int64_t count) {
    for (std::int64_t j = 0; j + kChunk < count; j += kChunk) std::memset(out + j, value, kChunk);
    std::memset(out + count - kChunk, value, kChunk);
}

// One run near the end of the data or of the line, stored value by value. Returns the
// columns it covers; 0 when the data ends before its value.
std::int64_t UnpackRunExactly(BlockReader& data, std::int64_t& position, std::uint8_t* out, std::int64_t column,
                              std::int64_t limit) {
    const auto control = static_cast<std::int8_t>(data.U8(position++));
    const std::int64_t room = std::max<std::int64_t>(limit - column, 0);
    if (control >= 0) {
        const std::int64_t count = std::min<std::int64_t>(control + 1, data.size() - position);
        const std::uint8_t* values = data.Window(position, count);
        position += count;
        if (values) std::memcpy(out + column, values, static_cast<std::size_t>(std::min(count, room)));
        return count;
    }
    if (position >= data.size()) return 0;
    const std::uint8_t value = data.U8(position++);
    const std::int64_t count = 1 - control;
    std::memset(out + column, value, static_cast<std::size_t>(std::min(count, room)));
    return count;
}

}  // namespace

// The reader and the position are local copies, so stores into the line cannot alias
// them and they stay in registers.
LineEnd UnpackLine(BlockReader data, std::int64_t position, std::uint8_t* out, std::int64_t length,
                        std::int64_t limit) {
    std::int64_t column = 0;
    while (column < length && position < data.size()) {
        // A branch rather than a select between literal and repeat: the position after
        // a repeat is then known before its control byte is loaded, and the next run
        // starts early.
        // The line can end before the limit (rows of 2-bit pixels are half as long as
        // their BMP rows), and the next line's runs must not be taken for this one's.
        while (column < length) {
            const std::int64_t room = limit - column;
            const std::uint8_t* run = data.Window(position, 2);
            if (!run) break;
            const int control = static_cast<std::int8_t>(run[0]);
            if (control >= 0) {
                const std::int64_t count = control + 1;
                const std::int64_t stored = std::max(count, kChunk);
                if (room < stored || !data.Has(position + 1, stored)) break;
                if (count <= kChunk) {
                    std::memcpy(out + column, run + 1, kChunk);
                } else {
                    CopyChunks(out + column, run + 1, count);
                }
                column += count;
                position += 1 + count;
            } else {
                const std::int64_t count = 1 - control;
                const std::int64_t stored = std::max(count, kChunk);
                if (room < stored) break;
                const std::uint8_t value = run[1];  // read once: the stores may alias the data
                if (count <= kChunk) {
                    std::memset(out + column, value, kChunk);
                } else {
                    FillChunks(out + column, value, count);
                }
                column += count;
                position += 2;
            }
        }
        if (column >= length || position >= data.size()) break;
        const std::int64_t count = UnpackRunExactly(data, position, out, column, limit);
        if (count == 0) break;
        column += count;
    }
    return {column, position};
}

}  // namespace mivo
