#pragma once
// Inflating the zlib streams of compressed files: into buffers of their stated sizes,
// or of the most a stream without a stated size holds.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

struct libdeflate_decompressor;

namespace mivo {

enum class InflateResult { kDone, kCorrupt, kShort, kLong };

// Deflate cannot expand one byte to more than 1032: a stated size beyond this many
// times the stored bytes cannot come from them.
inline constexpr std::int64_t kMostInflatedPerByte = 1032;

class Inflater {
public:
    Inflater();  // throws std::bad_alloc
    ~Inflater();
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Inflates the zlib stream `stored` into all of `out`: kShort when it ends early,
    // kLong when it holds more.
    InflateResult Inflate(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out);
    // A stream whose size is not stated into `out`, in one buffer of `limit` bytes
    // (the most such a stream holds): kLong when it holds more.
    InflateResult InflateUnsized(std::span<const std::uint8_t> stored, std::size_t limit,
                                 std::vector<std::uint8_t>& out);
    // The first bytes of a stream, as many as fit in `out` (fewer when it holds fewer),
    // without inflating the rest: their count, or nothing when they are corrupt.
    static std::optional<std::size_t> InflatePrefix(std::span<const std::uint8_t> stored, std::span<std::uint8_t> out);

private:
    libdeflate_decompressor* m_decompressor;
};

// The calling thread's inflater, made on first use. A decompressor keeps nothing from
// one stream to the next, so every file a thread reads shares one instead of making
// and freeing its own. Throws std::bad_alloc.
Inflater& ThreadInflater();

}  // namespace mivo
