#include "output/encoders.h"

namespace mivo {

// The in-memory image already is a BMP file.
std::optional<std::span<const std::uint8_t>> EncodeBmp(const BmpImage& image, const ImageWriteOptions&,
                                                       std::vector<std::uint8_t>&) {
    if (image.m_nSize > image.m_block.size()) return std::nullopt;
    return std::span<const std::uint8_t>(image.data(), image.m_nSize);
}

}  // namespace mivo
