// Film loop frames composed from their bitmaps (real loops against the bitmaps placed
// by hand; inks and channel order) and shapes drawn from their data (each kind, the
// real shapes, the ones that cannot be drawn).
#include <algorithm>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/member_kind.h"
#include "director/builtin_palettes.h"
#include "director/cast.h"
#include "director/container.h"
#include "director/film_loop.h"
#include "director/film_loop_frame.h"
#include "director/member_image.h"
#include "director/shape.h"
#include "director/shape_picture.h"
#include "support/real_file_copy.h"

namespace mivo {
namespace {

// Googletest cases that compare canvases pixel by pixel with values worked out here. The corpus
// tests share RealCast and need its steps in order: construct it, ask copy.Present(), call Load,
// then Chunks for a member's data. Loop data goes on through ReadFilmLoop and ComposeLoopFrame,
// shape data through ReadShape and DrawShape. The other tests build small inputs with Solid, Ring
// and Shape, so that each expected pixel can be counted by hand.
const std::string kCorpus = std::string(MIVO_CORPUS_DIR);

struct Rgba {
    std::uint8_t r, g, b, a;
    bool operator==(const Rgba&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rgba& p) {
    // The casts to int matter: a std::uint8_t streams as a character, which would make failure
    // messages unreadable.
    return os << "rgba(" << int(p.r) << ", " << int(p.g) << ", " << int(p.b) << ", " << int(p.a) << ")";
}
Rgba PixelOf(const RgbaCanvas& canvas, int x, int y) {
    // At gives the pixel's four bytes in the order red, green, blue, alpha. x and y must lie
    // inside the canvas; nothing is checked here.
    const std::uint8_t* p = canvas.At(x, y);
    return {p[0], p[1], p[2], p[3]};
}
RgbaCanvas Solid(int width, int height, Rgba colour) {
    RgbaCanvas canvas(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = canvas.At(x, y);
            p[0] = colour.r, p[1] = colour.g, p[2] = colour.b, p[3] = colour.a;
        }
    }
    return canvas;
}

constexpr Rgba kClear{0, 0, 0, 0};
constexpr Rgba kWhite{255, 255, 255, 255};
constexpr Rgba kBlack{0, 0, 0, 255};
constexpr Rgba kRed{255, 0, 0, 255};

// A real file read from a private copy: its bitmaps and every member.
struct RealCast {
    explicit RealCast(const std::string& relative) : copy(kCorpus + "/" + relative) {}
    // Kept out of the constructor because a fatal ASSERT returns from its function and needs one
    // that returns void. It leaves only Load, so callers wrap the call in ASSERT_NO_FATAL_FAILURE
    // to stop as well.
    void Load() {
        file.Open(copy.path(), CFile::modeRead);
        ASSERT_EQ(OpenContainer(file, container), 0);
        ASSERT_EQ(ReadCast(container, 0, "zero", bitmaps, order, CastFormPolicy{true}, nullptr, &every), 0);
    }
    // The CASt data of `member` into `cast`, and its owned chunks.
    void Chunks(const CastMember& member, Block& cast, std::vector<MemberChunkData>& chunks) {
        ASSERT_EQ(ReadMemberChunks(container, order, member, cast, chunks), 0);
    }

