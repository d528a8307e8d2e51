/*
 * One table ties each image format to its name, extension and encoder. Queries by format go
 * through EntryFor, while those by name or path scan the rows in order. WriteImageFile encodes the
 * whole image in memory first, then hands the bytes to WriteWholeFile.
 */
#include "output/image_writer.h"

#include <array>

#include "output/encoders.h"
#include "platform/file.h"
#include "platform/paths.h"
#include "platform/whole_file.h"

namespace mivo {
namespace {

struct FormatEntry {
    ImageFormat format;
    const char* name;
    const char* extension;
    EncodeFunction encode;
};

// A format missing here is treated as the first row, BMP, by EntryFor.
constexpr std::array<FormatEntry, 2> kFormats{{
    {ImageFormat::kBmp, "bmp", ".bmp", &EncodeBmp},
    {ImageFormat::kPng, "png", ".png", &EncodePng},
}};

const FormatEntry& EntryFor(ImageFormat format) {
    for (const FormatEntry& entry : kFormats) {
        if (entry.format == format) return entry;
    }
    return kFormats.front();
}

}  // namespace

const char* ImageFormatName(ImageFormat format) { return EntryFor(format).name; }

const char* ImageFormatExtension(ImageFormat format) { return EntryFor(format).extension; }

std::optional<ImageFormat> ImageFormatFromName(std::string_view name) {
    for (const FormatEntry& entry : kFormats) {
        if (EqualIgnoringCase(std::string(name), entry.name)) return entry.format;
    }
    return std::nullopt;
}

ImageFormat ImageFormatForPath(std::string_view path) {
    for (const FormatEntry& entry : kFormats) {
        if (HasExtension(std::string(path), {entry.extension})) return entry.format;
    }
    // "a.jpg" matches no row and gives BMP, whereas ImageFormatFromName returns nothing for "jpg".
    return ImageFormat::kBmp;
}

bool WritesAlpha(const BmpImage& image, ImageFormat format) {
    return format == ImageFormat::kPng &&
           (image.m_AlphaKind == AlphaKind::kOpaque || image.m_AlphaKind == AlphaKind::kVarying);
}

std::optional<std::span<const std::uint8_t>> EncodeImage(const BmpImage& image, ImageFormat format,
                                                         const ImageWriteOptions& options,
                                                         std::vector<std::uint8_t>& scratch) {
    return EntryFor(format).encode(image, options, scratch);
}

void WriteImageFile(const std::string& path, const BmpImage& image, ImageFormat format,
                    const ImageWriteOptions& options) {
    // Must outlive the write: a PNG's bytes lie in here, a BMP's in the image's own block.
    std::vector<std::uint8_t> scratch;
    const std::optional<std::span<const std::uint8_t>> bytes = EncodeImage(image, format, options, scratch);
    // Thrown before WriteWholeFile is called, so a failed encoding leaves a file already at the
    // path as it was.
    if (!bytes) throw CFileException(CFileException::generic, 0, path);
    WriteWholeFile(path, bytes->data(), bytes->size());
}

}  // namespace mivo
