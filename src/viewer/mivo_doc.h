#pragma once
// The cast document: one open cast file, the table of its bitmap members, the member
// on show decoded into an in-memory BMP image, stepping and saving.

#include <cstdint>
#include <string>
#include <vector>

#include <wx/docview.h>

#include "director/cast.h"
#include "director/decoder.h"
#include "director/member_image.h"
#include "platform/file.h"

namespace mivo {

class CMivoDoc : public wxDocument {
public:
    CMivoDoc();
    ~CMivoDoc() override;

    bool OnNewDocument() override;

    // +1 or -1: renders the next or previous member. False when the step leaves the
    // table or the file cannot be reopened (then nothing changes).
    bool StepMember(int delta);

    // Both ask for a file name and write the image on show there.
    void OnFileSave(wxCommandEvent& event);
    void OnFileSaveAs(wxCommandEvent& event);
    // The framework would grey Save for a document that was never modified.
    void OnUpdateFileSave(wxUpdateUIEvent& event);
    // The image on show in one write, as PNG when the name ends in ".png", else as the
    // BMP image unchanged; throws CFileException.
    void WriteImage(const std::string& path) const;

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
    const char* GetMemberName() const { return m_szMemberName; }
    const char* GetPaletteLabel() const { return m_szPaletteLabel; }
    // The file whose member table is loaded.
    const std::string& GetFilePath() const { return m_szFilePath; }

protected:
    // Opens the file (a failure leaves the document as it was), then loads it.
    bool DoOpenDocument(const wxString& file) override;

private:
    void InitContents();
    void ClearContents();
    // Loading from the file the framework opened.
    void Serialize(CFile& file, const std::string& path);
    void RenderMember(const Container& container);

    std::string m_szFilePath;
    char m_szMemberName[kNameSize] = {};
    char m_szPaletteLabel[kNameSize] = {};
    // The image on show, and a second block the next member is decoded into, so that
    // a failed step leaves the one on show untouched. Both keep their capacity.
    BmpImage m_Image;
    BmpImage m_SpareImage;
    bool m_bImageBuilt = false;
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
    // A container expanded into memory is kept for the steps; one read straight from
    // its file is read again from the file at every step.
    Container m_Container;
    // The palette buffer for CLUTs in the open file and the external palette cache.
    MemberRenderState m_RenderState;

    wxDECLARE_DYNAMIC_CLASS(CMivoDoc);
    wxDECLARE_EVENT_TABLE();
};

}  // namespace mivo
