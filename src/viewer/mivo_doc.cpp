#include "viewer/mivo_doc.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <new>
#include <utility>

#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "director/rejection.h"
#include "gui/message_box.h"
#include "gui/rejection_text.h"
#include "gui/wx_text.h"
#include "output/image_writer.h"
#include "platform/file_error_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"
#include "viewer/mivo_view.h"

namespace mivo {
namespace {

// The formats Save offers, in the order of its filter.
constexpr ImageFormat kSaveFormats[] = {ImageFormat::kPng, ImageFormat::kBmp};
constexpr const char* kSaveFilter = "PNG image (*.png)|*.png|Filter Name (*.bmp)|*.bmp";

// A name typed without an extension gets the chosen type's; the dialog only asked
// about the name as typed, so replacing a file of the completed name is asked here.
bool CompleteSavePath(std::string& path, ImageFormat format, wxWindow* parent) {
    if (wxFileName(ToWxString(path)).HasExt()) return true;
    path += ImageFormatExtension(format);
    const wxFileName completed(ToWxString(path));
    if (!completed.FileExists()) return true;
    const wxString question = wxString::Format(
        _("A file named \"%s\" already exists. Do you want to replace it?"), completed.GetFullName());
    return ShowMessageDialog(parent, question, wxYES_NO | wxNO_DEFAULT | wxICON_QUESTION) == wxID_YES;
}

const MemberKindReader* g_pKindReader = nullptr;

}  // namespace

void CMivoDoc::SetKindReader(const MemberKindReader* reader) { g_pKindReader = reader; }

wxIMPLEMENT_DYNAMIC_CLASS(CMivoDoc, wxDocument);

wxBEGIN_EVENT_TABLE(CMivoDoc, wxDocument)
    EVT_MENU(wxID_SAVE, CMivoDoc::OnFileSave)
    EVT_MENU(wxID_SAVEAS, CMivoDoc::OnFileSaveAs)
    EVT_UPDATE_UI(wxID_SAVE, CMivoDoc::OnUpdateFileSave)
    EVT_UPDATE_UI(wxID_SAVEAS, CMivoDoc::OnUpdateFileSave)
wxEND_EVENT_TABLE()

CMivoDoc::CMivoDoc() { InitContents(); }

CMivoDoc::~CMivoDoc() { ClearContents(); }

void CMivoDoc::InitContents() {
    m_bImageBuilt = false;
    m_pImageOverride = nullptr;
    m_nWidth = 0;
    m_nHeight = 0;
    m_nMemberCount = 0;
    m_nCurrentMember = 0;
    m_RenderState.m_Cache.Clear();
    // Read anew at every reset, so a changed profile applies to the next file opened.
    m_strOffsetOption = GetProfileString("Option", "offset", "zero");
}

void CMivoDoc::ClearContents() {
    m_Image = BmpImage();
    m_SpareImage = BmpImage();
    std::vector<BitmapMember>().swap(m_Members);
    std::vector<SkippedMember>().swap(m_Skipped);
    std::vector<CastMember>().swap(m_CastMembers);
    std::vector<MemberRow>().swap(m_Rows);
    std::vector<std::optional<MemberContent>>().swap(m_Contents);
    m_nNextUnread = 0;
    m_Container = Container();
    ++m_nImageSerial;
    InitContents();
}

bool CMivoDoc::OnNewDocument() {
    if (!wxDocument::OnNewDocument()) return false;
    ClearContents();
    UpdateAllViews();
    return true;
}

bool CMivoDoc::DoOpenDocument(const wxString& file) {
    m_bLastOpenRejected = false;
    const std::string path = FromWxString(file);
    CFile opened;
    try {
        opened.Open(path, CFile::modeRead);
    } catch (const CFileException&) {
        // Nothing has been touched: the previous file stays on show.
        wxLogError(_("File \"%s\" could not be opened for reading."), file);
        return false;
    }
    try {
        if (!Serialize(opened, path)) {
            m_bLastOpenRejected = true;
            return false;
        }
    } catch (const CFileException&) {
        wxLogError(_("Failed to read document from the file \"%s\"."), file);
        return false;
    } catch (const std::bad_alloc&) {
        wxLogError(_("Failed to read document from the file \"%s\"."), file);
        return false;
    }
    // The title then follows the file name.
    SetTitle(wxEmptyString);
    return true;
}

bool CMivoDoc::Serialize(CFile& file, const std::string& path) {
    // Read aside: a file that is turned down leaves the one on show as it was.
    const std::string offsetOption = GetProfileString("Option", "offset", "zero");
    Container container;
    std::vector<BitmapMember> members;
    std::vector<SkippedMember> skipped;
    std::vector<CastMember> every;
    int byteOrder = 0;
    // A movie the user opened is read whatever the profile says; that setting is the
    // batch run's.
    int code = OpenContainer(file, container);
    const bool opened = code == 0;
    if (opened) code = ReadCast(container, 0, offsetOption, members, byteOrder, CastFormPolicy{true}, &skipped,
                                      g_pKindReader ? &every : nullptr);
    if (code != 0) {
        char text[32];
        std::snprintf(text, sizeof text, "File Invalid %d", code);
        const Rejection why = DescribeRejection(opened ? container : Container(file), code);
        AfxMessageBox(std::string(text) + "\n" + path + "\n" + GuiRejectionExplanation(why));
        return false;
    }
    // A file of members of other kinds alone opens too; one without a member to list does not.
    const bool others = std::any_of(every.begin(), every.end(),
                                    [](const CastMember& member) { return member.m_nType != kMemberBitmap; });
    if (members.empty() && skipped.empty() && !others) {
        AfxMessageBox("File void\n" + path);
        return false;
    }
    ClearContents();
    m_strOffsetOption = offsetOption;
    m_szFilePath = path;
    m_Container = std::move(container);
    m_Members = std::move(members);
    m_Skipped = std::move(skipped);
    m_CastMembers = std::move(every);
    m_nByteOrder = byteOrder;
    m_nMemberCount = static_cast<int>(m_Members.size());
    ListRows();
    m_Contents.resize(m_CastMembers.size());
    if (m_nMemberCount > 0) {
        m_nCurrentMember = 1;
        RenderMember(m_Container);
    }
    if (!m_Container.InMemory()) m_Container = Container();  // the file is not kept open
    return true;
}

void CMivoDoc::RenderMember(const Container& container) {
    const BitmapMember& member = m_Members[static_cast<std::size_t>(m_nCurrentMember - 1)];
    char label[kNameSize] = {};
    const int code = RenderMemberImage(container, m_strOffsetOption, m_nByteOrder, member, m_szFilePath, m_RenderState,
                                       label, m_SpareImage);
    // Only now, with everything read, does the document describe the new member.
    m_nBitsPerPixel = member.m_nBitsPerPixel;
    m_nMemberNumber = member.m_nMemberNumber;
    m_nCastIndex = member.m_nCastIndex;
    m_nWidth = member.m_nWidth;
    m_nHeight = member.m_nHeight;
    m_strMemberName = ShortName(member.m_szName);
    std::memcpy(m_szPaletteLabel, label, kNameSize);
    m_szPaletteLabel[kNameSize - 1] = '\0';
    // An image that was not built is neither drawn nor saved.
    m_bImageBuilt = code == 0;
    if (m_bImageBuilt) std::swap(m_Image, m_SpareImage);
    ++m_nImageSerial;
}

void CMivoDoc::ListRows() {
    // Both lists are in cast order (library, then member number): merge them.
    const auto key = [](const auto& member) { return std::make_pair(member.m_nCastIndex, member.m_nMemberNumber); };
    m_Rows.reserve(m_Members.size() + m_Skipped.size());
    std::size_t skipped = 0;
    for (std::size_t i = 0; i < m_Members.size(); ++i) {
        for (; skipped < m_Skipped.size() && key(m_Skipped[skipped]) < key(m_Members[i]); ++skipped) {
            m_Rows.push_back({0, skipped});
        }
        m_Rows.push_back({static_cast<int>(i) + 1, 0});
    }
    for (; skipped < m_Skipped.size(); ++skipped) m_Rows.push_back({0, skipped});
    // The members of other kinds go in among them, in cast order too.
    const std::size_t bitmapRows = m_Rows.size();
    for (std::size_t k = 0; k < m_CastMembers.size(); ++k) {
        if (m_CastMembers[k].m_nType != kMemberBitmap) m_Rows.push_back({0, 0, k});
    }
    const auto byKey = [&](const MemberRow& a, const MemberRow& b) { return CastKeyOf(a) < CastKeyOf(b); };
    std::inplace_merge(m_Rows.begin(), m_Rows.begin() + static_cast<std::ptrdiff_t>(bitmapRows), m_Rows.end(), byKey);
}

std::pair<std::int32_t, std::int32_t> CMivoDoc::CastKeyOf(const MemberRow& row) const {
    const auto key = [](const auto& member) { return std::make_pair(member.m_nCastIndex, member.m_nMemberNumber); };
    if (row.m_nOther != MemberRow::kNone) return key(m_CastMembers[row.m_nOther]);
    return row.m_nPosition > 0 ? key(GetMember(row.m_nPosition)) : key(m_Skipped[row.m_nSkipped]);
}

const char* CMivoDoc::KindKeyOf(const MemberRow& row) const {
    if (!g_pKindReader) return "";
    // Bitmap rows are asked about as bitmaps: the reader's table names their kind too.
    static const CastMember bitmap = [] {
        CastMember member;
        member.m_nType = kMemberBitmap;
        return member;
    }();
    return g_pKindReader->m_KindKey(row.m_nOther == MemberRow::kNone ? bitmap : m_CastMembers[row.m_nOther]);
}

const MemberContent* CMivoDoc::FindContent(const MemberRow& row) const {
    const std::optional<MemberContent>& content = m_Contents[row.m_nOther];
    return content ? &*content : nullptr;
}

const MemberContent& CMivoDoc::ContentOf(const MemberRow& row) {
    // A deadline already passed reads this one alone.
    if (!m_Contents[row.m_nOther]) ReadContents(row.m_nOther, std::chrono::steady_clock::time_point::min());
    return *m_Contents[row.m_nOther];
}

bool CMivoDoc::ReadMoreContents(std::chrono::steady_clock::duration budget) {
    m_nNextUnread = NextUnreadContent(m_nNextUnread);
    if (m_nNextUnread == m_Contents.size()) return false;
    ReadContents(m_nNextUnread, std::chrono::steady_clock::now() + budget);
    return true;
}

std::size_t CMivoDoc::NextUnreadContent(std::size_t index) const {
    while (index < m_Contents.size() && (m_Contents[index] || m_CastMembers[index].m_nType == kMemberBitmap)) ++index;
    return index;
}

void CMivoDoc::ReadContents(std::size_t first, std::chrono::steady_clock::time_point until) {
    std::size_t index = first;
    try {
        WithContainer([&](const Container& container) {
            for (; index < m_Contents.size(); index = NextUnreadContent(index + 1)) {
                m_Contents[index] = g_pKindReader->m_Read(container, m_nByteOrder, m_CastMembers[index]);
                if (std::chrono::steady_clock::now() >= until) break;
            }
        });
    } catch (const CFileException& error) {
        if (index == m_Contents.size()) return;
        // Not tried again: the list says why.
        MemberContent unreadable;
        unreadable.m_strReason = FileExceptionText(error.m_cause);
        m_Contents[index] = std::move(unreadable);
    }
}

std::vector<std::uint8_t> CMivoDoc::SoundOf(std::size_t member) const {
    std::vector<std::uint8_t> bytes;
    if (member >= m_CastMembers.size()) return bytes;
    try {
        WithContainer([&](const Container& container) {
            bytes = g_pKindReader->m_ReadSound(container, m_nByteOrder, m_CastMembers[member]);
        });
    } catch (const CFileException&) {
        bytes.clear();
    }
    return bytes;
}

template <typename Render>
void CMivoDoc::WithContainer(Render&& render) const {
    if (m_Container.InMemory()) {
        render(m_Container);
        return;
    }
    CFile file(m_szFilePath, CFile::modeRead);
    render(Container(file));
    file.Close();
}

bool CMivoDoc::StepMember(int delta) { return ShowMember(m_nCurrentMember + delta); }

bool CMivoDoc::ShowMember(int position) {
    if (position < 1 || position > m_nMemberCount) return false;
    const int previous = std::exchange(m_nCurrentMember, position);
    wxBusyCursor wait;
    try {
        WithContainer([this](const Container& container) { RenderMember(container); });
    } catch (const CFileException& error) {
        // The member on show and its details are still the previous one's.
        m_nCurrentMember = previous;
        AfxMessageBox(FileExceptionText(error.m_cause));
        return false;
    }
    return true;
}

int CMivoDoc::BuildImageOf(int position, MemberRenderState& state, BmpImage& image) const {
    if (position < 1 || position > m_nMemberCount) return kImageNotBuilt;
    int code = kImageNotBuilt;
    try {
        WithContainer([&](const Container& container) {
            char label[kNameSize] = {};
            code = RenderMemberImage(container, m_strOffsetOption, m_nByteOrder, GetMember(position), m_szFilePath,
                                     state, label, image);
        });
    } catch (const CFileException&) {
        // A picture the user did not ask for: no message, no image.
        return kImageNotBuilt;
    }
    return code;
}

void CMivoDoc::OnFileSave(wxCommandEvent& event) { OnFileSaveAs(event); }

void CMivoDoc::OnUpdateFileSave(wxUpdateUIEvent& event) {
    // Save writes a picture: none is on show while the view shows a member of another
    // kind, unless its pane made one.
    const auto* view = wxDynamicCast(GetFirstView(), CMivoView);
    event.Enable(!view || !view->GetOtherOnShow() || m_pImageOverride);
}

void CMivoDoc::SetImageOverride(const BmpImage* image, std::optional<std::size_t> member, std::string nameEnd) {
    m_pImageOverride = image;
    m_OverrideMember = member;
    m_strOverrideNameEnd = std::move(nameEnd);
}

std::string CMivoDoc::ProposedSaveName() const {
    // Worked out when asked, not for every frame of a film loop put on show.
    if (m_pImageOverride) return m_OverrideMember ? OtherMemberSaveName(*m_OverrideMember) : std::string();
    return MemberImageName(m_szFilePath, static_cast<std::size_t>(m_nCurrentMember),
                           static_cast<std::size_t>(m_nMemberCount)) +
           ImageFormatExtension(kSaveFormats[0]);
}

std::string CMivoDoc::OtherMemberSaveName(std::size_t index) const {
    const std::string kind = KindKeyOf(MemberRow{0, 0, index});
    std::size_t position = 0, count = 0;
    for (const MemberRow& row : m_Rows) {
        if (row.m_nOther == MemberRow::kNone || kind != KindKeyOf(row)) continue;
        ++count;
        if (row.m_nOther == index) position = count;
    }
    return MemberOutputName(m_szFilePath, kind, position, count) + m_strOverrideNameEnd +
           ImageFormatExtension(ImageFormat::kPng);
}

std::string CMivoDoc::SaveFolder() const {
    std::string folder = m_strLastSaveFolder.empty() ? FolderOf(m_szFilePath) : m_strLastSaveFolder;
    // As the dialog gives folders back: without the separator at the end.
    if (folder.size() > 1 && folder.back() == kPathSeparator) folder.pop_back();
    return folder;
}

void CMivoDoc::OnFileSaveAs(wxCommandEvent&) {
    if (!m_bImageBuilt && !m_pImageOverride) return;
    wxWindow* parent = GetDocumentWindow();
    // The batch run's name for the member, in the cast's folder until something was
    // saved elsewhere.
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, ToWxString(SaveFolder()), ToWxString(ProposedSaveName()),
                        kSaveFilter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    if (dialog.ShowModal() != wxID_OK) return;
    std::string path = FromWxString(dialog.GetPath());
    const int chosen = dialog.GetFilterIndex();
    const ImageFormat format = chosen >= 0 && chosen < static_cast<int>(std::size(kSaveFormats))
                                   ? kSaveFormats[chosen]
                                   : kSaveFormats[0];
    if (path.empty() || !CompleteSavePath(path, format, parent)) return;
    try {
        WriteImage(path);
        m_strLastSaveFolder = FolderOf(path);
    } catch (const CFileException& error) {
        // One message naming the file and the cause: the log box shows only the last
        // of several in full.
        wxString text = wxString::Format(_("Failed to save document to the file \"%s\"."), ToWxString(path));
        if (error.m_lOsError != 0) text += "\n" + wxSysErrorMsgStr(error.m_lOsError);
        wxLogError("%s", text);
    }
}

void CMivoDoc::WriteImage(const std::string& path) const {
    WriteImageFile(path, m_pImageOverride ? *m_pImageOverride : m_Image, ImageFormatForPath(path));
}

}  // namespace mivo
