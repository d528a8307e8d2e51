/*
 * Lists a folder's files that fit a choice and, if asked, its subfolders, as bare names in
 * ShellNameLess order. ListFolder walks the entries and leaves each regular file to IsChosenFile,
 * which may read the file's start.
 */
#include "director/folder_files.h"

#include <algorithm>
#include <filesystem>

#include "director/file_kind.h"
#include "platform/paths.h"
#include "platform/shell_folder.h"

namespace mivo {

namespace fs = std::filesystem;

bool IsChosenFile(const std::string& path, FolderChoice choice) {
    switch (choice) {
    case FolderChoice::kAllFiles: return true;
    case FolderChoice::kCastsAndMovies:
        if (HasMovieExtension(path)) return true;
        // Casts are part of this choice too, so a name that is no movie's gets the cast test.
        [[fallthrough]];
    case FolderChoice::kCasts: return IsCastFileToChoose(path);
    }
    return false;
}

bool ListFolder(const std::string& folder, FolderChoice choice, std::vector<std::string>& files,
                std::vector<std::string>* subFolders, std::error_code& error) {
    error.clear();
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code statusError;
        // Links are not followed here, so a link to a folder is never listed as a subfolder; the
        // next test does follow them, and a link to a regular file is kept.
        const fs::file_status status = it->symlink_status(statusError);
        if (subFolders && fs::is_directory(status)) {
            subFolders->push_back(it->path().filename().string());
            continue;
        }
        if (!fs::is_regular_file(it->path(), statusError)) continue;  // folders, and nothing that could block
        if (IsChosenFile(it->path().string(), choice)) files.push_back(it->path().filename().string());
    }
    // The lists may then hold the names found so far, unsorted.
    if (error) return false;
    std::sort(files.begin(), files.end(), ShellNameLess);
    if (subFolders) std::sort(subFolders->begin(), subFolders->end(), ShellNameLess);
    return true;
}

}  // namespace mivo
