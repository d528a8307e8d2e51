// Arbitrary bytes as packed lines: the first five choose the line length, the store
// limit and where in the data the line starts; the rest is the data. Every form of the
// unpacker the processor has must end where the plain form ends and store what it
// stores, reading nothing outside the data and storing nothing at or past the limit.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "director/run_length.h"

namespace {

constexpr std::size_t kChoiceBytes = 5;
constexpr mivo::InstructionSet kWiderForms[] = {mivo::InstructionSet::kSsse3, mivo::InstructionSet::kAvx512};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

struct Unpacked {
    mivo::LineEnd end;
    std::vector<std::uint8_t> stored;  // the columns reached below the limit
};

Unpacked Unpack(mivo::InstructionSet set, const std::vector<std::uint8_t>& data, std::int64_t position,
                std::int64_t length, std::int64_t limit) {
    // Exactly `limit` bytes, so the sanitizer sees any store past it.
    const auto out = std::make_unique<std::uint8_t[]>(static_cast<std::size_t>(limit));
    const mivo::LineEnd end =
        mivo::UnpackLineWith(set, mivo::BlockReader(data), position, out.get(), length, limit);
    const std::int64_t reached = end.column < limit ? end.column : limit;
    return {end, std::vector<std::uint8_t>(out.get(), out.get() + reached)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < kChoiceBytes) return 0;
    const std::int64_t length = 1 + ((bytes[0] << 8 | bytes[1]) % 1200);
    // Past the line end too, as in rows wider than their lines.
    const std::int64_t limit = (bytes[2] << 8 | bytes[3]) % (length + 65);
    // A block of its own, so that a read past the data is one past the allocation.
    const std::vector<std::uint8_t> data(bytes + kChoiceBytes, bytes + size);
    const std::int64_t position = static_cast<std::int64_t>(bytes[4] % (data.size() + 1));
    const Unpacked plain = Unpack(mivo::InstructionSet::kPlain, data, position, length, limit);
    for (const mivo::InstructionSet set : kWiderForms) {
        if (!mivo::ProcessorHas(set)) continue;
        const Unpacked wide = Unpack(set, data, position, length, limit);
        Check(wide.end.column == plain.end.column && wide.end.position == plain.end.position);
        Check(wide.stored == plain.stored);
    }
    return 0;
}
