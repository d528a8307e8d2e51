/*
 * Maps each skip reason to a phrase for people and to a key for programs, through two parallel
 * switches, so a new reason needs a case in both.
 */
#include "director/skipped_member.h"

namespace mivo {

const char* SkipReasonText(SkipReason reason) {
    switch (reason) {
    case SkipReason::kEmptyRectangle: return "empty rectangle";
    case SkipReason::kUnsupportedDepth: return "unsupported depth";
    case SkipReason::kNoBitmapData: return "no bitmap data";
    case SkipReason::kLinked: return "linked to an external file, thumbnail only";
    case SkipReason::kOutsideChunk: return "bitmap fields outside the chunk";
    }
    // Reached only by a value outside the five enumerators; the caller gets an empty string, not
    // null.
    return "";
}

const char* SkipReasonKey(SkipReason reason) {
    switch (reason) {
    case SkipReason::kEmptyRectangle: return "empty_rectangle";
    case SkipReason::kUnsupportedDepth: return "unsupported_depth";
    case SkipReason::kNoBitmapData: return "no_bitmap_data";
    case SkipReason::kLinked: return "linked";
    case SkipReason::kOutsideChunk: return "outside_chunk";
    }
    return "";
}

}  // namespace mivo
