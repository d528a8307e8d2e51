#include "cli/list_command.h"

#include <algorithm>
#include <cstring>

#include "cli/arguments.h"
#include "cli/commands.h"
#include "cli/folder_operands.h"
#include "cli/list_skipped.h"
#include "director/cast_list.h"
#include "cli/rejection_line.h"
#include "cli/terminal_text.h"
#include "platform/file_error_text.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"

namespace mivo::cli {
namespace {

constexpr const char* kListUsage =
    "usage: mivo-cli list [--offset zero|data] [--movies] [--all] [--all-files] [--json] FILE...\n"
    "Lists the bitmap members of each Director cast FILE: per file the path and the\n"
    "member count, then per member its position, cast index and member number,\n"
    "size, depth, palette reference (cast library and id) and name.\n"
    "  --offset zero|data  how to find a misplaced memory map (profile: Option/offset)\n"
    "  --movies            also accept movies (profile: Option/movies=1)\n"
    "  --all               also the bitmap members that cannot be shown, with the reason\n"
    "  --all-files         a FOLDER stands for all its files, not only its cast files\n"
    "  --json              one JSON document on standard output\n"
    "  -h, --help          this text\n"
    "A FILE that is a folder stands for its cast files (.cst, .cxt, .cct), sorted by name.\n"
    "A rejected file's message is followed by an indented line that says why.\n"
    "Exit status: 0 every file listed, 1 some file rejected or unreadable, 2 usage error.\n";

bool IsOffsetValue(const std::string& value) {
    return EqualIgnoringCase(value, "zero") || EqualIgnoringCase(value, "data");
}

// A message of the program's own, for one file, on standard error.
void Report(const std::string& path, const std::string& text) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", EscapeControls(path).c_str(), EscapeControls(text).c_str());
}

std::string Name(const BitmapMember& member) {
    return std::string(member.m_szName, ::strnlen(member.m_szName, sizeof member.m_szName));
}

// The palette a member would be decoded with, as the document would label it.
struct MemberPalette {
    std::string label;
    PaletteSource source = PaletteSource::kBuiltIn;
    std::string file;  // the palette file, for a palette found beside the cast
};

MemberPalette PaletteOf(const ListedFile& listed, const BitmapMember& member) {
    MemberPalette palette;
    if (listed.container == nullptr || listed.palettes == nullptr) {
        palette.label = BuiltInPaletteLabel(member.m_nPaletteLib, member.m_nPaletteId);
        return palette;
    }
    char label[kNameSize] = {};
    PaletteBuffer* buffer = nullptr;
    try {
        palette.source = ChoosePalette(*listed.container, listed.options.offsetSetting, listed.byteOrder, member,
                                       listed.path, *listed.palettes, label, buffer);
    } catch (const CFileException&) {
        // The cast became unreadable under us: say what the reference names.
        palette.source = PaletteSource::kBuiltIn;
        std::snprintf(label, sizeof label, "%s", BuiltInPaletteLabel(member.m_nPaletteLib, member.m_nPaletteId).c_str());
    }
    palette.label.assign(label, ::strnlen(label, sizeof label));
    if (palette.source == PaletteSource::kExternal) palette.file = listed.palettes->m_Cache.m_szPaletteFilePath;
    return palette;
}

void WriteTextFile(const ListedFile& listed, const std::vector<BitmapMember>& members) {
    if (listed.container == nullptr) return;  // the exception was reported already
    if (listed.result != 0) {
        Report(listed.path, "File Invalid " + std::to_string(listed.result));
        std::fprintf(stderr, "%s\n", EscapeControls(listed.rejection).c_str());
        return;
    }
    std::printf("%s: %zu %s", EscapeControls(listed.path).c_str(), members.size(), members.size() == 1 ? "member" : "members");
    if (listed.skipped) std::printf(", %zu not shown", listed.skipped->size());
    std::printf("\n");
    // With --all the members that cannot be shown stand among the others, in cast order.
    SkippedInCastOrder skipped(listed.skipped);
    for (std::size_t i = 0; i < members.size(); ++i) {
        skipped.WriteTextBefore(stdout, &members[i]);
        WriteTextRecord(stdout, listed, i + 1, members[i]);
    }
    skipped.WriteTextBefore(stdout, nullptr);
    if (members.empty()) Report(listed.path, "File void");
}

// A movie's cast libraries, so that a user sees which external casts it needs.
void WriteJsonCastLibraries(JsonWriter& json, const ListedFile& listed) {
    if (listed.result != 0 || listed.container == nullptr) return;
    std::vector<CastListEntry> libraries;
    try {
        libraries = ReadCastLibraries(*listed.container, listed.options.offsetSetting);
    } catch (const CFileException&) {
        return;  // the cast became unreadable under us: its members are listed all the same
    }
    if (libraries.empty()) return;
    json.Key("cast_libraries").BeginArray();
    for (const CastListEntry& library : libraries) {
        json.BeginObject()
            .Key("name").Bytes(library.name)
            .Key("first_member").Int(library.firstMember)
            .Key("last_member").Int(library.lastMember);
        if (!library.path.empty()) json.Key("external_path").Bytes(library.path);
        json.EndObject();
    }
    json.EndArray();
}

void WriteJsonFile(JsonWriter& json, const ListedFile& listed, const std::vector<BitmapMember>& members) {
    json.BeginObject().Key("file").Path(listed.path).Key("result").Int(listed.result).Key("members").BeginArray();
    if (listed.result == 0) {
        for (std::size_t i = 0; i < members.size(); ++i) WriteJsonRecord(json, listed, i + 1, members[i]);
    }
    json.EndArray();
    WriteJsonCastLibraries(json, listed);
    if (listed.options.all) WriteJsonSkipped(json, listed.result == 0 ? listed.skipped : nullptr);
    json.EndObject();
}

}  // namespace

