#pragma once
// What the tests of the Auto Conversion dialog share: the dialog on the display with
// a folder of casts, a destination and a profile of its own, and the clicks, keys and
// waits a user's session is made of.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/dcmemory.h>
#include <wx/dcclient.h>
#include <wx/listctrl.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include "batch/dialog/auto_conv_dlg.h"
#include "batch/dialog/tree_path.h"
#include "director/byte_reader.h"
#include "fixture/rifx_builder.h"
#include "gui/message_box.h"
#include "platform/message_sink.h"
#include "platform/profile/profile.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct MessageBoxSeen {
    std::string text;
    std::string caption;
    long style;
    wxWindow* focus;  // the window that had the focus when the box came up
};

// Answers every message box with OK at once and remembers it.
class MessageBoxRecorder : public wxModalDialogHook {
public:
    MessageBoxRecorder() { Register(); }
    std::vector<MessageBoxSeen> boxes;

protected:
    int Enter(wxDialog* dialog) override {
        auto* box = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!box) return wxID_NONE;
        boxes.push_back({box->GetMessage().utf8_str().data(), box->GetCaption().utf8_str().data(),
                         box->GetMessageDialogStyle(), wxWindow::FindFocus()});
        return wxID_OK;
    }
};

// The dialog with the run's status changes recorded.
class RecordingDialog : public CAutoConvDlg {
public:
    using CAutoConvDlg::CAutoConvDlg;
    using CAutoConvDlg::ShowStatus;
    void ShowStatus(const ConversionStatus& status) override {
        statuses.push_back(status);
        CAutoConvDlg::ShowStatus(status);
        if (onStatus) onStatus(status);
    }
    std::vector<ConversionStatus> statuses;
    std::function<void(const ConversionStatus&)> onStatus;
};

// A cast with `count` 8-bit bitmap members, each of its own colours.
void WriteCast(const std::string& path, int count, int order) {
    fixture::CastBuilder cast(order);
    for (int i = 0; i < count; ++i) {
        fixture::BitmapDescription bitmapDescription;
        bitmapDescription.width = 4;
        bitmapDescription.height = 2;
        bitmapDescription.depth = 8;
        bitmapDescription.bitmapData = fixture::Bytes(8, static_cast<std::uint8_t>(0x10 * (i + 1)));
        cast.AddBitmap(0, i, bitmapDescription);
    }
    cast.WriteTo(path);
}

