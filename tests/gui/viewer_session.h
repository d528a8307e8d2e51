#pragma once
// The viewer started as the program starts it, in a temporary folder with a profile
// of its own, on the virtual display; helpers to drive it as a user would (clicks and
// keys through the display server) and to read back what it shows.

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/mstream.h>
#include <wx/settings.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/main_frame.h"
#include "app/mivo_app.h"
#include "app/mivo_doc_manager.h"
#include "director/byte_reader.h"
#include "director/cast.h"
#include "director/tags.h"
#include "fixture/rifx_builder.h"
#include "support/message_recorder.h"
#include "support/temp_folder.h"
#include "viewer/member_list.h"
#include "viewer/mivo_doc.h"
#include "viewer/mivo_view.h"

namespace mivo::testing {

namespace fs = std::filesystem;

// The framework's own messages (wxLogError and the like), kept instead of shown.
class LogRecorder : public wxLog {
public:
    LogRecorder() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogRecorder() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> errors;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& text) override {
        if (level <= wxLOG_Warning) errors.push_back(text);
    }

private:
    wxLog* m_previous;
};

// Decides for the modal dialogs it cares about as they come up: `answer` gives
// nothing for other dialogs, else the id the dialog returns without being shown, or
// wxID_NONE to let it show. `seen` counts the dialogs it answered.
class DialogAnswerer : public wxModalDialogHook {
public:
    using Answer = std::function<std::optional<int>(wxDialog*)>;
    explicit DialogAnswerer(Answer answer) : m_answer(std::move(answer)) { Register(); }
    ~DialogAnswerer() override { Unregister(); }
    int seen = 0;

protected:
    // A native dialog passes the hook twice (its own ShowModal and the base's): one
    // answer for both.
    int Enter(wxDialog* dialog) override {
        if (auto known = m_active.find(dialog); known != m_active.end()) return known->second;
        const std::optional<int> answer = m_answer(dialog);
        if (!answer) return wxID_NONE;
        ++seen;
        m_active[dialog] = *answer;
        return *answer;
    }
    void Exit(wxDialog* dialog) override { m_active.erase(dialog); }

private:
    Answer m_answer;
    std::map<wxDialog*, int> m_active;
};

// Lets the event loop run until `done` holds (or about three seconds pass).
inline bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 300; ++i) {
        if (done()) return true;
        wxYield();
        wxMilliSleep(10);
    }
    return done();
}

// Counts the input and paint events the program has processed, so that a test waits
// for the event it caused instead of for a while.
class SeenEvents : public wxEventFilter {
public:
    static SeenEvents& Get() {
        static SeenEvents events;
        return events;
    }
    ~SeenEvents() override { wxEvtHandler::RemoveFilter(this); }

    // Presses of keys other than the modifiers.
    int Keys() const { return m_keys; }
    int ButtonsUp() const { return m_buttonsUp; }
    int Paints(const wxWindow* window) const { return Count<const wxObject*>(m_paints, window); }

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK) {
            // A key reaches the top-level window's hook first and then the window with
            // the focus: one press, counted once.
            auto& key = static_cast<wxKeyEvent&>(event);
            const bool modifier = key.GetKeyCode() == WXK_SHIFT || key.GetKeyCode() == WXK_CONTROL ||
                                  key.GetKeyCode() == WXK_ALT || key.GetKeyCode() == WXK_RAW_CONTROL;
            if (!modifier && (key.GetTimestamp() != m_lastKeyTime || key.GetKeyCode() != m_lastKeyCode)) ++m_keys;
            m_lastKeyTime = key.GetTimestamp();
            m_lastKeyCode = key.GetKeyCode();
        } else if (type == wxEVT_LEFT_UP || type == wxEVT_RIGHT_UP) {
            ++m_buttonsUp;
        } else if (type == wxEVT_PAINT) {
            ++m_paints[event.GetEventObject()];
        }
        return Event_Skip;
    }

