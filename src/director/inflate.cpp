/*
 * Inflates whole zlib streams with libdeflate in one call each, either into a buffer of exactly
 * the expected size or into a vector retried at larger sizes up to a limit. One decompressor must
 * not serve two threads at once, hence the instance per thread.
 */
#include "director/inflate.h"

#include <algorithm>
#include <new>

#include <libdeflate.h>

namespace mivo {

Inflater::Inflater() : m_decompressor(libdeflate_alloc_decompressor()) {
    if (!m_decompressor) throw std::bad_alloc();
}

Inflater::~Inflater() { libdeflate_free_decompressor(m_decompressor); }

Inflater& ThreadInflater() {
    thread_local Inflater inflater;
    return inflater;
}

InflateResult Inflater::Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out) {
    std::size_t produced = 0;
    switch (libdeflate_zlib_decompress(m_decompressor, stored.data(), stored.size(), out.data(), out.size(),
                                       &produced)) {
    // Because `produced` is passed, libdeflate reports success even when the stream ends early, so
    // the size comparison alone tells kShort from kDone.
    case LIBDEFLATE_SUCCESS: return produced == out.size() ? InflateResult::kDone : InflateResult::kShort;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return InflateResult::kLong;
    default: return InflateResult::kCorrupt;
    }
}

bool Inflater::InflateUnsized(std::span<const std::uint8_t> stored, std::size_t limit,
                              std::vector<std::uint8_t>& out) {
    // Grows by doubling: the streams read this way are small lists.
    std::size_t size = std::min<std::size_t>(limit, std::max<std::size_t>(256, stored.size() * 4));
    // Each try inflates from the start again: 100 stored bytes get 400, then 800, then 1600,
    // capped at `limit`.
    for (;;) {
        out.resize(size);
        std::size_t produced = 0;
        const libdeflate_result result =
            libdeflate_zlib_decompress(m_decompressor, stored.data(), stored.size(), out.data(), size, &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            out.resize(produced);
            return true;
        }
        // Only lack of space is worth a retry; on false, `out` keeps its last trial size, not
        // valid data.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || size >= limit) return false;
        size = std::min(limit, size * 2);
    }
}

}  // namespace mivo
