#pragma once
// Director's run-length packing unpacked value by value, as plainly as it can be said:
// the yardstick of the unpacker in tests and fuzzing.

#include <cstdint>
#include <vector>

#include "director/run_length.h"

namespace mivo::testing {

// Each value goes to its column, kept only below the limit; a run stops at the data end.
LineEnd ReferenceUnpack(const std::vector<std::uint8_t>& data, std::int64_t position, std::uint8_t* out,
                        std::int64_t length, std::int64_t limit);

}  // namespace mivo::testing
