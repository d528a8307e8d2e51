#pragma once
// A palette member on show: its colours as a grid of swatches, sixteen a row; the
// index and colour under the pointer go to a callback (the status bar).

#include <cstdint>
#include <functional>
#include <vector>

#include <wx/scrolwin.h>

namespace mivo {

class CPaletteGrid : public wxScrolledWindow {
public:
    static constexpr int kColumns = 16;
    using PointerText = std::function<void(const wxString& text)>;

    CPaletteGrid(wxWindow* parent, PointerText pointerText);
    // Colours as 0xRRGGBB, in palette order.
    void SetColours(std::vector<std::uint32_t> colours);
    // The swatch of this index, in the grid's own (unscrolled) pixels.
    wxRect SwatchRect(int index) const;
    // "Index 5: #00FF00 (0, 255, 0)"; empty when the index has no colour.
    wxString ColourText(int index) const;
    void OnDraw(wxDC& dc) override;

private:
    void OnMotion(wxMouseEvent& event);
    void OnLeave(wxMouseEvent& event);
    int Swatch() const;

    PointerText m_PointerText;
    std::vector<std::uint32_t> m_Colours;
};

}  // namespace mivo
