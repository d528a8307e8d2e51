// A sound member on show: its length and Play/Stop, or why it cannot be played.
#include <memory>

#include <wx/event.h>

#include "gui/wx_text.h"
#include "viewer/member_pane.h"
#include "viewer/sound_player.h"

namespace mivo {
namespace {

// As a film loop plays.
constexpr int kPlayKey = 'P';

class CSoundPane : public CMemberPane {
public:
    CSoundPane(wxWindow* parent, const MemberPaneHost& host)
        : m_pPlayer(new CSoundPlayer(parent, host.m_ReadSoundOnShow)) {
        m_pPlayer->Hide();
    }
    wxWindow* Window() const override { return m_pPlayer; }
    void Show(const MemberContent& content) override {
        m_pPlayer->ShowSound(*content.m_Sound, ToWxString(content.m_strReason));
    }
    // Playing stops with another member or file on show, and with the view.
    void Leave() override { m_pPlayer->Release(); }
    bool OnKey(const wxKeyEvent& event) override {
        if (event.GetKeyCode() != kPlayKey) return false;
        m_pPlayer->PlayOrStop();
        return true;
    }

private:
    CSoundPlayer* m_pPlayer;
};

bool ShowsSound(const MemberContent& content) { return content.m_Sound.has_value(); }

std::unique_ptr<CMemberPane> CreateSoundPane(wxWindow* parent, const MemberPaneHost& host) {
    return std::make_unique<CSoundPane>(parent, host);
}

}  // namespace

extern const MemberPaneKind kSoundPane{"sound", &ShowsSound, &CreateSoundPane};

}  // namespace mivo
