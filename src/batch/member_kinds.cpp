/*
 * Holds the one table of member kinds and everything that looks things up in it. A single macro
 * list is expanded twice, first to declare the kinds and then to collect their addresses, so the
 * declarations and the table cannot drift apart. Members are matched to a kind by asking the
 * entries in turn, and option texts by comparing keys. A KindSet stores one flag per table
 * position, so it depends on the table's order and size within a run. ReadMemberChunks and
 * MemberInput::Chunk supply the bytes that a kind's extract function works on.
 */
#include <algorithm>
#include <array>

#include "batch/member_kind.h"
#include "platform/paths.h"

namespace mivo {

// The member kinds, one line each, in the order a file's members are written. Each
// is defined in its own file of src/batch/kinds/ (see member_kind.h).
#define MIVO_MEMBER_KINDS(X) \
    X(kBitmapKind)                \
    X(kSoundKind)                 \
    X(kTextKind)                  \
    X(kPaletteKind)               \
    X(kScriptKind)                \
    X(kFilmLoopKind)              \
    X(kShapeKind)

// Expanded outside the unnamed namespace, so that the declarations refer to the definitions in the
// kinds' own files.
#define MIVO_DECLARE_KIND(kind) extern const MemberKind kind;
MIVO_MEMBER_KINDS(MIVO_DECLARE_KIND)
#undef MIVO_DECLARE_KIND

namespace {

#define MIVO_KIND_ENTRY(kind) &kind,
// The array's size is deduced from the list. It holds only addresses, so it does not depend on the
// kinds being initialised first.
const std::array kKinds{MIVO_MEMBER_KINDS(MIVO_KIND_ENTRY)};
#undef MIVO_KIND_ENTRY

}  // namespace

std::span<const MemberKind* const> MemberKinds() { return kKinds; }

const MemberKind* FindMemberKind(std::string_view key) {
    for (const MemberKind* kind : kKinds) {
        if (EqualIgnoringCase(std::string(key), kind->m_szKey)) return kind;
    }
    return nullptr;
}

// The first entry that accepts the member wins, so table order would decide if two kinds ever took
// the same one.
const MemberKind* KindOf(const CastMember& member) {
    for (const MemberKind* kind : kKinds) {
        if (kind->m_Takes(member)) return kind;
    }
    return nullptr;
}

const char* KindKey(const CastMember& member) {
    const MemberKind* kind = KindOf(member);
    return kind ? kind->m_szKey : kOtherKindKey;
}

std::optional<std::span<const std::uint8_t>> MemberInput::Chunk(std::uint32_t tag) const {
    // When a tag occurs more than once, the first in key-table order is used. The result is a view
    // of the chunk's block, so `chunks` must outlive it.
    for (const MemberChunkData& chunk : chunks) {
        if (chunk.m_nTag == tag) return ChunkData(chunk.m_Block);
    }
    return std::nullopt;
}

// On a failure, `chunks` may already hold the chunks read before the bad one, so the code must be
// checked before using it.
int ReadMemberChunks(const Container& container, int byteOrder, const CastMember& member, Block& cast,
                     std::vector<MemberChunkData>& chunks) {
    chunks.clear();
    std::int64_t length = 0;
    if (int code = ReadChunk(container, member.m_nCastPos, byteOrder, cast, length); code != 0) return code;
    for (const OwnedChunk& owned : member.m_Chunks) {
        // Leaving out empty chunks makes Chunk() report them as missing, which the sound kind
        // relies on to turn to its other chunk.
        if (owned.m_nLength == 0) continue;
        Block block;
        if (int code = ReadChunk(container, owned.m_nPosition, byteOrder, block, length); code != 0) return code;
        chunks.push_back({owned.m_nTag, std::move(block)});
    }
    return 0;
}

namespace {
// Compares addresses, so `kind` must be the table's own object; a copy would not be found.
std::size_t PositionOf(const MemberKind& kind) {
    return static_cast<std::size_t>(std::find(kKinds.begin(), kKinds.end(), &kind) - kKinds.begin());
}
}  // namespace

KindSet KindSet::BitmapsOnly() {
    KindSet set;
    set.Add(*FindMemberKind(kBitmapKindKey));
    return set;
}

KindSet KindSet::All() {
    KindSet set;
    set.m_chosen.assign(kKinds.size(), true);
    return set;
}

// "bitmap,sound" is cut at index 6, then read again from 7 to the end. An empty list or a trailing
// comma yields an empty key, which is refused as unknown.
std::optional<KindSet> KindSet::Parse(std::string_view list, std::string* unknown, bool* other) {
    KindSet set;
    if (other) *other = false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = list.find(',', start);
        const std::string_view key = list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        // Replacing the set loses nothing, as it already covers whatever was added, and later keys
        // can only add.
        if (EqualIgnoringCase(std::string(key), kAllKindsKey)) {
            set = All();
            if (other) *other = true;
        } else if (other && EqualIgnoringCase(std::string(key), kOtherKindKey)) {
            *other = true;
        } else if (const MemberKind* kind = FindMemberKind(key)) {
            set.Add(*kind);
        } else {
            if (unknown) *unknown = std::string(key);
            return std::nullopt;
        }
        if (comma == std::string_view::npos) return set;
        start = comma + 1;
    }
}

bool KindSet::Has(const MemberKind& kind) const { return m_chosen[PositionOf(kind)]; }

// True only for exactly the bitmap kind: an empty set fails at the bitmap entry, and an additional
// kind fails at its own.
bool KindSet::OnlyBitmaps() const {
    for (std::size_t k = 0; k < kKinds.size(); ++k) {
        if (m_chosen[k] != (kKinds[k]->m_szKey == std::string_view(kBitmapKindKey))) return false;
    }
    return true;
}

void KindSet::Add(const MemberKind& kind) { m_chosen[PositionOf(kind)] = true; }

std::string KindKeysText() {
    std::string text;
    for (const MemberKind* kind : kKinds) text += std::string(kind->m_szKey) + ", ";
    return text + kAllKindsKey;
}

}  // namespace mivo
