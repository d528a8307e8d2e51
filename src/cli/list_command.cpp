/*
 * Reads the casts and movies named on the command line and prints their members as text or as one
 * JSON array. RunList turns the arguments into options; ListFiles expands the folders, then opens,
 * reads and prints one file after another. What is known of a file travels in a ListedFile, whose
 * null container marks a file exception. Printing still reads palettes, alpha and cast libraries
 * from the open file, so each file is printed before the next is opened. A file that fails does
 * not stop the others.
 */
#include "cli/list_command.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "batch/cast_metadata.h"
#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/folder_operands.h"
#include "cli/list_skipped.h"
#include "cli/rejection_line.h"
#include "cli/terminal_text.h"
#include "director/cast_list.h"
#include "director/decoder.h"
#include "platform/file_error_text.h"
#include "platform/json_text.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"

namespace mivo::cli {
namespace {

// "every member of these kinds instead, ...", with the kinds of their table.
const char* KindHelp() {
    // The option table keeps the bare pointer, so the string has to live as long as the program.
    static const std::string text = "every member of these kinds instead, with its kind: a\ncomma list of " +
                                    KindKeysText() + ", other (the rest)";
    return text.c_str();
}

// Not constexpr: the kinds' help comes from their table.
const OptionDeclaration kListOptions[] = {
    {"--offset", "zero|data", "how to find a misplaced memory map (profile:\nOption/offset)"},
    {"--movies", nullptr, "read the movies among a FOLDER's files too (a FILE is\nread whatever its form; profile: Option/movies=1)"},
    {"--all", nullptr, "also the bitmap members that cannot be shown, with the\nreason"},
    {"--all-files", nullptr, "a FOLDER stands for all its files, not only its cast files"},
    {"--kind", "KINDS", KindHelp()},
    {"--json", nullptr, "one JSON document on standard output"},
};

}  // namespace

const CommandDeclaration kListCommand{
    "list", "list the members of Director casts and movies", "FILE...", kListOptions,
    "Lists the bitmap members of each Director FILE: per file the path and the\n"
    "member count, then per member its position, cast index and member number,\n"
    "size, depth, palette reference (cast library and id) and name. With --kind,\n"
    "per member its position, cast index and member number, kind and whole name.\n"
    "A FILE that is a folder stands for its cast files (.cst, .cxt, .cct) and its\n"
    "Director 2 and 3 movies from the Macintosh (MacBinary by content, .rsrc\n"
    "forks), sorted by name.\n"
    "A rejected file's message is followed by an indented line that says why.\n"
    "Exit status: 0 every file listed, 1 some file rejected or unreadable,\n"
    "2 usage error.\n"};

namespace {

bool IsOffsetValue(const std::string& value) {
    return EqualIgnoringCase(value, "zero") || EqualIgnoringCase(value, "data");
}

// A message of the program's own, for one file, on standard error.
void Report(const std::string& path, const std::string& text) {
    // Standard output is buffered and standard error usually is not; without the flush a report
    // could appear ahead of the listing lines printed before it.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", EscapeControls(path).c_str(), EscapeControls(text).c_str());
}

// The palette a member would be decoded with, as the document would label it.
struct MemberPalette {
    std::string label;
    PaletteSource source = PaletteSource::kBuiltIn;
    std::string file;  // the palette file, for a palette found beside the cast
};

// Finds the palette by the decoder's own choice, so the listing names what a conversion of the
// member would use. Without an open container or a render state there is nothing to search, and
// only the member's reference is turned into a label.
MemberPalette PaletteOf(const ListedFile& listed, const BitmapMember& member) {
    MemberPalette palette;
    if (listed.container == nullptr || listed.palettes == nullptr) {
        palette.label = BuiltInPaletteLabel(member.m_nPaletteLib, member.m_nPaletteId);
        return palette;
    }
    char label[kNameSize] = {};
    // Demanded by ChoosePalette but not used here: the listing needs the label and the source, not
    // the colours.
    PaletteBuffer* buffer = nullptr;
    try {
        palette.source = ChoosePalette(*listed.container, listed.options.offsetSetting, listed.byteOrder, member,
                                       listed.path, *listed.palettes, label, buffer);
    } catch (const CFileException&) {
        // The cast became unreadable under us: say what the reference names.
        palette.source = PaletteSource::kBuiltIn;
        // Replaces whatever the broken-off search may have left in label, and source is reset with
        // it, so that the two agree.
        std::snprintf(label, sizeof label, "%s", BuiltInPaletteLabel(member.m_nPaletteLib, member.m_nPaletteId).c_str());
    }
    // Bounded by the array, so a label that fills it without a closing null is not read past the
    // end.
    palette.label.assign(label, ::strnlen(label, sizeof label));
    // Copied out of the render state at once, because all members of the file share that state.
    if (palette.source == PaletteSource::kExternal) palette.file = listed.palettes->m_Cache.m_szPaletteFilePath;
    return palette;
}

// The members --kind shows.
std::vector<const CastMember*> KindMembers(const ListedFile& listed) {
    // The pointers lead into *listed.everyMember and hold only until that table changes, so they
    // must not be kept for the next file. ListFiles sets everyMember only together with kinds,
    // which is why kinds can be dereferenced below once everyMember is known to be there.
    std::vector<const CastMember*> shown;
    if (listed.everyMember == nullptr || listed.result != 0) return shown;
    for (const CastMember& member : *listed.everyMember) {
        if (listed.options.kinds->Shows(member)) shown.push_back(&member);
    }
    return shown;
}

void WriteKindTextFile(const ListedFile& listed) {
    const std::vector<const CastMember*> shown = KindMembers(listed);
    std::printf("%s: %zu %s\n", EscapeControls(listed.path).c_str(), shown.size(), shown.size() == 1 ? "member" : "members");
    // The number counts the members shown, not their place in the cast: if only the second and
    // fifth member match the kinds, they are printed as 1 and 2.
    for (std::size_t i = 0; i < shown.size(); ++i) WriteKindRecord(stdout, i + 1, *shown[i]);
    // A remark, not a failure: the result stays 0 and the exit status does not change.
    if (shown.empty()) Report(listed.path, "File void");
}

void WriteTextFile(const ListedFile& listed, const std::vector<BitmapMember>& members) {
    if (listed.container == nullptr) return;  // the exception was reported already
    // A rejected file puts nothing on standard output. Its code and then the reason, prepared by
    // ListFiles, go to standard error.
    if (listed.result != 0) {
        Report(listed.path, "File Invalid " + std::to_string(listed.result));
        std::fprintf(stderr, "%s\n", EscapeControls(listed.rejection).c_str());
        return;
    }
    // Comes before the parts for --all, so text output with --kind neither counts nor lists the
    // members that cannot be shown.
    if (listed.options.kinds) {
        WriteKindTextFile(listed);
        return;
    }
    std::printf("%s: %zu %s", EscapeControls(listed.path).c_str(), members.size(), members.size() == 1 ? "member" : "members");
    // The table is attached only with --all, so without that option the line ends after the member
    // count.
    if (listed.skipped) std::printf(", %zu not shown", listed.skipped->size());
    std::printf("\n");
    // With --all the members that cannot be shown stand among the others, in cast order.
    SkippedInCastOrder skipped(listed.skipped);
    for (std::size_t i = 0; i < members.size(); ++i) {
        skipped.WriteTextBefore(stdout, &members[i]);
        WriteTextRecord(stdout, listed, i + 1, members[i]);
    }
    // No bitmap is left to stand in front of, so null asks for the skipped members behind the last
    // one; they would be missing otherwise.
    skipped.WriteTextBefore(stdout, nullptr);
    // Depends on the shown bitmaps alone: it is reported even if skipped members were printed
    // above.
    if (members.empty()) Report(listed.path, "File void");
}

// A movie's cast libraries, so that a user sees which external casts it needs.
void AddCastLibraries(Json& json, const ListedFile& listed) {
    // The key "cast_libraries" is written only when there are libraries to name. Readers of the
    // document must allow for its absence, also for a rejected or unreadable file.
    if (listed.result != 0 || listed.container == nullptr) return;
    std::vector<CastListEntry> libraries;
    try {
        libraries = ReadCastLibraries(*listed.container, listed.options.offsetSetting);
    } catch (const CFileException&) {
        return;  // the cast became unreadable under us: its members are listed all the same
    }
    if (libraries.empty()) return;
    Json& array = json["cast_libraries"] = Json::array();
    for (const CastListEntry& library : libraries) {
        Json entry = {{"name", BytesAsUtf8(library.name)},
                      {"first_member", library.firstMember},
                      {"last_member", library.lastMember}};
        // Present only for a library that names an outside file, so its absence tells an internal
        // cast apart.
        if (!library.path.empty()) entry["external_path"] = BytesAsUtf8(library.path);
        array.push_back(std::move(entry));
    }
}

Json FileJson(const ListedFile& listed, const std::vector<BitmapMember>& members) {
    Json json;
    PutPath(json, "file", listed.path);
    json["result"] = listed.result;
    // Set before the result is looked at, so a failed file has the same array, empty. "result"
    // tells that case from a file without members.
    json["members"] = Json::array();
    if (listed.result == 0 && listed.options.kinds) {
        // A listed bitmap's record goes with its member; both lists are in cast order.
        std::size_t next = 0;
        const std::vector<const CastMember*> shown = KindMembers(listed);
        for (std::size_t i = 0; i < shown.size(); ++i) {
            const CastMember& member = *shown[i];
            // Orders by cast index, then member number; the walk works only if both lists are
            // sorted that way. With bitmaps 1-2 and 1-5 and shown members 1-3 and 1-5, the first
            // round passes 1-2, stops at 1-5 and finds no match; the second matches 1-5 with next
            // at 1.
            const auto before = [&](const BitmapMember& bitmap) {
                return std::make_pair(bitmap.m_nCastIndex, bitmap.m_nMemberNumber) <
                       std::make_pair(member.m_nCastIndex, member.m_nMemberNumber);
            };
            while (next < members.size() && before(members[next])) ++next;
            std::optional<Json> bitmap;
            if (next < members.size() && members[next].m_nCastIndex == member.m_nCastIndex &&
                members[next].m_nMemberNumber == member.m_nMemberNumber) {
                // Numbered by its place among the bitmaps, as in a listing without --kind, while
                // the record around it counts the members shown. In the example above, 1-5 has 2
                // in both.
                bitmap = JsonRecord(listed, next + 1, members[next]);
            }
            json["members"].push_back(KindJsonRecord(i + 1, member, bitmap ? &*bitmap : nullptr));
        }
    } else if (listed.result == 0) {
        for (std::size_t i = 0; i < members.size(); ++i) json["members"].push_back(JsonRecord(listed, i + 1, members[i]));
    }
    AddCastLibraries(json, listed);
    // With --all the key is there for every file. A rejected file passes null, so that nothing the
    // shared table may still hold is printed for it.
    if (listed.options.all) json["skipped"] = SkippedJson(listed.result == 0 ? listed.skipped : nullptr);
    return json;
}

// What the member's alpha holds; only members that carry alpha are decoded for it.
AlphaKind AlphaOf(const ListedFile& listed, const BitmapMember& member) {
    // For a JPEG member the alpha is found by its position, where 0 means none, so this case is
    // tested beside CarriesAlpha.
    const bool jpegAlpha = member.m_Encoding == BitmapEncoding::kJpeg && member.m_nAlphaPos != 0;
    if (listed.container == nullptr || !(CarriesAlpha(member) || jpegAlpha)) return AlphaKind::kNone;
    BmpImage image;
    char label[kNameSize] = {};
    try {
        // Builds the whole picture just to learn its alpha kind, which is costly; only JsonRecord
        // asks for it, never the text listing. A member that cannot be built counts as having no
        // alpha instead of failing the file.
        if (BuildMemberImage(*listed.container, listed.byteOrder, member, nullptr, label, image) != 0) {
            return AlphaKind::kNone;
        }
    } catch (const CFileException&) {
        return AlphaKind::kNone;
    }
    return image.m_AlphaKind;
}

}  // namespace

// PaletteOf may read from the cast, so the container has to be open still. The index is padded to
// four places; from 10000 on the line grows wider and nothing is cut off.
void WriteTextRecord(std::FILE* out, const ListedFile& listed, std::size_t index, const BitmapMember& member) {
    const MemberPalette palette = PaletteOf(listed, member);
    std::fprintf(out, "%4zu  %d-%d  %d x %d  %d bits  palette %d:%d [%s]  %s\n", index, member.m_nCastIndex,
                 member.m_nMemberNumber, member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel,
                 member.m_nPaletteLib, member.m_nPaletteId, EscapeControls(palette.label).c_str(),
                 EscapeControls(ShortName(member.m_szName)).c_str());
}

// Serves the plain listing and, through FileJson, the bitmaps shown by --kind. The index comes
// from the caller and counts from 1.
Json JsonRecord(const ListedFile& listed, std::size_t index, const BitmapMember& member) {
    const MemberPalette palette = PaletteOf(listed, member);
    Json json = {
        {"index", index},
        {"member", member.m_nMemberNumber},
        {"cast", member.m_nCastIndex},
        {"name", BytesAsUtf8(member.m_szName)},
        {"width", member.m_nWidth},
        {"height", member.m_nHeight},
        {"depth", member.m_nBitsPerPixel},
        {"palette_lib", member.m_nPaletteLib},
        {"palette_id", member.m_nPaletteId},
        {"bitd_pos", member.m_nBitmapPos},
        {"clut_pos", member.m_nClutPos},
        {"palette_cast_pos", member.m_nPaletteCastPos},
        {"name_table_pos", member.m_nNameTablePos},
        {"palette_label", BytesAsUtf8(palette.label)},
        {"palette_source", PaletteSourceKey(palette.source)},
        {"palette", PaletteJson(member, palette.label, palette.source)},
    };
    // Written for an external palette only; for any other source there is no file to name.
    if (palette.source == PaletteSource::kExternal) PutPath(json, "palette_file", palette.file);
    // Image pixels from the picture's top left.
    json["registration_x"] = RegistrationX(member);
    json["registration_y"] = RegistrationY(member);
    json["encoding"] = BitmapEncodingKey(member.m_Encoding);
    json["alpha"] = AlphaKindKey(AlphaOf(listed, member));
    json["kind"] = kBitmapKindKey;
    return json;
}

int ListFiles(const ListOptions& options) {
    // Turned false by any folder or file that fails, while the loops go on. All operands are
    // expanded before the first file is opened, so messages about folders come ahead of the
    // listing.
    bool allListed = true;
    // One array of files, written file by file as each is listed.
    const char* separator = "[\n";
    std::vector<BitmapMember> members;  // one table, reused from file to file
    std::vector<SkippedMember> skipped;  // --all
    std::vector<CastMember> everyMember;  // --kind
    std::vector<std::string> paths;
    std::unordered_set<std::string> named;
    for (const std::string& operand : options.files) {
        if (!AddOperandFiles("list", operand, options.allFiles, paths, named)) allListed = false;
    }
    for (const std::string& path : paths) {
        ListedFile listed{path, options};
        MemberRenderState palettes;  // nothing found for one file is used for the next
        listed.palettes = &palettes;
        // A new file and container for each path. Both live to the end of the pass because the
        // writers below still read through them.
        CFile file;
        Container container;
        // Emptied here because opening can fail before ReadCast fills the table, and the last
        // file's members would then be printed again.
        members.clear();
        try {
            file.Open(path, CFile::modeRead);
            listed.result = OpenContainer(file, container);
            // Kept apart because ReadCast overwrites the result. The rejection below needs to know
            // whether the container can be used or a plain one has to be made from the file.
            const bool opened = listed.result == 0;
            // Set for a rejected file as well, so that the text writer can take null to mean a
            // file exception and nothing else.
            listed.container = &container;
            if (options.all) listed.skipped = &skipped;
            if (options.kinds) listed.everyMember = &everyMember;
            if (opened) {
                // A file the user named is found in named by the same text it has in paths, and so
                // accepts movies without --movies. Files from a folder need the option or the
                // profile.
                const CastFormPolicy forms = CastFormPolicy::ForPath(path, options.acceptMovies || named.contains(path));
                listed.result = ReadCast(container, 0, options.offsetSetting, members, listed.byteOrder, forms,
                                         listed.skipped, listed.everyMember);
            }
            if (listed.result != 0) {
                listed.rejection = RejectionLine(DescribeRejection(opened ? container : Container(file), listed.result));
            }
        } catch (const CFileException& e) {
            // Reading may have broken off half way, so the tables are detached and the members
            // dropped. The null container keeps the writers from going back to the file.
            listed.container = nullptr;
            listed.skipped = nullptr;
            listed.everyMember = nullptr;
            // The exception's code stands in for a result, so the JSON entry shows the failure and
            // the exit status follows from it.
            listed.result = FileExceptionCode(e.m_cause);
            members.clear();
            Report(path, FileExceptionText(e.m_cause));
            std::fprintf(stderr, "%s\n", EscapeControls(ExplanationLine(FileErrorExplanation(e))).c_str());
        }
        if (listed.result != 0) allListed = false;
        if (options.json) {
            std::fputs(separator, stdout);
            // Each file's object is printed as soon as it is built, so memory does not grow with
            // the number of files.
            std::fputs(FileJson(listed, members).dump(2).c_str(), stdout);
            separator = ",\n";
        } else {
            WriteTextFile(listed, members);
        }
    }
    if (options.json) {
        std::fputs(separator[0] == '[' ? "[]\n" : "\n]\n", stdout);
    }
    std::fflush(stdout);
    return allListed ? kExitOk : kExitSomeFileFailed;
}

int RunList(int argc, char** argv) {
    ListOptions options;
    CommandLine line(kListCommand);
    if (std::optional<int> status = line.Parse(argc, argv)) return *status;

    options.acceptMovies = line.Given("movies");
    options.all = line.Given("all");
    options.json = line.Given("json");
    options.allFiles = line.Given("all-files");
    if (line.Given("kind")) {
        std::string unknown;
        options.kinds = ListedKinds::Parse(line.Value("kind"), unknown);
        if (!options.kinds) {
            // unknown holds just the part of the list that was not understood.
            return line.UsageError("--kind takes a comma list of " + KindKeysText() + ", other, not '" + unknown + "'");
        }
    }
    if (line.Given("offset")) {
        const std::string& offset = line.Value("offset");
        if (!IsOffsetValue(offset)) return line.UsageError("--offset takes zero or data, not '" + offset + "'");
        options.offsetSetting = offset;
    } else {
        // Asked only when the option is absent, so the command line wins over the profile; "zero"
        // applies when neither says anything.
        options.offsetSetting = GetProfileString("Option", "offset", "zero");
    }
    // The profile can only add movies: its "0" does not undo --movies, and no text but exactly "1"
    // switches them on.
    options.acceptMovies = options.acceptMovies || GetProfileString("Option", "movies", "0") == "1";
    options.files = line.Operands();
    if (options.files.empty()) return line.UsageError("no FILE given");
    return ListFiles(options);
}

}  // namespace mivo::cli
