/*
 * Builds the fixed parts of the main window: menu bar, toolbar, accelerators and icon. One prompt
 * table, searched by command id, gives the menu items their help text and the buttons their help
 * and tooltips, and one list of commands without a handler greys menus and toolbar alike.
 * CreateMainMenu also returns the file menu and the separator that CRecentFileList::ShowIn needs
 * to place its entries. A new command needs its id in a builder, its text in the prompt table and,
 * for a shortcut, an accelerator entry as well as the label.
 */
#include "app/resources.h"

#include <iterator>

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/bitmap.h>
#include <wx/menu.h>
#include <wx/toolbar.h>

#include "app/resource.h"
#include "app/mivo_icon.xpm"

namespace mivo {
namespace {

struct Prompt {
    int id;
    const char* text;  // the prompt, then after a newline the tooltip
};

// Searched from the top, so the first entry for an id wins. An entry without a newline has no
// tooltip, which suits commands that have no toolbar button.
constexpr Prompt kPrompts[] = {
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_OPEN_FOLDER, "List the Director files of a folder and its sub-folders beside the members"},
    {ID_FILE_NEXT, "Open the next file of the folder"},
    {ID_FILE_PREVIOUS, "Open the previous file of the folder"},
    {ID_FILE_EXPORT_ALL, "Write every member of the file into a folder as the batch conversion does"},
    {ID_FILE_EXPORT_SELECTED, "Write the members selected in the list into a folder as the batch conversion does"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_UNDO, "Undo the last action"},
    {ID_EDIT_FIND, "Narrow the member list to the members whose names hold a text"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application; prompts to save documents"},
    {ID_HELP_INDEX, "List Help topics"},
    {ID_HELP_USING, "Display instructions about how to use help"},
    {ID_CONTEXT_HELP, "Display help for clicked on buttons, menus and windows\nHelp"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar"},
    {ID_VIEW_MEMBER_LIST, "Show or hide the list of the file's members"},
    {ID_VIEW_ZOOM_IN, "Enlarge the picture"},
    {ID_VIEW_ZOOM_OUT, "Reduce the picture"},
    {ID_VIEW_ACTUAL_SIZE, "Show the picture at its actual size"},
    {ID_VIEW_FIT_TO_WINDOW, "Show the whole picture in the window"},
    {ID_VIEW_BACKDROP_CHEQUERBOARD, "Show transparent parts over a chequerboard"},
    {ID_VIEW_BACKDROP_WHITE, "Show transparent parts over white"},
    {ID_VIEW_BACKDROP_BLACK, "Show transparent parts over black"},
};

// ID_FILE_NEW gives "Create a new document" as prompt and "New" as tooltip. ID_FILE_NEXT has no
// newline, so BeforeFirst returns the whole text and AfterFirst an empty one.
wxString PromptPart(int id, bool tooltip) {
    for (const Prompt& prompt : kPrompts) {
        if (prompt.id != id) continue;
        const wxString text = prompt.text;
        return tooltip ? text.AfterFirst('\n') : text.BeforeFirst('\n');
    }
    // An id without an entry, such as ID_CONV, gets an empty text rather than an error.
    return wxString();
}

// The program has no handler for these, so they stay greyed.
constexpr int kDisabledCommands[] = {ID_FILE_PRINT,  ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_SETUP,
                                     ID_EDIT_UNDO,   ID_EDIT_CUT,           ID_EDIT_PASTE,
                                     ID_HELP_INDEX,  ID_HELP_USING,         ID_CONTEXT_HELP};

// Passes the prompt as the item's help string, which the framework shows in the status bar while
// the item is highlighted.
void Append(wxMenu* menu, int id, const wxString& text, wxItemKind kind = wxITEM_NORMAL) {
    menu->Append(id, text, CommandPrompt(id), kind);
}

void DisableUnhandled(wxMenu* menu) {
    for (int id : kDisabledCommands) {
        // Each menu holds only some of the listed ids, and enabling an id that a menu lacks is an
        // error in the toolkit, hence the test first.
        if (menu->FindChildItem(id)) menu->Enable(id, false);
    }
}

}  // namespace

wxString CommandPrompt(int id) { return PromptPart(id, false); }

wxString CommandTooltip(int id) { return PromptPart(id, true); }

// The menus are made first, greyed next and joined to the bar last. The bar then owns them, so the
// file menu and anchor pointers in the result are good only as long as the bar lives.
MainMenu CreateMainMenu() {
    MainMenu result;
    auto* file = new wxMenu;
    // In a label the letter after & is the access key and the text after the tab is the shortcut
    // on show. CreateAccelerators keeps a table of its own, so a changed shortcut has to be
    // altered in both places.
    Append(file, ID_FILE_NEW, "&New\tCtrl+N");
    Append(file, ID_FILE_OPEN, "&Open...\tCtrl+O");
    Append(file, ID_FILE_OPEN_FOLDER, "Open &Folder...");
    Append(file, ID_FILE_NEXT, "Ne&xt File\tCtrl+PgDn");
    Append(file, ID_FILE_PREVIOUS, "Pre&vious File\tCtrl+PgUp");
    Append(file, ID_FILE_SAVE, "&Save\tCtrl+S");
    Append(file, ID_FILE_SAVE_AS, "Save &As...");
    Append(file, ID_FILE_EXPORT_ALL, "&Export All...\tCtrl+Shift+E");
    Append(file, ID_FILE_EXPORT_SELECTED, "Export Se&lected...");
    file->AppendSeparator();
    Append(file, ID_FILE_PRINT, "&Print...\tCtrl+P");
    Append(file, ID_FILE_PRINT_PREVIEW, "Print Pre&view");
    Append(file, ID_FILE_PRINT_SETUP, "P&rint Setup...");
    // ShowEntries counts the items up to this one and inserts from there. It is the 14th item, so
    // the first recent file goes in at index 14, counted from 0, and the closing separator and
    // Exit move down.
    result.m_pRecentFileAnchor = file->AppendSeparator();
    // The recent-file list puts its entries (or the greyed "Recent File") here.
    file->AppendSeparator();
    Append(file, ID_APP_EXIT, "E&xit");

    auto* edit = new wxMenu;
    Append(edit, ID_EDIT_UNDO, "&Undo\tCtrl+Z");
    edit->AppendSeparator();
    Append(edit, ID_EDIT_CUT, "Cu&t\tCtrl+X");
    // Ctrl+C stays the Auto Conversion dialog's.
    Append(edit, ID_EDIT_COPY, "&Copy\tCtrl+Shift+C");
    Append(edit, ID_EDIT_PASTE, "&Paste\tCtrl+V");
    edit->AppendSeparator();
    Append(edit, ID_EDIT_FIND, "&Find Member\tCtrl+F");

    auto* view = new wxMenu;
    Append(view, ID_VIEW_TOOLBAR, "&Toolbar", wxITEM_CHECK);
    Append(view, ID_VIEW_STATUS_BAR, "&Status Bar", wxITEM_CHECK);
    view->AppendSeparator();
    Append(view, ID_VIEW_MEMBER_LIST, "&Member List", wxITEM_CHECK);
    view->AppendSeparator();
    Append(view, ID_VIEW_ZOOM_IN, "Zoom &In\tCtrl++");
    Append(view, ID_VIEW_ZOOM_OUT, "Zoom &Out\tCtrl+-");
    Append(view, ID_VIEW_ACTUAL_SIZE, "&Actual Size\tCtrl+0");
    Append(view, ID_VIEW_FIT_TO_WINDOW, "&Fit to Window");
    view->AppendSeparator();
    // Radio items that follow each other form one group in which one is chosen. An item of another
    // kind between these three would split the group.
    Append(view, ID_VIEW_BACKDROP_CHEQUERBOARD, "&Chequerboard Background", wxITEM_RADIO);
    Append(view, ID_VIEW_BACKDROP_WHITE, "&White Background", wxITEM_RADIO);
    Append(view, ID_VIEW_BACKDROP_BLACK, "&Black Background", wxITEM_RADIO);

    auto* help = new wxMenu;
    Append(help, ID_HELP_INDEX, "&Index");
    Append(help, ID_HELP_USING, "&Using Help");
    help->AppendSeparator();
    Append(help, ID_APP_ABOUT, "&About Mivo...");

    // A menu bar here carries only drop-down menus, so the command has a menu of its own.
    auto* conv = new wxMenu;
    Append(conv, ID_CONV, "&Conv\tCtrl+C");

    // Runs once the items are all in place, since an item added later would stay enabled. The Conv
    // menu is left out because its one command is not in the list.
    for (wxMenu* menu : {file, edit, view, help}) DisableUnhandled(menu);
    result.m_pMenuBar = new wxMenuBar;
    result.m_pMenuBar->Append(file, "&File");
    result.m_pMenuBar->Append(edit, "&Edit");
    result.m_pMenuBar->Append(view, "&View");
    result.m_pMenuBar->Append(help, "&Help");
    result.m_pMenuBar->Append(conv, "&Conv");
    result.m_pFileMenu = file;
    return result;
}

// Adds the buttons, greys those without a handler and lays the bar out. A button that cannot be
// added ends it at once, with the earlier ones in place but the bar not realized.
bool AddToolbarButtons(wxToolBar& toolbar) {
    struct Button {
        int id;
        wxArtID art;
    };
    // Marks a separator in the table below, so no real button may have the id 0.
    constexpr int kSeparator = 0;
    const Button buttons[] = {
        {ID_FILE_NEW, wxART_NEW},     {ID_FILE_OPEN, wxART_FILE_OPEN}, {ID_FILE_SAVE, wxART_FILE_SAVE},
        {kSeparator, {}},             {ID_EDIT_CUT, wxART_CUT},        {ID_EDIT_COPY, wxART_COPY},
        {ID_EDIT_PASTE, wxART_PASTE}, {kSeparator, {}},                {ID_FILE_PRINT, wxART_PRINT},
        {ID_APP_ABOUT, wxART_INFORMATION}, {ID_CONTEXT_HELP, wxART_HELP},
    };
    for (const Button& button : buttons) {
        if (button.id == kSeparator) {
            toolbar.AddSeparator();
            continue;
        }
        const wxBitmap image = wxArtProvider::GetBitmap(button.art, wxART_TOOLBAR, wxSize(16, 16));
        const wxString tooltip = CommandTooltip(button.id);
        // The same text serves as the button's label and as its tooltip.
        if (!toolbar.AddTool(button.id, tooltip, image, tooltip)) return false;
        // The long help is the status bar text, the same as for the menu item with this id.
        toolbar.SetToolLongHelp(button.id, CommandPrompt(button.id));
    }
    for (int id : kDisabledCommands) {
        // Of the nine buttons this greys Cut, Paste, Print and Help; listed commands without a
        // button, such as Undo, are passed over.
        if (toolbar.FindById(id)) toolbar.EnableTool(id, false);
    }
    // Comes last, because the toolkit shows added tools only once the bar is realized.
    return toolbar.Realize();
}

// The keys send the same command ids as the menu items, so one handler serves both. Keypad keys
// have their own key codes in the toolkit and so need their own entries.
wxAcceleratorTable CreateAccelerators() {
    // The shortcut texts of Print, Undo, Cut and Paste are labels only: Ctrl+X ends the
    // program and Ctrl+C opens the Auto Conversion dialog.
    wxAcceleratorEntry entries[] = {
        {wxACCEL_CTRL, 'N', ID_FILE_NEW}, {wxACCEL_CTRL, 'O', ID_FILE_OPEN}, {wxACCEL_CTRL, 'S', ID_FILE_SAVE},
        {wxACCEL_CTRL, 'X', ID_APP_EXIT}, {wxACCEL_CTRL, 'C', ID_CONV},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'C', ID_EDIT_COPY}, {wxACCEL_CTRL, 'F', ID_EDIT_FIND},
        {wxACCEL_CTRL | wxACCEL_SHIFT, 'E', ID_FILE_EXPORT_ALL}, {wxACCEL_CTRL, WXK_PAGEDOWN, ID_FILE_NEXT}, {wxACCEL_CTRL, WXK_PAGEUP, ID_FILE_PREVIOUS},
        // Ctrl++ whether "+" is typed with Shift ("=" key) or on the keypad.
        {wxACCEL_CTRL, '+', ID_VIEW_ZOOM_IN}, {wxACCEL_CTRL | wxACCEL_SHIFT, '+', ID_VIEW_ZOOM_IN},
        {wxACCEL_CTRL, '=', ID_VIEW_ZOOM_IN}, {wxACCEL_CTRL | wxACCEL_SHIFT, '=', ID_VIEW_ZOOM_IN},
        {wxACCEL_CTRL, WXK_NUMPAD_ADD, ID_VIEW_ZOOM_IN},
        {wxACCEL_CTRL, '-', ID_VIEW_ZOOM_OUT}, {wxACCEL_CTRL, WXK_NUMPAD_SUBTRACT, ID_VIEW_ZOOM_OUT},
        {wxACCEL_CTRL, '0', ID_VIEW_ACTUAL_SIZE}, {wxACCEL_CTRL, WXK_NUMPAD0, ID_VIEW_ACTUAL_SIZE},
    };
    // The count comes from the array, so a new entry needs no other change, and the table keeps
    // its own copy after the local array is gone.
    return wxAcceleratorTable(static_cast<int>(std::size(entries)), entries);
}

// The picture is compiled in as XPM data, so no icon file is needed at run time. It passes through
// a bitmap, which can be made only after the toolkit has started.
wxIcon MivoIcon() {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(mivo_xpm));
    return icon;
}

}  // namespace mivo
