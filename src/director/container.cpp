/*
 * Presents a file's bytes as one addressable container, whether they are read from disk as stored
 * or rebuilt from a copy held in memory. OpenContainer starts with a plain file container,
 * compares the first bytes with a table of forms, and on a match replaces it with an expanded one.
 * From then on reads go through ReadSome, which for a held file joins resident bytes and chunks
 * unpacked on demand. Reads that cover part of a chunk share a two-entry cache.
 */
#include "director/container.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "director/cast.h"
#include "director/chunk_io.h"
#include "director/mac_movie.h"

namespace mivo {

int StoredChunkCache::Unpack(const CompressedContainer& compressed, std::size_t index, std::span<std::uint8_t> out) {
    return UnpackStoredChunk(compressed.file, compressed.expanded.chunks[index], ThreadInflater(), out);
}

// The returned pointer refers to a cache entry, so it lasts only until a later miss refills that
// entry. A hit makes the other entry the next to be replaced.
const std::vector<std::uint8_t>* StoredChunkCache::Data(const CompressedContainer& compressed, std::size_t index) {
    for (std::size_t k = 0; k < m_entries.size(); ++k) {
        if (m_entries[k].index != index) continue;
        m_older = 1 - k;
        return &m_entries[k].bytes;
    }
    Entry& entry = m_entries[m_older];
    // The entry matches no chunk while it is being refilled, so an unpack that fails or throws
    // cannot leave half-written bytes to be found later.
    entry.index = std::numeric_limits<std::size_t>::max();
    entry.bytes.resize(compressed.expanded.chunks[index].size);
    if (Unpack(compressed, index, entry.bytes) != 0) return nullptr;
    entry.index = index;
    m_older = 1 - m_older;
    return &entry.bytes;
}

std::int64_t Container::GetLength() const {
    if (m_compressed) return m_compressed->expanded.length;
    return m_file ? m_file->GetLength() : 0;
}

std::int64_t Container::ReadSome(std::int64_t position, void* buffer, std::size_t count) const {
    if (m_compressed) return ReadCompressed(position, static_cast<std::uint8_t*>(buffer), count);
    // With neither a file nor held data the container behaves like an empty file: position 0
    // yields no bytes, other positions fail.
    if (!m_file) return position == 0 ? 0 : -1;
    if (m_file->Seek(position) != position) return -1;
    return static_cast<std::int64_t>(m_file->Read(buffer, count));
}

// Resident runs are copied; a read of a whole stored chunk unpacks it straight into
// the buffer, a read of part of one goes through the cache.
std::int64_t Container::ReadCompressed(std::int64_t position, std::uint8_t* out, std::size_t count) const {
    const ExpandedContainer& expanded = m_compressed->expanded;
    if (position < 0 || position > expanded.length) return -1;
    const std::size_t got = std::min<std::size_t>(count, static_cast<std::size_t>(expanded.length - position));
    const std::int64_t end = position + static_cast<std::int64_t>(got);
    const std::vector<StoredChunk>& chunks = expanded.chunks;
    // Finds the first chunk that ends beyond the position, so it either holds the position or lies
    // after it. With a chunk at 100 of size 50, position 149 selects it and 150 the next one.
    auto chunk = std::upper_bound(chunks.begin(), chunks.end(), position, [](std::int64_t at, const StoredChunk& c) {
        return at < c.position + c.size;
    });
    for (std::int64_t at = position; at < end;) {
        if (chunk == chunks.end() || at < chunk->position) {
            const std::int64_t runEnd = chunk == chunks.end() ? end : std::min(end, chunk->position);
            // Resident bytes are kept without gaps, so the stored bytes that precede a position
            // are subtracted to index them. With 50 stored bytes before it, position 160 is
            // resident byte 110.
            const std::int64_t before = chunk == chunks.end() ? expanded.storedBytes : chunk->storedBefore;
            std::memcpy(out, expanded.resident.data() + (at - before), static_cast<std::size_t>(runEnd - at));
            out += runEnd - at;
            at = runEnd;
            continue;
        }
        const auto index = static_cast<std::size_t>(chunk - chunks.begin());
        const std::int64_t n = std::min(end, chunk->position + chunk->size) - at;
        // Only a read that spans the chunk from first to last byte has room for its whole output.
        if (at == chunk->position && n == chunk->size) {
            if (m_cache.Unpack(*m_compressed, index, {out, static_cast<std::size_t>(n)}) != 0) return -1;
        } else {
            const std::vector<std::uint8_t>* data = m_cache.Data(*m_compressed, index);
            if (!data) return -1;
            std::memcpy(out, data->data() + (at - chunk->position), static_cast<std::size_t>(n));
        }
        out += n;
        at += n;
        ++chunk;
    }
    return static_cast<std::int64_t>(got);
}

namespace {

// The forms a file is held in memory for, each told by its first bytes and laid out
// by its expansion as the container it reads as. Any other file is read as stored.
struct HeldForm {
    ContainerForm form;
    bool (*recognise)(std::span<const std::uint8_t> start, std::int64_t fileLength);
    int tooLarge;  // the code of a file over kMostExpandedBytes
    int (*expand)(std::span<const std::uint8_t> file, ExpandedContainer& expanded);
};

bool IsAfterburnerStart(std::span<const std::uint8_t> start, std::int64_t) {
    // The size test must come first, since taking more bytes than the span holds is undefined.
    return start.size() >= kAfterburnerHeaderSize && IsAfterburnerHeader(start.first(kAfterburnerHeaderSize));
}

constexpr HeldForm kHeldForms[] = {
    {ContainerForm::kAfterburner, IsAfterburnerStart, kAfterburnerTooLarge, ExpandAfterburner},
    {ContainerForm::kResourceFork, MayBeResourceForkFile, kForkTooLarge, ExpandMacMovie},
};

// The container must already read from the file, because the bytes are fetched through it. It is
// replaced only after the expansion succeeds; on failure it still reads the file.
int HoldInMemory(CFile& file, Container& container, const HeldForm& form) {
    const std::int64_t length = file.GetLength();
    if (length > kMostExpandedBytes) return form.tooLarge;
    try {
        CompressedContainer held;
        held.form = form.form;
        held.file.resize(static_cast<std::size_t>(length));
        if (int code = ReadAt(container, 0, held.file.data(), held.file.size()); code != 0) return code;
        // Every byte is in memory now: a second copy in the read-ahead would only be held.
        file.ReleaseReadAhead();
        if (int code = form.expand(held.file, held.expanded); code != 0) return code;
        container = Container(std::move(held));
        return 0;
    } catch (const std::bad_alloc&) {
        return kCastOutOfMemory;
    }
}

}  // namespace

int OpenContainer(CFile& file, Container& container) {
    container = Container(file);
    std::uint8_t header[kSniffBytes] = {};
    // Anything else, readable or not, is for the uncompressed reader to judge.
    const std::int64_t got = container.ReadSome(0, header, sizeof header);
    if (got < 0) return 0;
    const std::span<const std::uint8_t> start(header, static_cast<std::size_t>(got));
    // The first form that recognises the start decides the result; a failed expansion does not
    // fall through to the next form.
    for (const HeldForm& form : kHeldForms) {
        if (form.recognise(start, file.GetLength())) return HoldInMemory(file, container, form);
    }
    return 0;
}

}  // namespace mivo
