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

// A run covers at most three vectors (129 columns); a long one as whole-vector stores
// that overlap rather than a loop over its length.
MIVO_AVX512_TARGET void Fill(std::uint8_t* out, std::uint8_t value, std::int64_t count) {
    const __m512i v = _mm512_set1_epi8(static_cast<char>(value));
    if (count <= kVector) return _mm512_mask_storeu_epi8(out, FirstBytes(count), v);
    _mm512_storeu_si512(out, v);
    _mm512_storeu_si512(out + count - kVector, v);
    if (count > 2 * kVector) _mm512_storeu_si512(out + kVector, v);
}

// At most 128 values.
MIVO_AVX512_TARGET void Copy(std::uint8_t* out, const std::uint8_t* values, std::int64_t count) {
    if (count <= kVector) {
        const __mmask64 first = FirstBytes(count);
        return _mm512_mask_storeu_epi8(out, first, _mm512_maskz_loadu_epi8(first, values));
    }
    const __m512i head = _mm512_loadu_si512(values);
    const __m512i tail = _mm512_loadu_si512(values + count - kVector);
    _mm512_storeu_si512(out, head);
    _mm512_storeu_si512(out + count - kVector, tail);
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