void WriteText(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

std::string ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class AutoConvDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(m_casts / "Sub");
        fs::create_directories(m_out / "Nested");
        WriteCast(m_casts / "Intro.cst", 3, kBigEndian);
        WriteCast(m_casts / "Logo.CXT", 1, kLittleEndian);
        WriteCast(m_casts / ".old.cst", 2, kBigEndian);
        WriteText(m_casts / "notes.txt", "not a cast\n");
        WriteText(m_casts / "Sub" / "readme.txt", "nothing here\n");
        m_previousSink = SetMessageSink([this](const std::string& text) { m_messages.push_back(text); });
        // A profile of the test's own: the dialog keeps its folders there.
        if (const char* previous = std::getenv("MIVO_PROFILE")) m_previousProfile = previous;
        ::setenv("MIVO_PROFILE", m_profile.c_str(), 1);
        Open();
    }

    void TearDown() override {
        m_dialog.reset();
        SetMessageSink(m_previousSink);
        if (m_previousProfile)
            ::setenv("MIVO_PROFILE", m_previousProfile->c_str(), 1);
        else
            ::unsetenv("MIVO_PROFILE");
    }

    void Open() {
        m_dialog.reset();
        m_dialog = std::make_unique<RecordingDialog>(nullptr);
        m_dialog->Show();
    }

    template <class Control>
    Control& Get(int id) {
        auto* control = dynamic_cast<Control*>(m_dialog->FindWindow(id));
        if (!control) throw std::runtime_error("no control " + std::to_string(id));
        return *control;
    }
    wxTreeCtrl& Tree(int id) { return Get<wxTreeCtrl>(id); }
    wxListCtrl& List() { return Get<wxListCtrl>(IDC_FILE_LIST); }
    std::string Field(int id) { return Get<wxTextCtrl>(id).GetValue().utf8_str().data(); }
    bool Checked(int id) { return Get<wxCheckBox>(id).GetValue(); }
    // The hidden root counts as no selection.
    bool FolderChosen(int id) {
        const wxTreeItemId item = Tree(id).GetSelection();
        return item.IsOk() && item != Tree(id).GetRootItem();
    }

    wxTreeItemId Reveal(int treeId, const fs::path& folder) {
        wxTreeItemId item = RevealFolder(Tree(treeId), folder.string());
        EXPECT_TRUE(item.IsOk()) << folder;
        return item;
    }
    void Choose(int treeId, const fs::path& folder) {
        wxTreeItemId item = Reveal(treeId, folder);
        if (item.IsOk()) Tree(treeId).SelectItem(item);
    }

    void ClickButton(int id) {
        wxButton& button = Get<wxButton>(id);
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(&button);
        button.HandleWindowEvent(click);
    }
    // An automatic check box toggles itself, then tells its parent.
    void ClickBox(int id) {
        wxCheckBox& box = Get<wxCheckBox>(id);
        box.SetValue(!box.GetValue());
        wxCommandEvent click(wxEVT_CHECKBOX, id);
        click.SetInt(box.GetValue());
        click.SetEventObject(&box);
        box.HandleWindowEvent(click);
    }
    // A choice tells its parent of a new selection.
    void ChooseFormat(const char* name) {
        wxChoice& format = Get<wxChoice>(IDC_FORMAT);
        format.SetSelection(format.FindString(name));
        wxCommandEvent choose(wxEVT_CHOICE, IDC_FORMAT);
        choose.SetInt(format.GetSelection());
        choose.SetEventObject(&format);
        format.HandleWindowEvent(choose);
    }
    void SelectFile(long item, bool selected = true) {
        List().SetItemState(item, selected ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
    }
    void TypeTrimLevel(const std::string& text) { Get<wxTextCtrl>(IDC_TRIM_LEVEL).SetValue(text); }

    std::vector<std::string> Listed() {
        std::vector<std::string> names;
        for (long item = 0; item < List().GetItemCount(); ++item)
            names.push_back(List().GetItemText(item).utf8_str().data());
        return names;
    }
    long ListIndex(const std::string& name) { return List().FindItem(-1, wxString::FromUTF8(name)); }

    // Intro.cst and Logo.CXT chosen, Out the destination.
    void PrepareRun() {
        Choose(IDC_SOURCE_TREE, m_casts);
        SelectFile(ListIndex("Intro.cst"));
        SelectFile(ListIndex("Logo.CXT"));
        Choose(IDC_DEST_TREE, m_out);
    }

    testing::TempFolder m_folder;
    const fs::path m_casts = m_folder.path() / "Casts";
    const fs::path m_out = m_folder.path() / "Out";
    const std::string m_profile = (m_folder.path() / "MIVO.INI").string();
    std::optional<std::string> m_previousProfile;
    std::vector<std::string> m_messages;
    MessageSink m_previousSink;
    std::unique_ptr<RecordingDialog> m_dialog;
};

// What the field shows on the display, read back from its window.
std::string Pixels(wxWindow& window) {
    const wxSize size = window.GetSize();
    wxBitmap bitmap(size);
    {
        wxClientDC source(&window);
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, size.x, size.y, &source, 0, 0);
    }
    const wxImage image = bitmap.ConvertToImage();
    return std::string(reinterpret_cast<const char*>(image.GetData()), std::size_t(size.x) * size.y * 3);
}

// Lets the event loop put a new window on the display, as it does before anyone can
// click in it.
bool WaitUntilPainted(wxWindow& window) {
    for (int i = 0; i < 300; ++i) {
        if (Pixels(window).find_first_not_of('\0') != std::string::npos) return true;
        wxYield();
        wxMilliSleep(10);
    }
    return false;
}

// Keys typed on the display go to the window under the pointer: there is no window
// manager to give the focus.
void PointAt(wxUIActionSimulator& simulator, wxWindow& window) {
    simulator.MouseMove(window.GetScreenPosition() + wxPoint(window.GetSize().x / 2, window.GetSize().y / 2));
    wxYield();
}

}  // namespace
}  // namespace mivo
