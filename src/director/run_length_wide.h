#pragma once
// The run-length unpacker's form for x86-64 processors with AVX-512: 64-byte and
// masked stores, so that no run needs a store beyond its own columns or a read beyond
// the data. Called only where ProcessorHas(InstructionSet::kAvx512).

#include <cstdint>

#include "director/run_length.h"

#ifdef MIVO_X86_FORMS

namespace mivo {

LineEnd UnpackLineWide(BlockReader data, std::int64_t position, std::uint8_t* out, std::int64_t length,
                       std::int64_t limit);

}  // namespace mivo
#endif
