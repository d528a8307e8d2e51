#pragma once
// Byte-vector helpers shared by the AVX-512 forms of the decoding loops. Only for
// functions with MIVO_AVX512_TARGET, run where ProcessorHas(InstructionSet::kAvx512).

#include "director/instruction_set.h"

#ifdef MIVO_X86_FORMS
#include <immintrin.h>

#include <algorithm>
#include <cstdint>

namespace mivo {

// The first `count` bytes of a 64-byte vector: none below 0, all from 64 on.
MIVO_AVX512_TARGET inline __mmask64 FirstBytes(std::int64_t count) {
    return _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(std::clamp<std::int64_t>(count, 0, 64)));
}

}  // namespace mivo
#endif
