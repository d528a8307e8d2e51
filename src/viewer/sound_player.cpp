#include "viewer/sound_player.h"

#include <span>
#include <utility>

#include <wx/button.h>
#include <wx/mediactrl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "director/byte_reader.h"
#include "viewer/sound_length.h"

namespace mivo {
namespace {

constexpr int kBorder = 12;
constexpr const char* kTempPrefix = "mivo-sound-";
constexpr const char* kWavSuffix = ".wav";
constexpr std::int64_t kRiffHeader = 12;  // "RIFF", the form's size, "WAVE"
constexpr std::int64_t kChunkHeader = 8;  // its id, its size
constexpr std::int64_t kChunkSizeField = 4;

// What the player is handed of a sound file. The media framework's WAV reader (1.22)
// plays nothing of a file whose last chunk has an odd size and the pad byte RIFF puts
// after it (an odd number of 8-bit samples): that byte is left out, which RIFF readers
// take as the same sound.
std::span<const std::uint8_t> ForPlayer(const std::string& suffix, std::span<const std::uint8_t> bytes) {
    if (suffix != kWavSuffix) return bytes;
    BlockReader reader(bytes, kLittleEndian);
    for (std::int64_t offset = kRiffHeader; reader.Has(offset, kChunkHeader);) {
        const std::int64_t size = reader.Ordered32(offset + kChunkSizeField);
        const std::int64_t end = offset + kChunkHeader + size;
        if (size % 2 == 1 && end + 1 == reader.size()) return bytes.first(bytes.size() - 1);
        offset = end + size % 2;
    }
    return bytes;
}

}  // namespace

CSoundPlayer::CSoundPlayer(wxWindow* parent, ReadBytes read) : wxPanel(parent, wxID_ANY), m_Read(std::move(read)) {
    m_pLength = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pPlay = new wxButton(this, wxID_ANY, "Play");
    m_pNote = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_pPlay->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { PlayOrStop(); });
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pLength, 0, wxALL, FromDIP(kBorder));
    sizer->Add(m_pPlay, 0, wxLEFT | wxRIGHT, FromDIP(kBorder));
    sizer->Add(m_pNote, 0, wxALL, FromDIP(kBorder));
    SetSizer(sizer);
}

CSoundPlayer::~CSoundPlayer() { Release(); }

void CSoundPlayer::ShowSound(const SoundContent& sound, const wxString& reason) {
    Release();
    m_Sound = sound;
    const bool playable = !m_Sound.m_strSuffix.empty();
    m_pPlay->Show(playable);
    m_pNote->SetLabel(playable ? wxString() : reason);
    Sync();
}

void CSoundPlayer::Release() {
    if (m_pMedia && m_bLoaded) m_pMedia->Stop();
    m_bLoaded = false;
    m_bPlaying = false;
    m_File.Remove();
}

bool CSoundPlayer::IsPlaying() const { return m_bPlaying; }

wxString CSoundPlayer::LengthText() const {
    return m_Sound.m_nLengthMs > 0 ? "Length " + SoundLengthText(m_Sound.m_nLengthMs)
                                   : wxString("Length known once played");
}

void CSoundPlayer::PlayOrStop() {
    if (!m_pPlay->IsShown()) return;
    if (m_bPlaying) {
        m_pMedia->Stop();
    } else {
        Play();
    }
}

void CSoundPlayer::Play() {
    if (m_bLoaded) {
        m_pMedia->Play();
        return;
    }
    const std::vector<std::uint8_t> bytes = m_Read();
    if (bytes.empty()) {
        m_pNote->SetLabel("The sound's data cannot be read.");
    } else if (!m_File.Write(kTempPrefix, ForPlayer(m_Sound.m_strSuffix, bytes))) {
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
                m_pMedia->Bind(wxEVT_MEDIA_LOADED, &CSoundPlayer::OnLoaded, this);
                m_pMedia->Bind(wxEVT_MEDIA_PLAY, &CSoundPlayer::OnPlaying, this);
                m_pMedia->Bind(wxEVT_MEDIA_STOP, &CSoundPlayer::OnStopped, this);
                m_pMedia->Bind(wxEVT_MEDIA_FINISHED, &CSoundPlayer::OnStopped, this);
            }
        }
        m_bLoaded = m_pMedia && m_pMedia->Load(wxString::FromUTF8(m_File.Path()));
        m_pNote->SetLabel(m_bLoaded ? wxString() : wxString("No media player can play the sound here."));
    }
    Layout();
}

void CSoundPlayer::OnLoaded(wxMediaEvent&) {
    if (m_bLoaded) m_pMedia->Play();
}

void CSoundPlayer::OnPlaying(wxMediaEvent&) {
    if (!m_bLoaded) return;
    m_bPlaying = true;
    Sync();
}

void CSoundPlayer::OnStopped(wxMediaEvent&) {
    m_bPlaying = false;
    Sync();
}

void CSoundPlayer::Sync() {
    // A length the sound data does not state is the player's, once it has read the sound.
    if (m_Sound.m_nLengthMs <= 0 && m_bLoaded) m_Sound.m_nLengthMs = m_pMedia->Length();
    m_pLength->SetLabel(LengthText());
    m_pPlay->SetLabel(m_bPlaying ? "Stop" : "Play");
    Layout();
}

}  // namespace mivo