private:
    SeenEvents() { wxEvtHandler::AddFilter(this); }
    template <typename Key>
    static int Count(const std::map<Key, int>& counts, Key key) {
        const auto found = counts.find(key);
        return found == counts.end() ? 0 : found->second;
    }

    int m_keys = 0;
    std::map<const wxObject*, int> m_paints;
    int m_buttonsUp = 0;
    long m_lastKeyTime = -1;
    int m_lastKeyCode = 0;
};

// Runs `input`, then the event loop until the program has handled the key press it
// sends (what the handler does, a modal dialog included, is over then).
inline bool AwaitKey(const std::function<void()>& input) {
    const int before = SeenEvents::Get().Keys();
    input();
    const bool seen = RunUntil([&] { return SeenEvents::Get().Keys() > before; });
    wxYield();
    return seen;
}

// Runs `input`, then the event loop until `count` more mouse buttons were released.
inline bool AwaitButtonsUp(int count, const std::function<void()>& input) {
    const int before = SeenEvents::Get().ButtonsUp();
    input();
    const bool seen = RunUntil([&] { return SeenEvents::Get().ButtonsUp() >= before + count; });
    wxYield();
    return seen;
}

// A key typed on the display while the pointer is over `window` (with no window
// manager, keys go to the window under the pointer).
inline void TypeKey(wxWindow& window, int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(window.ClientToScreen(wxPoint(5, 5)));
    wxYield();
    window.SetFocus();
    wxYield();
    EXPECT_TRUE(AwaitKey([&] { simulator.Char(key, modifiers); })) << "key " << key << " not handled";
}

// The picture on the clipboard as this program reads it back; not IsOk() when it holds none.
inline wxImage ClipboardPicture() {
    wxBitmapDataObject data;
    wxClipboardLocker clipboard;
    if (!clipboard || !wxTheClipboard->IsSupported(wxDF_BITMAP) || !wxTheClipboard->GetData(data)) return wxImage();
    return data.GetBitmap().ConvertToImage();
}

// The middle of a cell of the member list, on the screen.
inline wxPoint ListCellCentre(CMemberList& list, long item, int column) {
    wxRect cell;
    EXPECT_TRUE(list.GetSubItemRect(item, column, cell));
    return list.ClientToScreen(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
}

// A click on a row of the member list, with Ctrl held to add it to the selection.
inline void ClickListRow(CMemberList& list, long item, bool control = false) {
    wxUIActionSimulator simulator;
    simulator.MouseMove(ListCellCentre(list, item, CMemberList::kPositionColumn));
    wxYield();
    if (control) simulator.KeyDown(WXK_CONTROL);
    EXPECT_TRUE(AwaitButtonsUp(1, [&] { simulator.MouseClick(); }));
    if (control) simulator.KeyUp(WXK_CONTROL);
    wxYield();
}

// Answers the file dialogs that come up: the name is put into the dialog on the
// display and Enter pressed, or (no name) the dialog is cancelled without showing.
class FileDialogDriver {
public:
    // `typedOnly`: the name entry completes a typed name from the folder's files; the
    // completion is dropped, so the name is taken as given.
    explicit FileDialogDriver(std::string path, bool typedOnly = false)
        : m_answerer([this, path = std::move(path), typedOnly](wxDialog* dialog) -> std::optional<int> {
              auto* files = dynamic_cast<wxFileDialog*>(dialog);
              if (!files) return std::nullopt;
              wildcard = files->GetWildcard();
              style = files->GetWindowStyle();
              proposedName = files->GetFilename();
              proposedFolder = files->GetDirectory();
              if (path.empty()) return wxID_CANCEL;
              wxTheApp->CallAfter([this, files, path, typedOnly] { Accept(*files, path, typedOnly); });
              return wxID_NONE;
          }) {
        // A dialog that does not take the name is closed, so the test ends.
        m_giveUp.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            wxUIActionSimulator simulator;
            simulator.Char(WXK_ESCAPE);
            if (m_pDialog && m_pDialog->IsModal()) m_pDialog->EndModal(wxID_CANCEL);
        });
    }
    int shown() const { return m_answerer.seen; }
    wxString wildcard;
    long style = 0;
    // The name and folder the dialog came up with.
    wxString proposedName;
    wxString proposedFolder;

