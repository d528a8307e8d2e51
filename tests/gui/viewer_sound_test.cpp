// Sound members in the viewer: their length, Play and Stop by click, by Space on the
// button and by P in the list, with the media control's events waited on, the reason in place of Play for a sound that cannot
// be played, the temporary file it plays from (the batch run's bytes, private, gone
// when another member or file is shown or the program ends), and no box on a display
// without audio output.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/mediactrl.h>
#include <wx/stattext.h>

#include "director/tags.h"
#include "fixture/sound_text_chunks.h"
#include "support/message_recorder.h"
#include "support/real_file_copy.h"
#include "viewer/member_list.h"
#include "viewer/mivo_doc.h"
#include "viewer/sound_player.h"
#include "viewer_session.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using testing::RunUntil;
using testing::ViewerSession;

constexpr std::uint32_t kTagSound = MakeTag("snd ");
constexpr const char* kTempPrefix = "mivo-sound-";
// 11025 Hz as a 16.16 rate; 3309 samples last 300 ms, 55125 five seconds.
constexpr std::uint32_t kRate11025 = 11025u << 16;
constexpr std::size_t kBeepSamples = 3309;
constexpr std::size_t kHumSamples = 55125;

CSoundPlayer* Player(const ViewerSession& session) {
    return dynamic_cast<CSoundPlayer*>(session.View()->GetPaneWindow("sound"));
}

// Counts the media control's events as the program handles them.
class MediaEvents : public wxEventFilter {
public:
    MediaEvents() { wxEvtHandler::AddFilter(this); }
    ~MediaEvents() override { wxEvtHandler::RemoveFilter(this); }
    int played = 0, stopped = 0, finished = 0;

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_MEDIA_PLAY) ++played;
        if (type == wxEVT_MEDIA_STOP) ++stopped;
        if (type == wxEVT_MEDIA_FINISHED) ++finished;
        return Event_Skip;
    }
};

// The viewer's sound files there (the toolkit may leave files of its own).
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(kTempPrefix, 0) == 0) files.push_back(entry.path());
    }
    return files;
}

// A click on a button of the pane, through the display server.
void Click(wxButton& button) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(button.ClientToScreen(wxPoint(button.GetSize().x / 2, button.GetSize().y / 2)));
    wxYield();
    EXPECT_TRUE(testing::AwaitButtonsUp(1, [&] { simulator.MouseClick(); }));
}

// Nothing came up on the screen or in the program's messages.
struct NoBoxes {
    testing::LogRecorder log;
    testing::MessageRecorder messages;
    testing::DialogAnswerer dialogs{[](wxDialog*) { return std::optional<int>(wxID_CANCEL); }};
    void Check() const {
        EXPECT_TRUE(log.errors.empty()) << log.errors.front();
        EXPECT_TRUE(messages.messages().empty()) << messages.messages().front();
        EXPECT_EQ(dialogs.seen, 0);
    }
};

