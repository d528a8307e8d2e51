#pragma once
// The list format of a member's info area and of a movie's cast list: a header of
// its own size, an item count, ascending item offsets and the items behind them.

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "director/byte_reader.h"

namespace mivo {

// The bytes of item `index`, or nothing when the list has no such item or it does not
// lie wholly inside the list. An item whose two offsets are equal is empty.
std::optional<std::span<const std::uint8_t>> InfoListItem(BlockReader list, std::int64_t index);

// A length byte and that many characters (at most `limit` of them kept; a NUL after
// them does not count). Nothing for an empty item, a length byte of 0, or characters
// that would run past the end of the item.
std::optional<std::string> LengthPrefixedText(std::span<const std::uint8_t> item, std::size_t limit);

// The member's name, whole: item 1.
std::optional<std::string> NameFromInfoList(BlockReader list);

}  // namespace mivo
