#pragma once
// The cast document: one open cast file, the table of its bitmap members and its other
// members, the member on show decoded into an in-memory BMP image, stepping and saving.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <wx/docview.h>

#include "director/cast.h"
#include "director/decoder.h"
#include "director/member_image.h"
#include "viewer/member_content.h"
#include "platform/file.h"

namespace mivo {

// One member of the file in cast order, as the member list shows it: a bitmap that
// can be shown (its 1-based position among those), one that cannot (its index among
// the skipped members, with the reason), or a member of another kind.
struct MemberRow {
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    int m_nPosition = 0;  // 0 for a member that is not a bitmap on show
    std::size_t m_nSkipped = 0;
    // A member that is not a bitmap: its index among the file's members; kNone for a bitmap.
    std::size_t m_nOther = kNone;
};

class CMivoDoc : public wxDocument {
public:
    CMivoDoc();
    ~CMivoDoc() override;

    // How the program reads members that are not bitmaps; set once at start-up. Without
    // it only bitmaps are listed.
    static void SetKindReader(const MemberKindReader* reader);

    bool OnNewDocument() override;

    // +1 or -1: renders the next or previous member. False when the step leaves the
    // table or the file cannot be reopened (then nothing changes).
    bool StepMember(int delta);
    // Renders the member at this 1-based position; false when there is none or the
    // file cannot be reopened (then nothing changes).
    bool ShowMember(int position);
    // Decodes the member at this position into `image`, for a picture of it other than
    // the one on show; the document is unchanged. 0 when the image was built.
    int BuildImageOf(int position, MemberRenderState& state, BmpImage& image) const;

    // Both ask for a file name and write the image on show there.
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    // The framework would grey Save for a document that was never modified.
    void OnUpdateFileSave(wxUpdateUIEvent& event);
    // The image on show in one write, as PNG when the name ends in ".png", else as the
    // BMP image unchanged; throws CFileException.
    void WriteImage(const std::string& path) const;
    // What Save proposes: the batch run's name for the member on show as a PNG, in the
    // cast's folder or, once something was saved, in the last folder saved to.
    std::string ProposedSaveName() const;
    // A picture of another member on show in place of the member's (a film loop's
    // frame, a shape), which Save writes under the batch run's name of the file's member
    // `member` followed by `nameEnd`; nullptr for none. The image is the caller's and
    // stays unchanged while on show.
    void SetImageOverride(const BmpImage* image, std::optional<std::size_t> member, std::string nameEnd);
    std::string SaveFolder() const;

