#include "output/image_writer.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

namespace {

// The bytes of the file `path` is to hold, or nothing when they are more than
// `maxBytes`; throws when the image cannot be encoded.
std::optional<std::span<const std::uint8_t>> EncodeWithin(const std::string& path, const BmpImage& image,
                                                          ImageFormat format, const ImageWriteOptions& options,
                                                          std::uint64_t maxBytes, std::vector<std::uint8_t>& scratch) {
    const std::optional<std::span<const std::uint8_t>> bytes = EncodeImage(image, format, options, scratch);
    if (!bytes) throw CFileException(CFileException::generic, 0, path, ": the image could not be encoded");
    if (bytes->size() > maxBytes) return std::nullopt;
    return bytes;
}

}  // namespace

std::optional<std::uint64_t> WriteImageFile(const std::string& path, const BmpImage& image, ImageFormat format,
                                            const ImageWriteOptions& options, std::uint64_t maxBytes) {
    std::vector<std::uint8_t> scratch;
    const std::optional<std::span<const std::uint8_t>> bytes =
        EncodeWithin(path, image, format, options, maxBytes, scratch);
    if (!bytes) return std::nullopt;
    WriteWholeFile(path, bytes->data(), bytes->size());
    return bytes->size();
}

StagedImageFile StageImageFile(const std::string& path, bool inPlace, const std::string& staging,
                               const BmpImage& image, ImageFormat format, const ImageWriteOptions& options,
                               std::uint64_t maxBytes, std::vector<std::uint8_t>& scratch) {
    static std::atomic<unsigned> s_staged{0};
    try {
        const std::optional<std::span<const std::uint8_t>> bytes =
            EncodeWithin(path, image, format, options, maxBytes, scratch);
        if (!bytes) return {};
        if (inPlace) {
            try {
                WriteWholeFile(path, bytes->data(), bytes->size(), CFile::modeCreateNew);
                return {path, std::nullopt, bytes->size(), true};
            } catch (const CFileException& error) {
                // Only a name that is there is staged; any other failure is the output's.
                if (error.m_lOsError != EEXIST) throw;
            }
        }
        // Hidden, and unique to this process and file.
        const std::string hidden =
            staging + ".mivo-" + std::to_string(::getpid()) + "-" + std::to_string(s_staged++) + ".part";
        WriteWholeFile(hidden, bytes->data(), bytes->size());
        return {hidden, std::nullopt, bytes->size()};
    } catch (const CFileException& error) {
        return {std::string(), error, 0};
    }
}

void CommitStagedImageFile(const StagedImageFile& staged, const std::string& path) {
    // A name that is there, or a write that failed, is opened as WriteImageFile opens
    // it: refused for the same reasons (a folder, a link, no permission, another
    // opener), and left created or emptied as it would be.
    struct stat there {};
    if (staged.m_Failure || ::lstat(path.c_str(), &there) == 0) {
        try {
            CFile(path, CFile::modeCreate | CFile::modeWrite);
        } catch (const CFileException&) {
            DiscardStagedImageFile(staged);
            throw;
        }
    }
    if (staged.m_Failure) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);  // as a part-written file is removed
        throw *staged.m_Failure;
    }
    if (::rename(staged.m_strPath.c_str(), path.c_str()) != 0) {
        const int error = errno;
        DiscardStagedImageFile(staged);
        throw CFileException(CFileException::CauseFromErrno(error, path), error, path);
    }
}

void DiscardStagedImageFile(const StagedImageFile& staged) {
    if (staged.m_strPath.empty()) return;
    std::error_code ignored;
    std::filesystem::remove(staged.m_strPath, ignored);
}

}  // namespace mivo