    // Members are destroyed in reverse order, so the container and the file go before the copy
    // they were opened from. Keep copy first.
    testing::RealFileCopy copy;
    CFile file;
    Container container;
    std::vector<BitmapMember> bitmaps;
    std::vector<CastMember> every;
    int order = 0;
};

// A real file's film loop and the bitmaps of its cast, decoded.
struct RealLoop {
    // Only the inputs and the expectation: a path below kCorpus, the loop's member number and how
    // many frames it must yield. The decoding is done in the test body.
    const char* file;
    int loopMember;
    std::size_t frames;
};

// Googletest finds PrintTo through the parameter's namespace and uses it to name the failing case;
// without it the struct would be dumped as raw bytes.
void PrintTo(const RealLoop& loop, std::ostream* os) { *os << loop.file << " member " << loop.loopMember; }

class RealLoopFrames : public ::testing::TestWithParam<RealLoop> {};

TEST_P(RealLoopFrames, AreTheirBitmapsPlacedByHand) {
    RealCast real(GetParam().file);
    if (!real.copy.Present()) GTEST_SKIP() << "no " << GetParam().file;
    ASSERT_NO_FATAL_FAILURE(real.Load());
    const auto member = std::find_if(real.every.begin(), real.every.end(), [](const CastMember& m) {
        return m.m_nType == kMemberFilmLoop && m.m_nMemberNumber == GetParam().loopMember;
    });
    ASSERT_NE(member, real.every.end());
    Block cast;
    std::vector<MemberChunkData> chunks;
    ASSERT_NO_FATAL_FAILURE(real.Chunks(*member, cast, chunks));
    FilmLoop loop;
    std::string why;
    // Exactly one owned chunk is expected, which also makes chunks[0] below valid.
    ASSERT_EQ(chunks.size(), 1u);
    ASSERT_EQ(ReadFilmLoop(ChunkData(cast), ChunkData(chunks[0].m_Block), member->m_nFileVersion, loop, why), 0) << why;
    ASSERT_EQ(loop.frames.size(), GetParam().frames);
    ASSERT_TRUE(loop.rect);

    std::map<int, LoopBitmap> decoded;
    MemberRenderState state;
    for (const BitmapMember& bitmap : real.bitmaps) {
        // The map is keyed by member number alone, so a bitmap of another cast with the same
        // number would otherwise replace the one the loop means.
        if (bitmap.m_nCastIndex != member->m_nCastIndex) continue;
        BmpImage image;
        char label[kNameSize] = {};
        ASSERT_EQ(RenderMemberImage(real.container, "zero", real.order, bitmap, real.copy.path(), state, label, image), 0);
        decoded[bitmap.m_nMemberNumber] = LoopBitmap{*CanvasOf(image), RegistrationX(bitmap), RegistrationY(bitmap)};
    }
    for (std::size_t k = 0; k < loop.frames.size(); ++k) {
        SCOPED_TRACE("frame " + std::to_string(k + 1));
        // Each frame of these loops is one bitmap in copy ink.
        ASSERT_EQ(loop.frames[k].size(), 1u);
        const LoopSprite& sprite = loop.frames[k][0];
        ASSERT_EQ(sprite.ink, kInkCopy);
        RgbaCanvas frame;
        const FrameSprites shown = ComposeLoopFrame(loop.frames[k], *loop.rect, [&](int number) {
            // A null pointer tells ComposeLoopFrame that there is no bitmap for the number. The
            // pointers lead into the map, which must outlive the call.
            return decoded.count(number) ? &decoded[number] : nullptr;
        }, frame);
        EXPECT_EQ(shown.drawn, 1);
        ASSERT_EQ(frame.width, loop.rect->Width());
        ASSERT_EQ(frame.height, loop.rect->Height());
        const LoopBitmap& bitmap = decoded.at(sprite.member);
        // A sprite's position is where the bitmap's registration point goes, so subtracting that
        // point gives the bitmap's corner, and subtracting the rectangle's corner turns it into
        // frame coordinates. With x 11, registration 1 and a rectangle starting at 10, left is 11
        // - 1 - 10 = 0.
        const int left = sprite.x - bitmap.regX - loop.rect->left, top = sprite.y - bitmap.regY - loop.rect->top;
        int inside = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const int bx = x - left, by = y - top;
                const bool covered = bx >= 0 && by >= 0 && bx < bitmap.pixels.width && by < bitmap.pixels.height;
                // Laid over nothing: a pixel as it is, or nothing where its alpha is 0.
                const Rgba expected = covered ? PixelOf(bitmap.pixels, bx, by) : kClear;
                inside += covered && expected.a > 0;
                ASSERT_EQ(PixelOf(frame, x, y), expected.a > 0 ? expected : kClear) << x << ", " << y;
            }
        }
        // Guards against an empty success: a bitmap placed wholly outside the frame, or fully
        // transparent, would match a clear frame at every pixel.
        EXPECT_GT(inside, 0);
    }
}

// Tests are named by index because googletest accepts only letters, digits and underscores in a
// name, which the file paths would break.
INSTANTIATE_TEST_SUITE_P(Corpus, RealLoopFrames,
                         ::testing::Values(RealLoop{"corpus/blingo/MovieClipTest.cst", 1, 7},
                                           RealLoop{"corpus-mac/director-tests/D3-mac/Transitions A-P", 13, 10},
                                           RealLoop{"corpus-mac/director-tests/D3-mac/Transitions A-P", 16, 2}),
                         [](const auto& info) { return "Loop" + std::to_string(info.index); });

