// Arbitrary bytes as a film loop's or a shape's data, made into pictures: a u16 length
// of CASt data first, the CASt data, then the score. The loop's frames are composed
// from three small bitmaps (their registration points from the input too) in every
// ink; the CASt data is also read as a shape's and drawn. Every picture must be of
// the size its rectangle states and become a BMP image the viewer shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "director/bmp_header.h"
#include "director/film_loop_frame.h"
#include "director/shape_picture.h"
#include "fuzz_checks.h"

using mivo::fuzzing::Check;

namespace {

// Frames composed per input, so that a loop of many frames of a large rectangle stays
// within the run's time limit.
constexpr std::size_t kFramesComposed = 8;
constexpr std::int64_t kMostFuzzedPixels = std::int64_t{1} << 18;

void CheckPicture(const mivo::RgbaCanvas& canvas, int width, int height) {
    Check(canvas.width == width && canvas.height == height);
    const mivo::BmpImage image = mivo::ToBmpImage(canvas);
    const auto picture = mivo::ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    Check(picture && picture->width == width && picture->height == height);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t castSize = std::min<std::size_t>(size - 2, std::size_t{data[0]} << 8 | data[1]);
    const std::span<const std::uint8_t> cast(data + 2, castSize), score(data + 2 + castSize, size - 2 - castSize);

    mivo::ShapeData shape;
    if (mivo::ReadShape(cast, shape) == 0 && mivo::ShapeDrawable(shape) &&
        std::int64_t{shape.right - shape.left} * (shape.bottom - shape.top) <= kMostFuzzedPixels) {
        const std::uint32_t palette[] = {0xFFFFFF, 0x000000, 0xFF0000};
        const auto picture = mivo::DrawShape(shape, palette);
        Check(picture.has_value());
        CheckPicture(*picture, shape.right - shape.left, shape.bottom - shape.top);
    }

    mivo::FilmLoop loop;
    std::string why;
    if (mivo::ReadFilmLoop(cast, score, 0, loop, why) != 0) {
        Check(!why.empty());
        return 0;
    }
    if (!mivo::FramesComposable(loop) || std::int64_t{loop.rect->Width()} * loop.rect->Height() > kMostFuzzedPixels) {
        return 0;
    }
    // Member 1 white with a black middle (matte and background transparent leave parts
    // out), 2 black, 3 half transparent; registration points from the first bytes.
    mivo::LoopBitmap bitmaps[3];
    for (int k = 0; k < 3; ++k) {
        mivo::RgbaCanvas& pixels = bitmaps[k].pixels;
        pixels = mivo::RgbaCanvas(5 + k, 4 + k);
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const bool middle = x > 0 && y > 0 && x < pixels.width - 1 && y < pixels.height - 1;
                const std::uint8_t value = k == 0 && !middle ? 255 : 0;
                std::uint8_t* pixel = pixels.At(x, y);
                pixel[0] = pixel[1] = pixel[2] = value;
                pixel[3] = k == 2 ? 128 : 255;
            }
        }
        bitmaps[k].regX = static_cast<std::int8_t>(data[k % size]);
        bitmaps[k].regY = static_cast<std::int8_t>(data[(k + 1) % size]);
    }
    const auto bitmapOf = [&](int member) { return member >= 1 && member <= 3 ? &bitmaps[member - 1] : nullptr; };
    for (std::size_t k = 0; k < loop.frames.size() && k < kFramesComposed; ++k) {
        mivo::RgbaCanvas frame;
        const mivo::FrameSprites shown = mivo::ComposeLoopFrame(loop.frames[k], *loop.rect, bitmapOf, frame);
        Check(shown.drawn + shown.leftOut == static_cast<int>(loop.frames[k].size()));
        CheckPicture(frame, loop.rect->Width(), loop.rect->Height());
    }
    return 0;
}
