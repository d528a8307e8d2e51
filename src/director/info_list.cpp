#include "director/info_list.h"

#include <algorithm>

namespace mivo {

namespace {
constexpr std::size_t kLongestText = 255;  // what a length byte can say
}  // namespace

std::optional<std::span<const std::uint8_t>> InfoListItem(BlockReader list, std::int64_t index) {
    const std::int64_t header = list.Big32(0);
    const std::int64_t count = list.BigU16(header);
    if (!list.ok() || index < 0 || index >= count) return std::nullopt;
    // There is one more offset than items, so the last item has an end too. With the header 20
    // bytes long and 3 items, offsets start at 22 and the items at 38.
    const std::int64_t offsets = header + 2;
    const std::int64_t base = offsets + 4 * (count + 1);
    const std::int64_t start = list.Big32(offsets + 4 * index);
    const std::int64_t end = list.Big32(offsets + 4 * (index + 1));
    if (!list.ok() || end < start) return std::nullopt;
    std::span<const std::uint8_t> item = list.Bytes(base + start, end - start);
    if (!list.ok()) return std::nullopt;
    return item;
}

std::optional<std::string> LengthPrefixedText(std::span<const std::uint8_t> item, std::size_t limit) {
    if (item.empty() || item[0] == 0) return std::nullopt;
    // Characters that would run past the item make it no text, as a name running past
    // its chunk is no name.
    if (std::size_t{item[0]} > item.size() - 1) return std::nullopt;
    // Longer text is cut, not refused: a length byte of 40 with a limit of 32 keeps the first 32.
    const std::size_t length = std::min<std::size_t>(item[0], limit);
    return std::string(item.begin() + 1, item.begin() + 1 + static_cast<std::ptrdiff_t>(length));
}

std::optional<std::string> NameFromInfoList(BlockReader list) {
    std::optional<std::span<const std::uint8_t>> item = InfoListItem(list, 1);
    if (!item) return std::nullopt;
    return LengthPrefixedText(*item, kLongestText);
}

}  // namespace mivo
