#pragma once
// A sound member on show: its length and a Play/Stop button, or the reason it cannot be
// played in place of the button. The sound goes to a private temporary file the media
// control plays (it opens files, not memory), made when first played and removed when
// another member comes on show or the pane goes. Space or Return on the focused button
// plays and stops, as the toolkit's buttons do; so does P in the member list, as it plays
// a film loop.
//
// Where no audio output works (a machine without a sound card, the virtual display of
// the tests), the media framework's automatic sink plays to a null sink after a warning
// that the media control does not report: playing runs its course to nowhere, silently.

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/panel.h>

#include "platform/private_temp_file.h"
#include "viewer/member_content.h"

class wxButton;
class wxMediaCtrl;
class wxMediaEvent;
class wxStaticText;

namespace mivo {

class CSoundPlayer : public wxPanel {
public:
    using ReadBytes = std::function<std::vector<std::uint8_t>()>;

    // `read` gives the file bytes of the sound on show when it is first played.
    CSoundPlayer(wxWindow* parent, ReadBytes read);
    ~CSoundPlayer() override;

    // Shows `sound` (stopping the one before); `reason` is shown in place of Play for a
    // sound that cannot be played.
    void ShowSound(const SoundContent& sound, const wxString& reason);
    // Stops playing and lets go of the sound and its file.
    void Release();

    // What Play/Stop does, when the sound can be played.
    void PlayOrStop();
    bool IsPlaying() const;
    // "Length 0:01.250"; "Length known once played" until then for a sound whose data
    // does not state it.
    wxString LengthText() const;
    wxButton* GetPlayButton() const { return m_pPlay; }
    wxStaticText* GetNote() const { return m_pNote; }
    // The control that plays, for its events; nothing until the first sound is played.
    wxMediaCtrl* GetMediaCtrl() const { return m_pMedia; }

private:
    void OnLoaded(wxMediaEvent& event);
    void OnPlaying(wxMediaEvent& event);
    void OnStopped(wxMediaEvent& event);
    void Play();
    // The length and the button as the state is.
    void Sync();

    wxStaticText* m_pLength = nullptr;
    wxButton* m_pPlay = nullptr;
    wxStaticText* m_pNote = nullptr;
    // Made on first play: the media framework starts then, not with the program.
    wxMediaCtrl* m_pMedia = nullptr;
    ReadBytes m_Read;
    SoundContent m_Sound;
    PrivateTempFile m_File;
    bool m_bLoaded = false;
    bool m_bPlaying = false;
};

}  // namespace mivo
