#include "app/member_export.h"

#include <filesystem>
#include <system_error>

#include <wx/progdlg.h>

#include "batch/dialog/paint_throttle.h"
#include "gui/wx_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "viewer/member_list.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"

namespace mivo {
namespace {

// The progress dialog follows the files written. The run asks it between members
// whether to stop, so Cancel ends even the export of one large cast part-way, with
// every file written whole. It is repainted (and its Cancel button served) a few dozen
// times a second, not for every member.
class ExportProgress : public ConversionObserver {
public:
    ExportProgress(wxWindow* parent, const ExportWatch& watch)
        : m_dialog("Export", "Writing the members...", 100, parent,
                   wxPD_APP_MODAL | wxPD_CAN_ABORT | wxPD_AUTO_HIDE | wxPD_ELAPSED_TIME),
          m_watch(watch) {}

    void ShowStatus(const ConversionStatus&) override { Repaint(); }
    void OnFileWritten(const std::string& path) override {
        ++m_nWritten;
        m_strLast = ToWxString(FileNameOf(path));
        if (m_watch) m_watch(m_dialog);
        Repaint();
    }
    bool StopRequested() override {
        Repaint();
        return m_dialog.WasCancelled();
    }

private:
    void Repaint() {
        if (!m_paint.Due()) return;
        m_dialog.Pulse(m_nWritten == 0 ? wxString("Writing the members...")
                                       : wxString::Format("%d files written: %s", m_nWritten, m_strLast));
    }

    wxProgressDialog m_dialog;
    const ExportWatch& m_watch;
    PaintThrottle m_paint;
    int m_nWritten = 0;
    wxString m_strLast;
};

}  // namespace

ExportResult ExportMembers(wxWindow* parent, const std::string& castPath, const std::string& dest,
                           const std::set<MemberKey>& members, const ExportWatch& watch) {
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
    ConversionSummary summary;
    {
        ExportProgress progress(parent, watch);
        summary = ConversionRun(options, progress).RunConversion({castPath});
    }
    if (summary.m_bStopped) {
        const int written = summary.m_nFilesWritten;
        AfxMessageBox("Export cancelled: " + std::to_string(written) + (written == 1 ? " file" : " files") +
                      " written into " + dest + ", each of them whole.");
    }
    return ExportResult{summary.m_nFilesWritten, summary.m_bStopped};
}

std::set<MemberKey> SelectedMembers(const CMivoView& view) {
    std::set<MemberKey> members;
    const CMivoDoc* doc = view.GetMivoDoc();
    if (!doc) return members;
    for (const MemberRow* row : view.GetMemberList()->SelectedRows()) members.insert(doc->CastKeyOf(*row));
    return members;
}

}  // namespace mivo
