#pragma once
// 16-byte vectors for the byte-shuffling forms of the row loops: only for functions
// with MIVO_SSSE3_TARGET, run where ProcessorHas(InstructionSet::kSsse3).

#include "director/instruction_set.h"

#ifdef MIVO_X86_FORMS
#include <cstdint>
#include <cstring>

namespace mivo {

using Vector16 = std::uint8_t __attribute__((vector_size(16)));

MIVO_SSSE3_TARGET inline Vector16 Load16(const std::uint8_t* at) {
    Vector16 v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

MIVO_SSSE3_TARGET inline void Store16(std::uint8_t* at, Vector16 v) { std::memcpy(at, &v, sizeof v); }

}  // namespace mivo
#endif
