// Writes the seed corpus of the cast-reading fuzz targets into the folder given:
// casts of both byte orders with every member form, palettes, names, several
// libraries, a Sord, a shifted container whose map must be scanned for, and
// compressed casts and movies, 32-bit alpha and a JPEG member, Director 2/3 movies
// in Macintosh resource forks, and sound and text chunks of every form.
//   make_fuzz_seeds FOLDER
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixture/afterburner_builder.h"
#include "fixture/kind_members.h"
#include "fixture/mac_builder.h"
#include "fixture/rifx_builder.h"
#include "fixture/sound_text_chunks.h"
#include "support/jpeg_file.h"

namespace {

using mivo::fixture::BitmapDescription;
using mivo::fixture::Bytes;
using mivo::fixture::CastBuilder;

// A null `name` leaves the description's own default in place.
BitmapDescription Bitmap(int width, int height, int depth, int paletteLib, int paletteId, const char* name) {
    BitmapDescription bitmapDescription;
    bitmapDescription.width = width;
    bitmapDescription.height = height;
    bitmapDescription.depth = depth;
    bitmapDescription.paletteLib = paletteLib;
    bitmapDescription.paletteId = paletteId;
    if (name) bitmapDescription.name = name;
    // A few rows of pixels, packed.
    const int rowBytes = depth >= 16 ? width * (depth / 8) : 2 * ((width * depth + 15) / 16);
    // Below 16 bits a row is rounded up to whole 16-bit words: 5 pixels of 4 bits are 20 bits, so
    // two words or 4 bytes. From 16 bits up it is just the pixels, as 3 pixels of 32 bits make 12
    // bytes.
    Bytes rows(static_cast<std::size_t>(rowBytes * height));
    // Each value is held for three bytes, so the packer meets short runs that row ends can cut: a
    // 4-byte first row is 0, 0, 0, 1, a run and then a single byte.
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i / 3);
    bitmapDescription.bitmapData = mivo::fixture::PackRows(rows, static_cast<std::size_t>(rowBytes));
    return bitmapDescription;
}

// A Director 3 movie's cast as the Macintosh keeps it, the VWCR's id `castTableId`.
mivo::fixture::MacMovieBuilder MacMovie(std::int16_t castTableId) {
    mivo::fixture::MacMovieBuilder movie(1, castTableId);
    BitmapDescription picture = Bitmap(12, 5, 8, -1, 3, "picture");
    Bytes rows(60);
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint8_t>(i / 7);
    movie.AddBitmap(1, picture, rows);
    BitmapDescription oneBit = Bitmap(20, 4, 1, -1, 0, nullptr);
    oneBit.longForm = false;
    movie.AddBitmap(2, oneBit, Bytes(16, 0xF0));
    movie.AddPalette(3, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, "NewPal");
    movie.AddMember(5, 3, Bytes(28, 0), "field", {{mivo::MakeTag("STXT"), Bytes(20, 'a')}});
    const Bytes sprite = mivo::fixture::Director3Sprite(1, 0, 1, 3, 4, 12, 5);
    movie.AddMember(6, 2, Bytes(14, 0), "loop",
                    {{mivo::MakeTag("SCVW"), mivo::fixture::Director3FilmLoopScore({{{32, sprite}}, {{38, Bytes{0, 2}}}})}});
    return movie;
}

// Fills the first library with a palette, bitmaps of several depths and one other member. Slot 3
// is left out on purpose of the numbering here, so the list of slots has a gap. Eight seeds share
// this content, so a change here alters all of them.
void MixedMembers(CastBuilder& cast) {
    cast.AddPalette(0, 0, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}, "Palette");
    cast.AddBitmap(0, 1, Bitmap(8, 4, 8, 0, 1, "eight"));
    cast.AddBitmap(0, 2, Bitmap(5, 3, 4, -1, -3, "four"));
    // The one bitmap here in the short record form; the others keep the description's default for
    // `longForm`.
    BitmapDescription shortForm = Bitmap(16, 2, 1, -1, 0, "one");
    shortForm.longForm = false;
    cast.AddBitmap(0, 4, shortForm);
    cast.AddBitmap(0, 5, Bitmap(3, 3, 32, 0, 0, nullptr));
    // Not a bitmap, so a reader that lists bitmaps has a member to pass over.
    cast.AddMember(0, 6, mivo::fixture::OtherCastData(11, "script"));
}

