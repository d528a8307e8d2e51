#pragma once
// A film loop member: its rectangle (from the CASt type data) and its frames (from its
// score, the SCVW chunk), each frame the list of sprites on it in channel order.
//
// The score is a table of channel records, one frame after another, each frame the
// previous one with its updates applied: a u16 frame length (itself included), then
// updates of a u16 byte count, a u16 offset into the table and the bytes. Director 4
// and 5 files start with the used length, the frames offset and the record size at
// 14; later files wrap the frames in a list of entries, entry 0 holding them behind a
// header of its own. Director 2 and 3 put the frames right behind the used length, and
// count and place their updates in 16-bit words, one byte each.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "director/result_codes.h"

namespace mivo {

// Sprite channels count from 1; a sprite naming this cast library names a member of
// the loop's own cast.
inline constexpr int kOwnCastLibrary = -1;

struct LoopSprite {
    int channel = 0;
    int library = kOwnCastLibrary;
    int member = 0;
    // On the stage, as the film loop's rectangle is.
    int x = 0, y = 0, width = 0, height = 0;
    int ink = 0;
    int spriteType = 0;
};

struct LoopRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};

struct FilmLoop {
    std::optional<LoopRect> rect;  // nothing when the type data is too short to hold it
    std::vector<std::vector<LoopSprite>> frames;
    // The frame count the later files' score header states, when it does.
    std::optional<std::int64_t> statedFrames;
};

// A hostile score could list a sprite in every channel of every frame, each frame of
// two bytes. Real loops list a few hundred.
inline constexpr std::size_t kMostLoopSprites = std::size_t{1} << 16;
// Every frame reads each channel record written so far: a hostile score could write
// thousands of empty channels and repeat them in frames of two bytes each. Real loops
// read a few hundred thousand.
inline constexpr std::int64_t kMostLoopChannelReads = std::int64_t{1} << 22;

// Reads a film loop from its CASt chunk data and its score's chunk data; `fileVersion`
// tells the Director 2 and 3 score from the others. 0 and `loop` filled, or
// kFilmLoopDamaged or kFilmLoopNotSupported and `why` ("a film loop frame runs outside
// its chunk").
int ReadFilmLoop(std::span<const std::uint8_t> castData, std::span<const std::uint8_t> score, int fileVersion,
                 FilmLoop& loop, std::string& why);

}  // namespace mivo
