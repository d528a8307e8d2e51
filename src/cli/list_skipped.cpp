#include "cli/list_skipped.h"

#include "cli/terminal_text.h"

#include <string>
#include <utility>

namespace mivo::cli {

void WriteTextSkipped(std::FILE* out, const SkippedMember& member) {
    std::string reason = SkipReasonText(member.m_Reason);
    if (!member.m_strLinkedFile.empty()) reason += " (" + member.m_strLinkedFile + ")";
    std::fprintf(out, "   -  %d-%d  %d x %d  %d bits  not shown: %s  %s\n", member.m_nCastIndex, member.m_nMemberNumber,
                 member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel, EscapeControls(reason).c_str(),
                 EscapeControls(member.m_strName).c_str());
}

void SkippedInCastOrder::WriteTextBefore(std::FILE* out, const BitmapMember* record) {
    if (!m_skipped) return;
    for (; m_next < m_skipped->size(); ++m_next) {
        const SkippedMember& member = (*m_skipped)[m_next];
        if (record && std::make_pair(member.m_nCastIndex, member.m_nMemberNumber) >=
                          std::make_pair(record->m_nCastIndex, record->m_nMemberNumber)) {
            return;
        }
        WriteTextSkipped(out, member);
    }
}

void WriteJsonSkipped(JsonWriter& json, const std::vector<SkippedMember>* skipped) {
    json.Key("skipped").BeginArray();
    if (skipped) {
        for (const SkippedMember& member : *skipped) {
            json.BeginObject()
                .Key("member").Int(member.m_nMemberNumber)
                .Key("cast").Int(member.m_nCastIndex)
                .Key("name").Bytes(member.m_strName)
                .Key("type").Int(member.m_nType)
                .Key("width").Int(member.m_nWidth)
                .Key("height").Int(member.m_nHeight)
                .Key("depth").Int(member.m_nBitsPerPixel)
                .Key("reason").Bytes(SkipReasonKey(member.m_Reason))
                .Key("reason_text").Bytes(SkipReasonText(member.m_Reason))
                .Key("linked_file").Bytes(member.m_strLinkedFile)
                .EndObject();
        }
    }
    json.EndArray();
}

}  // namespace mivo::cli
