#pragma once
// Palettes that live in another movie or cast beside the opened file.

#include <string>

#include "director/cast.h"
#include "director/palette.h"
#include "director/container.h"
#include "director/result_codes.h"

namespace mivo {

// The caller's cache of the palette last read; empty: no path, library -1, member 0.
struct ExternalPaletteCache {
    std::string m_szPaletteFilePath;
    int m_nPaletteCastLib = -1;
    int m_nPaletteMember = 0;
    PaletteBuffer m_ExternalPalette;
    char m_szPaletteName[kNameSize] = {};

    void Clear();
};

// The file another Director file names (`storedName`, as stored: only its last
// component counts, split at "/", "\\" and ":"), looked for in `folder` (with its
// separator): that name, else its stem with each of the extensions of movies and casts
// (so a compressed .cct stands for the .cst it was made from), without regard to case,
// a regular file inside the folder. 0 with `found` set, or kPaletteFileMissing.
int ResolveFileBeside(const std::string& folder, const std::string& storedName, std::string& found);

int FindExternalPalette(const Container& container, const std::string& offsetSetting, int byteOrder,
                        const BitmapMember& member, const std::string& filePath,
                        ExternalPaletteCache& cache);

int ReadExternalPalette(const std::string& path, const std::string& offsetSetting, int paletteMember,
                        PaletteBuffer& buffer, char (&name)[kNameSize]);

}  // namespace mivo
