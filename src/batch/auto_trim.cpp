#include "batch/auto_trim.h"

#include <array>
#include <cstring>
#include <span>

#include "director/byte_reader.h"

namespace mivo {
namespace {

constexpr std::int64_t kInfoEnd = 54;  // file header and info header
constexpr std::int64_t kIndexedHeader = kInfoEnd + 256 * 4;
constexpr int kNearWhite = 192;

// The header fields AutoTrim uses, read only where they lie inside the image.
struct BmpFields {
    std::int64_t offBits = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitCount = 0;
};

// False when the headers do not fit the image.
bool ReadFields(std::span<const std::uint8_t> image, BmpFields& fields) {
    BlockReader reader(image, kLittleEndian);
    fields.offBits = reader.Ordered32(10);
    fields.width = static_cast<std::int32_t>(reader.Ordered32(18));
    fields.height = static_cast<std::int32_t>(reader.Ordered32(22));
    fields.bitCount = reader.U8(28) | (reader.U8(29) << 8);
    return reader.ok() && reader.Has(0, kInfoEnd);
}

void Put32(std::uint8_t* at, std::uint32_t v) {
    at[0] = std::uint8_t(v);
    at[1] = std::uint8_t(v >> 8);
    at[2] = std::uint8_t(v >> 16);
    at[3] = std::uint8_t(v >> 24);
}

// Neither near white (all three bytes 192 or more) nor dark: the OR of the bytes, a
// signed comparison, above the level.
bool IsVisible(std::uint8_t b, std::uint8_t g, std::uint8_t r, int level) {
    const int all = b & g & r;
    const int any = b | g | r;
    return all < kNearWhite && any > level;
}

std::int64_t Stride(std::int64_t width, int bytesPerPixel) { return ((width * bytesPerPixel + 3) >> 2) << 2; }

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

}  // namespace

int AutoTrim(std::uint8_t* image, std::uint32_t& imageSize, int trimLevel) {
    const std::span<const std::uint8_t> bytes(image, imageSize);
    BmpFields f;
    // A header that does not fit its image leaves nothing safe to look at: written as it is.
    if (!ReadFields(bytes, f)) return 1;
    if (f.bitCount < 8) return 1;
    const std::int64_t w = f.width, h = f.height;
    if (w <= 0 || h <= 0) return 0;

    const bool indexed = f.bitCount < 16;
    const int p = indexed ? 1 : 3;
    const std::int64_t headerSize = indexed ? kIndexedHeader : kInfoEnd;
    const std::int64_t stride = Stride(w, p);
    // The pixel rows must lie behind the headers and colour table and inside the image.
    if (f.offBits < headerSize || f.offBits > std::int64_t{imageSize} ||
        h > (std::int64_t{imageSize} - f.offBits) / stride) {
        return 1;
    }
    std::uint8_t* const pixels = image + f.offBits;

    Box box{};
    bool any = false;
    if (indexed) {
        // Only the colour table entry counts, so the rule is decided once per entry.
        std::array<bool, 256> visibleEntry{};
        for (std::size_t i = 0; i < visibleEntry.size(); ++i) {
            const std::uint8_t* q = image + kInfoEnd + 4 * i;
            visibleEntry[i] = IsVisible(q[0], q[1], q[2], trimLevel);
        }
        any = FindBox(w, h, [&](std::int64_t x, std::int64_t y) { return visibleEntry[pixels[y * stride + x]]; },
                      box);
    } else {
        any = FindBox(w, h,
                      [&](std::int64_t x, std::int64_t y) {
                          const std::uint8_t* q = pixels + y * stride + x * 3;
                          return IsVisible(q[0], q[1], q[2], trimLevel);
                      },
                      box);
    }
    if (!any) return 0;
    if (box.x0 == 0 && box.x1 == w - 1 && box.y0 == 0 && box.y1 == h - 1) return 1;

    const std::int64_t newWidth = box.x1 - box.x0 + 1, newHeight = box.y1 - box.y0 + 1;
    const std::int64_t newStride = Stride(newWidth, p);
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
    Put32(image + 2, newSize);
    Put32(image + 18, static_cast<std::uint32_t>(newWidth));
    Put32(image + 22, static_cast<std::uint32_t>(newHeight));
    return 1;
}

}  // namespace mivo
