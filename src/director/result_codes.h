#pragma once
// Every result code of the Director reading code, in one place, so that no two
// readers give one number two meanings by chance. 0 is success everywhere; the batch
// run's file errors are 1 to 6 (platform/file_error_text.h). The chunk reads' 11 to 13
// share their numbers with the container's first three: the caller knows which of the
// two it called. What a code that turns a file down means in words is the table of
// rejection.cpp.

namespace mivo {

// The chunk read helpers (chunk_io.h).
inline constexpr int kSeekFailed = 11;
inline constexpr int kHeaderShort = 12;
inline constexpr int kDataShort = 13;

// OpenRifx (rifx.h).
inline constexpr int kRifxHeaderUnreadable = 11;
inline constexpr int kRifxNotAccepted = 12;
inline constexpr int kRifxNoImap = 13;
inline constexpr int kRifxMapPositionUnreadable = 14;
inline constexpr int kRifxScanHeaderUnreadable = 15;
inline constexpr int kRifxScanMapUnreadable = 16;
inline constexpr int kRifxNoConsistentMap = 17;
inline constexpr int kRifxMapNotAtPosition = 18;  // also: a cast table unreadable in FindMemberChunk
inline constexpr int kRifxMapUnreadable = 19;
inline constexpr int kRifxKeysUnreadable = 20;
inline constexpr int kRifxKeysNotKeys = 21;
inline constexpr int kRifxNoCastTable = 22;
inline constexpr int kRifxSordUnreadable = 24;

// ReadCast beyond those of OpenRifx (cast.h).
inline constexpr int kCastTableUnreadable = 26;
inline constexpr int kCastMemberUnreadable = 27;
inline constexpr int kCastOutOfMemory = 28;

// BuildMemberImage (decoder.h). The image was not built: larger than 1 GiB, its block
// could not be allocated, its bitmap data could not be read, or it is larger than
// 16 MiB and its data is too short to fill it (refused before the block is allocated).
inline constexpr int kImageNotBuilt = 29;
// The member's JPEG data ends early or is corrupt: it would be a picture with grey rows.
inline constexpr int kJpegDataDamaged = 30;

// The external palette lookup (external_palette.h); never shown, the built-in palette
// stands in.
inline constexpr int kPaletteFileUnreadable = 9;
inline constexpr int kPaletteMemberBelowFirst = 25;
inline constexpr int kPaletteNameTableUnreadable = 31;
inline constexpr int kPaletteLibraryBeyondTable = 32;
inline constexpr int kPaletteNoLibraryName = 33;
inline constexpr int kPaletteLibraryUnknown = 34;
inline constexpr int kPaletteMemberNotFound = 35;
inline constexpr int kPaletteFileMissing = 41;

// The sound and text readers (sound_data.h, member_text.h).
inline constexpr int kSoundDamaged = 40;        // the chunk is shorter than its header says
inline constexpr int kTextDamaged = 42;         // the chunk does not hold what its header says
inline constexpr int kSoundNotSupported = 43;   // an encoding that is not written out

// The film loop reader (film_loop.h).
inline constexpr int kFilmLoopDamaged = 44;       // its score runs outside its chunk or its channel table
inline constexpr int kFilmLoopNotSupported = 45;  // channel records of a size not known, or too many sprites
// The shape reader (shape.h).
inline constexpr int kShapeDamaged = 46;  // its fields run outside its chunk

// ExpandAfterburner (afterburner.h).
inline constexpr int kAfterburnerHeaderBad = 50;       // Fver, Fcdr, ABMP, FGEI missing, out of order or cut off
inline constexpr int kAfterburnerNumberBad = 51;       // a variable-length number over 5 bytes or off its chunk
inline constexpr int kAfterburnerInflateFailed = 52;   // a zlib stream corrupt, or shorter or longer than stated
inline constexpr int kAfterburnerTooLarge = 53;        // more than its stored bytes could hold, or over the cap
inline constexpr int kAfterburnerLoadSegmentBad = 54;  // the initial-load segment missing, or its records wrong
inline constexpr int kAfterburnerOffsetPastEnd = 55;   // a chunk stored beyond the end of the file
inline constexpr int kAfterburnerDuplicateId = 56;     // two entries with one resource id
inline constexpr int kAfterburnerNoCompressor = 57;    // a compression index outside the compressor list

// The resource-fork form of Macintosh movies (resource_fork.h, mac_movie.h).
inline constexpr int kForkWrapperBad = 60;   // a MacBinary or AppleDouble file whose fork lies past its end
inline constexpr int kForkHeaderBad = 61;    // the fork's header places its data or map outside the fork
inline constexpr int kForkMapBad = 62;       // the map's type list or reference lists overrun the map
inline constexpr int kForkResourceBad = 63;  // a resource's data lies outside the fork's data area
inline constexpr int kForkDuplicateId = 64;  // two resources of one type share one id
inline constexpr int kForkNoMovie = 65;      // no cast table (VWCR), or no fork: not a Director movie
inline constexpr int kForkCastBad = 66;      // a VWCR entry runs past the resource, or the config is cut short
inline constexpr int kForkTooLarge = 67;     // the expansion states more than kMostExpandedBytes

}  // namespace mivo
