#pragma once
// mivo-cli list: the bitmap members of each FILE, as text or as one JSON document.

#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/list_kinds.h"
#include "director/cast.h"
#include "director/member_image.h"
#include "director/rejection.h"
#include "platform/file.h"

namespace mivo::cli {

struct ListOptions {
    std::string offsetSetting = "zero";  // the profile's "Option"/"offset", or --offset
    bool acceptMovies = false;           // the profile's "Option"/"movies" = "1", or --movies
    bool json = false;
    bool all = false;                    // --all: also the bitmap members that cannot be shown
    bool allFiles = false;               // --all-files: a folder stands for all its files
    std::optional<ListedKinds> kinds;    // --kind: the members of these kinds, not the bitmap records
    std::vector<std::string> files;      // files and folders, as given
};

// One file as listed: what the record writers may look at. `container` is the open
// cast's container while its records are written (null when it could not be opened).
struct ListedFile {
    const std::string& path;
    const ListOptions& options;
    std::vector<SkippedMember>* skipped = nullptr;  // with --all, what the cast could not show
    const Container* container = nullptr;
    int result = 0;     // ReadCast's code, or the file exception's code (1 to 6)
    std::string rejection{};  // for a code of the reader: what went wrong, in words
    int byteOrder = 0;
    // The palettes found for this file's members so far (the external palette cache).
    MemberRenderState* palettes = nullptr;
    std::vector<CastMember>* everyMember = nullptr;  // with --kind
};

// One record per output mode; `index` is the 1-based position in the table.
void WriteTextRecord(std::FILE* out, const ListedFile& listed, std::size_t index, const BitmapMember& member);
using Json = nlohmann::ordered_json;
Json JsonRecord(const ListedFile& listed, std::size_t index, const BitmapMember& member);

// Lists every file of `options`; returns the exit status.
int ListFiles(const ListOptions& options);

}  // namespace mivo::cli
