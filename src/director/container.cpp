#include "director/container.h"

#include <algorithm>
#include <cstring>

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
    return 0;
}

}  // namespace mivo
