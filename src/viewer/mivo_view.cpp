/*
 * Shows the cast member on show of the current document inside the main window and turns mouse,
 * key, wheel and menu input into steps, zooms and scrolls. The canvas forwards its events to the
 * view, and the view asks the document or a member pane for what to show, then brings picture,
 * zoom, scroll range, list row and status bar into line. Two modes share the content area: a
 * picture on the canvas, or a member of another kind in its own pane, which may itself hand a
 * picture to the canvas. That state lives in m_OtherOnShow, m_pPaneOnShow and m_pPanePicture, and
 * it must be settled before the picture is synced, the zoom picked and the scroll range fitted, in
 * that order. Closing clears the window pointers, which is why so many methods test them first.
 */
#include "viewer/mivo_view.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>
#include <span>
#include <string>

#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dirdlg.h>
#include <wx/dc.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "gui/command_ids.h"
#include "gui/title.h"
#include "gui/wx_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"
#include "viewer/folder_panel.h"
#include "viewer/member_list.h"
#include "viewer/member_pane.h"
#include "viewer/member_pictures.h"
#include "viewer/mivo_doc.h"

namespace mivo {
namespace {

// Status bar fields count from 0, so the two texts need a bar of at least three fields and the
// zoom a fourth.
constexpr int kFrameTextPane = 1;
constexpr int kMemberTextPane = 2;
constexpr int kZoomPane = 3;
// The list and folder widths are scaled with FromDIP where they are used; the minimum goes to the
// splitters as it stands. Being above zero, it keeps the user from dragging the sash until a pane
// vanishes.
constexpr int kMemberListWidth = 480;
constexpr int kFolderPanelWidth = 240;
constexpr int kMinimumPaneWidth = 60;
// The zoom steps of Zoom In and Zoom Out; Fit to Window may choose any factor between.
constexpr double kZoomLevels[] = {1.0 / 16, 1.0 / 8, 1.0 / 4, 1.0 / 3, 1.0 / 2, 2.0 / 3, 1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
// Scroll positions are ints: a zoomed picture stays well below that.
constexpr double kMaxScaledSide = 1 << 30;
// Zooms closer than this count as equal, so rounding in a fraction such as 1/3 cannot make a zoom
// step land on the level it started from.
constexpr double kZoomTolerance = 1e-9;
// A member whose longest side is below this many pixels would be hard to see at 1:1: it
// comes on show zoomed so that its longest side is at least kVisibleSide pixels.
constexpr int kTinySide = 8;
constexpr int kVisibleSide = 32;
// How long the members of other kinds are read at a time while the list is idle: short
// enough not to be felt.
constexpr std::chrono::milliseconds kContentReadBudget{10};

// The view's choices kept in the profile from run to run.
constexpr const char* kSettingsSection = "Settings";
constexpr const char* kMemberListKey = "MemberList";
constexpr const char* kBackdropKey = "Backdrop";

// Ties a backdrop to its menu command and its saved name, so that loading, choosing and ticking in
// the menu work from one table.
struct BackdropChoice {
    Backdrop backdrop;
    int command;
    const char* name;  // in the profile
};

// The names are what the profile stores: changing one makes a saved choice unknown at the next
// start. The commands must lie in the id range given in the view's event table.
constexpr BackdropChoice kBackdropChoices[] = {
    {Backdrop::kChequerboard, ID_VIEW_BACKDROP_CHEQUERBOARD, "chequerboard"},
    {Backdrop::kWhite, ID_VIEW_BACKDROP_WHITE, "white"},
    {Backdrop::kBlack, ID_VIEW_BACKDROP_BLACK, "black"},
};

// The zoom step after `zoom` (direction +1) or before it (-1); `zoom` itself at either end.
double NextZoomLevel(double zoom, int direction) {
    // Finds the first level clearly above the zoom: 1 gives 2, and a fitted 1.5 gives 2 as well.
    // At 32 there is none, so the zoom stays. The search is binary, so kZoomLevels must stay in
    // ascending order.
    if (direction > 0) {
        const double* next = std::upper_bound(std::begin(kZoomLevels), std::end(kZoomLevels), zoom + kZoomTolerance);
        return next != std::end(kZoomLevels) ? *next : zoom;
    }
    // Finds the first level not below the zoom and takes the one before it: 1 gives 2/3, and 1.5
    // finds 2 and gives 1. At 1/16 or less nothing comes before, so the zoom stays.
    const double* next = std::lower_bound(std::begin(kZoomLevels), std::end(kZoomLevels), zoom - kZoomTolerance);
    return next != std::begin(kZoomLevels) ? *(next - 1) : zoom;
}

}  // namespace

wxBEGIN_EVENT_TABLE(CMivoCanvas, wxScrolledWindow)
    EVT_LEFT_DOWN(CMivoCanvas::OnLeftDown)
    EVT_RIGHT_DOWN(CMivoCanvas::OnRightDown)
    EVT_MOUSEWHEEL(CMivoCanvas::OnWheel)
    EVT_KEY_DOWN(CMivoCanvas::OnKeyDown)
wxEND_EVENT_TABLE()

CMivoCanvas::CMivoCanvas(wxWindow* parent, CMivoView* view)
    // Redrawn whole when resized, since the picture is centred.
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                       wxHSCROLL | wxVSCROLL | wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE),
      m_pView(view) {
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW));
    // One scroll unit is one pixel, so the scroll range is exactly the picture's size.
    SetScrollRate(1, 1);
    SetVirtualSize(CMivoView::kEmptyScrollSize, CMivoView::kEmptyScrollSize);
}

