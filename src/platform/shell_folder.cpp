/*
 * Presents directories as folders of items under a desktop that has no directory of its own,
 * marked by an empty path. EnumObjects hands out ids, and ItemPath turns an id back into a full
 * path for the attribute, binding and naming methods, so an id has meaning only with the folder
 * that listed it. Nothing is cached: each call looks at the file system again.
 */
#include "platform/shell_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/paths.h"

namespace mivo {
namespace {

bool IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The root already ends in a slash: "/" and "mnt" give "/mnt", not "//mnt".
std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

// Entry names of a directory, "." and ".." left out.
bool ReadEntries(const std::string& path, std::vector<std::string>& names) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    return true;
}

bool HoldsDirectory(const std::string& path) {
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The entry type saves a stat call where the file system gives it.
        if (entry->d_type == DT_DIR ||
            ((entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) && IsDirectory(JoinPath(path, entry->d_name)))) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The record lies in storage that a later getpwuid call may overwrite, so the callers copy the
// string they need at once.
const passwd* CurrentUser() { return ::getpwuid(::getuid()); }

std::string HomeFolder() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    const passwd* user = CurrentUser();
    return user && user->pw_dir ? user->pw_dir : "";
}

std::string UserName() {
    if (const char* name = std::getenv("USER"); name && *name) return name;
    const passwd* user = CurrentUser();
    return user && user->pw_name ? user->pw_name : "";
}

// The sub-folders of a folder that holds mount points, in name order.
void AddVolumes(const std::string& folder, std::vector<std::string>& out) {
    std::vector<std::string> names;
    if (folder.empty() || !ReadEntries(folder, names)) return;
    std::sort(names.begin(), names.end(), ShellNameLess);
    for (const std::string& name : names) {
        std::string path = JoinPath(folder, name);
        if (IsDirectory(path)) out.push_back(path);
    }
}

std::vector<std::string> DesktopFolders() {
    // This order is the one shown: root, home, then the volumes, sorted only within each mount
    // folder.
    std::vector<std::string> candidates{"/", HomeFolder()};
    std::string user = UserName();
    if (!user.empty()) AddVolumes("/media/" + user, candidates);
    AddVolumes("/mnt", candidates);

    std::vector<std::string> folders;
    for (std::string& path : candidates) {
        // Without its trailing slash, a home of "/mnt/ann/" equals the volume "/mnt/ann" and is
        // listed once; the size test keeps "/" itself whole.
        if (path.size() > 1 && path.ends_with('/')) path.pop_back();
        if (!path.empty() && IsDirectory(path) && std::find(folders.begin(), folders.end(), path) == folders.end())
            folders.push_back(path);
    }
    return folders;
}

}  // namespace

bool ShellNameLess(const std::string& a, const std::string& b) {
    // Taken as unsigned char because tolower is undefined for negative values other than EOF,
    // which bytes above 127 may be as plain char.
    auto lower = [](unsigned char c) { return std::tolower(c); };
    auto mismatch = std::mismatch(a.begin(), a.end(), b.begin(), b.end(),
                                  [&](unsigned char x, unsigned char y) { return lower(x) == lower(y); });
    if (mismatch.first != a.end() && mismatch.second != b.end())
        return lower(static_cast<unsigned char>(*mismatch.first)) < lower(static_cast<unsigned char>(*mismatch.second));
    // One name is a prefix of the other apart from case, so the shorter goes first: "art" before
    // "Art1". At equal length the bytes decide, "Art" before "art", so only identical names
    // compare as equal, as std::sort's order needs.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Comparing whole strings would put "Sub-1/x" before "Sub/x", since '-' sorts below '/'; by
// component "Sub" comes first and its contents stay together.
bool ShellPathLess(const std::string& a, const std::string& b) {
    std::size_t atA = 0, atB = 0;
    while (atA <= a.size() && atB <= b.size()) {
        const std::size_t endA = std::min(a.find('/', atA), a.size());
        const std::size_t endB = std::min(b.find('/', atB), b.size());
        const std::string partA = a.substr(atA, endA - atA), partB = b.substr(atB, endB - atB);
        if (partA != partB) return ShellNameLess(partA, partB);
        atA = endA + 1;
        atB = endB + 1;
    }
    // All shared components were equal. For "Sub" and "Sub/Art.cst" both positions are now 4, past
    // the end of the first (size 3) but not of the second, so the folder goes first; equal paths
    // give false.
    return atA > a.size() && atB <= b.size();
}

ShellFolder ShellFolder::Desktop() { return ShellFolder(std::string()); }

std::string ShellFolder::ItemPath(const std::string& id) const { return IsDesktop() ? id : JoinPath(m_path, id); }

bool ShellFolder::EnumObjects(unsigned content, std::vector<std::string>& ids) const {
    ids.clear();
    if (IsDesktop()) {
        if (content & kShellFolders) ids = DesktopFolders();
        return true;
    }
    std::vector<std::string> names;
    if (!ReadEntries(m_path, names)) return false;
    std::sort(names.begin(), names.end(), ShellNameLess);
    const bool folders = content & kShellFolders, others = content & kShellNonFolders;
    for (std::string& name : names) {
        if (name.front() == '.' && !(content & kShellIncludeHidden)) continue;
        // The directory test is needed only when one kind is wanted. With 0x20 directories stay,
        // with 0x40 everything else does, including a dangling link, whose stat fails; with
        // neither bit the next line adds nothing.
        if (folders != others && IsDirectory(ItemPath(name)) != folders) continue;
        if (folders || others) ids.push_back(std::move(name));
    }
    return true;
}

unsigned ShellFolder::GetAttributesOf(const std::string& id) const {
    const std::string path = ItemPath(id);
    if (!IsDirectory(path)) return 0;
    // A directory that cannot be opened still counts as a folder, but as one without sub-folders.
    return kShellAttrFolder | (HoldsDirectory(path) ? kShellAttrHasSubFolder : 0u);
}

std::optional<ShellFolder> ShellFolder::BindToObject(const std::string& id) const {
    std::string path = ItemPath(id);
    // An empty id on the desktop gives an empty path and ends here, so binding never yields a
    // second desktop.
    if (!IsDirectory(path)) return std::nullopt;
    return ShellFolder(std::move(path));
}

bool ShellFolder::GetDisplayNameOf(const std::string& id, ShellNameForm form, std::string& name) const {
    std::string text;
    if (form == ShellNameForm::ForParsing) {
        text = ItemPath(id);
    } else if (IsDesktop()) {
        std::size_t slash = id.find_last_of('/');
        text = id == "/" || slash == std::string::npos ? id : id.substr(slash + 1);
    } else {
        text = id;
    }
    // A refused name leaves the caller's string untouched.
    if (text.empty() || text.size() >= kMaxPath) return false;
    name = std::move(text);
    return true;
}

}  // namespace mivo
