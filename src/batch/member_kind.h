#pragma once
// The kinds of cast member a batch run writes out (bitmaps, palettes, scripts, ...).
//
// How to add a kind:
//   1. Write src/batch/kinds/NAME_kind.cpp. In it: a function that says which members
//      the kind takes (by CastMember::m_nType and, for Xtra members, m_strXtra), a
//      function that turns one member's chunks (MemberInput) into zero or more named
//      byte outputs plus a JSON metadata object, or a reason it was passed over
//      (MemberExtract), and one `extern const MemberKind kNameKind{...}` naming both.
//      Read every number through BlockReader over the chunk bytes given; never read
//      the file.
//   2. Add one line `X(kNameKind)` to MIVO_MEMBER_KINDS in member_kinds.cpp.
// The kind's key is then a value of `convert --members` and `list --kind`, its
// outputs are named SOURCE_KEY_NNN.EXT (SOURCE_KEY.EXT when the file has one member
// of the kind), written in file order with the run's staging, limits and messages,
// and listed in the cast's metadata.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "director/cast.h"
#include "director/chunk_io.h"
#include "director/film_loop.h"
#include "director/member_text.h"
#include "director/shape.h"

namespace mivo {

struct ConversionOptions;
class KindFile;

// One chunk a member owns, as read: its tag and the chunk (header and data, as
// ReadChunk gives it; MemberInput::Chunk gives its data).
struct MemberChunkData {
    std::uint32_t m_nTag = 0;
    Block m_Block;
};

// What a kind reads one member from.
struct MemberInput {
    const CastMember& member;
    int byteOrder = 0;                       // the container's; CASt data is big-endian in both
    std::span<const std::uint8_t> castData;  // the member's CASt chunk data
    const std::vector<MemberChunkData>& chunks;  // every owned chunk with data, in key-table order
    const ConversionOptions& options;
    // Also what only the viewer shows and a batch run would throw away unused: placing
    // a text's style runs converts the text again, run by run.
    bool forViewer = false;

    // The data of the first owned chunk of `tag`, or nothing when it has none.
    std::optional<std::span<const std::uint8_t>> Chunk(std::uint32_t tag) const;
};

// One file a member becomes: its name is the member's output name followed by
// `m_strSuffix` (".gpl"; "_styles.json" for a second output of the same member).
struct MemberOutput {
    std::string m_strSuffix;
    std::vector<std::uint8_t> m_Bytes;
};

// What became of one member.
struct MemberExtract {
    std::vector<MemberOutput> m_Outputs;
    // What the metadata says about the member beyond its kind, number and name.
    nlohmann::ordered_json m_Metadata = nlohmann::ordered_json::object();
    // Why nothing was written, when nothing is ("compiled script only, no source
    // kept"). Empty when there are outputs, or when the metadata is the whole output.
    std::string m_strPassedOver;
    // The member's data is damaged or of a form not supported: the run warns and
    // counts it as not written.
    bool m_bWarn = false;
    // What the viewer shows beside the outputs: a palette's colours as 0xRRGGBB; a
    // text's style runs, their offsets into its UTF-8 output (placed for the viewer
    // only; none where they cannot be); a film loop's frames, a shape's fields.
    std::vector<std::uint32_t> m_Colours;
    std::vector<TextStyleRun> m_TextRuns;
    std::optional<FilmLoop> m_FilmLoop;
    std::optional<ShapeData> m_Shape;
};

// Reads what a kind reads a member from: its CASt chunk into `cast` and every chunk it
// owns that has data into `chunks`. 0, or ReadChunk's code for a chunk that cannot be
// read.
int ReadMemberChunks(const Container& container, int byteOrder, const CastMember& member, Block& cast,
                     std::vector<MemberChunkData>& chunks);

// A member kind: one entry of the table in member_kinds.cpp.
struct MemberKind {
    const char* m_szKey;      // "palette": in options, output names and machine-readable output
    const char* m_szWritten;  // for help texts: "GIMP palettes (.gpl)"
    bool (*m_Takes)(const CastMember& member);
    // Usual kinds: one member at a time.
    MemberExtract (*m_Extract)(const MemberInput& input) = nullptr;
    // A kind that needs the whole file at once (bitmaps share palettes and the cast
    // reader's records) converts all its members of a file here instead.
    void (*m_ConvertFile)(KindFile& file) = nullptr;
    // Its one output is UTF-8 text that can be shown as it is (the viewer does).
    bool m_bTextOutput = false;
    // Its first output is a sound file (MP3 or WAV) that can be played as it is; its
    // metadata's "sample_frames" and "sample_rate", where given, say how long it lasts.
    bool m_bSoundOutput = false;
};

// The table, in the order a file's members are written: bitmaps first.
std::span<const MemberKind* const> MemberKinds();
const MemberKind* FindMemberKind(std::string_view key);
// The kind that takes `member`, or nullptr ("other").
const MemberKind* KindOf(const CastMember& member);
// The key of `member`'s kind, "other" when no kind takes it.
const char* KindKey(const CastMember& member);
inline constexpr const char* kOtherKindKey = "other";
inline constexpr const char* kBitmapKindKey = "bitmap";
inline constexpr const char* kAllKindsKey = "all";

// A set of kinds, by table position.
class KindSet {
public:
    static KindSet BitmapsOnly();
    static KindSet All();
    // A comma list of keys, or "all"; nothing when a key is unknown (`unknown` gets it).
    // With `other`, "other" is a key too, for the members of no kind, and "all" takes
    // them as well: `other` says whether they are asked for.
    static std::optional<KindSet> Parse(std::string_view list, std::string* unknown = nullptr, bool* other = nullptr);

    bool Has(const MemberKind& kind) const;
    bool OnlyBitmaps() const;
    void Add(const MemberKind& kind);

private:
    std::vector<bool> m_chosen = std::vector<bool>(MemberKinds().size(), false);
};

// "bitmap, sound, ..., all": the keys for usage texts.
std::string KindKeysText();

}  // namespace mivo