// The scrolled window has already shifted the dc by the scroll position, so the view draws in
// coordinates of the whole scroll range, not of the window.
void CMivoCanvas::OnDraw(wxDC& dc) {
    if (m_pView) m_pView->OnDraw(&dc);
}

void CMivoCanvas::OnLeftDown(wxMouseEvent& event) {
    // Takes the focus so that the stepping keys reach OnKeyDown after a click, for example when
    // the filter box had it.
    SetFocus();
    if (m_pView) m_pView->OnLButtonDown();
    event.Skip();
}

void CMivoCanvas::OnRightDown(wxMouseEvent& event) {
    SetFocus();
    if (m_pView) m_pView->OnRButtonDown();
    event.Skip();
}

// Not skipped, so that the scrolled window's own wheel handling does not scroll a second time.
void CMivoCanvas::OnWheel(wxMouseEvent& event) {
    if (m_pView) m_pView->OnWheel(event);
}

void CMivoCanvas::OnKeyDown(wxKeyEvent& event) {
    // Keys the view does not use go on to the default handling.
    if (!m_pView || !m_pView->OnKey(event)) event.Skip();
}

wxIMPLEMENT_DYNAMIC_CLASS(CMivoView, wxView);

// The range entries catch whatever ids lie between their two ends, so the ids of a group must stay
// together and in this order, and no foreign command may be numbered among them.
wxBEGIN_EVENT_TABLE(CMivoView, wxView)
    EVT_MENU(ID_VIEW_ZOOM_IN, CMivoView::OnZoomIn)
    EVT_MENU(ID_VIEW_ZOOM_OUT, CMivoView::OnZoomOut)
    EVT_MENU(ID_VIEW_ACTUAL_SIZE, CMivoView::OnActualSize)
    EVT_MENU(ID_VIEW_FIT_TO_WINDOW, CMivoView::OnFitToWindow)
    EVT_MENU_RANGE(ID_VIEW_BACKDROP_CHEQUERBOARD, ID_VIEW_BACKDROP_BLACK, CMivoView::OnBackdrop)
    EVT_MENU(ID_VIEW_MEMBER_LIST, CMivoView::OnMemberList)
    EVT_MENU(ID_EDIT_COPY, CMivoView::OnEditCopy)
    EVT_MENU(ID_EDIT_FIND, CMivoView::OnEditFind)
    EVT_MENU(ID_FILE_OPEN_FOLDER, CMivoView::OnOpenFolder)
    EVT_MENU(ID_FILE_NEXT, CMivoView::OnNextFile)
    EVT_MENU(ID_FILE_PREVIOUS, CMivoView::OnPreviousFile)
    EVT_UPDATE_UI_RANGE(ID_FILE_NEXT, ID_FILE_PREVIOUS, CMivoView::OnUpdateFolderStep)
    EVT_UPDATE_UI_RANGE(ID_VIEW_ZOOM_IN, ID_VIEW_FIT_TO_WINDOW, CMivoView::OnUpdatePicture)
    EVT_UPDATE_UI(ID_EDIT_COPY, CMivoView::OnUpdatePicture)
    EVT_UPDATE_UI_RANGE(ID_VIEW_BACKDROP_CHEQUERBOARD, ID_VIEW_BACKDROP_BLACK, CMivoView::OnUpdateBackdrop)
    EVT_UPDATE_UI(ID_VIEW_MEMBER_LIST, CMivoView::OnUpdateMemberList)
wxEND_EVENT_TABLE()

CMivoView::~CMivoView() {
    // The canvas and the list belong to their parent windows and can outlive the view, so they
    // must drop their pointer to it. After OnClose both pointers are null and there is nothing
    // left to do here.
    if (m_pCanvas) m_pCanvas->DetachView();
    if (m_pList) m_pList->DetachView();
}

// Gives nullptr when there is no document or it is of another class, so callers test the result.
CMivoDoc* CMivoView::GetMivoDoc() const { return wxDynamicCast(GetDocument(), CMivoDoc); }

