#include "viewer/sound_pane.h"

#include <utility>

#include <wx/button.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace mivo {
namespace {

constexpr int kBorder = 12;
constexpr long kMillisecondsPerSecond = 1000;
constexpr long kSecondsPerMinute = 60;
constexpr const char* kTempPrefix = "mivo-sound-";

wxString LengthOf(std::int64_t milliseconds) {
    const long whole = static_cast<long>(milliseconds / kMillisecondsPerSecond);
    return wxString::Format("Length %ld:%02ld.%03ld", whole / kSecondsPerMinute, whole % kSecondsPerMinute,
                            static_cast<long>(milliseconds % kMillisecondsPerSecond));
}

}  // namespace

CSoundPane::CSoundPane(wxWindow* parent) : wxPanel(parent, wxID_ANY) {
    m_pLength = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pPlay = new wxButton(this, wxID_ANY, "Play");
    m_pNote = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pPlay->Bind(wxEVT_BUTTON, &CSoundPane::OnPlayStop, this);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pLength, 0, wxALL, FromDIP(kBorder));
    sizer->Add(m_pPlay, 0, wxLEFT | wxRIGHT, FromDIP(kBorder));
    sizer->Add(m_pNote, 0, wxALL, FromDIP(kBorder));
    SetSizer(sizer);
}

CSoundPane::~CSoundPane() { Release(); }

void CSoundPane::ShowSound(const SoundContent& sound, const wxString& reason, ReadBytes read) {
    Release();
    m_Sound = sound;
    m_Read = std::move(read);
    const bool playable = !m_Sound.m_strSuffix.empty();
    m_pPlay->Show(playable);
    m_pNote->SetLabel(playable ? wxString() : reason);
    Sync();
}

void CSoundPane::Release() {
    if (m_pMedia && m_bLoaded) m_pMedia->Stop();
    m_bLoaded = false;
    m_bPlaying = false;
    m_File.Remove();
    m_Read = nullptr;
}

bool CSoundPane::IsPlaying() const { return m_bPlaying; }

wxString CSoundPane::LengthText() const {
    return m_Sound.m_nLengthMs > 0 ? LengthOf(m_Sound.m_nLengthMs) : wxString("Length known once played");
}

void CSoundPane::OnPlayStop(wxCommandEvent&) {
    if (m_bPlaying) {
        m_pMedia->Stop();
    } else {
        Play();
    }
}

void CSoundPane::Play() {
    if (m_bLoaded) {
        m_pMedia->Play();
        return;
    }
    const std::vector<std::uint8_t> bytes = m_Read ? m_Read() : std::vector<std::uint8_t>();
    if (bytes.empty()) {
        m_pNote->SetLabel("The sound's data cannot be read.");
    } else if (!m_File.Write(kTempPrefix, bytes)) {
        m_pNote->SetLabel("No temporary file could be written for the sound.");
    } else {
        if (!m_pMedia) {
            m_pMedia = new wxMediaCtrl();
            if (!m_pMedia->Create(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(0, 0))) {
                m_pMedia->Destroy();
                m_pMedia = nullptr;
            } else {
                // Sound only: the control's video area stays out of sight.
                m_pMedia->Hide();
                m_pMedia->Bind(wxEVT_MEDIA_LOADED, &CSoundPane::OnLoaded, this);
                m_pMedia->Bind(wxEVT_MEDIA_PLAY, &CSoundPane::OnPlaying, this);
                m_pMedia->Bind(wxEVT_MEDIA_STOP, &CSoundPane::OnStopped, this);
                m_pMedia->Bind(wxEVT_MEDIA_FINISHED, &CSoundPane::OnStopped, this);
            }
        }
        m_bLoaded = m_pMedia && m_pMedia->Load(wxString::FromUTF8(m_File.Path()));
        m_pNote->SetLabel(m_bLoaded ? wxString() : wxString("No media player can play the sound here."));
    }
    Layout();
}

void CSoundPane::OnLoaded(wxMediaEvent&) {
    if (m_bLoaded) m_pMedia->Play();
}

void CSoundPane::OnPlaying(wxMediaEvent&) {
    if (!m_bLoaded) return;
    m_bPlaying = true;
    if (m_Sound.m_nLengthMs <= 0) m_Sound.m_nLengthMs = m_pMedia->Length();
    Sync();
}

void CSoundPane::OnStopped(wxMediaEvent&) {
    m_bPlaying = false;
    Sync();
}

void CSoundPane::Sync() {
    m_pLength->SetLabel(LengthText());
    m_pPlay->SetLabel(m_bPlaying ? "Stop" : "Play");
    Layout();
}

}  // namespace mivo
