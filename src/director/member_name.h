#pragma once
// The member-name rule, on the data of a CASt chunk.

#include <optional>
#include <string>

#include "director/byte_reader.h"

namespace mivo {

// The member's name, or nothing when the chunk holds none:
// item 1 of the info list, in either layout of CASt data.
std::optional<std::string> NameFromCastData(BlockReader data);

}  // namespace mivo