private:
    void Accept(wxFileDialog& dialog, const std::string& path, bool typedOnly) {
        m_pDialog = &dialog;
        m_giveUp.StartOnce(10000);
        RunUntil([&] { return dialog.IsShownOnScreen(); });
        // The chooser takes the folder in the background: the name is entered once
        // the dialog gives the whole path back.
        dialog.SetPath(wxString::FromUTF8(path));
        RunUntil([&] { return dialog.GetPath() == wxString::FromUTF8(path); });
        wxUIActionSimulator simulator;
        simulator.MouseMove(dialog.GetScreenPosition() + wxPoint(dialog.GetSize().x / 2, 20));
        wxYield();
        if (typedOnly) {
            simulator.Char(WXK_END);
            simulator.Char(WXK_DELETE);
        }
        // A chooser still settling may miss the first Return.
        for (int tries = 0; tries < 3 && dialog.IsModal(); ++tries) {
            simulator.Char(WXK_RETURN);
            RunUntil([&] { return !dialog.IsModal(); });
        }
        // One that never takes the name is closed by the give-up timer, still running.
        if (dialog.IsModal()) return;
        m_giveUp.Stop();
        m_pDialog = nullptr;
    }

    DialogAnswerer m_answerer;
    wxTimer m_giveUp;
    wxFileDialog* m_pDialog = nullptr;
};

// What the window shows on the display, read back from it.
inline wxImage Screen(wxWindow& window) {
    const wxSize size = window.GetClientSize();
    wxBitmap bitmap(size);
    {
        wxClientDC source(&window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    return bitmap.ConvertToImage();
}

// A BMP file read by the framework's own BMP reader.
inline wxImage ReadBmpImage(const std::vector<std::uint8_t>& bytes) {
    wxMemoryInputStream stream(bytes.data(), bytes.size());
    wxImage image;
    image.LoadFile(stream, wxBITMAP_TYPE_BMP);
    return image;
}

// An image file read by the framework's reader for its type.
inline wxImage ReadImageFile(const std::string& path) {
    wxLogNull quiet;  // a missing file reads as no image
    return wxImage(wxString::FromUTF8(path));
}

inline std::vector<std::uint8_t> FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The first place where `screen` at (0, 0) differs from `picture`, as text; empty when
// the picture is there pixel for pixel.
inline std::string PictureDifference(const wxImage& screen, const wxImage& picture) {
    if (screen.GetWidth() < picture.GetWidth() || screen.GetHeight() < picture.GetHeight()) return "window too small";
    for (int y = 0; y < picture.GetHeight(); ++y) {
        for (int x = 0; x < picture.GetWidth(); ++x) {
            if (screen.GetRed(x, y) != picture.GetRed(x, y) || screen.GetGreen(x, y) != picture.GetGreen(x, y) ||
                screen.GetBlue(x, y) != picture.GetBlue(x, y)) {
                return wxString::Format("pixel (%d, %d) is %02x%02x%02x, not %02x%02x%02x", x, y, screen.GetRed(x, y),
                                        screen.GetGreen(x, y), screen.GetBlue(x, y), picture.GetRed(x, y),
                                        picture.GetGreen(x, y), picture.GetBlue(x, y))
                    .ToStdString();
            }
        }
    }
    return std::string();
}

// Whether every pixel of `screen` outside the `width` x `height` rectangle at the top
// left is `colour`.
inline bool RestIs(const wxImage& screen, int width, int height, const wxColour& colour) {
    for (int y = 0; y < screen.GetHeight(); ++y) {
        for (int x = 0; x < screen.GetWidth(); ++x) {
            if (x < width && y < height) continue;
            if (screen.GetRed(x, y) != colour.Red() || screen.GetGreen(x, y) != colour.Green() ||
                screen.GetBlue(x, y) != colour.Blue())
                return false;
        }
    }
    return true;
}

// A bitmap member of the sample casts and what the status bar says of it.
struct SampleMember {
    int width, height, depth;
    std::string frameText;   // "Frame ..." with its position
    std::string memberText;  // "%d-%d %s %s"
};

inline fixture::Bytes Pattern(std::size_t size, unsigned seed) {
    fixture::Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 37 + seed * 11 + (i >> 5)) ^ (i >> 3));
    return bytes;
}