// A 5 x 5 bitmap: white around a black ring with a white middle.
LoopBitmap Ring() {
    LoopBitmap ring{Solid(5, 5, kWhite), 0, 0};
    for (int y = 1; y <= 3; ++y) {
        for (int x = 1; x <= 3; ++x) {
            // Pixel 2, 2 stays white. Being enclosed by black, it is what tells matte from
            // background transparent in the test below.
            if (x != 2 || y != 2) std::copy_n(&kBlack.r, 4, ring.pixels.At(x, y));
        }
    }
    return ring;
}

TEST(LoopFrame, InksLeaveOutWhiteAsTheyShouldAndLaterChannelsDrawOver) {
    const std::map<int, LoopBitmap> bitmaps = {{1, Ring()}, {2, {Solid(2, 2, kRed), 1, 1}}};
    const auto bitmapOf = [&](int member) { return bitmaps.count(member) ? &bitmaps.at(member) : nullptr; };
    const LoopRect rect{10, 20, 25, 25};  // three rings side by side
    // Frame columns are x minus registration minus 10: the rings start at 0, 5 and 10. The red
    // square has registration 1, 1, so the one at 11, 21 covers 0, 0 to 1, 1, and the one at 25,
    // 25 starts at 14, 4, the last pixel of the 15 x 5 frame.
    std::vector<LoopSprite> sprites = {
        {1, kOwnCastLibrary, 1, 10, 20, 5, 5, kInkCopy, 1},
        {2, kOwnCastLibrary, 1, 15, 20, 5, 5, kInkMatte, 1},
        {3, kOwnCastLibrary, 1, 20, 20, 5, 5, kInkBackgroundTransparent | 0x40, 1},  // a flag bit set
        {4, kOwnCastLibrary, 2, 11, 21, 2, 2, kInkCopy, 1},   // over the first ring's corner
        {5, 2, 1, 10, 20, 5, 5, kInkCopy, 1},                 // another cast library
        {6, kOwnCastLibrary, 9, 10, 20, 5, 5, kInkCopy, 1},   // no bitmap
        {7, kOwnCastLibrary, 2, 25, 25, 2, 2, 3, 1},          // ghost, drawn as copy, off the frame but a corner
    };
    RgbaCanvas frame;
    const FrameSprites shown = ComposeLoopFrame(sprites, rect, bitmapOf, frame);
    // The first four sprites and the seventh are drawn; the fifth and sixth are left out. The
    // seventh counts twice, as drawn and as another ink. The third does not count as another ink,
    // so its extra bit must be ignored when the ink is chosen.
    EXPECT_EQ(shown.drawn, 5);
    EXPECT_EQ(shown.leftOut, 2);
    EXPECT_EQ(shown.otherInks, 1);
    ASSERT_EQ(frame.width, 15);
    ASSERT_EQ(frame.height, 5);
    // Copy: all of it; the red square over its top left corner.
    EXPECT_EQ(PixelOf(frame, 0, 0), kRed);
    EXPECT_EQ(PixelOf(frame, 1, 1), kRed);
    EXPECT_EQ(PixelOf(frame, 2, 2), kWhite);
    EXPECT_EQ(PixelOf(frame, 4, 4), kWhite);
    // Matte: the white around the ring is left out, the middle it encloses kept.
    EXPECT_EQ(PixelOf(frame, 5, 0), kClear);
    EXPECT_EQ(PixelOf(frame, 6, 1), kBlack);
    EXPECT_EQ(PixelOf(frame, 7, 2), kWhite);
    // Background transparent: every white pixel left out.
    EXPECT_EQ(PixelOf(frame, 10, 0), kClear);
    EXPECT_EQ(PixelOf(frame, 11, 1), kBlack);
    EXPECT_EQ(PixelOf(frame, 12, 2), kClear);
    // The ghost sprite's one pixel inside the frame.
    EXPECT_EQ(PixelOf(frame, 14, 4), kRed);
    EXPECT_EQ(PixelOf(frame, 13, 4), kClear);
}

