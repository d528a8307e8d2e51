#include "batch/auto_trim.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <span>

#include "director/bmp_header.h"

namespace mivo {
namespace {

constexpr std::int64_t kIndexedHeader = kBmpColorTableOffset + 256 * kBmpColorEntrySize;
constexpr int kNearWhite = 192;

// Neither near white (all three bytes 192 or more) nor dark: the OR of the bytes, a
// signed comparison, above the level.
bool IsVisible(std::uint8_t b, std::uint8_t g, std::uint8_t r, int level) {
    const int all = b & g & r;
    const int any = b | g | r;
    return all < kNearWhite && any > level;
}

struct Box {
    std::int64_t x0, x1, y0, y1;
};

// The four scans, each stopping at its first visible pixel; false when none is.
template <typename Visible>
bool FindBox(std::int64_t w, std::int64_t h, Visible visible, Box& box) {
    std::int64_t x0 = -1;
    for (std::int64_t x = 0; x < w && x0 < 0; ++x) {
        for (std::int64_t y = 0; y < h; ++y) {
            if (visible(x, y)) {
                x0 = x;
                break;
            }
        }
    }
    if (x0 < 0) return false;

    std::int64_t x1 = x0;
    for (std::int64_t x = w - 1; x > x0 && x1 == x0; --x) {
        for (std::int64_t y = h - 1; y >= 0; --y) {
            if (visible(x, y)) {
                x1 = x;
                break;
            }
        }
    }

    // Column x0 holds a visible pixel, so this scan always finds a row.
    std::int64_t y0 = 0;
    for (std::int64_t y = 0, found = 0; y < h && !found; ++y) {
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (visible(x, y)) {
                y0 = y;
                found = 1;
                break;
            }
        }
    }

