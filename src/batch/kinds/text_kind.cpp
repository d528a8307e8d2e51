// Texts of fields, buttons and text members as UTF-8 files with LF line ends, in the
// character set found for each text (or the one --text-encoding names); the set and
// the style runs go into the metadata.
#include <cstdio>
#include <string>
#include <utility>

#include "batch/conversion_run.h"
#include "batch/member_kind.h"
#include "director/member_text.h"
#include "director/tags.h"
#include "output/text_encoding.h"
#include "output/text_runs.h"

namespace mivo {
namespace {

// Fields and buttons keep their text in STXT, text Xtra members in XMED; ExtractText picks the tag
// and the reader together, by the same test.
constexpr std::uint32_t kTagFieldText = MakeTag("STXT");
constexpr std::uint32_t kTagXtraMedia = MakeTag("XMED");
constexpr const char* kTextXtra = "text";

// Both tests are needed, as other Xtra members share the type and differ only in the Xtra's name.
bool IsTextXtra(const CastMember& member) { return member.m_nType == kMemberXtra && member.m_strXtra == kTextXtra; }

bool TakesText(const CastMember& member) {
    return member.m_nType == kMemberField || member.m_nType == kMemberButton || IsTextXtra(member);
}

// `warn` is false for a member that is merely empty: the run then has a reason to record but no
// damage to report.
MemberExtract PassedOver(std::string why, bool warn = true) {
    MemberExtract extract;
    extract.m_strPassedOver = std::move(why);
    extract.m_bWarn = warn;
    return extract;
}

// A colour of 16-bit components as "#RRGGBB" from their high bytes.
std::string Colour(const TextStyleRun& run) {
    // Exactly "#", six digits and the terminating zero. Components 0xFFFF, 0x8000 and 0x00FF give
    // "#FF8000".
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", unsigned{run.red} >> 8, unsigned{run.green} >> 8,
                  unsigned{run.blue} >> 8);
    return text;
}

// Offsets are written as the reader found them, counted in the stored text and not in the UTF-8
// output.
nlohmann::ordered_json StyleRuns(const std::vector<TextStyleRun>& runs) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const TextStyleRun& run : runs) {
        // The new element starts as null and turns into an object at its first key. The reference
        // is used only within this pass, since the next emplace_back may move the elements.
        nlohmann::ordered_json& entry = list.emplace_back();
        entry["offset"] = run.offset;
        entry["font_id"] = run.fontId;
        entry["size"] = run.pointSize;
        entry["style_bits"] = run.styleBits;
        entry["colour"] = Colour(run);
        entry["line_height"] = run.lineHeight;
        entry["ascent"] = run.ascent;
    }
    return list;
}

// Reads the stored bytes, finds their character set, then writes them as UTF-8. Each early return
// comes before any metadata is set, so a text passed over carries only its reason.
MemberExtract ExtractText(const MemberInput& input) {
    const bool xtra = IsTextXtra(input.member);
    const std::optional<std::span<const std::uint8_t>> chunk = input.Chunk(xtra ? kTagXtraMedia : kTagFieldText);
    if (!chunk) return PassedOver("no text data");
    MemberText text;
    std::string why;
    if ((xtra ? ReadXmedText(*chunk, text, why) : ReadFieldText(*chunk, text, why)) != 0) return PassedOver(why);
    if (!text.present) return PassedOver("no text kept", false);

    const TextEncoding* forced = input.options.m_pTextEncoding;
    const std::optional<DecodedText> decoded = DecodeMemberText(text.bytes, input.byteOrder, forced);
    if (!decoded) return PassedOver(std::string("text not in the character set ") + forced->name);

    MemberExtract extract;
    nlohmann::ordered_json& data = extract.m_Metadata;
    data["chunk"] = TagText(xtra ? kTagXtraMedia : kTagFieldText);
    data["text_encoding"] = decoded->encoding->name;
    data["text_encoding_from"] = EncodingChoiceKey(decoded->choice);
    data["stored_bytes"] = text.bytes.size();
    // Fields and buttons get the key even with no runs, as an empty list; text Xtra members do not
    // get it.
    if (!xtra) data["style_runs"] = StyleRuns(text.runs);
    // Here the runs are placed over the UTF-8 text, where a character may take more bytes than it
    // did when stored. If that cannot be done, m_TextRuns stays empty and the text itself is still
    // given.
    if (input.forViewer && !text.runs.empty()) {
        std::optional<std::vector<TextStyleRun>> runs = RunsOverUtf8(text.bytes, text.runs, input.byteOrder, *decoded);
        if (runs) extract.m_TextRuns = std::move(*runs);
    }
    extract.m_Outputs.push_back({".txt", std::vector<std::uint8_t>(decoded->utf8.begin(), decoded->utf8.end())});
    return extract;
}

}  // namespace

// The null is m_ConvertFile, as texts are taken one at a time; the `true` is m_bTextOutput.
extern const MemberKind kTextKind{"text", "texts as UTF-8 (.txt)", &TakesText, &ExtractText, nullptr, true};

}  // namespace mivo
