#include "director/external_palette.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>

#include "director/byte_reader.h"
#include "director/chunk_io.h"
#include "director/rifx.h"
#include "director/tags.h"
#include "platform/paths.h"

namespace mivo {
namespace {

constexpr std::int64_t kNameCountOffset = 4;
constexpr std::int64_t kNameOffsetsStart = 6;
constexpr std::int64_t kNamesBase = 12;
constexpr std::size_t kExtensionLength = 4;
constexpr const char* kSharedCast = "shared.dir";
constexpr std::array<const char*, 6> kTrialExtensions{".dir", ".dxr", ".dcr", ".cst", ".cxt", ".cct"};

bool StartsWithUnknown(const std::string& name) {
    static constexpr std::size_t kLength = 7;  // "Unknown"
    return name.size() >= kLength && EqualIgnoringCase(name.substr(0, kLength), "unknown");
}

// The name of cast library `library` in the "ccl " chunk at `position`, or a code.
int LibraryName(const Container& container, int byteOrder, std::int64_t position, int library, std::string& name) {
    Block chunk;
    std::int64_t length = 0;
    if (ReadChunk(container, position, byteOrder, chunk, length) != 0) return kPaletteNameTableUnreadable;
    BlockReader data(std::span<const std::uint8_t>(chunk).subspan(kChunkHeaderSize));
    const std::int64_t count = data.BigS16(kNameCountOffset);
    if (!data.ok()) return kPaletteNameTableUnreadable;
    if (library >= count) return kPaletteLibraryBeyondTable;
    const std::int64_t offset = data.Big32(kNameOffsetsStart + 4 * std::int64_t{library});
    if (!data.ok()) return kPaletteNoLibraryName;
    const std::int64_t place = kNamesBase + 4 * count + offset;
    if (!data.Has(place, 1) || data.U8(place) == 0) return kPaletteNoLibraryName;
    // Only as much of the name as lies inside the chunk.
    const std::int64_t inside = std::min<std::int64_t>(data.U8(place), data.size() - place - 1);
    std::span<const std::uint8_t> text = data.Bytes(place + 1, inside);
    name.assign(text.begin(), text.end());
    return 0;
}

// Whether a palette file can be at `path`: a regular file inside `folder`, found
// without regard to the case of its last component when the exact name is not there;
// `found` receives the path that was found. A link that leads out of the folder, or to
// a FIFO or a device, counts as nothing there.
bool Exists(const std::string& folder, const std::string& path, std::string& found) {
    if (path.size() >= kMaxPath) return false;
    return FindFileIgnoringCase(path, found) && IsRegularFileWithin(found, folder);
}

// The palette file for the member: the candidate itself, else the candidate with the
// last four characters of its file name replaced by each extension in turn.
int ResolvePaletteFile(const std::string& folder, const std::string& fileName, std::string& found) {
    if (Exists(folder, folder + fileName, found)) return 0;
    if (fileName.size() < kExtensionLength) return kPaletteFileMissing;
    const std::string stem = folder + fileName.substr(0, fileName.size() - kExtensionLength);
    for (const char* extension : kTrialExtensions) {
        if (Exists(folder, stem + extension, found)) return 0;
    }
    return kPaletteFileMissing;
}

}  // namespace

int ResolveFileBeside(const std::string& folder, const std::string& storedName, std::string& found) {
    // Only the last component: a name inside a file never leads out of the cast's folder.
    const std::size_t separator = storedName.find_last_of(":/\\");
    const std::string fileName = separator == std::string::npos ? storedName : storedName.substr(separator + 1);
    return ResolvePaletteFile(folder, fileName, found);
}

void ExternalPaletteCache::Clear() {
    m_szPaletteFilePath.clear();
    m_nPaletteCastLib = -1;
    m_nPaletteMember = 0;
    std::memset(m_szPaletteName, 0, sizeof m_szPaletteName);
}

int FindExternalPalette(const Container& container, const std::string& offsetSetting, int byteOrder,
                        const BitmapMember& member, const std::string& filePath,
                        ExternalPaletteCache& cache) {
    const std::string folder = FolderOf(filePath);
    std::string fileName = kSharedCast;
    if (member.m_nNameTablePos != 0) {
        std::string name;
        if (int code = LibraryName(container, byteOrder, member.m_nNameTablePos, member.m_nPaletteLib, name);
            code != 0) {
            return code;
        }
        if (StartsWithUnknown(name)) return kPaletteLibraryUnknown;
        fileName = name;
    }

    std::string paletteFile;
    if (int code = ResolveFileBeside(folder, fileName, paletteFile); code != 0) return code;

    if (cache.m_nPaletteCastLib != -1 && cache.m_szPaletteFilePath == paletteFile &&
        cache.m_nPaletteCastLib == member.m_nPaletteLib && cache.m_nPaletteMember == member.m_nPaletteId) {
        return 0;
    }
    cache.Clear();
    const int code = ReadExternalPalette(paletteFile, offsetSetting, member.m_nPaletteId,
                                         cache.m_ExternalPalette, cache.m_szPaletteName);
    if (code == 0) {
        cache.m_szPaletteFilePath = paletteFile;
        cache.m_nPaletteMember = member.m_nPaletteId;
        cache.m_nPaletteCastLib = member.m_nPaletteLib;
    }
    return code;
}

int ReadExternalPalette(const std::string& path, const std::string& offsetSetting, int paletteMember,
                        PaletteBuffer& buffer, char (&name)[kNameSize]) {
    static constexpr std::array<std::uint32_t, 2> kAnyForm{kTagMV93, kTagMC95};
    try {
        CFile file(path, CFile::modeRead);
        Container container;
        if (int code = OpenContainer(file, container); code != 0) return code;
        RifxMap map;
        if (int code = OpenRifx(container, kAnyForm, offsetSetting, map); code != 0) return code;
        if (paletteMember < map.m_nFirstMember) return kPaletteMemberBelowFirst;
        std::optional<MemberChunk> found;
        if (int code = map.FindMemberChunk(container, paletteMember, kTagCLUT, found); code != 0) return code;
        if (!found) return kPaletteMemberNotFound;

        // A short palette chunk is no error: the entries it does not cover stay uncovered.
        std::uint8_t* bytes = buffer.m_bytes.data();
        buffer.m_nDataRead = 0;
        const std::int64_t position = map.ChunkPosition(found->m_nChunkSection);
        if (ReadAt(container, position, bytes, kClutHeaderSize) == 0) {
            const std::int32_t stored = static_cast<std::int32_t>(
                BlockReader(std::span<const std::uint8_t>(bytes, kClutHeaderSize), map.m_nByteOrder).Ordered32(4));
            const std::size_t length = static_cast<std::size_t>(std::clamp<std::int32_t>(stored, 0, static_cast<std::int32_t>(kMaxClutData)));
            const std::int64_t got = container.ReadSome(position + kClutHeaderSize, bytes + kClutHeaderSize, length);
            buffer.m_nDataRead = static_cast<std::size_t>(std::max<std::int64_t>(got, 0));
        }
        ReadMemberName(container, map.m_nByteOrder, map.ChunkPosition(found->m_nMemberSection), name);
        return 0;
    } catch (const CFileException&) {
        return kPaletteFileUnreadable;
    }
}

}  // namespace mivo