    std::int64_t y1 = y0;
    for (std::int64_t y = h - 1; y > y0 && y1 == y0; --y) {
        for (std::int64_t x = x1; x >= x0; --x) {
            if (visible(x, y)) {
                y1 = y;
                break;
            }
        }
    }
    box = Box{x0, x1, y0, y1};
    return true;
}

// Crops the alpha plane (top row first) to `box` (whose rows count from the bottom).
void CropAlpha(std::vector<std::uint8_t>& alpha, std::int64_t w, std::int64_t h, const Box& box) {
    const std::int64_t top = h - 1 - box.y1, newWidth = box.x1 - box.x0 + 1, newHeight = box.y1 - box.y0 + 1;
    for (std::int64_t t = 0; t < newHeight; ++t) {
        std::memmove(alpha.data() + t * newWidth, alpha.data() + (top + t) * w + box.x0,
                     static_cast<std::size_t>(newWidth));
    }
    alpha.resize(static_cast<std::size_t>(newWidth * newHeight));
}

// `alpha`: one byte a pixel, top row first, of the image's size, or none. `kept`
// receives the rectangle kept when the image is cropped.
int Trim(std::uint8_t* image, std::uint32_t& imageSize, int trimLevel, const std::uint8_t* alpha,
         std::optional<Box>& kept) {
    const std::span<const std::uint8_t> bytes(image, imageSize);
    // A header that does not fit its image leaves nothing safe to look at: written as it is.
    std::optional<BmpHeader> header = ReadBmpHeader(bytes);
    if (!header) return 1;
    if (header->m_nBitCount < 8) return 1;
    const std::int64_t w = header->m_nWidth, h = header->m_nHeight;
    if (w <= 0 || h <= 0) return 0;

    const bool indexed = header->m_nBitCount < 16;
    const int p = indexed ? 1 : 3;
    const std::int64_t headerSize = indexed ? kIndexedHeader : kBmpColorTableOffset;
    const std::int64_t stride = BmpStride(w, 8 * p);
    const std::int64_t offBits = header->m_nPixelOffset;
    // The pixel rows must lie behind the headers and colour table and inside the image.
    if (offBits < headerSize || offBits > std::int64_t{imageSize} ||
        h > (std::int64_t{imageSize} - offBits) / stride) {
        return 1;
    }
    std::uint8_t* const pixels = image + offBits;

    Box box{};
    bool any = false;
    if (indexed) {
        // Only the colour table entry counts, so the rule is decided once per entry.
        std::array<bool, 256> visibleEntry{};
        for (std::size_t i = 0; i < visibleEntry.size(); ++i) {
            const std::uint8_t* q = image + kBmpColorTableOffset + kBmpColorEntrySize * i;
            visibleEntry[i] = IsVisible(q[0], q[1], q[2], trimLevel);
        }
        any = FindBox(w, h, [&](std::int64_t x, std::int64_t y) { return visibleEntry[pixels[y * stride + x]]; },
                      box);
    } else {
        any = FindBox(w, h,
                      [&](std::int64_t x, std::int64_t y) {
                          // Stored rows count from the bottom, the alpha plane's from the top.
                          if (alpha && alpha[(h - 1 - y) * w + x] == 0) return false;
                          const std::uint8_t* q = pixels + y * stride + x * 3;
                          return IsVisible(q[0], q[1], q[2], trimLevel);
                      },
                      box);
    }
    if (!any) return 0;
    if (box.x0 == 0 && box.x1 == w - 1 && box.y0 == 0 && box.y1 == h - 1) return 1;

    const std::int64_t newWidth = box.x1 - box.x0 + 1, newHeight = box.y1 - box.y0 + 1;
    const std::int64_t newStride = BmpStride(newWidth, 8 * p);
    const auto n = static_cast<std::size_t>(newWidth * p);
    const auto padding = static_cast<std::size_t>(newStride) - n;
    for (std::int64_t k = 0; k < newHeight; ++k) {
        std::uint8_t* to = pixels + k * newStride;
        // Every row moves towards the start, but a row can overlap its old place.
        std::memmove(to, pixels + (box.y0 + k) * stride + box.x0 * p, n);
        if (padding > 0) std::memset(to + n, 0, padding);
    }

    const auto newSize = static_cast<std::uint32_t>(headerSize + newStride * newHeight);
    imageSize = newSize;
    header->m_nFileSize = newSize;
    header->m_nWidth = static_cast<std::int32_t>(newWidth);
    header->m_nHeight = static_cast<std::int32_t>(newHeight);
    WriteBmpHeader(std::span<std::uint8_t>(image, kBmpColorTableOffset), *header);
    kept = box;
    return 1;
}

}  // namespace

int AutoTrim(std::uint8_t* image, std::uint32_t& imageSize, int trimLevel) {
    std::optional<Box> kept;
    return Trim(image, imageSize, trimLevel, nullptr, kept);
}

int AutoTrimImage(BmpImage& image, int trimLevel, bool useAlpha, TrimOffset* offset) {
    if (offset) *offset = TrimOffset{};
    const std::optional<BmpHeader> header =
        ReadBmpHeader(std::span<const std::uint8_t>(image.data(), std::min<std::size_t>(image.m_nSize, image.m_block.size())));
    const std::int64_t w = header ? header->m_nWidth : 0, h = header ? header->m_nHeight : 0;
    // An alpha plane that does not match the picture is neither used nor cropped.
    const bool matching = w > 0 && h > 0 && std::ssize(image.m_alpha) == w * h;
    std::optional<Box> kept;
    const int result =
        Trim(image.m_block.data(), image.m_nSize, trimLevel, useAlpha && matching ? image.m_alpha.data() : nullptr, kept);
    if (kept) {
        if (matching) CropAlpha(image.m_alpha, w, h, *kept);
        if (offset) *offset = TrimOffset{static_cast<int>(kept->x0), static_cast<int>(h - 1 - kept->y1)};
    }
    return result;
}

}  // namespace mivo
