/*
 * Draws a palette as rows of filled squares in a vertically scrolling window and turns the
 * pointer's position back into a line of text about a colour. SetColours replaces the stored
 * colours and sizes the scrolled area from their count. Drawing and hit testing both take their
 * rectangles from SwatchRect, so what is seen and what is reported agree. The text goes to the
 * callback given at construction, which is called with an empty string when the pointer is on no
 * swatch or leaves.
 */
#include "viewer/palette_grid.h"

#include <utility>

#include <wx/dc.h>

namespace mivo {
namespace {

constexpr int kSwatchSize = 20;
constexpr int kGap = 2;

unsigned Red(std::uint32_t colour) { return (colour >> 16) & 0xFF; }
unsigned Green(std::uint32_t colour) { return (colour >> 8) & 0xFF; }
unsigned Blue(std::uint32_t colour) { return colour & 0xFF; }

}  // namespace

CPaletteGrid::CPaletteGrid(wxWindow* parent, PointerText pointerText)
    : wxScrolledWindow(parent, wxID_ANY), m_PointerText(std::move(pointerText)) {
    SetScrollRate(0, FromDIP(kSwatchSize));
    Bind(wxEVT_MOTION, &CPaletteGrid::OnMotion, this);
    Bind(wxEVT_LEAVE_WINDOW, &CPaletteGrid::OnLeave, this);
}

// Adds two scaled lengths instead of scaling the sum, so the step matches the separately rounded
// sizes in SwatchRect.
int CPaletteGrid::Swatch() const { return FromDIP(kSwatchSize) + FromDIP(kGap); }

void CPaletteGrid::SetColours(std::vector<std::uint32_t> colours) {
    m_Colours = std::move(colours);
    // Rounds up to give a part-filled last row its height: 17 colours make (17 + 15) / 16 = 2
    // rows.
    const int rows = (static_cast<int>(m_Colours.size()) + kColumns - 1) / kColumns;
    SetVirtualSize(kColumns * Swatch() + FromDIP(kGap), rows * Swatch() + FromDIP(kGap));
    Scroll(0, 0);
    Refresh();
}

wxRect CPaletteGrid::SwatchRect(int index) const {
    return wxRect(FromDIP(kGap) + index % kColumns * Swatch(), FromDIP(kGap) + index / kColumns * Swatch(),
                  FromDIP(kSwatchSize), FromDIP(kSwatchSize));
}

wxString CPaletteGrid::ColourText(int index) const {
    if (index < 0 || index >= static_cast<int>(m_Colours.size())) return wxString();
    const std::uint32_t colour = m_Colours[static_cast<std::size_t>(index)];
    return wxString::Format("Index %d: #%02X%02X%02X (%u, %u, %u)", index, Red(colour), Green(colour), Blue(colour),
                            Red(colour), Green(colour), Blue(colour));
}

void CPaletteGrid::OnDraw(wxDC& dc) {
    dc.SetPen(*wxBLACK_PEN);
    for (std::size_t k = 0; k < m_Colours.size(); ++k) {
        const std::uint32_t colour = m_Colours[k];
        dc.SetBrush(wxBrush(wxColour(static_cast<unsigned char>(Red(colour)), static_cast<unsigned char>(Green(colour)),
                                     static_cast<unsigned char>(Blue(colour)))));
        dc.DrawRectangle(SwatchRect(static_cast<int>(k)));
    }
}

void CPaletteGrid::OnMotion(wxMouseEvent& event) {
    event.Skip();
    // Event positions count from the visible corner, swatches from the scrolled area's top, so a
    // scrolled grid needs this conversion.
    const wxPoint at = CalcUnscrolledPosition(event.GetPosition());
    for (int index = 0; index < static_cast<int>(m_Colours.size()); ++index) {
        if (SwatchRect(index).Contains(at)) {
            m_PointerText(ColourText(index));
            return;
        }
    }
    m_PointerText(wxString());
}

void CPaletteGrid::OnLeave(wxMouseEvent& event) {
    event.Skip();
    m_PointerText(wxString());
}

}  // namespace mivo
