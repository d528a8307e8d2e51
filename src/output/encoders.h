/*
 * Declares the signature that the format encoders share, so that a table can hold them and choose
 * one by format. The returned span owns nothing: it points into the image or into `scratch`, so
 * both must outlive it and stay unchanged while it is used.
 */
#pragma once
// The encoders behind the image writer, one per format.

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "output/image_writer.h"

namespace mivo {

using EncodeFunction = std::optional<std::span<const std::uint8_t>> (*)(const BmpImage& image,
                                                                         const ImageWriteOptions& options,
                                                                         std::vector<std::uint8_t>& scratch);

std::optional<std::span<const std::uint8_t>> EncodeBmp(const BmpImage& image, const ImageWriteOptions& options,
                                                       std::vector<std::uint8_t>& scratch);
std::optional<std::span<const std::uint8_t>> EncodePng(const BmpImage& image, const ImageWriteOptions& options,
                                                       std::vector<std::uint8_t>& scratch);

}  // namespace mivo
