#include "director/run_length_wide.h"

#ifdef MIVO_X86_FORMS
#include <immintrin.h>

#include <algorithm>

namespace mivo {
namespace {

constexpr std::int64_t kVector = 64;

// The first `count` bytes of a vector, 0 to 64 (more counts as 64).
MIVO_AVX512_TARGET __mmask64 FirstBytes(std::int64_t count) {
    return _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(std::min(count, kVector)));
}

// A run covers at most three vectors (129 columns). Long runs take a fixed number of
// stores, so that their lengths are not branched on.
MIVO_AVX512_TARGET void Fill(std::uint8_t* out, std::uint8_t value, std::int64_t count) {
    const __m512i v = _mm512_set1_epi8(static_cast<char>(value));
    if (count <= kVector) return _mm512_mask_storeu_epi8(out, FirstBytes(count), v);
    _mm512_storeu_si512(out, v);
    _mm512_mask_storeu_epi8(out + kVector, FirstBytes(count - kVector), v);
    _mm512_mask_storeu_epi8(out + 2 * kVector, FirstBytes(std::max<std::int64_t>(count - 2 * kVector, 0)), v);
}

// At most 128 values.
MIVO_AVX512_TARGET void Copy(std::uint8_t* out, const std::uint8_t* values, std::int64_t count) {
    const __mmask64 first = FirstBytes(count);
    _mm512_mask_storeu_epi8(out, first, _mm512_maskz_loadu_epi8(first, values));
    if (count <= kVector) return;
    const __mmask64 second = FirstBytes(count - kVector);
    _mm512_mask_storeu_epi8(out + kVector, second, _mm512_maskz_loadu_epi8(second, values + kVector));
}

}  // namespace

// Each run is stored exactly, cut at `limit`: one bounds check of its bytes, no store
// past its columns.
MIVO_AVX512_TARGET LineEnd UnpackLineWide(BlockReader data, std::int64_t position, std::uint8_t* out,
                                        std::int64_t length, std::int64_t limit) {
    std::int64_t column = 0;
    while (column < length && position < data.size()) {
        const std::int64_t room = std::max<std::int64_t>(limit - column, 0);
        const std::uint8_t* run = data.Window(position, std::min<std::int64_t>(2, data.size() - position));
        const int control = static_cast<std::int8_t>(run[0]);
        if (control >= 0) {
            // A literal cut by the end of the data keeps the values there are.
            const std::int64_t count = std::min<std::int64_t>(control + 1, data.size() - position - 1);
            const std::uint8_t* values = data.Window(position + 1, count);
            Copy(out + column, values, std::min(count, room));
            column += count;
            position += 1 + count;
        } else {
            if (position + 1 == data.size()) return {column, position + 1};  // no value after the control byte
            const std::int64_t count = 1 - control;
            Fill(out + column, run[1], std::min(count, room));
            column += count;
            position += 2;
        }
    }
    return {column, position};
}

}  // namespace mivo
#endif
