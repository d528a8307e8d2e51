// Writes the casts the batch benchmarks convert.
//
//   make_bench_casts mixed DIR COUNT [SEED]   COUNT casts of mixed depths and sizes
//   make_bench_casts members FILE COUNT       one cast of COUNT similar small members
//   make_bench_casts kinds FILE COUNT         one bitmap and COUNT texts, scripts and
//                                             palettes, a third of each
//   make_bench_casts compressed DIR COUNT [SEED]
//                                             COUNT compressed casts (.cct) with the member
//                                             mix of web casts: mostly 8-bit sprites on the
//                                             cast's palette, some 32-bit, a few of other depths
//
// Bitmap data is packed the way Director packs it where that makes it smaller, and
// stored unpacked otherwise, as real files do; both byte orders occur.

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "director/cast.h"
#include "fixture/afterburner_builder.h"
#include "fixture/kind_members.h"
#include "fixture/rifx_builder.h"
#include "fixture/sound_text_chunks.h"

namespace {

using mivo::fixture::BitmapDescription;
using mivo::fixture::Bytes;
using mivo::fixture::CastBuilder;

// Bytes of one unpacked row, and how many planes a packed row is split into.
struct RowShape {
    std::size_t bytes;
    int planes;
};

RowShape ShapeFor(int depth, int width) {
    const std::size_t w = static_cast<std::size_t>(width);
    switch (depth) {
    case 16: return {2 * w, 2};
    case 24: return {3 * w, 3};
    case 32: return {4 * w, 4};
    default: return {2 * ((w * static_cast<std::size_t>(depth) + 15) / 16), 1};
    }
}

// A picture of bands and blocks with some noise: runs of several lengths, as drawn
// artwork has, so that packing pays off for most rows.
Bytes MakeRows(int depth, int width, int height, std::mt19937& rng) {
    const RowShape shape = ShapeFor(depth, width);
    Bytes rows(shape.bytes * static_cast<std::size_t>(height));
    std::uniform_int_distribution<int> byte(0, 255), runLength(1, 48), noise(0, 9);
    const std::size_t planeLength = shape.planes == 1 ? shape.bytes : static_cast<std::size_t>(width);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = &rows[static_cast<std::size_t>(y) * shape.bytes];
        if (y > 0 && noise(rng) < 6) {  // most rows repeat the one above, with a change
            std::copy(row - shape.bytes, row, row);
            row[static_cast<std::size_t>(byte(rng)) % shape.bytes] = static_cast<std::uint8_t>(byte(rng));
            continue;
        }
        for (int plane = 0; plane < shape.planes; ++plane) {
            std::uint8_t* p = row + static_cast<std::size_t>(plane) * planeLength;
            std::size_t x = 0;
            while (x < planeLength) {
                const std::size_t run = std::min<std::size_t>(static_cast<std::size_t>(runLength(rng)), planeLength - x);
                const bool noisy = noise(rng) == 0;
                const auto value = static_cast<std::uint8_t>(byte(rng));
                for (std::size_t i = 0; i < run; ++i) {
                    p[x + i] = noisy ? static_cast<std::uint8_t>(byte(rng)) : value;
                }
                x += run;
            }
        }
    }
    return rows;
}

// The member's BITD data: packed when that is smaller (always for 24 bits, which is
// never stored unpacked), else the plain rows.
Bytes BitmapData(int depth, int width, int height, std::mt19937& rng) {
    const Bytes rows = MakeRows(depth, width, height, rng);
    const RowShape shape = ShapeFor(depth, width);
    const std::size_t planeLength = shape.planes == 1 ? shape.bytes : static_cast<std::size_t>(width);
    // Rows of planes are packed plane by plane, a run never crossing into the next.
    const Bytes packed = mivo::fixture::PackRows(rows, planeLength);
    if (depth == 24 || packed.size() < rows.size()) return packed;
    return rows;
}

std::vector<std::uint32_t> Colours(std::mt19937& rng) {
    std::vector<std::uint32_t> colours(256);
    for (auto& c : colours) c = rng() & 0xFFFFFF;
    return colours;
}

constexpr int kDepths[] = {1, 2, 4, 8, 8, 8, 16, 24, 24, 32};

void WriteMixed(const std::string& folder, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> members(1, 6), depthIndex(0, std::size(kDepths) - 1), side(4, 400),
        coin(0, 3);
    for (int k = 0; k < count; ++k) {
        CastBuilder cast(k % 3 == 2 ? mivo::kLittleEndian : mivo::kBigEndian);
        const bool palette = coin(rng) != 0;
        int slot = 0;
        if (palette) cast.AddPalette(0, slot++, Colours(rng), "Palette");  // member number 1
        const int n = members(rng);
        for (int i = 0; i < n; ++i) {
            BitmapDescription bitmapDescription;
            bitmapDescription.depth = kDepths[depthIndex(rng)];
            bitmapDescription.width = side(rng);
            bitmapDescription.height = side(rng) * 3 / 4 + 1;
            if (bitmapDescription.depth <= 8 && palette && coin(rng) != 0) {
                bitmapDescription.paletteLib = 0;
                bitmapDescription.paletteId = 1;
            } else {
                bitmapDescription.paletteLib = -1;
                bitmapDescription.paletteId = -1 - coin(rng);  // a built-in palette
            }
            bitmapDescription.name = "Member " + std::to_string(i + 1);
            bitmapDescription.bitmapData = BitmapData(bitmapDescription.depth, bitmapDescription.width, bitmapDescription.height, rng);
            cast.AddBitmap(0, slot++, bitmapDescription);
        }
        char name[32];
        std::snprintf(name, sizeof name, "cast_%04d.%s", k, k % 4 == 3 ? "cxt" : "cst");
        cast.WriteTo(folder + "/" + name);
    }
}