// A member of every kind other than bitmaps, each score layout among the film loops.
void EveryKind(CastBuilder& cast, bool d4) {
    using namespace mivo::fixture;
    cast.AddPalette(0, 0, {0xFF0000, 0x00FF00}, "Palette");
    cast.AddMember(0, 1, ScriptCastData("script", "on exitFrame\r  go the frame\rend\r", d4));
    cast.AddMember(0, 2, ScriptCastData("compiled", "", d4));
    const std::vector<LoopFrame> frames = {{{1, -1, 1, 4, 5, 6, 7, 0, 1}}, {{1, -1, 1, 8, 5, 6, 7, 0, 1}}};
    int slot = 3;
    for (LoopLayout layout : {LoopLayout::kDirector4, LoopLayout::kDirector5, LoopLayout::kLater}) {
        const std::uint32_t loop = cast.AddMember(0, slot++, FilmLoopCastData("loop", 0, 0, 20, 20, d4));
        cast.AddOwnedChunk(loop, mivo::MakeTag("SCVW"), FilmLoopScore(layout, frames));
    }
    cast.AddMember(0, slot, ShapeCastData(ShapeFields{}, d4));
}

// The closing zero is not copied, and a zero inside the text would end it early.
Bytes TextBytes(const char* text) { return Bytes(text, text + std::strlen(text)); }