TEST(LoopFrame, OnlyALoopWithFramesAndARectangleOfAPictureIsComposed) {
    FilmLoop loop;
    loop.frames.resize(1);
    loop.rect = LoopRect{0, 0, 16, 8};
    EXPECT_TRUE(FramesComposable(loop));
    FilmLoop empty = loop;
    // Each copy differs from the accepted loop in one respect, so a refusal can be traced to it.
    // Here the right edge meets the left and the width is 0.
    empty.rect->right = 0;
    FilmLoop huge = loop;
    // 65535 pixels each way, over four thousand million in all, so the size has to be refused
    // before a canvas is made.
    huge.rect = LoopRect{-32768, -32768, 32767, 32767};
    FilmLoop noRect = loop;
    noRect.rect.reset();
    FilmLoop noFrames = loop;
    noFrames.frames.clear();
    for (const FilmLoop& refused : {empty, huge, noRect, noFrames}) EXPECT_FALSE(FramesComposable(refused));
}

struct ShapeCase {
    const char* name;
    ShapeData shape;
    // Coordinates count from the shape's own top left corner, not from the position in its data.
    std::vector<std::pair<std::pair<int, int>, bool>> drawn;  // pixel: in the foreground colour, else clear
};

void PrintTo(const ShapeCase& shape, std::ostream* os) { *os << shape.name; }

class ShapePictures : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapePictures, AreDrawnInTheirForegroundColourAndClearElsewhere) {
    // Colours are packed as 0xRRGGBB. Entry 1, which Shape uses as foreground, has three different
    // bytes, so swapped channels or a wrong index would show.
    const std::vector<std::uint32_t> palette = {0xFFFFFF, 0x123456};
    const std::optional<RgbaCanvas> picture = DrawShape(GetParam().shape, palette);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, GetParam().shape.right - GetParam().shape.left);
    EXPECT_EQ(picture->height, GetParam().shape.bottom - GetParam().shape.top);
    constexpr Rgba kForeground{0x12, 0x34, 0x56, 255};
    for (const auto& [at, drawn] : GetParam().drawn) {
        EXPECT_EQ(PixelOf(*picture, at.first, at.second), drawn ? kForeground : kClear)
            << at.first << ", " << at.second;
    }
}

ShapeData Shape(int type, int fill, int lineSize, int direction = 5) {
    ShapeData shape;
    shape.shapeType = type;
    // The rectangle starts away from 0, 0 so that a picture drawn without subtracting left and top
    // would fail. Right and bottom are exclusive: 130 - 100 = 30 columns, the last being 29.
    shape.left = 100, shape.top = 50, shape.right = 130, shape.bottom = 70;  // 30 x 20
    shape.foreground = 1;
    shape.fillType = fill;
    shape.lineSize = lineSize;
    shape.lineDirection = direction;
    return shape;
}