// Members that differ only in their content: 8-bit ones on the cast's own palette and
// on a built-in one, 24-bit and 1-bit ones, each a few hundred to a few thousand bytes.
void WriteMembers(const std::string& path, int count) {
    std::mt19937 rng(20000);
    CastBuilder cast;
    cast.AddPalette(0, 0, Colours(rng), "Palette");
    for (int i = 0; i < count; ++i) {
        BitmapDescription bitmapDescription;
        switch (i % 4) {
        case 0: bitmapDescription.depth = 8; bitmapDescription.width = 40; bitmapDescription.height = 30; bitmapDescription.paletteLib = 0; bitmapDescription.paletteId = 1; break;
        case 1: bitmapDescription.depth = 8; bitmapDescription.width = 32; bitmapDescription.height = 32; bitmapDescription.paletteLib = -1; bitmapDescription.paletteId = -1; break;
        case 2: bitmapDescription.depth = 24; bitmapDescription.width = 24; bitmapDescription.height = 20; break;
        default: bitmapDescription.depth = 1; bitmapDescription.width = 64; bitmapDescription.height = 48; break;
        }
        bitmapDescription.name = "Sprite " + std::to_string(i + 1);
        bitmapDescription.bitmapData = BitmapData(bitmapDescription.depth, bitmapDescription.width, bitmapDescription.height, rng);
        cast.AddBitmap(0, i + 1, bitmapDescription);
    }
    cast.WriteTo(path);
}

// Depth of a web-cast member: 95 in 100 are 8-bit, 3 are 32-bit, the rest 1, 2, 4 or 16 bits.
int WebCastDepth(std::mt19937& rng) {
    const int draw = std::uniform_int_distribution<int>(0, 99)(rng);
    if (draw < 95) return 8;
    if (draw < 98) return 32;
    constexpr int kOthers[] = {1, 2, 4, 16};
    return kOthers[draw - 98 + 2 * std::uniform_int_distribution<int>(0, 1)(rng)];
}

void WriteCompressed(const std::string& folder, int count, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> members(5, 25), side(8, 160), nameLength(4, 51);
    for (int k = 0; k < count; ++k) {
        const int order = k % 30 == 29 ? mivo::kBigEndian : mivo::kLittleEndian;  // most are little-endian
        CastBuilder cast(order, mivo::kTagMV93);
        cast.AddPalette(0, 0, Colours(rng), "Palette");  // member number 1
        const int n = members(rng);
        for (int i = 0; i < n; ++i) {
            BitmapDescription bitmapDescription;
            bitmapDescription.depth = WebCastDepth(rng);
            bitmapDescription.width = side(rng);
            bitmapDescription.height = side(rng);
            bitmapDescription.longForm = bitmapDescription.depth != 1;
            if (!bitmapDescription.longForm) bitmapDescription.shortFormFlags = 0x60;
            bitmapDescription.paletteLib = -1;
            bitmapDescription.paletteId = bitmapDescription.depth == 8 ? 1 : -2;
            bitmapDescription.name = std::string(static_cast<std::size_t>(nameLength(rng)), static_cast<char>('a' + i % 26));
            bitmapDescription.bitmapData = BitmapData(bitmapDescription.depth, bitmapDescription.width, bitmapDescription.height, rng);
            cast.AddBitmap(0, i + 1, bitmapDescription);
        }
        char name[32];
        std::snprintf(name, sizeof name, "web_%04d.cct", k);
        mivo::fixture::WriteFile(folder + "/" + name, mivo::fixture::CompressedLikeRealFiles(cast.Build()));
    }
}

void WriteKinds(const std::string& path, int count) {
    std::mt19937 rng(1);
    CastBuilder cast(mivo::kLittleEndian);
    BitmapDescription bitmapDescription;
    bitmapDescription.name = "Sprite";
    bitmapDescription.bitmapData = BitmapData(bitmapDescription.depth, bitmapDescription.width, bitmapDescription.height, rng);
    cast.AddBitmap(0, 0, bitmapDescription);
    for (int i = 1; i <= count; ++i) {
        const std::string name = "Member " + std::to_string(i);
        switch (i % 3) {
        case 0:
            mivo::fixture::AddMemberWithChunk(cast, 0, i, mivo::fixture::FieldCastData(mivo::kMemberField, false, name),
                                              mivo::MakeTag("STXT"),
                                              mivo::fixture::FieldTextData("A line of text, number " + name));
            break;
        case 1: cast.AddMember(0, i, mivo::fixture::ScriptCastData(name, "on mouseUp\r  go to frame 1\rend", false)); break;
        default: cast.AddPalette(0, i, Colours(rng), name); break;
        }
    }
    cast.WriteTo(path);
}

int Usage() {
    std::fprintf(stderr,
                 "usage: make_bench_casts mixed DIR COUNT [SEED]\n"
                 "       make_bench_casts members FILE COUNT\n"
                 "       make_bench_casts kinds FILE COUNT\n"
                 "       make_bench_casts compressed DIR COUNT [SEED]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) return Usage();
    const std::string mode = argv[1];
    const int count = std::atoi(argv[3]);
    if (count <= 0) return Usage();
    const unsigned seed = argc > 4 ? static_cast<unsigned>(std::strtoul(argv[4], nullptr, 10)) : 1u;
    if (mode == "mixed") {
        WriteMixed(argv[2], count, seed);
    } else if (mode == "compressed") {
        WriteCompressed(argv[2], count, seed);
    } else if (mode == "members") {
        WriteMembers(argv[2], count);
    } else if (mode == "kinds") {
        WriteKinds(argv[2], count);
    } else {
        return Usage();
    }
    return 0;
}
