// Arbitrary bytes as packed lines: the first five choose the line length, the store
// limit and where in the data the line starts; the rest is the data. The unpacker must
// end where a value-by-value unpacking ends and store what it stores, reading nothing
// outside the data and storing nothing at or past the limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "director/run_length.h"
#include "fuzz_checks.h"
#include "support/run_length_reference.h"

namespace {

constexpr std::size_t kChoiceBytes = 5;

using mivo::fuzzing::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < kChoiceBytes) return 0;
    const std::int64_t length = 1 + ((bytes[0] << 8 | bytes[1]) % 1200);
    // Past the line end too, as in rows wider than their lines.
    const std::int64_t limit = (bytes[2] << 8 | bytes[3]) % (length + 65);
    // A block of its own, so that a read past the data is one past the allocation.
    const std::vector<std::uint8_t> data(bytes + kChoiceBytes, bytes + size);
    const std::int64_t position = static_cast<std::int64_t>(bytes[4] % (data.size() + 1));
    // Exactly `limit` bytes, so the sanitizer sees any store past it.
    const auto out = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(limit));
    std::vector<std::uint8_t> expected(static_cast<std::size_t>(limit));
    const mivo::LineEnd end = mivo::UnpackLine(mivo::BlockReader(data), position, out.get(), length, limit);
    const mivo::LineEnd reference = mivo::testing::ReferenceUnpack(data, position, expected.data(), length, limit);
    Check(end.column == reference.column && end.position == reference.position);
    const std::int64_t reached = end.column < limit ? end.column : limit;
    for (std::int64_t i = 0; i < reached; ++i) Check(out[static_cast<std::size_t>(i)] == expected[static_cast<std::size_t>(i)]);
    return 0;
}