// Points are chosen on both sides of an edge. The outline of size 2 fills columns 0 and 1 and
// leaves column 2 clear. Ovals and rounded corners leave 0, 0 clear but reach the middle of each
// side tested. The rising line passes x 15 at about 19 - 15 * 19 / 29 = 9, so with size 3 it
// covers 15, 10 but not 15, 5.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ShapePictures,
    ::testing::Values(
        ShapeCase{"FilledRectangle", Shape(kShapeRectangle, 1, 1), {{{0, 0}, true}, {{29, 19}, true}, {{15, 10}, true}}},
        ShapeCase{"OutlinedRectangle", Shape(kShapeRectangle, 0, 2),
                  {{{0, 0}, true}, {{1, 10}, true}, {{2, 10}, false}, {{28, 19}, true}, {{15, 10}, false}}},
        ShapeCase{"FilledRoundRectangle", Shape(kShapeRoundRectangle, 1, 1),
                  {{{0, 0}, false}, {{15, 0}, true}, {{0, 10}, true}, {{15, 10}, true}}},
        ShapeCase{"OutlinedOval", Shape(kShapeOval, 0, 1),
                  {{{0, 0}, false}, {{0, 10}, true}, {{15, 0}, true}, {{15, 10}, false}, {{29, 10}, true}}},
        ShapeCase{"FilledOval", Shape(kShapeOval, 1, 1), {{{0, 0}, false}, {{29, 19}, false}, {{15, 10}, true}}},
        ShapeCase{"FallingLine", Shape(kShapeLine, 0, 1), {{{0, 0}, true}, {{29, 19}, true}, {{29, 0}, false}}},
        ShapeCase{"RisingThickLine", Shape(kShapeLine, 1, 3, kShapeLineRising),
                  {{{0, 19}, true}, {{29, 0}, true}, {{15, 10}, true}, {{0, 0}, false}, {{15, 5}, false}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The real shapes: filled rectangles every pixel of them in their colour, a line from
// corner to corner.
TEST(ShapePicture, RealShapesAreDrawnFromTheirFields) {
    const char* const files[] = {"corpus/director-tests/D4-win/INK8COL.DIR",
                                 "corpus/director-tests/D4-mac/sprite-loc-castNum-without-puppet",
                                 "corpus-mac/director-tests/D3-mac/1bpp-inktest-1",
                                 "corpus-mac/director-tests/D3-mac/qd-sq1-color1",
                                 "corpus-mac/director-tests/D3-mac/text-colour madness"};
    const std::span<const std::uint32_t> palette = BuiltInColors(8, 0);
    int rectangles = 0, lines = 0;
    for (const char* relative : files) {
        SCOPED_TRACE(relative);
        RealCast real(relative);
        // One absent file skips the whole test, since the totals at the end hold only for all five
        // together.
        if (!real.copy.Present()) GTEST_SKIP() << "no " << relative;
        ASSERT_NO_FATAL_FAILURE(real.Load());
        for (const CastMember& member : real.every) {
            if (member.m_nType != kMemberShape) continue;
            Block cast;
            std::vector<MemberChunkData> chunks;
            ASSERT_NO_FATAL_FAILURE(real.Chunks(member, cast, chunks));
            ShapeData shape;
            ASSERT_EQ(ReadShape(ChunkData(cast), shape), 0);
            const std::optional<RgbaCanvas> picture = DrawShape(shape, palette);
            ASSERT_TRUE(picture);
            const std::uint32_t colour = palette[static_cast<std::size_t>(shape.foreground)];
            // The casts keep the low eight bits: 0x123456 shifted by 16 gives 0x12, shifted by 8
            // gives 0x1234 and so 0x34, and unshifted gives 0x56.
            const Rgba foreground{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                                  static_cast<std::uint8_t>(colour), 255};
            if (shape.shapeType == kShapeRectangle) {
                // A fill type of 0 would mean an outline, for which the check of every pixel below
                // could not hold.
                ASSERT_NE(shape.fillType, 0);
                ++rectangles;
                for (int y = 0; y < picture->height; ++y) {
                    for (int x = 0; x < picture->width; ++x) ASSERT_EQ(PixelOf(*picture, x, y), foreground);
                }
            } else {
                // Any shape that is not a rectangle must be a line, and a falling one: both ends
                // are checked, and the top right corner must stay clear.
                ASSERT_EQ(shape.shapeType, kShapeLine);
                ++lines;
                EXPECT_EQ(PixelOf(*picture, 0, 0), foreground);
                EXPECT_EQ(PixelOf(*picture, picture->width - 1, picture->height - 1), foreground);
                EXPECT_EQ(PixelOf(*picture, picture->width - 1, 0), kClear);
            }
        }
    }
    // The totals make sure the loops above found shapes at all; with no shape members read, none
    // of the pixel checks would run.
    EXPECT_EQ(rectangles, 5);
    EXPECT_EQ(lines, 1);
}

TEST(ShapePicture, AnEmptyOrHugeRectangleOrAnUnknownTypeIsNotDrawn) {
    ShapeData empty = Shape(kShapeRectangle, 1, 1);
    empty.right = empty.left;
    ShapeData huge = Shape(kShapeRectangle, 1, 1);
    huge.left = -32768, huge.top = -32768, huge.right = 32767, huge.bottom = 32767;
    // 7 is none of the kinds DrawShape knows; the rectangle itself is an ordinary 30 x 20, so only
    // the type can be the reason that differs from the other two.
    ShapeData unknown = Shape(7, 1, 1);
    for (const ShapeData& shape : {empty, huge, unknown}) EXPECT_FALSE(DrawShape(shape, {}));
}

}  // namespace
}  // namespace mivo