    // What the view shows. A member is on show while its size is known; its image
    // may still be missing when it could not be built.
    bool HasMemberOnShow() const { return m_nWidth > 0 && m_nHeight > 0; }
    const BmpImage* GetImage() const { return m_bImageBuilt ? &m_Image : nullptr; }
    // Changes whenever another image is put on show.
    unsigned GetImageSerial() const { return m_nImageSerial; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    int GetBitsPerPixel() const { return m_nBitsPerPixel; }
    int GetMemberCount() const { return m_nMemberCount; }
    int GetCurrentMember() const { return m_nCurrentMember; }
    int GetMemberNumber() const { return m_nMemberNumber; }
    int GetCastIndex() const { return m_nCastIndex; }
    const std::string& GetMemberName() const { return m_strMemberName; }
    const char* GetPaletteLabel() const { return m_szPaletteLabel; }
    // Whether the last file asked for was read and turned down (it was reported, and
    // the document is as it was), rather than not read at all.
    bool LastOpenRejected() const { return m_bLastOpenRejected; }
    // The file whose member table is loaded.
    const std::string& GetFilePath() const { return m_szFilePath; }

    // Every bitmap member of the file in cast order, those that cannot be shown too.
    const std::vector<MemberRow>& GetRows() const { return m_Rows; }
    const BitmapMember& GetMember(int position) const { return m_Members[static_cast<std::size_t>(position - 1)]; }
    const SkippedMember& GetSkipped(std::size_t index) const { return m_Skipped[index]; }
    // Every member of the file, of every kind, in cast order.
    const CastMember& GetCastMember(std::size_t index) const { return m_CastMembers[index]; }
    // The key of the member kind of a row.
    const char* KindKeyOf(const MemberRow& row) const;
    // The cast library and member number of a row's member: its place in cast order.
    std::pair<std::int32_t, std::int32_t> CastKeyOf(const MemberRow& row) const;
    // What the program's reader made of a row that is not a bitmap; nothing until read.
    const MemberContent* FindContent(const MemberRow& row) const;
    // The same, read now if it was not yet (the member is to be shown).
    const MemberContent& ContentOf(const MemberRow& row);
    // Reads the contents not read yet, in cast order, for about `budget`; false when
    // none was left. The view calls it while idle, so that neither opening a file nor
    // painting the list reads them.
    bool ReadMoreContents(std::chrono::steady_clock::duration budget);
    bool AllContentsRead() const { return NextUnreadContent(m_nNextUnread) == m_Contents.size(); }
    // The file bytes of a sound member (its index among the file's members), read now;
    // empty when it has none or the file cannot be read.
    std::vector<std::uint8_t> SoundOf(std::size_t member) const;

protected:
    // Opens the file (a failure leaves the document as it was), then loads it.
    bool DoOpenDocument(const wxString& file) override;

private:
    void InitContents();
    void ClearContents();
    // Loading from the file the framework opened.
    // False, after its message, when the file is turned down; the document is then
    // as it was.
    bool Serialize(CFile& file, const std::string& path);
    void RenderMember(const Container& container);
    // Runs `render` on the file's container: the one kept in memory, or the file
    // reopened by path (a CFileException passes through).
    template <typename Render>
    void WithContainer(Render&& render) const;
    void ListRows();
    // The batch run's name of the file's member `index` (NAME_KIND_NNN), then the
    // override's name end, as a PNG.
    std::string OtherMemberSaveName(std::size_t index) const;
    // The first member from `index` on that is not a bitmap and whose content is not read.
    std::size_t NextUnreadContent(std::size_t index) const;
    // Reads the content of member `first`, then of the unread ones after it until `until`.
    void ReadContents(std::size_t first, std::chrono::steady_clock::time_point until);

    std::string m_szFilePath;
    // Kept from file to file for the whole run.
    std::string m_strLastSaveFolder;
    std::string m_strMemberName;
    char m_szPaletteLabel[kNameSize] = {};
    // The image on show, and a second block the next member is decoded into, so that
    // a failed step leaves the one on show untouched. Both keep their capacity.
    BmpImage m_Image;
    BmpImage m_SpareImage;
    bool m_bImageBuilt = false;
    const BmpImage* m_pImageOverride = nullptr;
    std::optional<std::size_t> m_OverrideMember;
    std::string m_strOverrideNameEnd;
    bool m_bLastOpenRejected = false;
    unsigned m_nImageSerial = 0;
    int m_nWidth = 0;
    int m_nHeight = 0;
    int m_nBitsPerPixel = 0;
    int m_nMemberCount = 0;
    int m_nCurrentMember = 0;
    int m_nMemberNumber = 0;
    int m_nCastIndex = 0;
    std::string m_strOffsetOption;
    int m_nByteOrder = 0;
    std::vector<BitmapMember> m_Members;
    std::vector<SkippedMember> m_Skipped;
    std::vector<CastMember> m_CastMembers;
    std::vector<MemberRow> m_Rows;
    // By index among the file's members, as read; never for bitmaps.
    std::vector<std::optional<MemberContent>> m_Contents;
    std::size_t m_nNextUnread = 0;
    // A container held in memory (a compressed file) is kept for the steps; one read
    // straight from its file is read again from the file at every step.
    Container m_Container;
    // The palette buffer for CLUTs in the open file and the external palette cache.
    MemberRenderState m_RenderState;

    wxDECLARE_DYNAMIC_CLASS(CMivoDoc);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace mivo
