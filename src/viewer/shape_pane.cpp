// A shape on show: drawn from its data, in the picture area as a bitmap is, its colour
// from the file's first palette member or else the built-in system palette.
#include <memory>
#include <string>

#include "director/builtin_palettes.h"
#include "viewer/member_pane.h"
#include "director/shape_picture.h"

namespace mivo {
namespace {

constexpr int kPaletteDepth = 8;
constexpr int kSystemPaletteId = 0;

class CShapePane : public CMemberPane {
public:
    explicit CShapePane(const MemberPaneHost& host) : m_Host(host) {}

    // There is no window to show: the drawing goes to the host's picture area instead.
    wxWindow* Window() const override { return nullptr; }

    void Show(const MemberContent& content) override {
        const ShapeData& shape = *content.m_Shape;
        // The palette below is only a view, so this vector has to stay alive until the shape is
        // drawn.
        std::vector<std::uint32_t> colours = m_Host.m_CastColours();
        const std::span<const std::uint32_t> palette =
            colours.empty() ? BuiltInColors(kPaletteDepth, kSystemPaletteId) : std::span<const std::uint32_t>(colours);
        // Kept as a field because the host receives its address, which must stay good after Show
        // returns.
        m_Image = ToBmpImage(*DrawShape(shape, palette));
        const wxString status = wxString::Format("Shape %s, %s, line size %d, colour %d", ShapeTypeName(shape.shapeType),
                                                 shape.fillType != 0 ? "filled" : "outlined", shape.lineSize,
                                                 shape.foreground);
        m_Host.m_ShowPicture(&m_Image, status, std::string());
    }

    // A null picture replaces the address of m_Image that Show handed over.
    void Leave() override { m_Host.m_ShowPicture(nullptr, wxString(), std::string()); }

private:
    MemberPaneHost m_Host;
    BmpImage m_Image;
};

// Show dereferences the shape and the result of DrawShape without testing either, so it depends on
// this check having passed first.
bool ShowsShape(const MemberContent& content) { return content.m_Shape && ShapeDrawable(*content.m_Shape); }

std::unique_ptr<CMemberPane> CreateShapePane(wxWindow*, const MemberPaneHost& host) {
    return std::make_unique<CShapePane>(host);
}

}  // namespace

extern const MemberPaneKind kShapePane{"shape", &ShowsShape, &CreateShapePane};

}  // namespace mivo
