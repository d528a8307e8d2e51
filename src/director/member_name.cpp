#include "director/member_name.h"

#include <algorithm>

namespace mivo {

std::optional<std::string> NameFromCastData(BlockReader data) {
    const std::int16_t infoLength = data.BigS16(6);
    if (!data.ok() || infoLength < 32) return std::nullopt;
    if (data.BigU16(14) != 20) return std::nullopt;
    const std::int16_t count = data.BigS16(32);
    if (!data.ok() || count < 1 || count > 9) return std::nullopt;
    const std::int64_t place = 38 + 4 * std::int64_t{count} + data.BigS16(40);
    if (!data.ok() || !data.Has(place, 1)) return std::nullopt;
    const std::int64_t length = std::min<std::int64_t>(data.U8(place), 32);
    if (length == 0) return std::nullopt;
    // A name whose characters run past the end of the chunk is no name.
    std::span<const std::uint8_t> text = data.Bytes(place + 1, length);
    if (!data.ok()) return std::nullopt;
    return std::string(text.begin(), text.end());
}

}  // namespace mivo
