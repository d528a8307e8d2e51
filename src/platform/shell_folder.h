#pragma once
// A small shell namespace over the file system, for the folder trees and the file
// list of the Auto Conversion dialog.
//
// The desktop lists as its folders the file system root "/", the user's home folder
// and the mounted volumes (/media/$USER/*, /mnt/*) that are present; its item ids are
// their full paths. Any other folder is a directory, whose item ids are its entry
// names. An item's display name is its entry name ("/" for the root), its parsing name
// its full path.

#include <optional>
#include <string>
#include <vector>

namespace mivo {

// What an enumeration lists (the values the shell has always used).
enum ShellContent : unsigned {
    kShellFolders = 0x20,
    kShellNonFolders = 0x40,
    kShellIncludeHidden = 0x80,
    kShellAllItems = kShellFolders | kShellNonFolders | kShellIncludeHidden,
};

// Item attributes.
enum ShellAttribute : unsigned {
    kShellAttrFolder = 0x1,        // a directory, symbolic links followed
    kShellAttrHasSubFolder = 0x2,  // a directory holding at least one directory
};

enum class ShellNameForm {
    Normal,      // as the item is shown
    ForParsing,  // the item's full path
};

// The order in which folders and files are listed: names compared without regard
// to case, ties broken byte by byte.
bool ShellNameLess(const std::string& a, const std::string& b);
// The order of relative paths ("Sub/Art.cst"): component by component in ShellNameLess
// order, a folder's path before the paths inside it.
bool ShellPathLess(const std::string& a, const std::string& b);

class ShellFolder {
public:
    static ShellFolder Desktop();

    bool IsDesktop() const { return m_path.empty(); }
    // The folder's full path; empty for the desktop.
    const std::string& Path() const { return m_path; }

    // The item ids of the kinds `content` asks for, in ShellNameLess order of their
    // names (the desktop keeps its own order). False when the folder cannot be read.
    bool EnumObjects(unsigned content, std::vector<std::string>& ids) const;
    // kShellAttr* bits of an item; 0 for an item that does not exist.
    unsigned GetAttributesOf(const std::string& id) const;
    // The item as a folder; none when it is not a folder.
    std::optional<ShellFolder> BindToObject(const std::string& id) const;
    // False when the name does not fit the program's path limit (259 characters).
    bool GetDisplayNameOf(const std::string& id, ShellNameForm form, std::string& name) const;
    // An item's full path, whatever its length.
    std::string ItemPath(const std::string& id) const;

private:
    explicit ShellFolder(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
};

}  // namespace mivo
