/*
 * Composes one film loop frame by drawing its sprites in list order, later ones over earlier ones,
 * onto a canvas the size of the loop's rectangle. ComposeLoopFrame finds each bitmap and its
 * place, and Draw clips it, skips the pixels its ink leaves out and blends the rest through Over.
 * The matte ink first needs a flood fill of the whole bitmap, which MatteOf does.
 */
#include "director/film_loop_frame.h"

#include <vector>

namespace mivo {
namespace {

constexpr std::uint8_t kWhite = 255;

bool IsWhite(const std::uint8_t* pixel) { return pixel[0] == kWhite && pixel[1] == kWhite && pixel[2] == kWhite; }

// The white pixels that reach the bitmap's edge through white: a matte sprite's
// surroundings.
std::vector<bool> MatteOf(const RgbaCanvas& pixels) {
    std::vector<bool> outside(static_cast<std::size_t>(pixels.width) * pixels.height, false);
    std::vector<std::pair<int, int>> pending;
    const auto reach = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= pixels.width || y >= pixels.height) return;
        const std::size_t at = static_cast<std::size_t>(y) * pixels.width + x;
        // A pixel is marked as it is queued, so it enters `pending` at most once and the fill
        // ends.
        if (outside[at] || !IsWhite(pixels.At(x, y))) return;
        outside[at] = true;
        pending.emplace_back(x, y);
    };
    // Seeds the fill from all four edges. White enclosed by other colours is not reached and stays
    // drawn, as in the hole of a ring.
    for (int x = 0; x < pixels.width; ++x) reach(x, 0), reach(x, pixels.height - 1);
    for (int y = 0; y < pixels.height; ++y) reach(0, y), reach(pixels.width - 1, y);
    while (!pending.empty()) {
        const auto [x, y] = pending.back();
        pending.pop_back();
        reach(x - 1, y), reach(x + 1, y), reach(x, y - 1), reach(x, y + 1);
    }
    return outside;
}

// Lays `source` over `destination` by its alpha.
void Over(std::uint8_t* destination, const std::uint8_t* source) {
    const unsigned alpha = source[3];
    if (alpha == 0) return;
    // The share of the old pixel still showing: alpha 128 over an opaque pixel gives 255 * 127 /
    // 255 = 127 and a total of 255, so 200 over 100 becomes 150. Over an empty pixel the source
    // colour comes out unchanged. The early return above keeps `total` from being zero.
    const unsigned under = destination[3] * (255 - alpha) / 255;
    const unsigned total = alpha + under;
    for (int c = 0; c < 3; ++c) {
        destination[c] = static_cast<std::uint8_t>((source[c] * alpha + destination[c] * under + total / 2) / total);
    }
    destination[3] = static_cast<std::uint8_t>(total);
}

void Draw(const LoopBitmap& bitmap, int left, int top, int ink, RgbaCanvas& frame) {
    const RgbaCanvas& pixels = bitmap.pixels;
    const std::vector<bool> matte = ink == kInkMatte ? MatteOf(pixels) : std::vector<bool>();
    const bool whiteOut = ink == kInkTransparent || ink == kInkBackgroundTransparent;
    // Clips to the frame: with `top` at -3 the first row read is 3, which lands on frame row 0.
    for (int y = std::max(0, -top); y < pixels.height && top + y < frame.height; ++y) {
        for (int x = std::max(0, -left); x < pixels.width && left + x < frame.width; ++x) {
            const std::uint8_t* source = pixels.At(x, y);
            if (whiteOut && IsWhite(source)) continue;
            if (!matte.empty() && matte[static_cast<std::size_t>(y) * pixels.width + x]) continue;
            Over(frame.At(left + x, top + y), source);
        }
    }
}

}  // namespace

bool FramesComposable(const FilmLoop& loop) {
    if (loop.frames.empty() || !loop.rect) return false;
    const std::int64_t width = loop.rect->Width(), height = loop.rect->Height();
    // The product needs 64 bits: sides of 65535, possible with 16-bit edges, exceed a 32-bit int.
    // 4096 by 4096 is exactly the limit and passes.
    return width > 0 && height > 0 && width * height <= kMostLoopFramePixels;
}

// Takes `rect` as it is; its size is judged only in FramesComposable, which has to be asked first.
FrameSprites ComposeLoopFrame(std::span<const LoopSprite> sprites, const LoopRect& rect,
                              const std::function<const LoopBitmap*(int member)>& bitmapOf, RgbaCanvas& frame) {
    frame = RgbaCanvas(rect.Width(), rect.Height());
    FrameSprites shown;
    for (const LoopSprite& sprite : sprites) {
        const LoopBitmap* bitmap = sprite.library == kOwnCastLibrary ? bitmapOf(sprite.member) : nullptr;
        if (!bitmap) {
            ++shown.leftOut;
            continue;
        }
        // Drops the flag bits: 0x48 becomes 8, matte.
        const int ink = sprite.ink & kInkNumberMask;
        if (ink != kInkCopy && ink != kInkTransparent && ink != kInkMatte && ink != kInkBackgroundTransparent) {
            ++shown.otherInks;
        }
        // A sprite at x 120 with regX 10, in a loop whose left is 100, starts at column 10. It
        // counts as drawn even when clipping leaves nothing of it.
        Draw(*bitmap, sprite.x - bitmap->regX - rect.left, sprite.y - bitmap->regY - rect.top, ink, frame);
        ++shown.drawn;
    }
    return shown;
}

}  // namespace mivo
