#pragma once
// mivo-cli list --kind: every member of the kinds asked for, whatever its type.

#include <cstdio>
#include <string_view>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/member_kind.h"

namespace mivo::cli {

// The kinds `list --kind` shows: table kinds, and "other" for members no kind takes.
struct ListedKinds {
    KindSet kinds;
    bool other = false;
    // A comma list of kind keys, "other" or "all"; nothing when a key is unknown.
    static std::optional<ListedKinds> Parse(std::string_view list, std::string& unknown);
    bool Shows(const CastMember& member) const;
};

// "kind" for a member of a kind, "other:TYPE" for the rest.
std::string KindColumn(const CastMember& member);
void WriteKindRecord(std::FILE* out, std::size_t index, const CastMember& member);
// The member's record; `bitmap`, when the cast reader listed it as a bitmap, is its
// bitmap record (nested under "bitmap").
nlohmann::ordered_json KindJsonRecord(std::size_t index, const CastMember& member,
                                      const nlohmann::ordered_json* bitmap);

}  // namespace mivo::cli