// A 4 x 2 bitmap "art", listed before the members of other kinds added after it.
inline void AddOneBitmap(fixture::CastBuilder& cast) {
    fixture::BitmapDescription shown;
    shown.width = 4;
    shown.height = 2;
    shown.name = "art";
    shown.bitmapData = Pattern(4 * 2, 1);
    cast.AddBitmap(0, 0, shown);
}

// A square member of 32 bits named "sprite", its unpacked pixels (alpha, red, green,
// blue) from `pixel`, in a file whose version carries alpha.
inline std::string WriteAlphaSpriteCast(const std::string& path, int side,
                                        const std::function<std::array<std::uint8_t, 4>(int x, int y)>& pixel) {
    fixture::CastBuilder cast(kBigEndian);
    fixture::BitmapDescription sprite;
    sprite.width = side;
    sprite.height = side;
    sprite.depth = 32;
    sprite.name = "sprite";
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const std::array<std::uint8_t, 4> argb = pixel(x, y);
            sprite.bitmapData.insert(sprite.bitmapData.end(), argb.begin(), argb.end());
        }
    }
    cast.AddBitmap(0, 0, sprite);
    cast.AddOwnedChunk(1024, MakeTag("VWCF"), fixture::ConfigData(kFirstAlphaVersion, 1, 2));
    cast.WriteTo(path);
    return path;
}

// A cast with three bitmap members: 8 bits with a palette in the same file (both
// names 32 characters long), 4 bits in a built-in palette, 1 bit in the short form.
inline std::vector<SampleMember> WriteSampleCast(const std::string& path, int order = kBigEndian) {
    fixture::CastBuilder cast(order);
    fixture::BitmapDescription first;
    first.width = 37;
    first.height = 23;
    first.depth = 8;
    first.paletteLib = 0;
    first.paletteId = 6;
    first.name = "A123456789B123456789C123456789DE";
    // Unpacked rows: the width rounded up to a whole 16-bit word.
    fixture::Bytes indices = Pattern(38 * 23, 1);
    for (std::uint8_t& index : indices) index &= 0x0F;
    first.bitmapData = indices;
    cast.AddBitmap(0, 0, first);
    fixture::BitmapDescription second;
    second.width = 20;
    second.height = 10;
    second.depth = 4;
    second.paletteLib = 0;
    second.paletteId = -1;
    second.name = "second";
    second.bitmapData = Pattern(10 * 10, 2);
    cast.AddBitmap(0, 1, second);
    cast.AddMember(0, 2, fixture::OtherCastData(3, std::string("text")));
    fixture::BitmapDescription third;
    third.longForm = false;
    third.width = 50;
    third.height = 30;
    third.name = "third";
    third.bitmapData = Pattern(8 * 30, 3);
    cast.AddBitmap(0, 3, third);
    cast.AddPalette(0, 5,
                    {0x000000, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF, 0xFF00FF, 0x808080, 0x400000,
                     0x004000, 0x000040, 0xC0C0C0, 0x804020, 0x208040, 0x402080, 0xFFFFFF},
                    std::string("P123456789Q123456789R123456789ST"));
    cast.WriteTo(path);
    return {
        {37, 23, 8, "Frame 1 / 3 Size 37 x 23 Bits 8", "0-1 A123456789B123456789C123456789DE P123456789Q123456789R123456789ST"},
        {20, 10, 4, "Frame 2 / 3 Size 20 x 10 Bits 4", "0-2 second S-0-1"},
        {50, 30, 1, "Frame 3 / 3 Size 50 x 30 Bits 1", "0-4 third S-1-0"},
    };
}

