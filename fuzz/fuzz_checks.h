#pragma once
// What the fuzz targets of the chunk readers check: a failed condition stops the run,
// and what a reader hands over lies inside the data it was given.

#include <cstdint>
#include <span>

namespace mivo::fuzzing {

inline void Check(bool condition) {
    if (!condition) __builtin_trap();
}

inline bool Inside(std::span<const std::uint8_t> part, std::span<const std::uint8_t> whole) {
    return part.empty() || (part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size());
}

}  // namespace mivo::fuzzing
