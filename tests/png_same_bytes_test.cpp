// A PNG's bytes depend on its picture alone: the same picture encoded on a thread that
// encoded others before comes out byte for byte as on a thread of its own.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <thread>
#include <vector>

#include "output/image_writer.h"
#include "support/bmp_image.h"

namespace mivo {
namespace {

using Bytes = std::vector<std::uint8_t>;

BmpImage Picture(int width, int height, unsigned seed, bool noise) {
    BmpImage image = testing::BlankBmpImage(8, width, height);
    std::mt19937 random(seed);
    const std::size_t pixels = static_cast<std::size_t>(testing::BlankBmpPixelOffset(8));
    for (std::size_t i = pixels; i < image.m_block.size(); ++i) {
        image.m_block[i] = static_cast<std::uint8_t>(noise ? random() : seed);
    }
    return image;
}

// The PNG bytes of each picture, encoded in turn on one new thread.
std::vector<Bytes> EncodeOnOneThread(const std::vector<const BmpImage*>& pictures) {
    std::vector<Bytes> files;
    std::thread([&] {
        std::vector<std::uint8_t> scratch;
        for (const BmpImage* picture : pictures) {
            const auto bytes = EncodeImage(*picture, ImageFormat::kPng, {}, scratch);
            files.emplace_back(bytes ? Bytes(bytes->begin(), bytes->end()) : Bytes());
        }
    }).join();
    return files;
}

TEST(PngBytes, DoNotDependOnWhatTheThreadEncodedBefore) {
    const BmpImage large = Picture(2000, 2000, 7, false);
    const Bytes alone = EncodeOnOneThread({&large}).at(0);
    ASSERT_FALSE(alone.empty());
    for (const BmpImage& before : {Picture(2000, 2000, 1, true), Picture(300, 200, 2, true), Picture(2000, 2000, 9, false),
                                   Picture(5, 3, 3, true)}) {
        const std::vector<Bytes> files = EncodeOnOneThread({&before, &large, &before, &large});
        EXPECT_TRUE(files.at(1) == alone) << files.at(1).size() << " bytes, not " << alone.size();
        EXPECT_TRUE(files.at(3) == alone) << files.at(3).size() << " bytes, not " << alone.size();
    }
}

}  // namespace
}  // namespace mivo