// Builds the window tree from outside in: the outer splitter holds the folder panel and the inner
// splitter, which holds the list pane and the content pane. Fails, with nothing built, when the
// base class refuses or the program has no top window.
bool CMivoView::OnCreate(wxDocument* doc, long flags) {
    if (!wxView::OnCreate(doc, flags)) return false;
    wxWindow* frame = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    if (!frame) return false;
    SetFrame(frame);
    m_pOuterSplitter = new wxSplitterWindow(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                            wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NO_XP_THEME);
    m_pOuterSplitter->SetMinimumPaneSize(kMinimumPaneWidth);
    // wxDOC_SILENT lets the manager find the document template from the path without asking the
    // user. The result tells the panel whether a document was created.
    m_pFolders = new CFolderPanel(m_pOuterSplitter, [doc](const std::string& path) {
        wxDocManager* manager = doc->GetDocumentManager();
        return manager && manager->CreateDocument(ToWxString(path), wxDOC_SILENT) != nullptr;
    });
    m_pFolders->Hide();
    m_pSplitter = new wxSplitterWindow(m_pOuterSplitter, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                       wxSP_LIVE_UPDATE | wxSP_3DSASH | wxSP_NO_XP_THEME);
    // Starts with a single pane; the hidden folder panel is split off by ShowFolder.
    m_pOuterSplitter->Initialize(m_pSplitter);
    m_pSplitter->SetMinimumPaneSize(kMinimumPaneWidth);
    m_pListPane = new wxPanel(m_pSplitter);
    // Without wxTE_PROCESS_ENTER the control would send no wxEVT_TEXT_ENTER, and OnFilterEnter
    // would not run.
    m_pFilter = new wxTextCtrl(m_pListPane, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
    m_pFilter->SetHint("Find a member by name (Ctrl+F)");
    m_pFilter->Bind(wxEVT_TEXT, &CMivoView::OnFilterText, this);
    m_pFilter->Bind(wxEVT_TEXT_ENTER, &CMivoView::OnFilterEnter, this);
    m_pList = new CMemberList(m_pListPane, this);
    m_pList->Bind(wxEVT_IDLE, &CMivoView::OnListIdle, this);
    auto* paneSizer = new wxBoxSizer(wxVERTICAL);
    paneSizer->Add(m_pFilter, 0, wxEXPAND);
    paneSizer->Add(m_pList, 1, wxEXPAND);
    m_pListPane->SetSizer(paneSizer);
    // The canvas and the pane windows share one sizer with equal weight. A sizer gives hidden
    // windows no room, so the one that ShowPane leaves visible fills the area.
    m_pContentPane = new wxPanel(m_pSplitter);
    m_pCanvas = new CMivoCanvas(m_pContentPane, this);
    auto* contentSizer = new wxBoxSizer(wxVERTICAL);
    contentSizer->Add(m_pCanvas, 1, wxEXPAND);
    // What a pane may ask of the view, in the order of the host's fields: set the status text,
    // show or take off a picture, decode a bitmap member, get palette colours, get the sound of
    // the member on show. The last three look the document up at the time of the call and give an
    // empty result when there is none.
    const MemberPaneHost host{[this](const wxString& text) {
        auto* frame = wxDynamicCast(GetFrame(), wxFrame);
        if (wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr; bar && bar->GetFieldsCount() > kFrameTextPane) {
            bar->SetStatusText(text, kFrameTextPane);
        }
    },
                               [this](const BmpImage* image, const wxString& status, const std::string& nameEnd) {
                                   ShowPanePicture(image, status, nameEnd);
                               },
                               [this](int castIndex, int member) {
                                   const CMivoDoc* shown = GetMivoDoc();
                                   return shown ? DecodeBitmapMember(*shown, castIndex, member) : std::nullopt;
                               },
                               [this] {
                                   CMivoDoc* shown = GetMivoDoc();
                                   return shown ? FirstPaletteColours(*shown) : std::vector<std::uint32_t>();
                               },
                               [this] {
                                   const CMivoDoc* shown = GetMivoDoc();
                                   return shown && m_OtherOnShow ? shown->SoundOf(*m_OtherOnShow)
                                                                 : std::vector<std::uint8_t>();
                               }};
    // Created in the order of MemberPanes(), since ShowOther and GetPaneWindow use a kind's index
    // in that table as the index here. A pane without a window of its own leaves the canvas
    // visible.
    for (const MemberPaneKind* kind : MemberPanes()) {
        m_Panes.push_back(kind->m_Create(m_pContentPane, host));
        if (wxWindow* window = m_Panes.back()->Window()) contentSizer->Add(window, 1, wxEXPAND);
    }
    m_pContentPane->SetSizer(contentSizer);
    const Profile profile;
    // Just a stored "0" hides the list; a missing entry counts as "1". The list pane is hidden by
    // hand here because the splitter does not manage it until it is split in.
    if (profile.GetString(kSettingsSection, kMemberListKey, "1") == "0") {
        m_pListPane->Hide();
        m_pSplitter->Initialize(m_pContentPane);
    } else {
        m_pSplitter->SplitVertically(m_pListPane, m_pContentPane, m_pSplitter->FromDIP(kMemberListWidth));
    }
    // A name not in the table leaves the default backdrop in place.
    const std::string backdrop = profile.GetString(kSettingsSection, kBackdropKey, "");
    for (const BackdropChoice& choice : kBackdropChoices) {
        if (backdrop == choice.name) m_Backdrop = choice.backdrop;
    }
    // The frame fits its one child into the client area.
    frame->SendSizeEvent();
    m_pCanvas->SetFocus();
    // Makes this the document manager's current view, which is how menu commands find their way to
    // it.
    Activate(true);
    return true;
}

bool CMivoView::OnClose(bool deleteWindow) {
    // The base class asks the document to close; when it refuses, the view stays whole and usable.
    if (!wxView::OnClose(deleteWindow)) return false;
    Activate(false);
    // The view is cut off from its windows before they go, and also when deleteWindow is false and
    // they stay in the frame without it.
    if (m_pCanvas) m_pCanvas->DetachView();
    if (m_pList) m_pList->DetachView();
    // Leaves the pane while the canvas and the windows still exist, because a pane that takes its
    // picture off comes back through ShowPanePicture.
    if (m_pPaneOnShow) m_pPaneOnShow->Leave();
    // Destroying the outer splitter destroys the windows inside it too, so their pointers are just
    // cleared below.
    if (m_pOuterSplitter && deleteWindow) m_pOuterSplitter->Destroy();
    m_pOuterSplitter = nullptr;
    m_pFolders = nullptr;
    m_pSplitter = nullptr;
    m_pCanvas = nullptr;
    m_Panes.clear();
    m_pPaneOnShow = nullptr;
    m_pContentPane = nullptr;
    m_OtherOnShow.reset();
    m_pList = nullptr;
    m_pFilter = nullptr;
    m_pListPane = nullptr;
    return true;
}

void CMivoView::OnUpdate(wxView*, wxObject*) {
    if (!m_pCanvas) return;
    // The pane goes first: while its picture is on show, SyncPicture would return without taking
    // up the new document's image.
    ShowPane(nullptr);
    m_dZoom = 1.0;
    m_bAutoZoom = false;
    m_pCanvas->Scroll(0, 0);
    SyncPicture();
    ZoomForMemberOnShow();
    FitScrollRange();
    // The list gets its rows before ShowOtherFrom below, which selects one of them.
    if (m_pList) m_pList->ShowRows();
    // A file without a bitmap to show comes up with its first member of another kind.
    const CMivoDoc* doc = GetMivoDoc();
    if (doc && !doc->HasMemberOnShow()) ShowOtherFrom(0, +1);
    m_pCanvas->Refresh();
}

void CMivoView::SyncPicture() {
    // A pane's picture is put on show by the pane.
    if (m_pPanePicture) return;
    const CMivoDoc* doc = GetMivoDoc();
    const BmpImage* image = doc && doc->HasMemberOnShow() ? doc->GetImage() : nullptr;
    // Forgetting the serial as well makes the next image load even if its serial equals the last
    // one seen.
    if (!image) {
        m_Picture.Clear();
        m_bPictureKnown = false;
        return;
    }
    // An unchanged serial means the same image, so repaints and zooms do not convert it again.
    if (m_bPictureKnown && m_nPictureSerial == doc->GetImageSerial()) return;
    m_Picture.Show(*image);
    m_nPictureSerial = doc->GetImageSerial();
    m_bPictureKnown = true;
}

// Sizes are rounded up so that a last partial pixel can still be scrolled to: 101 pixels at 1/3
// make 33.67 and a range of 34. Must run after a change of the zoom or of the size on show.
void CMivoView::FitScrollRange() {
    if (const std::optional<wxSize> size = ShownSize()) {
        m_pCanvas->SetVirtualSize(static_cast<int>(std::ceil(size->x * m_dZoom)),
                                  static_cast<int>(std::ceil(size->y * m_dZoom)));
    } else {
        m_pCanvas->SetVirtualSize(kEmptyScrollSize, kEmptyScrollSize);
    }
}

wxSize CMivoView::ScaledSize() const {
    return wxSize(static_cast<int>(std::ceil(m_Picture.Width() * m_dZoom)),
                  static_cast<int>(std::ceil(m_Picture.Height() * m_dZoom)));
}

// With a client width of 500, a picture scaled to 200 starts at 150; one scaled to 800 starts at 0
// and is scrolled instead.
wxPoint CMivoView::PictureOrigin() const {
    if (!m_pCanvas || !m_Picture.IsOk()) return wxPoint(0, 0);
    const wxSize client = m_pCanvas->GetClientSize();
    const wxSize scaled = ScaledSize();
    return wxPoint(std::max(0, (client.x - scaled.x) / 2), std::max(0, (client.y - scaled.y) / 2));
}

// A pane's picture takes precedence. Otherwise the size comes from the document and not from
// m_Picture, so a member whose image could not be built still has one.
std::optional<wxSize> CMivoView::ShownSize() const {
    if (m_pPanePicture) return wxSize(m_Picture.Width(), m_Picture.Height());
    const CMivoDoc* doc = GetMivoDoc();
    if (!doc || !doc->HasMemberOnShow()) return std::nullopt;
    return wxSize(doc->GetWidth(), doc->GetHeight());
}

void CMivoView::ShowPanePicture(const BmpImage* image, const wxString& status, const std::string& nameEnd) {
    // Taken before the picture is replaced, to tell below whether the size changed.
    const wxSize before(m_Picture.Width(), m_Picture.Height());
    const bool paneBefore = m_pPanePicture != nullptr;
    // Must be set before SyncPicture runs below, which does nothing while a pane's picture is set.
    // The view does not own the image.
    m_pPanePicture = image;
    m_strPaneStatus = status;
    // The document's picture goes on show again once the pane's is taken off.
    m_bPictureKnown = false;
    if (image) {
        m_Picture.Show(*image);
    } else {
        SyncPicture();
    }
    if (CMivoDoc* doc = GetMivoDoc()) {
        // Passes m_OtherOnShow along with the image, so ShowOther sets that index before it lets
        // the pane show its content.
        doc->SetImageOverride(image, image ? m_OtherOnShow : std::nullopt, nameEnd);
    }
    if (!m_pCanvas) return;
    // The frames of a film loop keep the zoom and the scroll position.
    if (!image || !paneBefore || before != wxSize(m_Picture.Width(), m_Picture.Height())) {
        ZoomForMemberOnShow();
        FitScrollRange();
    }
    // The background is not erased, which would flicker between the frames of a film loop.
    m_pCanvas->Refresh(false);
}

void CMivoView::ZoomForMemberOnShow() {
    const std::optional<wxSize> size = ShownSize();
    if (!size) return;
    const int longest = std::max(size->x, size->y);
    if (longest >= kTinySide) {
        // Back to 1:1 after a tiny member, unless the user chose the zoom.
        if (m_bAutoZoom) m_dZoom = 1.0;
        m_bAutoZoom = false;
        return;
    }
    // Takes the first level that reaches kVisibleSide: a 5 x 3 member gives 30 pixels at 6 and 40
    // at 8, so it comes up at 800%. The last level stands in when no level reaches it, as with a
    // size of 0.
    double zoom = kZoomLevels[std::size(kZoomLevels) - 1];
    for (const double level : kZoomLevels) {
        if (level * longest >= kVisibleSide) {
            zoom = level;
            break;
        }
    }
    // A zoom that is already large enough stays, whether the user or an earlier tiny member set
    // it: after a 1-pixel member at 32, a 5-pixel one stays at 32.
    if (zoom <= m_dZoom) return;
    m_dZoom = zoom;
    m_bAutoZoom = true;
    m_pCanvas->Scroll(0, 0);
}

void CMivoView::OnDraw(wxDC* dc) {
    SyncPicture();
    if (m_Picture.IsOk() && m_pCanvas) {
        // Only the part in the window is made into a bitmap, so its size is bounded by
        // the window's whatever the picture's.
        const wxRect visible(m_pCanvas->GetViewStart(), m_pCanvas->GetClientSize());
        const wxPoint origin = PictureOrigin();
        const wxRect area = visible.Intersect(wxRect(origin, ScaledSize()));
        if (!area.IsEmpty()) {
            // The same area measured from the picture's top left, still in zoomed pixels. In a 500
            // x 400 window scrolled to x 100, a picture scaled to 1000 x 300 has its origin at (0,
            // 50): the area is 500 x 300 at (100, 50), the source starts at (100, 0).
            const wxRect source(area.GetPosition() - origin, area.GetSize());
            const wxImage part = m_Picture.Render(source, m_dZoom, m_Backdrop);
            if (part.IsOk()) dc->DrawBitmap(wxBitmap(part), area.GetPosition(), false);
        }
    }
    // Done with each paint, so a change that refreshes the canvas needs no status call of its own.
    UpdateStatusBar();
}

void CMivoView::UpdateStatusBar() {
    auto* frame = wxDynamicCast(GetFrame(), wxFrame);
    // A bar with too few fields is left alone, as writing to a field it does not have is an error.
    if (wxStatusBar* bar = frame ? frame->GetStatusBar() : nullptr; bar && bar->GetFieldsCount() > kMemberTextPane) {
        bar->SetStatusText(FrameText(), kFrameTextPane);
        bar->SetStatusText(MemberText(), kMemberTextPane);
        if (bar->GetFieldsCount() > kZoomPane) bar->SetStatusText(ZoomText(), kZoomPane);
    }
}

// The order of the tests matters: a pane's picture brings its own status text, and a member of
// another kind must be caught before the document's bitmap, which may still be current behind it.
wxString CMivoView::FrameText() const {
    if (m_pPanePicture) return m_strPaneStatus;
    const CMivoDoc* doc = GetMivoDoc();
    // KindKeyOf takes a row, so one is made up with just the member's index filled in.
    if (doc && m_OtherOnShow) return doc->KindKeyOf(MemberRow{0, 0, *m_OtherOnShow});
    if (!doc || !doc->HasMemberOnShow()) return wxString();
    return wxString::Format("Frame %d / %d Size %d x %d Bits %d", doc->GetCurrentMember(), doc->GetMemberCount(),
                            doc->GetWidth(), doc->GetHeight(), doc->GetBitsPerPixel());
}

wxString CMivoView::MemberText() const {
    const CMivoDoc* doc = GetMivoDoc();
    if (doc && m_OtherOnShow) {
        const CastMember& member = doc->GetCastMember(*m_OtherOnShow);
        return wxString::Format("%d-%d %s", member.m_nCastIndex, member.m_nMemberNumber, ToWxString(member.m_strName));
    }
    if (!doc || !doc->HasMemberOnShow()) return wxString();
    return wxString::Format("%d-%d %s %s", doc->GetCastIndex(), doc->GetMemberNumber(),
                            ToWxString(doc->GetMemberName()), ToWxString(doc->GetPaletteLabel()));
}

wxString CMivoView::ZoomText() const {
    // A member of another kind has no zoom unless its pane shows a picture.
    if ((m_OtherOnShow && !m_pPanePicture) || !ShownSize()) return wxString();
    // Rounded for display only: 1/3 reads 33%, 2/3 reads 67% and 1/16 reads 6%.
    return wxString::Format("Zoom %d%%", static_cast<int>(std::lround(m_dZoom * 100)));
}

void CMivoView::OnChangeFilename() {
    wxWindow* frame = GetFrame();
    const wxDocument* doc = GetDocument();
    if (frame && doc) frame->SetLabel(MainWindowTitle(doc->GetUserReadableName()));
}

void CMivoView::OnLButtonDown() { Step(+1); }

void CMivoView::OnRButtonDown() { Step(-1); }

// Stepping keeps to what is on show: from a member of another kind it goes on among those kinds,
// from a bitmap the document steps among its own members.
void CMivoView::Step(int delta) {
    CMivoDoc* doc = GetMivoDoc();
    if (doc && m_OtherOnShow) {
        const std::vector<MemberRow>& rows = doc->GetRows();
        const auto onShow = std::find_if(rows.begin(), rows.end(),
                                         [&](const MemberRow& row) { return row.m_nOther == *m_OtherOnShow; });
        // Starts at the neighbouring row, not the one on show. With other kinds in rows 1 and 4, a
        // step of +1 from row 1 begins at row 2, passes the bitmaps and shows row 4.
        ShowOtherFrom(onShow - rows.begin() + delta, delta);
        return;
    }
    // A member whose image could not be built still lets the user step on.
    if (!doc || !doc->HasMemberOnShow() || !m_pCanvas) return;
    if (doc->StepMember(delta)) MemberChanged();
}

bool CMivoView::ShowOtherFrom(std::ptrdiff_t row, int direction) {
    const CMivoDoc* doc = GetMivoDoc();
    if (!doc) return false;
    const std::vector<MemberRow>& rows = doc->GetRows();
    // The index is signed so that walking back past row 0 gives -1 and ends the loop instead of
    // wrapping round.
    for (; row >= 0 && row < std::ssize(rows); row += direction) {
        const MemberRow& each = rows[static_cast<std::size_t>(row)];
        // Passes over bitmap rows and members that no pane can show. When nothing is left in this
        // direction, the member on show stays.
        if (each.m_nOther == MemberRow::kNone || !ShowOther(each)) continue;
        if (m_pList) m_pList->SelectMemberOnShow();
        return true;
    }
    return false;
}

bool CMivoView::ShowMember(int position) {
    CMivoDoc* doc = GetMivoDoc();
    if (!doc || !m_pCanvas) return false;
    // Asking for the current member is a success without any redraw, unless a member of another
    // kind is covering it.
    if (position == doc->GetCurrentMember() && doc->HasMemberOnShow()) {
        // Back from a text to the picture it replaced.
        if (m_OtherOnShow) MemberChanged();
        return true;
    }
    if (!doc->ShowMember(position)) return false;
    MemberChanged();
    return true;
}

bool CMivoView::ShowRow(const MemberRow& row) {
    if (row.m_nOther != MemberRow::kNone) return ShowOther(row);
    // Positions count from 1; a row with neither an index of another kind nor a position cannot be
    // shown.
    return row.m_nPosition > 0 && ShowMember(row.m_nPosition);
}

bool CMivoView::ShowOther(const MemberRow& row) {
    CMivoDoc* doc = GetMivoDoc();
    if (!doc || !m_pContentPane || row.m_nOther == MemberRow::kNone) return false;
    const MemberContent& content = doc->ContentOf(row);
    const MemberPaneKind* kind = PaneFor(content);
    // Returns before the layout is touched, so a member without a pane leaves the present one on
    // show.
    if (!kind) return false;
    const std::span<const MemberPaneKind* const> kinds = MemberPanes();
    // The index of the kind in the table is also the index of its pane in m_Panes.
    CMemberPane& pane = *m_Panes[static_cast<std::size_t>(std::find(kinds.begin(), kinds.end(), kind) - kinds.begin())];
    // On show first: the pane that leaves may take its picture off.
    ShowPane(&pane);
    // Set before pane.Show, because the pane may call back at once and the callbacks for pictures
    // and sound read this index.
    m_OtherOnShow = row.m_nOther;
    pane.Show(content);
    UpdateStatusBar();
    return true;
}

wxWindow* CMivoView::GetPaneWindow(std::string_view key) const {
    const std::span<const MemberPaneKind* const> kinds = MemberPanes();
    for (std::size_t k = 0; k < m_Panes.size(); ++k) {
        if (key == kinds[k]->m_szKey) return m_Panes[k]->Window();
    }
    return nullptr;
}

void CMivoView::ShowPane(CMemberPane* pane) {
    // Cleared before the pane leaves, so that what its callbacks bring up already belongs to the
    // picture mode.
    if (!pane) m_OtherOnShow.reset();
    // Stepping from picture to picture leaves the layout alone.
    if (!pane && !m_pPaneOnShow && m_pCanvas->IsShown()) return;
    // A pane that is shown again with other content is not told to leave.
    if (m_pPaneOnShow && m_pPaneOnShow != pane) m_pPaneOnShow->Leave();
    m_pPaneOnShow = pane;
    // The canvas also stays visible for a pane without a window, which shows its picture there.
    m_pCanvas->Show(!pane || !pane->Window());
    for (const std::unique_ptr<CMemberPane>& each : m_Panes) {
        if (wxWindow* window = each->Window()) window->Show(each.get() == pane);
    }
    m_pContentPane->Layout();
}

// The order counts: the pane must be gone before SyncPicture takes the document's image, the zoom
// depends on the size now on show, and the scroll range depends on both.
void CMivoView::MemberChanged() {
    ShowPane(nullptr);
    SyncPicture();
    ZoomForMemberOnShow();
    FitScrollRange();
    if (m_pList) m_pList->SelectMemberOnShow();
    m_pCanvas->Refresh(true);
}

bool CMivoView::OnKey(const wxKeyEvent& event) {
    // Combinations with Ctrl, Alt or Shift are left to menus and controls.
    if (event.HasAnyModifiers()) return false;
    // The pane on show has first say, so it can give the stepping keys a meaning of its own.
    if (m_pPaneOnShow && m_pPaneOnShow->OnKey(event)) return true;
    const CMivoDoc* doc = GetMivoDoc();
    switch (event.GetKeyCode()) {
    case WXK_RIGHT:
    case WXK_DOWN:
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
    case WXK_SPACE: Step(+1); return true;
    case WXK_LEFT:
    case WXK_UP:
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
    case WXK_BACK: Step(-1); return true;
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        // Home and End keep to the kind on show, as stepping does: the first or last row a pane
        // can show, or the first or last bitmap. They count as handled even when nothing changes.
        if (m_OtherOnShow) {
            ShowOtherFrom(0, +1);
        } else if (doc && doc->HasMemberOnShow()) {
            ShowMember(1);
        }
        return true;
    case WXK_END:
    case WXK_NUMPAD_END:
        if (m_OtherOnShow && doc) {
            ShowOtherFrom(std::ssize(doc->GetRows()) - 1, -1);
        } else if (doc && doc->HasMemberOnShow()) {
            ShowMember(doc->GetMemberCount());
        }
        return true;
    default: return false;
    }
}

void CMivoView::OnWheel(const wxMouseEvent& event) {
    if (!m_pCanvas || event.GetWheelDelta() == 0) return;
    // A fine wheel can report parts of a notch: a rotation of 60 with a delta of 120 is 0.5. The
    // test above keeps the division from a delta of 0.
    const double notches = static_cast<double>(event.GetWheelRotation()) / event.GetWheelDelta();
    if (event.ControlDown()) {
        // One event moves one zoom level, however far the wheel turned, about the point under the
        // pointer.
        ZoomTo(NextZoomLevel(m_dZoom, notches > 0 ? +1 : -1), event.GetPosition());
        return;
    }
    // One notch of three lines gives 3 x 16 = 48 pixels at a display scale of 100%.
    const int step = static_cast<int>(std::lround(notches * event.GetLinesPerAction() * m_pCanvas->FromDIP(kWheelLine)));
    const wxPoint start = m_pCanvas->GetViewStart();
    // The wheel turned away from the user scrolls down (or right, for a sideways wheel).
    if (event.GetWheelAxis() == wxMOUSE_WHEEL_HORIZONTAL) {
        m_pCanvas->Scroll(start.x + step, -1);
    } else {
        // The -1 leaves the other axis where it is. A positive rotation lowers y: from 100 with a
        // step of 48 the canvas goes to 52.
        m_pCanvas->Scroll(-1, start.y - step);
    }
}

wxPoint CMivoView::CanvasCentre() const {
    const wxSize client = m_pCanvas->GetClientSize();
    return wxPoint(client.x / 2, client.y / 2);
}

void CMivoView::ZoomTo(double zoom, wxPoint anchor) {
    SyncPicture();
    if (!m_pCanvas || !m_Picture.IsOk()) return;
    const double longest = std::max(m_Picture.Width(), m_Picture.Height());
    // Keeps the longer side within 2^30 pixels, so that the scaled sizes fit into an int.
    zoom = std::min(zoom, kMaxScaledSide / longest);
    if (std::abs(zoom - m_dZoom) < kZoomTolerance) return;
    // The picture's point under the anchor before, in source pixels.
    const wxPoint start = m_pCanvas->GetViewStart();
    const wxPoint before = PictureOrigin();
    // Undoes scroll, centring and zoom. A 100-pixel picture in a 500-pixel client at zoom 1 starts
    // at 200, so an anchor at 250 lies on source pixel 50.
    const double sourceX = (start.x + anchor.x - before.x) / m_dZoom;
    const double sourceY = (start.y + anchor.y - before.y) / m_dZoom;
    m_dZoom = zoom;
    m_bAutoZoom = false;
    // The new range must be set before Scroll, which limits the position to the range, and before
    // PictureOrigin, as scroll bars that come or go change the client size.
    FitScrollRange();
    const wxPoint after = PictureOrigin();
    // Continuing the example, zoom 8 makes 800 pixels with origin 0, and 50 x 8 - 250 scrolls to
    // 150: source pixel 50 is again at 250 in the window.
    m_pCanvas->Scroll(static_cast<int>(std::lround(sourceX * zoom)) + after.x - anchor.x,
                      static_cast<int>(std::lround(sourceY * zoom)) + after.y - anchor.y);
    m_pCanvas->Refresh(true);
}

void CMivoView::OnZoomIn(wxCommandEvent&) { ZoomTo(NextZoomLevel(m_dZoom, +1), CanvasCentre()); }

void CMivoView::OnZoomOut(wxCommandEvent&) { ZoomTo(NextZoomLevel(m_dZoom, -1), CanvasCentre()); }

void CMivoView::OnActualSize(wxCommandEvent&) { ZoomTo(1.0, CanvasCentre()); }

void CMivoView::OnFitToWindow(wxCommandEvent&) {
    if (!m_pCanvas || !m_Picture.IsOk()) return;
    // The client area without scroll bars, which the fitted picture does not need.
    const wxSize client = m_pCanvas->GetSize();
    // The smaller ratio lets both sides fit: a 1600 x 600 picture in an 800 x 600 window gets 0.5,
    // not 1.
    const double zoom = std::min(static_cast<double>(client.x) / m_Picture.Width(),
                                 static_cast<double>(client.y) / m_Picture.Height());
    ZoomTo(std::min(zoom, kZoomLevels[std::size(kZoomLevels) - 1]), wxPoint(0, 0));
    // Needed apart from ZoomTo, which returns without scrolling when the zoom does not change.
    m_pCanvas->Scroll(0, 0);
}

void CMivoView::OnBackdrop(wxCommandEvent& event) {
    for (const BackdropChoice& choice : kBackdropChoices) {
        if (choice.command != event.GetId()) continue;
        m_Backdrop = choice.backdrop;
        // Saved at once rather than on closing, under the name that OnCreate looks up.
        WriteProfileString(kSettingsSection, kBackdropKey, choice.name);
    }
    if (m_pCanvas) m_pCanvas->Refresh(true);
}

void CMivoView::OnUpdateBackdrop(wxUpdateUIEvent& event) {
    for (const BackdropChoice& choice : kBackdropChoices) {
        if (choice.command == event.GetId()) event.Check(choice.backdrop == m_Backdrop);
    }
}

// The splitter itself holds the state, so there is no flag to keep in step with it.
bool CMivoView::IsMemberListShown() const { return m_pSplitter && m_pSplitter->IsSplit(); }

void CMivoView::OnMemberList(wxCommandEvent&) {
    if (!m_pSplitter) return;
    if (m_pSplitter->IsSplit()) {
        // The splitter hides the pane it gives up, so the way back has to show it again before
        // splitting.
        m_pSplitter->Unsplit(m_pListPane);
    } else {
        m_pListPane->Show();
        m_pSplitter->SplitVertically(m_pListPane, m_pContentPane, m_pSplitter->FromDIP(kMemberListWidth));
        // Another member may have come on show while the list was hidden.
        m_pList->SelectMemberOnShow();
    }
    WriteProfileString(kSettingsSection, kMemberListKey, IsMemberListShown() ? "1" : "0");
}

void CMivoView::OnUpdateMemberList(wxUpdateUIEvent& event) { event.Check(IsMemberListShown()); }

// While a member of another kind is on show, the picture is not, unless its pane made one.
void CMivoView::OnUpdatePicture(wxUpdateUIEvent& event) {
    // m_Picture can still hold the bitmap behind a text or other pane, so testing it alone would
    // leave the commands enabled.
    event.Enable(m_Picture.IsOk() && (!m_OtherOnShow || m_pPanePicture));
}

void CMivoView::OnEditCopy(wxCommandEvent&) {
    SyncPicture();
    if (!m_Picture.IsOk()) return;
    // The whole picture goes to the clipboard, not the part in the window, and the zoom plays no
    // part.
    const wxImage image = m_Picture.ToImage();
    // Opens the clipboard and closes it again at the end of the scope; it tests false when the
    // clipboard could not be opened.
    wxClipboardLocker clipboard;
    if (!image.IsOk() || !clipboard) {
        AfxMessageBox("The picture could not be put on the clipboard.");
        return;
    }
    // The clipboard takes ownership of the data object, so it is not deleted here. Flush then
    // keeps the picture available after the program ends.
    wxTheClipboard->SetData(new wxBitmapDataObject(wxBitmap(image)));
    wxTheClipboard->Flush();
}

void CMivoView::OnEditFind(wxCommandEvent& event) {
    if (!m_pFilter) return;
    // The filter box sits in the list pane, so it cannot take the focus while the list is hidden.
    // Showing the list this way also saves the choice in the profile.
    if (!IsMemberListShown()) OnMemberList(event);
    m_pFilter->SetFocus();
    m_pFilter->SelectAll();
}

void CMivoView::OnFilterText(wxCommandEvent&) {
    if (m_pList && m_pFilter) m_pList->SetNameFilter(m_pFilter->GetValue());
}

void CMivoView::OnFilterEnter(wxCommandEvent&) {
    if (!m_pList) return;
    for (long item = 0; item < m_pList->GetItemCount(); ++item) {
        // Works on the rows left by the filter, from the top, and moves on when a row cannot be
        // shown. If none can, nothing changes.
        if (const MemberRow* row = m_pList->RowAt(item); row && ShowRow(*row)) {
            m_pList->SelectMemberOnShow();
            return;
        }
    }
}

void CMivoView::OnListIdle(wxIdleEvent& event) {
    event.Skip();
    CMivoDoc* doc = GetMivoDoc();
    // A false result ends the run of idle calls until the next ordinary idle event.
    if (!doc || !m_pList || !doc->ReadMoreContents(kContentReadBudget)) return;
    // Without this, wxWidgets would send no further idle event until some other event arrives, and
    // reading would stall after one slice.
    event.RequestMore();
    m_pList->Refresh();
}

bool CMivoView::IsFolderPanelShown() const { return m_pOuterSplitter && m_pOuterSplitter->IsSplit(); }

void CMivoView::ShowFolder(const std::string& folder) {
    if (!m_pFolders) return;
    // A panel already open keeps the width the user gave it; just the folder in it changes.
    if (!IsFolderPanelShown()) {
        m_pFolders->Show();
        m_pOuterSplitter->SplitVertically(m_pFolders, m_pSplitter, m_pOuterSplitter->FromDIP(kFolderPanelWidth));
    }
    m_pFolders->ShowFolder(folder);
}

void CMivoView::OnOpenFolder(wxCommandEvent&) {
    const CMivoDoc* doc = GetMivoDoc();
    const std::string start = doc && !doc->GetFilePath().empty() ? FolderOf(doc->GetFilePath()) : std::string();
    wxDirDialog dialog(GetFrame(), "Open Folder", ToWxString(start), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) return;
    ShowFolder(FromWxString(dialog.GetPath()));
}

void CMivoView::OnNextFile(wxCommandEvent&) {
    // The panel exists even while hidden, so its being shown is tested too: stepping through files
    // works only with an open folder panel.
    if (m_pFolders && IsFolderPanelShown()) m_pFolders->Step(+1);
}

void CMivoView::OnPreviousFile(wxCommandEvent&) {
    if (m_pFolders && IsFolderPanelShown()) m_pFolders->Step(-1);
}

void CMivoView::OnUpdateFolderStep(wxUpdateUIEvent& event) { event.Enable(IsFolderPanelShown()); }

}  // namespace mivo
