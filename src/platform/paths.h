#pragma once
// Path rules shared by the reading code, the batch run and the GUI.

#include <cstddef>
#include <initializer_list>
#include <string>

namespace mivo {

// Paths are kept to 259 characters and a terminator, as the program always has.
inline constexpr std::size_t kMaxPath = 260;

// The one folder separator. A backslash or a colon is an ordinary character of a name
// here; only names that come from inside Director files are split at those too.
inline constexpr char kPathSeparator = '/';

// The last component of `path` (all of it when it has no separator).
std::string FileNameOf(const std::string& path);
// `path` up to and including its last separator; empty when it has none.
std::string FolderOf(const std::string& path);
// The folder with a separator at its end, so that a name can be appended.
std::string WithTrailingSeparator(const std::string& folder);

// Whether something exists at `path`; when the exact name does not, a case-insensitive
// match of the last component among the entries of its folder also counts, and
// `found` receives that entry's path. Folders never count.
bool FindFileIgnoringCase(const std::string& path, std::string& found);

// Whether `path` is a regular file (after following links) whose real path lies inside
// the real path of `folder` (the current folder when empty).
bool IsRegularFileWithin(const std::string& path, const std::string& folder);

// Whether two texts are equal with ASCII letters compared without regard to case.
bool EqualIgnoringCase(const std::string& a, const std::string& b);

// True when the extension (from the last "." of the last component) is one of
// `extensions` (each with its dot), in any case.
bool HasExtension(const std::string& path, std::initializer_list<const char*> extensions);

// The names of casts: ".cst", ".cxt", and ".cct" for a compressed one, in any case.
bool HasCastExtension(const std::string& path);
// The names of movies: ".dir", ".dxr", and ".dcr" for a compressed one, in any case.
bool HasMovieExtension(const std::string& path);

// The name of a member's image file without its extension, as the batch run names
// it: the source's file name without a cast extension (or a bare "."), then, when the
// source has more than one member, "_" and the member's 1-based position in at least
// three digits.
std::string MemberImageName(const std::string& sourcePath, std::size_t position, std::size_t memberCount);
// The same for a member of another kind: NAME_KIND_NNN, or NAME_KIND for the only one.
std::string MemberOutputName(const std::string& sourcePath, const std::string& kind, std::size_t position,
                             std::size_t memberCount);

}  // namespace mivo