// A movie (the movie form type) with one 8 x 4 member of 8 bits.
inline void WriteMovie(const std::string& path, int order = kLittleEndian) {
    fixture::CastBuilder movie(order, kTagMV93);
    fixture::BitmapDescription bitmapDescription;
    bitmapDescription.width = 8;
    bitmapDescription.height = 4;
    bitmapDescription.bitmapData = Pattern(8 * 4, 1);
    movie.AddBitmap(0, 0, bitmapDescription);
    movie.WriteTo(path);
}

// A cast with one 1-bit member larger than the window. Its rectangle starts at
// `left`, so that a width beyond 32767 fits the 16-bit fields.
inline void WriteLargeCast(const std::string& path, int width, int height, int left = 0) {
    fixture::CastBuilder cast;
    fixture::BitmapDescription large;
    large.longForm = false;
    large.left = left;
    large.width = width;
    large.height = height;
    large.name = "large";
    large.bitmapData = Pattern(static_cast<std::size_t>((width + 15) / 16 * 2) * height, 4);
    cast.AddBitmap(0, 0, large);
    cast.WriteTo(path);
}

// What `mivo-cli convert` writes for every member of the file, in member order.
inline std::vector<std::vector<std::uint8_t>> ConvertedMembers(const std::string& file, const fs::path& out,
                                                                const std::string& options = "--format bmp") {
    fs::create_directories(out);
    const std::string command = std::string("\"") + MIVO_CLI_PATH + "\" convert --quiet " + options + " -o \"" +
                                out.string() + "\" \"" + file + "\" >/dev/null 2>&1";
    std::vector<std::vector<std::uint8_t>> images;
    if (std::system(command.c_str()) != 0) return images;
    std::vector<fs::path> written;
    for (const auto& entry : fs::directory_iterator(out)) written.push_back(entry.path());
    std::sort(written.begin(), written.end());
    for (const fs::path& path : written) images.push_back(FileBytes(path));
    return images;
}

class ViewerSession {
public:
    ViewerSession() {
        m_previousProfile = std::getenv("MIVO_PROFILE") ? std::getenv("MIVO_PROFILE") : "";
        setenv("MIVO_PROFILE", ProfilePath().c_str(), 1);
    }
    ~ViewerSession() {
        End();
        if (m_previousProfile.empty()) {
            unsetenv("MIVO_PROFILE");
        } else {
            setenv("MIVO_PROFILE", m_previousProfile.c_str(), 1);
        }
    }

    std::string ProfilePath() const { return folder.Path("MIVO.INI"); }
    std::string Path(const std::string& name) const { return folder.Path(name); }

    // Starts the program with this command-line text; false when it ended at once.
    bool Start(const wxString& commandLine = wxString()) {
        m_window = InitInstance(commandLine);
        if (!m_window) return false;
        m_frame = m_window->m_pFrame;
        // The canvas's pane: a file without a bitmap shows another pane in the canvas's place.
        RunUntil([this] { return Canvas() && Canvas()->GetParent()->IsShownOnScreen(); });
        return true;
    }
    // Closes the main window as the framework does at exit, then the exit steps.
    void End() {
        if (!m_window) return;
        if (m_frame) m_frame->Close(true);
        // The exit steps run once the main window is gone, as after the main loop.
        RunUntil([this] { return !m_frame; });
        ExitInstance(m_window->m_pDocManager);
        m_window.reset();
    }
    // False once the main window has been closed and deleted.
    bool FrameAlive() const { return m_frame; }

