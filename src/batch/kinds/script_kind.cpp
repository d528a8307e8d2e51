// Scripts: the source text, where the file keeps it (item 0 of the member's info
// list), as a .ls file with LF line ends. A script the file keeps only compiled is
// passed over; it is not decompiled.
#include <string>

#include "batch/member_kind.h"
#include "director/cast_layout.h"
#include "director/info_list.h"

namespace mivo {
namespace {

constexpr std::size_t kSourceItem = 0;

bool TakesScript(const CastMember& member) { return member.m_nType == kMemberScript; }

MemberExtract ExtractScript(const MemberInput& input) {
    MemberExtract extract;
    const CastParts parts = SplitCastData(BlockReader(input.castData));
    const std::optional<std::span<const std::uint8_t>> source = InfoListItem(parts.info, kSourceItem);
    if (!source || source->empty()) {
        extract.m_strPassedOver = "compiled only: the file keeps no source text";
        return extract;
    }
    // Director writes CR line ends; CR LF and LF are taken as one line end too.
    std::vector<std::uint8_t> text;
    text.reserve(source->size());
    for (std::size_t k = 0; k < source->size(); ++k) {
        const std::uint8_t c = (*source)[k];
        if (c == '\r' && k + 1 < source->size() && (*source)[k + 1] == '\n') continue;
        text.push_back(c == '\r' ? '\n' : c);
    }
    extract.m_Metadata["source_bytes"] = source->size();
    extract.m_Outputs.push_back({".ls", std::move(text)});
    return extract;
}

}  // namespace

extern const MemberKind kScriptKind{"script", "script source text (.ls) where the file keeps it", &TakesScript,
                                    &ExtractScript, nullptr, true};

}  // namespace mivo
