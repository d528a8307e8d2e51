#pragma once
// What a batch run tells about one cast beside its images: for each image written,
// where its member came from and how to place it; for each member left out, why.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "batch/auto_trim.h"
#include "director/cast.h"
#include "director/decoder.h"
#include "director/member_image.h"

namespace mivo {

// A member's palette as machine-readable output gives it: label, source, reference,
// whether the reference was resolved and, when not, the built-in table that stands in.
nlohmann::ordered_json PaletteJson(const BitmapMember& member, const std::string& label, PaletteSource source);

struct WrittenImageRecord {
    std::string m_strFile;  // the image's file name, without its folder
    int m_nPosition = 0;    // 1-based, among the file's listed members
    BitmapMember m_Member;
    std::string m_strPaletteLabel;
    PaletteSource m_PaletteSource = PaletteSource::kBuiltIn;
    AlphaKind m_AlphaKind = AlphaKind::kNone;
    std::optional<TrimOffset> m_Trim;  // set when the image was cropped
    int m_nWidth = 0, m_nHeight = 0;   // of the image written
};

struct PassedOverRecord {
    int m_nPosition = 0;  // among the listed members; 0 for one the cast reader did not list
    int m_nMemberNumber = 0, m_nCastIndex = 0;
    std::string m_strName;
    std::string m_strReason;  // a stable key: "empty_rectangle", ..., "not_built", "nothing_visible", "output_limit"
};

// Any member of the file, whatever its kind: what was written of it, or why nothing.
struct MemberRecord {
    std::string m_strKind;  // the kind's key, "other" for a member no kind takes
    std::uint32_t m_nType = 0;
    int m_nCastIndex = 0, m_nMemberNumber = 0;
    std::string m_strName;            // whole
    std::vector<std::string> m_Files; // file names, without their folder
    std::string m_strReason;          // when nothing was written
    nlohmann::ordered_json m_Data = nlohmann::ordered_json::object();  // what its kind tells of it
};

struct CastMetadata {
    std::string m_strSource;  // the cast file's path
    std::vector<WrittenImageRecord> m_Images;
    std::vector<PassedOverRecord> m_PassedOver;
    std::vector<MemberRecord> m_Members;  // every member, in cast order
};

// The reasons the batch run adds to the cast reader's.
inline constexpr const char* kNotBuiltReason = "not_built";
inline constexpr const char* kDamagedJpegReason = "damaged_jpeg";  // its JPEG data ends early or is corrupt
inline constexpr const char* kNothingVisibleReason = "nothing_visible";
inline constexpr const char* kOutputLimitReason = "output_limit";  // beyond what one source file may write
// Left out of what was asked for, by its kind or as a member not chosen: the same
// either way, so that choosing every member of a kind is choosing the kind.
inline constexpr const char* kNotChosenReason = "not_chosen";
inline constexpr const char* kNoKindReason = "kind_not_supported";

// The metadata as a JSON document (UTF-8, ending in a newline).
std::string CastMetadataJson(const CastMetadata& metadata);

}  // namespace mivo
