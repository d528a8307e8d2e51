/*
 * Turns the records a batch run keeps of one cast into a JSON text. CastMetadataJson fills one
 * object with the source path and the arrays of images, skipped members and all members; the image
 * entries come from ImageJson, which embeds what PaletteJson returns. ordered_json keeps keys in
 * the order they are added, so the order of the statements is the order in the output.
 */
#include "batch/cast_metadata.h"

#include <nlohmann/json.hpp>

#include "batch/member_kind.h"
#include "director/builtin_palettes.h"
#include "platform/json_text.h"

namespace mivo {
namespace {

using Json = nlohmann::ordered_json;

Json ImageJson(const WrittenImageRecord& image) {
    const BitmapMember& member = image.m_Member;
    Json json;
    PutPath(json, "file", image.m_strFile);
    json.update(Json{
        {"position", image.m_nPosition},
        {"member", member.m_nMemberNumber},
        {"cast_library", member.m_nCastIndex},
        {"name", BytesAsUtf8(ShortName(member.m_szName))},
        // As stored: the registration point below is in the same coordinates.
        {"rect", {{"left", member.m_nLeft}, {"top", member.m_nTop},
                  {"right", member.m_nLeft + member.m_nWidth}, {"bottom", member.m_nTop + member.m_nHeight}}},
        {"width", member.m_nWidth},
        {"height", member.m_nHeight},
        // Image pixels from the picture's top left, what places it on the stage.
        {"registration", {{"x", RegistrationX(member)}, {"y", RegistrationY(member)}}},
        {"depth", member.m_nBitsPerPixel},
        {"palette", PaletteJson(member, image.m_strPaletteLabel, image.m_PaletteSource)},
        {"encoding", BitmapEncodingKey(member.m_Encoding)},
        {"alpha", AlphaKindKey(image.m_AlphaKind)},
    });
    // Present only for a cropped image. The outer width and height stay those of the member, while
    // these are of the file written: with a registration x of 50 and a trim x of 12, the point
    // lies at x 38 in the written image.
    if (image.m_Trim) {
        // The written image's place in the member's picture: subtract it from the
        // registration point to place the trimmed image.
        json["trim"] = {{"x", image.m_Trim->m_nX}, {"y", image.m_Trim->m_nY},
                        {"width", image.m_nWidth}, {"height", image.m_nHeight}};
    }
    return json;
}

}  // namespace

Json PaletteJson(const BitmapMember& member, const std::string& label, PaletteSource source) {
    const bool resolved = PaletteResolved(member, source);
    Json json = {{"label", BytesAsUtf8(label)},
                 {"source", PaletteSourceKey(source)},
                 {"library", member.m_nPaletteLib},
                 {"id", member.m_nPaletteId},
                 {"resolved", resolved}};
    // The key exists only beside "resolved": false, so its presence alone tells a reader that a
    // built-in table was used.
    if (!resolved) json["fallback"] = BuiltInPaletteName(member.m_nBitsPerPixel, member.m_nPaletteId);
    return json;
}

std::string CastMetadataJson(const CastMetadata& metadata) {
    Json json;
    PutPath(json, "source", metadata.m_strSource);
    // Created before the loops, so a cast without images or skipped members gives empty arrays and
    // not missing keys.
    json["images"] = Json::array();
    json["skipped"] = Json::array();
    for (const WrittenImageRecord& image : metadata.m_Images) json["images"].push_back(ImageJson(image));
    for (const PassedOverRecord& member : metadata.m_PassedOver) {
        Json entry = {{"member", member.m_nMemberNumber},
                      {"cast_library", member.m_nCastIndex},
                      {"name", BytesAsUtf8(member.m_strName)},
                      {"reason", member.m_strReason}};
        // Position 0 marks a member the cast reader did not list; the key is then left out, since
        // positions count from 1.
        if (member.m_nPosition > 0) entry["position"] = member.m_nPosition;
        json["skipped"].push_back(std::move(entry));
    }
    json["members"] = Json::array();
    for (const MemberRecord& member : metadata.m_Members) {
        Json entry = {{"kind", member.m_strKind}};
        if (member.m_strKind == kOtherKindKey) entry["type"] = member.m_nType;
        entry.update(Json{{"cast_library", member.m_nCastIndex},
                          {"member", member.m_nMemberNumber},
                          {"name", BytesAsUtf8(member.m_strName)}});
        // Files win over a reason: a member with at least one file gets no "reason", and one with
        // neither gets neither key.
        if (!member.m_Files.empty()) {
            // The reference points into `entry`, whose keys lie in a vector. It must not be used
            // once another key is added, as "data" is below, because that can move the elements.
            Json& files = entry["files"] = Json::array();
            for (const std::string& file : member.m_Files) files.push_back(PathAsUtf8(file));
        } else if (!member.m_strReason.empty()) {
            entry["reason"] = member.m_strReason;
        }
        // The record starts with an empty object, which counts as empty here, so a kind that tells
        // nothing leaves no "data" key.
        if (!member.m_Data.empty()) entry["data"] = member.m_Data;
        json["members"].push_back(std::move(entry));
    }
    // dump throws on a string that is not valid UTF-8, which is why names pass through BytesAsUtf8
    // first. Reasons and `m_Data` go in as they are and have to be UTF-8 already.
    return json.dump(2) + "\n";
}

}  // namespace mivo
