/*
 * Lays out a small dialog with an icon, a version text and an OK button, all in the constructor.
 * Positions are in dialog units, turned into pixels by the dialog's own font, and the window then
 * grows to fit the controls as measured.
 */
#include "app/about_dlg.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include "app/resources.h"
#include "platform/version.h"

namespace mivo {

CAboutDlg::CAboutDlg(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, "About Mivo ", wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
    // The system's GUI font, bold; the positions are in dialog units of that font.
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.MakeBold();
    // Must come before any conversion or control: the units are measured in this font, and the
    // children inherit it.
    SetFont(font);
    const auto at = [this](int x, int y) { return ConvertDialogToPixels(wxPoint(x, y)); };

    const wxIcon icon = MivoIcon();
    auto* picture = new wxStaticBitmap(this, wxID_ANY, icon, at(9, 15));
    auto* version = new wxStaticText(this, wxID_ANY, wxString("Mivo Version ") + kVersion, at(37, 7));
    auto* ok = new wxButton(this, wxID_OK, "OK", at(133, 32), ConvertDialogToPixels(wxSize(44, 16)));
    ok->SetDefault();
    ok->SetFocus();

    // Large enough for the template's size and for every control in this font.
    wxSize client = ConvertDialogToPixels(wxSize(182, 52));
    const wxSize margin = ConvertDialogToPixels(wxSize(7, 7));
    for (const wxWindow* control : {static_cast<wxWindow*>(picture), static_cast<wxWindow*>(version),
                                    static_cast<wxWindow*>(ok)}) {
        const wxRect rect = control->GetRect();
        // A control that reaches past the template's width pushes the edge out to its right side
        // plus 7 units.
        client.x = std::max(client.x, rect.GetRight() + margin.x);
        client.y = std::max(client.y, rect.GetBottom() + margin.y);
    }
    SetClientSize(client);
    // Centring needs the final size, so it comes last.
    CentreOnParent();
}

}  // namespace mivo
