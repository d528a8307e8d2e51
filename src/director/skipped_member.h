#pragma once
// A bitmap member that a cast table lists but that cannot be shown, and why. The
// cast reader collects these on request; the listing of bitmap members is the same
// whether it does or not.

#include <cstdint>
#include <string>

namespace mivo {

enum class SkipReason {
    kEmptyRectangle,
    kUnsupportedDepth,
    kNoBitmapData,     // no bitmap data chunk with data (one may be recorded with length 0)
    kLinked,           // linked to an external file: the member holds only a thumbnail
    kOutsideChunk,     // the CASt chunk is too short for its bitmap fields
};

struct SkippedMember {
    std::int32_t m_nCastIndex = 0;
    std::int32_t m_nMemberNumber = 0;
    std::int32_t m_nType = 0;
    std::string m_strName;
    SkipReason m_Reason = SkipReason::kNoBitmapData;
    // What the fields gave, as far as they were read (0 when not).
    std::int32_t m_nWidth = 0, m_nHeight = 0, m_nBitsPerPixel = 0;
    // For a linked member: the file it names (folder and file name from its info list).
    std::string m_strLinkedFile;
};

// A short English text for the reason ("empty rectangle", ...) and a stable key for
// machine-readable output ("empty_rectangle", ...).
const char* SkipReasonText(SkipReason reason);
const char* SkipReasonKey(SkipReason reason);

}  // namespace mivo