void WriteTextRecord(std::FILE* out, const ListedFile& listed, std::size_t index, const BitmapMember& member) {
    const MemberPalette palette = PaletteOf(listed, member);
    std::fprintf(out, "%4zu  %d-%d  %d x %d  %d bits  palette %d:%d [%s]  %s\n", index, member.m_nCastIndex,
                 member.m_nMemberNumber, member.m_nWidth, member.m_nHeight, member.m_nBitsPerPixel,
                 member.m_nPaletteLib, member.m_nPaletteId, EscapeControls(palette.label).c_str(),
                 EscapeControls(Name(member)).c_str());
}

void WriteJsonRecord(JsonWriter& json, const ListedFile& listed, std::size_t index, const BitmapMember& member) {
    const MemberPalette palette = PaletteOf(listed, member);
    json.BeginObject()
        .Key("index").Int(static_cast<std::int64_t>(index))
        .Key("member").Int(member.m_nMemberNumber)
        .Key("cast").Int(member.m_nCastIndex)
        .Key("name").Bytes(Name(member))
        .Key("width").Int(member.m_nWidth)
        .Key("height").Int(member.m_nHeight)
        .Key("depth").Int(member.m_nBitsPerPixel)
        .Key("palette_lib").Int(member.m_nPaletteLib)
        .Key("palette_id").Int(member.m_nPaletteId)
        .Key("bitd_pos").Int(member.m_nBitmapPos)
        .Key("clut_pos").Int(member.m_nClutPos)
        .Key("palette_cast_pos").Int(member.m_nPaletteCastPos)
        .Key("name_table_pos").Int(member.m_nNameTablePos)
        .Key("palette_label").Bytes(palette.label)
        .Key("palette_source").Bytes(PaletteSourceKey(palette.source));
    if (palette.source == PaletteSource::kExternal) json.Key("palette_file").Path(palette.file);
    json.EndObject();
}

int ListFiles(const ListOptions& options) {
    bool allListed = true;
    JsonWriter json;
    if (options.json) json.BeginArray();
    std::vector<BitmapMember> members;  // one table, reused from file to file
    std::vector<SkippedMember> skipped;  // --all
    std::vector<std::string> paths;
    for (const std::string& operand : options.files) {
        if (!AddOperandFiles("list", operand, options.allFiles, paths)) allListed = false;
    }
    for (const std::string& path : paths) {
        ListedFile listed{path, options};
        MemberRenderState palettes;  // nothing found for one file is used for the next
        listed.palettes = &palettes;
        CFile file;
        Container container;
        members.clear();
        try {
            file.Open(path, CFile::modeRead);
            listed.result = OpenContainer(file, container);
            const bool opened = listed.result == 0;
            listed.container = &container;
            if (options.all) listed.skipped = &skipped;
            if (opened) {
                listed.result = ReadCast(container, 0, options.offsetSetting, members, listed.byteOrder,
                                         CastFormPolicy::ForPath(path, options.acceptMovies), listed.skipped);
            }
            if (listed.result != 0) {
                listed.rejection = RejectionLine(DescribeRejection(opened ? container : Container(file), listed.result));
            }
        } catch (const CFileException& e) {
            listed.container = nullptr;
            listed.skipped = nullptr;
            listed.result = FileExceptionCode(e.m_cause);
            members.clear();
            Report(path, FileExceptionText(e.m_cause));
        }
        if (listed.result != 0) allListed = false;
        if (options.json) {
            WriteJsonFile(json, listed, members);
            std::fputs(json.Take().c_str(), stdout);
        } else {
            WriteTextFile(listed, members);
        }
    }
    if (options.json) {
        json.EndArray();
        std::fputs(json.Take().c_str(), stdout);
    }
    std::fflush(stdout);
    return allListed ? kExitOk : kExitSomeFileFailed;
}

int RunList(int argc, char** argv) {
    ListOptions options;
    std::string offset;
    CommandLine line("list", kListUsage);
    line.Value("--offset", offset);
    line.Flag("--movies", options.acceptMovies);
    line.Flag("--all", options.all);
    line.Flag("--json", options.json);
    line.Flag("--all-files", options.allFiles);
    if (std::optional<int> status = line.Parse(argc, argv)) return *status;

    if (line.Given("offset")) {
        if (!IsOffsetValue(offset)) return line.UsageError("--offset takes zero or data, not '" + offset + "'");
        options.offsetSetting = offset;
    } else {
        options.offsetSetting = GetProfileString("Option", "offset", "zero");
    }
    options.acceptMovies = options.acceptMovies || GetProfileString("Option", "movies", "0") == "1";
    options.files = line.Operands();
    if (options.files.empty()) return line.UsageError("no FILE given");
    return ListFiles(options);
}

}  // namespace mivo::cli
