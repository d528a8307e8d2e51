#pragma once
// The one way an output leaves the program: the in-memory BMP image (with its alpha)
// written as a file of a chosen format, and every other output's bytes the same way.

#include <cstdint>
#include <functional>
#include <limits>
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

// What an output file of a run holds, made when it is written (so that a worker
// encodes it): an image encodes itself into `scratch`, other outputs hand over their
// bytes. Nothing when the bytes cannot be made.
using OutputBytes = std::function<std::optional<std::span<const std::uint8_t>>(std::vector<std::uint8_t>& scratch)>;
OutputBytes ImageBytes(const BmpImage& image, ImageFormat format, const ImageWriteOptions& options);

// Writes the file in one write; a file left part-written (disk full) is removed.
// Returns the number of bytes written; nothing, and no file touched, when the file
// would be longer than `maxBytes`. Throws CFileException (CFileException::generic for
// bytes that cannot be made).
std::optional<std::uint64_t> WriteOutputFile(const std::string& path, const OutputBytes& bytes,
                                             std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());
// The same for an image.
std::optional<std::uint64_t> WriteImageFile(const std::string& path, const BmpImage& image, ImageFormat format,
                                            const ImageWriteOptions& options = {},
                                            std::uint64_t maxBytes = std::numeric_limits<std::uint64_t>::max());

// An image file written ahead of its turn in a run that writes on many threads: under
// its own name when that name was new (the file is then the run's own), otherwise
// under a hidden name in a staging folder, to be put under its name later, in the
// order a run on one thread would write it.
struct StagedImageFile {
    std::string m_strPath;                     // where the bytes are; empty when nothing was written
    std::optional<CFileException> m_Failure;   // why, when writing failed
    std::uint64_t m_nSize = 0;
    bool m_bInPlace = false;                   // m_strPath is the file's own name

    // Longer than the most it was allowed: WriteImageFile would have written nothing.
    bool BeyondLimit() const { return m_strPath.empty() && !m_Failure; }
};

// The output to be written under `path`: made with `scratch`, then created under
// `path` itself when `inPlace` is asked and no file has that name, else staged in
// `staging`.
StagedImageFile StageOutputFile(const std::string& path, bool inPlace, const std::string& staging,
                                const OutputBytes& bytes, std::uint64_t maxBytes, std::vector<std::uint8_t>& scratch);
// Puts the staged file under `path`, or throws what WriteImageFile(path) would have
// thrown there; the staged file is gone either way.
void CommitStagedImageFile(const StagedImageFile& staged, const std::string& path);
// Removes a staged file that is not to be committed.
void DiscardStagedImageFile(const StagedImageFile& staged);

}  // namespace mivo
