#pragma once
// The one object between the Director reading code and a file: the bytes of a
// container, read straight from the file as it is stored, or, for a compressed file
// held in memory, from the equivalent uncompressed container, whose chunks are
// unpacked as they are read. Either way the reading code sees the same positions and
// the same chunks.

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

#include "director/afterburner.h"
#include "director/inflate.h"
#include "platform/file.h"

namespace mivo {

// The forms a container is stored in.
enum class ContainerForm {
    kRifx,          // read as it is stored
    kAfterburner,   // compressed: chunks unpacked as they are read
    kResourceFork,  // a Director 2 or 3 movie in a Macintosh resource fork (mac_movie.h)
};

// A file held in memory and the layout it reads as; shared by the copies of a container.
struct CompressedContainer {
    std::vector<std::uint8_t> file;
    ExpandedContainer expanded;
    ContainerForm form = ContainerForm::kAfterburner;
};

// The last stored chunks unpacked for reads inside them (a member's bitmap data and
// its palette are read alternately). Each container has its own: a copy starts empty.
class StoredChunkCache {
public:
    StoredChunkCache() = default;
    StoredChunkCache(const StoredChunkCache&) {}
    StoredChunkCache& operator=(const StoredChunkCache&) { return *this = StoredChunkCache(); }
    StoredChunkCache(StoredChunkCache&&) noexcept = default;
    StoredChunkCache& operator=(StoredChunkCache&&) noexcept = default;
    ~StoredChunkCache() = default;

    // The data of stored chunk `index` of `compressed`, or null when it does not unpack.
    // Throws std::bad_alloc.
    const std::vector<std::uint8_t>* Data(const CompressedContainer& compressed, std::size_t index);
    // Stored chunk `index` straight into `out`, which has its size, bypassing the cache.
    int Unpack(const CompressedContainer& compressed, std::size_t index, std::span<std::uint8_t> out);

private:
    struct Entry {
        std::size_t index = std::numeric_limits<std::size_t>::max();
        std::vector<std::uint8_t> bytes;
    };
    std::array<Entry, 2> m_entries;
    std::size_t m_older = 0;
};

class Container {
public:
    Container() = default;
    // Implicit on purpose: an open file is a container read as it is stored.
    Container(CFile& file) : m_file(&file) {}
    explicit Container(CompressedContainer compressed)
        : m_compressed(std::make_shared<const CompressedContainer>(std::move(compressed))) {}

    // The length of the file, or of the uncompressed container.
    std::int64_t GetLength() const;
    // Reads up to `count` bytes at `position` (0 <= position <= length) into `buffer`;
    // returns the number read, or -1 when the file cannot move to `position`. File
    // exceptions pass through; unpacking a compressed chunk may throw std::bad_alloc.
    std::int64_t ReadSome(std::int64_t position, void* buffer, std::size_t count) const;
    // Whether the container is held in memory (and needs its file no longer).
    bool InMemory() const { return m_compressed != nullptr; }
    ContainerForm Form() const { return m_compressed ? m_compressed->form : ContainerForm::kRifx; }

private:
    std::int64_t ReadCompressed(std::int64_t position, std::uint8_t* out, std::size_t count) const;

    CFile* m_file = nullptr;
    std::shared_ptr<const CompressedContainer> m_compressed;
    mutable StoredChunkCache m_cache;
};

// Makes `container` the container stored in `file`: a compressed one, or a movie in a
// resource fork (MacBinary, AppleDouble or bare), read into memory (the file is then no
// longer needed), any other read from `file`, which must stay open while it is read.
// 0 when it is ready to read, else the expansion's code (afterburner.h,
// resource_fork.h, mac_movie.h) or 28 when memory ran out.
int OpenContainer(CFile& file, Container& container);

}  // namespace mivo
