#pragma once
// One frame of a film loop composed from the bitmaps it shows: each sprite's bitmap
// drawn in channel order with its registration point at the sprite's position, the
// loop's rectangle being the picture. A sprite is drawn at its bitmap's own size.
//
// Inks: copy draws the bitmap opaque (its alpha kept); transparent and background
// transparent leave its white pixels out; matte leaves out the white pixels that reach
// its edge through white. Every other ink is drawn as copy.

#include <functional>
#include <span>

#include "director/film_loop.h"
#include "director/rgba_canvas.h"

namespace mivo {

// The ink is the low six bits of a sprite's ink byte; the others are flags of its own.
inline constexpr int kInkNumberMask = 0x3F;
inline constexpr int kInkCopy = 0;
inline constexpr int kInkTransparent = 1;
inline constexpr int kInkMatte = 8;
inline constexpr int kInkBackgroundTransparent = 36;

// A bitmap a film loop shows, decoded once for all its frames.
struct LoopBitmap {
    RgbaCanvas pixels;
    int regX = 0, regY = 0;  // image pixels from its top left
};

// What a frame shows of its sprites.
struct FrameSprites {
    int drawn = 0;
    int leftOut = 0;     // naming another cast library or a member that is no bitmap
    int otherInks = 0;   // drawn as copy
};

// A frame larger than this many pixels is not composed: a picture of it would take
// more memory than a cast's pictures do.
inline constexpr std::int64_t kMostLoopFramePixels = std::int64_t{1} << 24;

// Whether the loop's frames can be composed: it has frames and a rectangle neither
// empty nor too large.
bool FramesComposable(const FilmLoop& loop);

// Composes the frame into `frame`, transparent where no sprite draws. `bitmapOf` gives
// the bitmap of a member of the loop's own cast, nullptr for a member that is none.
FrameSprites ComposeLoopFrame(std::span<const LoopSprite> sprites, const LoopRect& rect,
                              const std::function<const LoopBitmap*(int member)>& bitmapOf, RgbaCanvas& frame);

}  // namespace mivo
