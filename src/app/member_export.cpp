#include "app/member_export.h"

#include <filesystem>
#include <system_error>

#include <wx/progdlg.h>

#include "gui/wx_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "viewer/member_list.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"

namespace mivo {
namespace {

// The progress dialog follows the files written; Cancel ends the run between source
// files (the run is asked only there), so an export of one file is written whole.
class ExportProgress : public ConversionObserver {
public:
    explicit ExportProgress(wxWindow* parent)
        : m_dialog("Export", "Writing the members...", 100, parent,
                   wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME) {}

    void ShowStatus(const ConversionStatus&) override { Pulse(wxString()); }
    void OnFileWritten(const std::string& path) override { Pulse(ToWxString(FileNameOf(path))); }
    bool StopRequested() override { return m_bCancelled; }

    bool m_bCancelled = false;

private:
    void Pulse(const wxString& text) {
        if (!m_dialog.Pulse(text)) m_bCancelled = true;
    }

    wxProgressDialog m_dialog;
};

}  // namespace

ExportResult ExportMembers(wxWindow* parent, const std::string& castPath, const std::string& dest,
                           const std::set<MemberKey>& members) {
    std::error_code error;
    std::filesystem::create_directories(dest, error);
    if (error || !std::filesystem::is_directory(dest, error)) {
        AfxMessageBox("The folder " + dest + " cannot be made.");
        return ExportResult{};
    }
    ConversionOptions options;
    options.m_strDest = dest;
    options.m_Format = ProfileImageFormat(ImageFormat::kPng);
    options.m_bMetadata = true;
    options.m_Kinds = KindSet::All();
    options.m_Members = members;
    // As the viewer opened it: a movie is read whatever its name.
    options.m_bMovies = true;
    ExportProgress progress(parent);
    ConversionRun run(options, progress);
    const ConversionSummary summary = run.RunConversion({castPath});
    return ExportResult{summary.m_nFilesWritten, progress.m_bCancelled || summary.m_bStopped};
}

std::set<MemberKey> SelectedMembers(const CMivoView& view) {
    std::set<MemberKey> members;
    const CMivoDoc* doc = view.GetMivoDoc();
    if (!doc) return members;
    for (const int position : view.GetMemberList()->SelectedPositions()) {
        const BitmapMember& member = doc->GetMember(position);
        members.emplace(member.m_nCastIndex, member.m_nMemberNumber);
    }
    return members;
}

}  // namespace mivo