    CMainFrame& Frame() const { return *m_window->m_pFrame; }
    CMivoDocManager& DocManager() const { return *m_window->m_pDocManager; }
    CMivoDoc* Doc() const {
        auto& docs = DocManager().GetDocuments();
        return docs.IsEmpty() ? nullptr : wxDynamicCast(docs.GetFirst()->GetData(), CMivoDoc);
    }
    CMivoView* View() const {
        CMivoDoc* doc = Doc();
        return doc ? wxDynamicCast(doc->GetFirstView(), CMivoView) : nullptr;
    }
    CMivoCanvas* Canvas() const {
        CMivoView* view = View();
        return view ? view->GetCanvas() : nullptr;
    }
    wxString Pane(int pane) const { return Frame().GetStatusBar()->GetStatusText(pane); }
    wxString Title() const { return Frame().GetTitle(); }

    // Opens a file as File Open does once the dialog has given its name.
    bool Open(const std::string& path) {
        const bool opened = DocManager().CreateDocument(wxString::FromUTF8(path), wxDOC_SILENT) != nullptr;
        Paint();
        return opened;
    }
    // A command from the menu or the toolbar, as the frame receives it.
    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(&Frame());
        Frame().ProcessWindowEvent(event);
        Paint();
    }
    // Lets the canvas paint what is due.
    void Paint() {
        CMivoCanvas* canvas = Canvas();
        if (!canvas || !canvas->IsShownOnScreen()) {
            wxYield();
            return;
        }
        const int before = SeenEvents::Get().Paints(canvas);
        canvas->Refresh();
        canvas->Update();
        RunUntil([&] { return SeenEvents::Get().Paints(canvas) > before; });
        wxYield();
    }

    // Clicks through the display server, at a point of the canvas.
    // Each is a click of its own, not the second of a double click: one that would
    // fall near the last is moved beyond the double-click distance.
    void Click(int button, wxPoint at = wxPoint(5, 5)) {
        at = AwayFromLastClick(at);
        wxUIActionSimulator simulator;
        simulator.MouseMove(Canvas()->ClientToScreen(at));
        wxYield();
        EXPECT_TRUE(AwaitButtonsUp(1, [&] { simulator.MouseClick(button); }));
        m_lastClick = at;
    }
    void DoubleClick(wxPoint at = wxPoint(5, 5)) {
        at = AwayFromLastClick(at);
        wxUIActionSimulator simulator;
        simulator.MouseMove(Canvas()->ClientToScreen(at));
        wxYield();
        EXPECT_TRUE(AwaitButtonsUp(2, [&] { simulator.MouseDblClick(wxMOUSE_BTN_LEFT); }));
        m_lastClick = at;
    }
    // A key with Ctrl, typed while the pointer is over the canvas.
    void CtrlKey(int key) { TypeKey(*Canvas(), key, wxMOD_CONTROL); }

    // What the canvas shows from the picture's top left on (it is centred when smaller).
    wxImage CanvasScreen() {
        Paint();
        const wxImage screen = Screen(*Canvas());
        const wxPoint origin = View()->PictureOrigin();
        if (origin == wxPoint(0, 0)) return screen;
        return screen.GetSubImage(wxRect(origin, screen.GetSize() - wxSize(origin.x, origin.y)));
    }

    TempFolder folder;
    MessageRecorder messages;
    LogRecorder log;

private:
    wxPoint AwayFromLastClick(wxPoint at) const {
        if (!m_lastClick) return at;
        const int distance = std::max(wxSystemSettings::GetMetric(wxSYS_DCLICK_X), 5);
        if (std::abs(at.x - m_lastClick->x) > distance || std::abs(at.y - m_lastClick->y) > distance) return at;
        return wxPoint(m_lastClick->x + 2 * distance + 2, at.y);
    }

    std::optional<MainWindow> m_window;
    wxWeakRef<CMainFrame> m_frame;
    std::optional<wxPoint> m_lastClick;
    std::string m_previousProfile;
};

}  // namespace mivo::testing