TEST(ViewerSound, PlaysToTheEndOrUntilStoppedAndStopsWhenAnotherMemberOrFileIsShown) {
    ViewerSession session;
    fs::create_directories(session.Path("tmp"));
    const testing::TempFolderSetting temp(session.Path("tmp"));
    NoBoxes boxes;
    MediaEvents events;
    fixture::CastBuilder cast(kLittleEndian);
    testing::AddOneBitmap(cast);
    // Odd numbers of samples: the WAV files end in a pad byte.
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::SoundCastData(false, "beep"), kTagSound,
                                fixture::StandardSoundResource(kRate11025, fixture::Ramp(kBeepSamples, 1)));
    fixture::AddMemberWithChunk(cast, 0, 2, fixture::SoundCastData(false, "hum"), kTagSound,
                                fixture::StandardSoundResource(kRate11025, fixture::Ramp(kHumSamples, 1)));
    fixture::AddMemberWithChunk(cast, 0, 3, fixture::SoundCastData(false, "packed"), kTagSound,
                                fixture::SoundResourceWithEncoding(0xFE));
    fixture::AddMemberWithChunk(cast, 0, 4, fixture::SoundCastData(false, "web"), kTagMedia,
                                fixture::MediaHeaderSound(fixture::Mp3Frames(3), 88200));
    const std::string path = session.Path("sounds.cst");
    cast.WriteTo(path);
    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CMemberList& list = *session.View()->GetMemberList();
    CSoundPlayer& pane = *Player(session);
    wxButton& play = *pane.GetPlayButton();
    ASSERT_EQ(list.GetItemCount(), 5);
    ASSERT_TRUE(RunUntil([&] { return session.Doc()->AllContentsRead(); }));
    EXPECT_EQ(list.OnGetItemAttr(3), nullptr) << "a sound that cannot be played is still shown, with its reason";
    // The list gives each length the sound data states, and the reason for the one
    // that cannot be played.
    EXPECT_TRUE(list.OnGetItemText(1, CMemberList::kDetailsColumn).EndsWith(" bytes, 0:00.300"));
    EXPECT_TRUE(list.OnGetItemText(2, CMemberList::kDetailsColumn).EndsWith(" bytes, 0:05.000"));
    EXPECT_TRUE(list.OnGetItemText(3, CMemberList::kDetailsColumn)
                    .EndsWith(" bytes, not shown: sound encoding not supported: compressed header"));
    EXPECT_TRUE(list.OnGetItemText(4, CMemberList::kDetailsColumn).EndsWith(" bytes, 0:02.000"));

    // The short one played to its end.
    testing::ClickListRow(list, 1);
    ASSERT_TRUE(RunUntil([&] { return pane.IsShown() && play.IsShown(); }));
    EXPECT_EQ(pane.LengthText(), "Length 0:00.300");
    EXPECT_EQ(play.GetLabel(), "Play");
    Click(play);
    ASSERT_TRUE(RunUntil([&] { return events.played == 1; }));
    ASSERT_TRUE(RunUntil([&] { return events.finished == 1; }));
    EXPECT_FALSE(pane.IsPlaying());
    EXPECT_EQ(play.GetLabel(), "Play");

    // The long one played and stopped by Space on the focused button, from a private file.
    testing::ClickListRow(list, 2);
    ASSERT_TRUE(RunUntil([&] { return pane.LengthText() == "Length 0:05.000"; }));
    EXPECT_TRUE(FilesIn(session.Path("tmp")).empty());
    play.SetFocus();
    wxUIActionSimulator simulator;
    ASSERT_TRUE(testing::AwaitKey([&] { simulator.Char(' '); }));
    ASSERT_TRUE(RunUntil([&] { return events.played == 2; }));
    EXPECT_TRUE(pane.IsPlaying());
    EXPECT_EQ(play.GetLabel(), "Stop");
    const std::vector<fs::path> files = FilesIn(session.Path("tmp"));
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(fs::status(files[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    const int stopsBefore = events.stopped;
    ASSERT_TRUE(testing::AwaitKey([&] { simulator.Char(' '); }));
    ASSERT_TRUE(RunUntil([&] { return events.stopped > stopsBefore && !pane.IsPlaying(); }));
    EXPECT_EQ(events.finished, 1);
    EXPECT_EQ(play.GetLabel(), "Play");

    // P in the member list plays it too; another member stops it and lets go of the
    // file; the reason comes in place of Play.
    testing::TypeKey(list, 'P');
    ASSERT_TRUE(RunUntil([&] { return events.played == 3; }));
    EXPECT_EQ(list.GetFirstSelected(), 2);
    testing::ClickListRow(list, 3);
    ASSERT_TRUE(RunUntil([&] { return !play.IsShown(); }));
    EXPECT_FALSE(pane.IsPlaying());
    EXPECT_EQ(pane.GetNote()->GetLabel(), "sound encoding not supported: compressed header");
    ASSERT_TRUE(RunUntil([&] { return pane.GetMediaCtrl()->GetState() == wxMEDIASTATE_STOPPED; }));
    EXPECT_TRUE(FilesIn(session.Path("tmp")).empty());
    // An MP3 whose header states its sample count says its length before it is played.
    testing::ClickListRow(list, 4);
    ASSERT_TRUE(RunUntil([&] { return play.IsShown(); }));
    EXPECT_EQ(pane.LengthText(), "Length 0:02.000");

    // So does another file, and so does the end of the program.
    testing::ClickListRow(list, 2);
    ASSERT_TRUE(RunUntil([&] { return pane.LengthText() == "Length 0:05.000"; }));
    Click(play);
    ASSERT_TRUE(RunUntil([&] { return events.played == 4; }));
    const std::string other = session.Path("other.cst");
    cast.WriteTo(other);
    ASSERT_TRUE(session.Open(other));
    ASSERT_TRUE(RunUntil([&] { return session.Canvas()->IsShown(); }));
    EXPECT_TRUE(FilesIn(session.Path("tmp")).empty());
    CSoundPlayer& reopened = *Player(session);
    testing::ClickListRow(*session.View()->GetMemberList(), 2);
    ASSERT_TRUE(RunUntil([&] { return reopened.GetPlayButton()->IsShown(); }));
    Click(*reopened.GetPlayButton());
    ASSERT_TRUE(RunUntil([&] { return events.played == 5; }));
    session.End();
    EXPECT_TRUE(FilesIn(session.Path("tmp")).empty());
    EXPECT_EQ(events.finished, 1);
    boxes.Check();
}

// A real MP3 file (a sound of the shared files, as the command line writes it) in a
// media chunk: it says its length once played, and the file played holds its bytes;
// then the real file of sounds opened and played itself.
TEST(ViewerSound, ARealMp3PlaysItsBytesAndSaysItsLengthOncePlayed) {
    const testing::RealFileCopy source(fs::path(MIVO_CORPUS_DIR) / "corpus/blingo/DirFileWith_3_Sounds.dir");
    if (!source.Present()) GTEST_SKIP() << "no real files";
    ViewerSession session;
    fs::create_directories(session.Path("tmp"));
    const testing::TempFolderSetting temp(session.Path("tmp"));
    NoBoxes boxes;
    MediaEvents events;
    const std::vector<std::vector<std::uint8_t>> written =
        testing::ConvertedMembers(source.path(), session.Path("out"), "--members sound");
    ASSERT_EQ(written.size(), 3U);
    fixture::CastBuilder cast(kLittleEndian);
    testing::AddOneBitmap(cast);
    fixture::AddMemberWithChunk(cast, 0, 1, fixture::SoundCastData(false, "go"), kTagMedia, written[1]);
    const std::string path = session.Path("real.cst");
    cast.WriteTo(path);

    ASSERT_TRUE(session.Start(wxString::FromUTF8(path)));
    CSoundPlayer& pane = *Player(session);
    testing::ClickListRow(*session.View()->GetMemberList(), 1);
    ASSERT_TRUE(RunUntil([&] { return pane.GetPlayButton()->IsShown(); }));
    EXPECT_EQ(pane.LengthText(), "Length known once played");
    Click(*pane.GetPlayButton());
    ASSERT_TRUE(RunUntil([&] { return events.played == 1; }));
    EXPECT_NE(pane.LengthText(), "Length known once played");
    const std::vector<fs::path> files = FilesIn(session.Path("tmp"));
    ASSERT_EQ(files.size(), 1U);
    EXPECT_EQ(testing::FileBytes(files[0]), written[1]);
    const int stopsBefore = events.stopped;
    Click(*pane.GetPlayButton());
    ASSERT_TRUE(RunUntil([&] { return events.stopped > stopsBefore && !pane.IsPlaying(); }));
    EXPECT_EQ(events.finished, 0);

    // The real file itself, of sounds alone, opens on its first sound, which plays.
    ASSERT_TRUE(session.Open(source.path()));
    CSoundPlayer& real = *Player(session);
    ASSERT_TRUE(RunUntil([&] { return real.IsShown() && real.GetPlayButton()->IsShown(); }));
    EXPECT_EQ(session.View()->GetMemberList()->GetFirstSelected(), 0);
    Click(*real.GetPlayButton());
    ASSERT_TRUE(RunUntil([&] { return events.played == 2; }));
    const std::vector<fs::path> played = FilesIn(session.Path("tmp"));
    ASSERT_EQ(played.size(), 1U);
    EXPECT_EQ(testing::FileBytes(played[0]), written[0]);
    session.End();
    EXPECT_TRUE(FilesIn(session.Path("tmp")).empty());
    boxes.Check();
}

}  // namespace
}  // namespace mivo
