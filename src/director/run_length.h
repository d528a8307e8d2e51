#pragma once
// Director's run-length packing of bitmap data: a control byte c of 0..127 is followed
// by c + 1 literal values, one of -1..-128 by one value repeated 1 - c times. Packed
// data is a sequence of lines (the byte rows of a picture, or the planes of each row);
// a run never carries over into the next line, and stops where the data ends.

#include <cstdint>

#include "director/byte_reader.h"

namespace mivo {

// Where unpacking a line stopped.
struct LineEnd {
    std::int64_t column;    // `length` or more when the line is complete, fewer when the data ended first
    std::int64_t position;  // data position after the line
};

// Unpacks the line of `length` columns that starts at data `position`, storing the
// values of columns below `limit` at `out` (which holds at least `limit` bytes) and
// dropping the rest. Bytes of `out` from the column reached (capped at `limit`) on are
// left undefined.
LineEnd UnpackLine(BlockReader data, std::int64_t position, std::uint8_t* out, std::int64_t length,
                   std::int64_t limit);

}  // namespace mivo
