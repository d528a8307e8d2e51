#include "director/container.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "director/afterburner.h"
#include "director/cast.h"
#include "director/chunk_io.h"

namespace mivo {

std::int64_t Container::GetLength() const {
    return m_file ? m_file->GetLength() : static_cast<std::int64_t>(m_image.size());
}

std::int64_t Container::ReadSome(std::int64_t position, void* buffer, std::size_t count) const {
    if (m_file) {
        if (m_file->Seek(position) != position) return -1;
        return static_cast<std::int64_t>(m_file->Read(buffer, count));
    }
    const auto length = static_cast<std::int64_t>(m_image.size());
    if (position < 0 || position > length) return -1;
    const std::size_t got = std::min<std::size_t>(count, static_cast<std::size_t>(length - position));
    if (got != 0) std::memcpy(buffer, m_image.data() + position, got);
    return static_cast<std::int64_t>(got);
}

int OpenContainer(CFile& file, Container& container) {
    container = Container(file);
    std::uint8_t header[kAfterburnerHeaderSize];
    // Anything else, readable or not, is for the uncompressed reader to judge.
    if (ReadAt(container, 0, header, sizeof header) != 0 || !IsAfterburnerHeader(header)) return 0;
    const std::int64_t length = file.GetLength();
    if (length > kMostExpandedBytes) return kAfterburnerTooLarge;
    try {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
        if (int code = ReadAt(container, 0, bytes.data(), bytes.size()); code != 0) return code;
        std::vector<std::uint8_t> image;
        if (int code = ExpandAfterburner(bytes, image); code != 0) return code;
        container = Container(std::move(image));
        return 0;
    } catch (const std::bad_alloc&) {
        return kCastOutOfMemory;
    }
}

}  // namespace mivo
