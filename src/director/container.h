#pragma once
// The one object between the Director reading code and a file: the bytes of a
// container, read straight from the file as it is stored, or from the equivalent
// uncompressed container held in memory (a compressed file, expanded once per open).
// Either way the reading code sees the same positions and the same chunks.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/file.h"

namespace mivo {

class Container {
public:
    Container() = default;
    // Implicit on purpose: an open file is a container read as it is stored.
    Container(CFile& file) : m_file(&file) {}
    explicit Container(std::vector<std::uint8_t> image) : m_image(std::move(image)) {}

    // The length of the file, or of the image in memory.
    std::int64_t GetLength() const;
    // Reads up to `count` bytes at `position` (0 <= position <= length) into `buffer`;
    // returns the number read, or -1 when the file cannot move to `position`. File
    // exceptions pass through.
    std::int64_t ReadSome(std::int64_t position, void* buffer, std::size_t count) const;
    // Whether the container was expanded into memory (and needs its file no longer).
    bool InMemory() const { return !m_image.empty(); }

private:
    CFile* m_file = nullptr;
    std::vector<std::uint8_t> m_image;
};

// Makes `container` the container stored in `file`: a compressed one expanded into
// memory (the file is then no longer needed), any other read from `file`, which must
// stay open while it is read. 0 when it is ready to read, else the expansion's code
// (afterburner.h) or 28 when memory ran out.
int OpenContainer(CFile& file, Container& container);

}  // namespace mivo
