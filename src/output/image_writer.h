#pragma once
// How an image becomes bytes: the in-memory BMP image (with its alpha) encoded as a
// file of a chosen format. How the bytes reach the disk in a run is the batch's
// (batch/output_files.h).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "director/decoder.h"
#include "platform/file.h"

namespace mivo {

enum class ImageFormat { kBmp, kPng };

// zlib's levels: 1 is fast enough that PNG writing does not dominate a batch run.
inline constexpr int kFastPngLevel = 1;
inline constexpr int kMinPngLevel = 0;
inline constexpr int kMaxPngLevel = 9;

struct ImageWriteOptions {
    int m_nPngLevel = kFastPngLevel;
};

// "bmp", "png": the name used on the command line and in the profile.
const char* ImageFormatName(ImageFormat format);
// ".bmp", ".png".
const char* ImageFormatExtension(ImageFormat format);
// The format of a name, in any case; nothing for an unknown name.
std::optional<ImageFormat> ImageFormatFromName(std::string_view name);
// The format a file name asks for by its extension, in any case; BMP for any other.
ImageFormat ImageFormatForPath(std::string_view path);

// Whether the image will be written with its alpha: PNG of a member whose alpha
// is not all 0 or absent.
bool WritesAlpha(const BmpImage& image, ImageFormat format);

// The file's bytes: for BMP the image block itself, unchanged; for PNG the picture
// encoded into `scratch`. Nothing when the block holds no BMP image the writer
// understands or encoding fails.
std::optional<std::span<const std::uint8_t>> EncodeImage(const BmpImage& image, ImageFormat format,
                                                         const ImageWriteOptions& options,
                                                         std::vector<std::uint8_t>& scratch);

// Writes the file in one write; a file left part-written (disk full) is removed.
// Throws CFileException (CFileException::generic for an image that cannot be encoded).
void WriteImageFile(const std::string& path, const BmpImage& image, ImageFormat format,
                    const ImageWriteOptions& options = {});

}  // namespace mivo
