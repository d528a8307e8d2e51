/*
 * Decompresses zlib streams through libdeflate when the whole output goes into one buffer, and
 * through zlib's stepwise inflate when the beginning is enough, as libdeflate cannot stop partway
 * and keep what it has. An Inflater owns one decompressor for its lifetime; stream errors come
 * back as values, failed allocations as exceptions.
 */
#include "director/inflate.h"

#include <new>

#include <libdeflate.h>
#include <zlib.h>

namespace mivo {

Inflater::Inflater() : m_decompressor(libdeflate_alloc_decompressor()) {
    if (!m_decompressor) throw std::bad_alloc();
}

Inflater::~Inflater() { libdeflate_free_decompressor(m_decompressor); }

Inflater& ThreadInflater() {
    // One per thread, because a libdeflate decompressor must not be used by two threads at once.
    thread_local Inflater inflater;
    return inflater;
}

InflateResult Inflater::Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out) {
    std::size_t produced = 0;
    switch (libdeflate_zlib_decompress(m_decompressor, stored.data(), stored.size(), out.data(), out.size(),
                                       &produced)) {
    // Given somewhere to put the count, libdeflate also succeeds on a stream that underfills the
    // buffer: 80 bytes into 100 is kShort.
    case LIBDEFLATE_SUCCESS: return produced == out.size() ? InflateResult::kDone : InflateResult::kShort;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return InflateResult::kLong;
    default: return InflateResult::kCorrupt;
    }
}

InflateResult Inflater::InflateUnsized(std::span<const std::uint8_t> stored, std::size_t limit,
                                      std::vector<std::uint8_t>& out) {
    out.resize(limit);
    std::size_t produced = 0;
    switch (libdeflate_zlib_decompress(m_decompressor, stored.data(), stored.size(), out.data(), limit, &produced)) {
    // Shrunk on success alone; after a failure `out` still has `limit` bytes, not a usable result.
    case LIBDEFLATE_SUCCESS: out.resize(produced); return InflateResult::kDone;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return InflateResult::kLong;
    default: return InflateResult::kCorrupt;
    }
}

std::optional<std::size_t> Inflater::InflatePrefix(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out) {
    // A stream inflated in steps (zlib's), stopped once `out` is full.
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) throw std::bad_alloc();
    stream.next_in = const_cast<Bytef*>(stored.data());
    stream.avail_in = static_cast<uInt>(stored.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&stream, Z_SYNC_FLUSH);
    const std::size_t produced = out.size() - stream.avail_out;
    inflateEnd(&stream);
    // Z_BUF_ERROR means no further progress was possible, which is harmless once `out` is full.
    if (result != Z_OK && result != Z_STREAM_END && !(result == Z_BUF_ERROR && produced == out.size())) {
        return std::nullopt;
    }
    return produced;
}

}  // namespace mivo
