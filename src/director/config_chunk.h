#pragma once
// The movie's or cast's configuration chunk (VWCF, or DRCF in later files), owned by
// 1024 in the key table: the file version and the member range of cast library 1.

#include <cstdint>
#include <optional>

#include "director/rifx.h"
#include "director/container.h"

namespace mivo {

struct ConfigChunk {
    int version = 0;
    int firstMember = 0;
    int lastMember = 0;
};

// Nothing when the file has no configuration chunk or it cannot be read.
std::optional<ConfigChunk> ReadConfigChunk(const Container& container, const RifxMap& map);

}  // namespace mivo
