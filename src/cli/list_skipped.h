#pragma once
// mivo-cli list --all: the bitmap members a cast lists but cannot show, with the reason.

#include <cstdio>
#include <vector>

#include <nlohmann/json.hpp>
#include "director/cast.h"

namespace mivo::cli {

// One line per member that cannot be shown.
void WriteTextSkipped(std::FILE* out, const SkippedMember& member);

// Walks the skipped members alongside the listed records (both are in cast order:
// library, then member number), so that each is written where it stands in the cast.
class SkippedInCastOrder {
public:
    explicit SkippedInCastOrder(const std::vector<SkippedMember>* skipped) : m_skipped(skipped) {}
    // Writes the skipped members that stand before `record`; all the rest for nullptr.
    void WriteTextBefore(std::FILE* out, const BitmapMember* record);

private:
    const std::vector<SkippedMember>* m_skipped;
    std::size_t m_next = 0;
};

// The "skipped" key and its array (empty when `skipped` is null).
nlohmann::ordered_json SkippedJson(const std::vector<SkippedMember>* skipped);

}  // namespace mivo::cli
