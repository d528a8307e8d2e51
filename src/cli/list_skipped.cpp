/*
 * Writes the members a cast could not show, either as text lines merged between the listed records
 * or as one JSON array. SkippedInCastOrder keeps a position that only moves forward, so its caller
 * passes the records in cast order and ends with a null record to write the rest. Both outputs
 * take their wording from SkipReasonText.
 */
#include "cli/list_skipped.h"

#include "cli/terminal_text.h"

#include <string>
#include <utility>

#include "platform/json_text.h"

namespace mivo::cli {

void WriteTextSkipped(std::FILE* out, const SkippedMember& member) {
    std::string reason = SkipReasonText(member.m_Reason);
    // The file name joins the reason before EscapeControls runs, so the one call covers both.
    if (!member.m_strLinkedFile.empty()) reason += " (" + member.m_strLinkedFile + ")";
    std::fprintf(out, "   -  %d-%d  %d x %d  %d bits  not shown: %s  %s\n", member.m_nCastIndex, member.m_nMemberNumber,
                 member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel, EscapeControls(reason).c_str(),
                 EscapeControls(member.m_strName).c_str());
}

void SkippedInCastOrder::WriteTextBefore(std::FILE* out, const BitmapMember* record) {
    if (!m_skipped) return;
    for (; m_next < m_skipped->size(); ++m_next) {
        const SkippedMember& member = (*m_skipped)[m_next];
        // Pairs compare by library, then by number: before record 1-5, a skipped 1-3 is written,
        // while 1-7 and 2-1 wait.
        if (record && std::make_pair(member.m_nCastIndex, member.m_nMemberNumber) >=
                          std::make_pair(record->m_nCastIndex, record->m_nMemberNumber)) {
            // m_next stays on this member, so the next call starts with it.
            return;
        }
        WriteTextSkipped(out, member);
    }
}

nlohmann::ordered_json SkippedJson(const std::vector<SkippedMember>* skipped) {
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    if (!skipped) return array;
    for (const SkippedMember& member : *skipped) {
        array.push_back({{"member", member.m_nMemberNumber},
                         {"cast", member.m_nCastIndex},
                         {"name", BytesAsUtf8(member.m_strName)},
                         {"type", member.m_nType},
                         {"width", member.m_nWidth},
                         {"height", member.m_nHeight},
                         {"depth", member.m_nBitsPerPixel},
                         {"reason", SkipReasonKey(member.m_Reason)},
                         {"reason_text", SkipReasonText(member.m_Reason)},
                         {"linked_file", BytesAsUtf8(member.m_strLinkedFile)}});
    }
    return array;
}

}  // namespace mivo::cli
