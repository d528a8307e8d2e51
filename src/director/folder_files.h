#pragma once
// The Director files of a folder, as every place that chooses files from a folder
// takes them: regular files only (nothing that could block), casts by their names,
// movies from the Macintosh by their start, sorted as the shell sorts names.

#include <string>
#include <system_error>
#include <vector>

namespace mivo {

enum class FolderChoice {
    kCasts,           // IsCastFileToChoose (a folder operand of mivo-cli)
    kCastsAndMovies,  // those and .dir, .dxr, .dcr (the viewer's folder panel)
    kAllFiles,        // every regular file
};

// Whether `choice` takes the regular file at `path`.
bool IsChosenFile(const std::string& path, FolderChoice choice);

// The names of the files of `folder` that `choice` takes (hidden ones too, not those
// in sub-folders) and, when `subFolders` is given, the names of its sub-folders
// (symbolic links to folders left out, so that no walk goes round in circles); each
// sorted by ShellNameLess. False, with `error` set, when the folder cannot be read.
bool ListFolder(const std::string& folder, FolderChoice choice, std::vector<std::string>& files,
                std::vector<std::string>* subFolders, std::error_code& error);

}  // namespace mivo