// Chunk data behind the byte with which the sound and text targets choose their reader.
Bytes Chosen(std::uint8_t choice, const Bytes& data) {
    Bytes bytes{choice};
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

// Sounds and texts of every form, as members of a cast.
void SoundAndTextMembers(CastBuilder& cast, bool director4) {
    using namespace mivo::fixture;
    AddMemberWithChunk(cast, 0, 0, SoundCastData(director4, "beep"), mivo::MakeTag("snd "),
                       StandardSoundResource(kRate22254Half, Bytes(40, 0x80)));
    AddMemberWithChunk(cast, 0, 1, SoundCastData(director4, "tune"), mivo::kTagMedia,
                       mivo::fixture::Joined(Id3Tag(12), Mp3Frames(2)));
    AddMemberWithChunk(cast, 0, 2, FieldCastData(3, director4, "field"), mivo::MakeTag("STXT"),
                       FieldTextData("Gr\xfc\xdf" "e\r", {StyleRunDescription{}, StyleRunDescription{2, 21, 1}}));
    AddMemberWithChunk(cast, 0, 3, FieldCastData(7, director4, "button"), mivo::MakeTag("STXT"), FieldTextData("OK"));
    if (!director4) {
        AddMemberWithChunk(cast, 0, 4, TextXtraCastData("text"), mivo::MakeTag("XMED"), XmedTextData("Hello\rworld"));
    }
}

// A film loop's or a shape's CASt data behind its u16 length, then a score, for the
// member pictures target.
Bytes CastThenScore(const Bytes& cast, const Bytes& score) {
    Bytes bytes{static_cast<std::uint8_t>(cast.size() >> 8), static_cast<std::uint8_t>(cast.size())};
    bytes.insert(bytes.end(), cast.begin(), cast.end());
    bytes.insert(bytes.end(), score.begin(), score.end());
    return bytes;
}

Bytes LoopPicture(mivo::fixture::LoopLayout layout, bool d4) {
    using namespace mivo::fixture;
    // Members 1 to 3 in the inks the frames are composed in, overlapping.
    const std::vector<LoopFrame> frames = {
        {{1, -1, 1, 4, 5, 6, 7, 0, 1}, {2, -1, 2, 6, 6, 6, 7, 8, 1}},
        {{1, -1, 3, 8, 5, 6, 7, 36, 1}, {2, 2, 1, 6, 6, 6, 7, 0, 1}, {3, -1, 1, 2, 3, 6, 7, 1, 1}},
    };
    return CastThenScore(FilmLoopCastData("loop", 0, 0, 12, 10, d4), FilmLoopScore(layout, frames));
}

// `name` becomes the file name, so it must be unique in the table. `make` builds the bytes only
// when `main` reaches the entry.
struct Seed {
    const char* name;
    std::function<Bytes()> make;
};

const Seed kSeeds[] = {
    {"mixed_big", [] { CastBuilder c(mivo::kBigEndian); MixedMembers(c); return c.Build(); }},
    {"mixed_little", [] { CastBuilder c(mivo::kLittleEndian); MixedMembers(c); return c.Build(); }},
    {"sord_two_libraries",
     [] {
         CastBuilder c(mivo::kLittleEndian);
         c.SetSord({7, 5}, 2);
         c.SetNameTable(0, mivo::fixture::NameTableData({"Internal", "Shared"}));
         c.AddPalette(0, 0, {0x123456}, "Warm");
         c.AddBitmap(0, 1, Bitmap(6, 6, 2, 0, 5, "two"));
         const int second = c.AddLibrary(2000);
         c.SetNameTable(second, mivo::fixture::NameTableData({"Shared"}));
         c.AddBitmap(second, 0, Bitmap(4, 4, 16, 1, 5, "sixteen"));
         c.AddBitmap(second, 1, Bitmap(4, 4, 24, -1, 0, std::string(40, 'n').c_str()));
         return c.Build();
     }},
    {"shifted",
     [] {
         CastBuilder c(mivo::kBigEndian);
         MixedMembers(c);
         c.container().AddChunkBeforeMap(mivo::MakeTag("free"), Bytes(9, 0xEE));
         c.container().SetShift(300);
         return c.Build();
     }},
    {"empty_bitmap_data",
     [] {
         CastBuilder c(mivo::kBigEndian);
         BitmapDescription bitmapDescription = Bitmap(4, 4, 8, -1, -1, "twice");
         bitmapDescription.emptyBitd = true;
         const std::uint32_t member = c.AddBitmap(0, 0, bitmapDescription);
         c.SetSlot(0, 3, member);
         c.SetSord({0x00010002}, 4);
         return c.Build();
     }},
    {"movie_form",
     [] { CastBuilder c(mivo::kLittleEndian, mivo::kTagMV93); MixedMembers(c); return c.Build(); }},
    {"compressed_big",
     [] { CastBuilder c(mivo::kBigEndian); MixedMembers(c); return mivo::fixture::CompressedLikeRealFiles(c.Build()); }},
    {"compressed_little",
     [] { CastBuilder c(mivo::kLittleEndian); MixedMembers(c); return mivo::fixture::CompressedLikeRealFiles(c.Build()); }},
    {"compressed_movie",
     [] {
         CastBuilder c(mivo::kLittleEndian, mivo::kTagMV93);
         MixedMembers(c);
         return mivo::fixture::CompressedLikeRealFiles(c.Build(), true);
     }},
    // A file that carries alpha: a 32-bit member, and a JPEG member with its alpha chunk.
    {"alpha_and_jpeg",
     [] {
         CastBuilder c(mivo::kLittleEndian);
         c.AddOwnedChunk(1024, mivo::MakeTag("VWCF"), mivo::fixture::ConfigData(0x744, 1, 2));
         c.AddBitmap(0, 0, Bitmap(6, 3, 32, 0, 0, "sprite"));
         BitmapDescription photo = Bitmap(8, 8, 32, 0, 0, "photo");
         photo.bitmapData.clear();
         photo.mediaData = mivo::testing::EncodeJpeg(8, 8, std::vector<std::uint32_t>(64, 0x336699), 50);
         photo.alphaData = mivo::fixture::PackRows(Bytes(64, 0x80), 8);
         c.AddBitmap(0, 1, photo);
         return c.Build();
     }},
    // Bitmap data stored as it is, so that changed bytes reach the decoder.
    {"compressed_null_stored",
     [] {
         CastBuilder c(mivo::kBigEndian);
         MixedMembers(c);
         mivo::fixture::AfterburnerBuilder compressed(c.Build());
         compressed.StoreWith(mivo::kTagBITD, mivo::fixture::kNullCompressor);
         compressed.StoreWith(mivo::kTagCLUT, mivo::fixture::kNullCompressor);
         return compressed.Build();
     }},
    {"every_kind_big", [] { CastBuilder c(mivo::kBigEndian); EveryKind(c, false); return c.Build(); }},
    {"every_kind_d4_little", [] { CastBuilder c(mivo::kLittleEndian); EveryKind(c, true); return c.Build(); }},
    {"every_kind_compressed",
     [] { CastBuilder c(mivo::kLittleEndian); EveryKind(c, false); return mivo::fixture::CompressedLikeRealFiles(c.Build()); }},
    // Sound and text chunks, for their targets (the first byte chooses the reader).
    {"sound_standard", [] { return Chosen(0, mivo::fixture::StandardSoundResource(0x2B110000, Bytes(64, 0x7F))); }},
    {"sound_extended",
     [] { return Chosen(0, mivo::fixture::ExtendedSoundResource(2, 0x56EE0000, 8, 16, Bytes(32, 0x90))); }},
    {"sound_mpeg_resource", [] { return Chosen(0, mivo::fixture::MpegSoundResource(mivo::fixture::Mp3Frames(2))); }},
    {"sound_media_id3",
     [] { return Chosen(1, mivo::fixture::Joined(mivo::fixture::Id3Tag(20), mivo::fixture::Mp3Frames(2))); }},
    {"sound_media_header",
     [] { return Chosen(1, mivo::fixture::MediaHeaderSound(mivo::fixture::Mp3Frames(2), 2304, mivo::kLittleEndian)); }},
    {"text_field",
     [] {
         return Chosen(0, mivo::fixture::FieldTextData("Line\r\x8A\x9F", {mivo::fixture::StyleRunDescription{},
                                                                        mivo::fixture::StyleRunDescription{5, 2, 4}}));
     }},
    {"text_xmed", [] { return Chosen(1, mivo::fixture::XmedTextData("\x93\x8c\x8b\x9e text")); }},
    {"sound_text_members_big", [] { CastBuilder c(mivo::kBigEndian); SoundAndTextMembers(c, false); return c.Build(); }},
    {"sound_text_members_d4_little",
     [] { CastBuilder c(mivo::kLittleEndian); SoundAndTextMembers(c, true); return c.Build(); }},
    // Director 2 and 3 movies from the Macintosh: packed across row ends, a palette
    // member, a field with its text, ids from 32500; in MacBinary, AppleDouble, bare.
    {"mac_macbinary", [] { return MacMovie(1024).MacBinary(2); }},
    {"mac_appledouble", [] { return MacMovie(1024).AppleDouble(); }},
    {"mac_fork_32500", [] { return MacMovie(32500).Fork(); }},
    // Film loops and shapes, for the member pictures target.
    {"picture_loop_d4", [] { return LoopPicture(mivo::fixture::LoopLayout::kDirector4, true); }},
    {"picture_loop_d5", [] { return LoopPicture(mivo::fixture::LoopLayout::kDirector5, false); }},
    {"picture_loop_later", [] { return LoopPicture(mivo::fixture::LoopLayout::kLater, false); }},
    {"picture_oval",
     [] {
         mivo::fixture::ShapeFields oval;
         oval.shapeType = 3;
         oval.fill = 0;
         oval.lineSize = 2;
         return CastThenScore(mivo::fixture::ShapeCastData(oval, false), {});
     }},
    // Profiles, for the profile fuzz target: groups, case, escapes, comments, quotes.
    {"profile_settings", [] { return TextBytes("[Option]\noffset=data\nMOVIES = 1\n; format=png\n"); }},
    {"profile_groups",
     [] { return TextBytes("[AutoConv]\nSourceFolder=/tmp/a\\ b\n[Option/Sub]\nmov\\ies=\"1\"\n[Recent File List]\nFile1=x\n"); }},
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_fuzz_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // Missing parent folders are made too, and a folder that already exists is accepted.
    std::filesystem::create_directories(folder);
    for (const Seed& seed : kSeeds) mivo::fixture::WriteFile((folder / seed.name).string(), seed.make());
    std::printf("%zu seeds in %s\n", std::size(kSeeds), folder.c_str());
    return 0;
}
