/*
 * Finds the audio inside two kinds of sound chunk and describes it in a SoundData.
 * ReadSoundResource follows a command list to a sound header, whose encoding byte picks
 * ReadStandard or ReadExtended. ReadSoundMedia instead recognises MPEG data by its first bytes: an
 * ID3 tag, a bare frame, or a fixed-length header in either byte order. Nothing is decoded: the
 * result points out the bytes and their format. Both readers reset the result first and return 0
 * or a code with its reason in `why`; after a failure some fields may already be filled in.
 */
#include "director/sound_data.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <optional>

#include "director/byte_reader.h"

namespace mivo {
namespace {

// The Mac Sound Manager's sound resource, format 2: a reference count, then commands
// of 8 bytes (command, u16 parameter, u32 parameter).
constexpr std::uint16_t kResourceFormat = 2;
constexpr std::int64_t kCommandCountOffset = 4;
constexpr std::int64_t kCommandsOffset = 6;
constexpr std::int64_t kCommandSize = 8;
constexpr std::int64_t kCommandPointerOffset = 4;
// A flagged command is recognised by its low 15 bits: 0x8051 is the buffer command 0x51 with a
// header offset as its u32.
constexpr std::uint16_t kDataOffsetFlag = 0x8000;  // the command's u32 is the header's offset
constexpr std::uint16_t kSoundCommand = 0x50;
constexpr std::uint16_t kBufferCommand = 0x51;

// The sound header, from its start.
constexpr std::int64_t kHeaderLengthOrChannels = 4;  // bytes (standard) or channels (extended)
constexpr std::int64_t kHeaderRate = 8;              // 16.16 fixed
constexpr std::int64_t kHeaderEncoding = 20;
constexpr std::int64_t kStandardHeaderSize = 22;
constexpr std::int64_t kExtendedFrameCount = 22;
constexpr std::int64_t kExtendedBitsPerSample = 48;
constexpr std::int64_t kExtendedHeaderSize = 64;
constexpr std::uint8_t kStandardEncoding = 0x00;
constexpr std::uint8_t kExtendedEncoding = 0xFF;
constexpr std::uint8_t kCompressedEncoding = 0xFE;
// MPEG frames in an extended header: a u32 first, then the frames.
constexpr std::int64_t kMpegLeadIn = 4;

// The media chunk: an ID3v2 tag, or a header of this length before a u32 and the frames.
constexpr std::array<std::uint8_t, 3> kId3Signature{'I', 'D', '3'};
constexpr std::int64_t kId3HeaderSize = 10;
constexpr std::int64_t kId3FlagsOffset = 5;
constexpr std::int64_t kId3SizeOffset = 6;
constexpr std::uint8_t kId3FooterFlag = 0x10;
constexpr std::uint32_t kMediaHeaderSize = 320;
constexpr std::int64_t kMediaRate = 8;
constexpr std::int64_t kMediaSampleCount = 20;

// Adding half of 1.0 before the shift rounds to the nearest whole rate: 0x56EE8BA3, about
// 22254.55, gives 22255. The sum is 64 bits wide because a fixed value of 0xFFFF8000 or more would
// wrap in 32.
int RoundedRate(std::uint32_t fixed) { return static_cast<int>((std::uint64_t{fixed} + 0x8000u) >> 16); }

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Sets the reason and hands back the code, so that a reader can fail in one return statement.
// Damaged does the same for data that contradicts itself or ends too early; this one is for forms
// that are not handled.
int NotSupported(std::string& why, const std::string& what) {
    why = "sound encoding not supported: " + what;
    return kSoundNotSupported;
}

int Damaged(std::string& why, const std::string& what) {
    why = "sound data damaged: " + what;
    return kSoundDamaged;
}

// An MPEG audio frame header starts with 11 set bits.
bool FrameSyncAt(BlockReader& reader, std::int64_t offset) {
    return reader.Has(offset, 2) && reader.U8(offset) == 0xFF && (reader.U8(offset + 1) & 0xE0) == 0xE0;
}

// The offset of the sound header: the parameter of the first sound or buffer command
// that carries one.
std::optional<std::int64_t> SoundHeaderOffset(BlockReader& reader) {
    const std::uint16_t commands = reader.BigU16(kCommandCountOffset);
    // The count comes from the data, so the loop also ends once a read has failed instead of
    // running through up to 65535 commands. The second command, for instance, starts at 6 + 8 = 14
    // and its u32 parameter at 18.
    for (std::int64_t i = 0; i < commands && reader.ok(); ++i) {
        const std::int64_t command = kCommandsOffset + i * kCommandSize;
        const std::uint16_t code = reader.BigU16(command);
        const std::uint16_t plain = code & ~kDataOffsetFlag;
        if ((code & kDataOffsetFlag) && (plain == kSoundCommand || plain == kBufferCommand)) {
            const std::int64_t offset = reader.Big32(command + kCommandPointerOffset);
            if (reader.ok()) return offset;
        }
    }
    return std::nullopt;
}

// Takes a header whose encoding byte, at 20, the caller has already read, so the length field at 4
// lies inside the data. The format is fixed at one channel of 8 bits, which makes the byte length
// the frame count as well.
int ReadStandard(BlockReader& reader, std::int64_t header, SoundData& sound, std::string& why) {
    const std::uint32_t length = reader.Big32(header + kHeaderLengthOrChannels);
    const std::int64_t start = header + kStandardHeaderSize;
    if (!reader.Has(start, length)) {
        // The held count is floored at 0 because the data may end right after the encoding byte,
        // leaving `start` one past its size.
        return Damaged(why, std::to_string(length) + " sample bytes stated, " +
                                std::to_string(std::max<std::int64_t>(reader.size() - start, 0)) + " held");
    }
    sound.wrapper = SoundWrapper::kStandardHeader;
    sound.form = SoundForm::kSamples;
    sound.bytes = reader.Bytes(start, length);
    sound.channels = 1;
    sound.bitsPerSample = 8;
    sound.frameCount = length;
    return 0;
}

// Reads all the header fields before the single check of the reader, so nothing is stored from a
// header that is cut short. Two kinds of data pass: MPEG frames marked as 16-bit, and plain 8-bit
// samples.
int ReadExtended(BlockReader& reader, std::int64_t header, SoundData& sound, std::string& why) {
    const std::uint32_t channels = reader.Big32(header + kHeaderLengthOrChannels);
    const std::uint32_t frames = reader.Big32(header + kExtendedFrameCount);
    const int bits = reader.BigU16(header + kExtendedBitsPerSample);
    const std::int64_t start = header + kExtendedHeaderSize;
    if (!reader.ok()) return Damaged(why, "extended header outside the chunk");
    sound.wrapper = SoundWrapper::kExtendedHeader;
    // The cap only keeps the stored number a positive int; the length below is worked out from the
    // uncapped count.
    sound.channels = static_cast<int>(std::min<std::uint32_t>(channels, 0xFFFF));
    sound.bitsPerSample = bits;
    sound.frameCount = frames;
    // The sound compressor of web casts keeps MPEG frames behind a 16-bit header.
    if (bits == 16 && FrameSyncAt(reader, start + kMpegLeadIn)) {
        sound.form = SoundForm::kMpeg;
        sound.bytes = reader.Bytes(start + kMpegLeadIn, reader.size() - start - kMpegLeadIn);
        return 0;
    }
    // This has to follow the MPEG test, as those frames also state 16 bits and would be refused
    // here.
    if (bits != 8) return NotSupported(why, std::to_string(bits) + "-bit samples");
    if (channels == 0) return Damaged(why, "no channels");
    // Two 32-bit factors cannot overflow 64 bits, so a huge stated size is caught by the
    // comparison below rather than wrapping to a small one. 1000 frames of 2 channels need 2000
    // bytes.
    const std::uint64_t length = std::uint64_t{frames} * channels;
    const std::int64_t held = std::max<std::int64_t>(reader.size() - start, 0);
    if (length > static_cast<std::uint64_t>(held)) {
        return Damaged(why, std::to_string(length) + " sample bytes stated, " + std::to_string(held) + " held");
    }
    sound.form = SoundForm::kSamples;
    sound.bytes = reader.Bytes(start, static_cast<std::int64_t>(length));
    return 0;
}

// The tag's length from its syncsafe size (7 bits a byte), its footer included.
std::optional<std::int64_t> Id3Length(BlockReader& reader) {
    std::int64_t size = 0;
    for (std::int64_t i = 0; i < 4; ++i) {
        const std::uint8_t byte = reader.U8(kId3SizeOffset + i);
        // A syncsafe byte keeps its top bit clear, so a set one means this is no valid size. Size
        // bytes 0, 0, 2, 1 give 2 * 128 + 1 = 257, and a tag length of 267, or 277 with a footer.
        if (byte & 0x80) return std::nullopt;
        size = (size << 7) | byte;
    }
    const bool footer = reader.U8(kId3FlagsOffset) & kId3FooterFlag;
    if (!reader.ok()) return std::nullopt;
    return kId3HeaderSize + size + (footer ? kId3HeaderSize : 0);
}

}  // namespace

const char* SoundWrapperKey(SoundWrapper wrapper) {
    switch (wrapper) {
    case SoundWrapper::kStandardHeader: return "standard_header";
    case SoundWrapper::kExtendedHeader: return "extended_header";
    case SoundWrapper::kMp3File: return "mp3_file";
    // Leaves the switch for the return below, which also answers for a value outside the enum.
    case SoundWrapper::kMediaHeader: break;
    }
    return "media_header";
}

int ReadSoundResource(std::span<const std::uint8_t> data, SoundData& sound, std::string& why) {
    sound = SoundData{};
    BlockReader reader(data);
    const std::uint16_t format = reader.BigU16(0);
    if (!reader.ok()) return Damaged(why, "no sound resource header");
    if (format != kResourceFormat) return NotSupported(why, "sound resource format " + std::to_string(format));
    const std::optional<std::int64_t> header = SoundHeaderOffset(reader);
    if (!header) return Damaged(why, "no sound command with a header");
    const std::uint8_t encoding = reader.U8(*header + kHeaderEncoding);
    sound.sampleRate = RoundedRate(reader.Big32(*header + kHeaderRate));
    // One check covers both the encoding and the rate, and must come before the switch so that an
    // encoding from a failed read is not acted on.
    if (!reader.ok()) return Damaged(why, "sound header outside the chunk");
    switch (encoding) {
    case kStandardEncoding: return ReadStandard(reader, *header, sound, why);
    case kExtendedEncoding: return ReadExtended(reader, *header, sound, why);
    case kCompressedEncoding: return NotSupported(why, "compressed header");
    default: return NotSupported(why, "header encoding " + Hex(encoding));
    }
}

// Tries the forms from the most specific signature on. Only the media header states a rate and a
// frame count; for the other two forms those fields keep their defaults.
int ReadSoundMedia(std::span<const std::uint8_t> data, SoundData& sound, std::string& why) {
    sound = SoundData{};
    BlockReader reader(data);
    sound.form = SoundForm::kMpeg;
    sound.wrapper = SoundWrapper::kMp3File;
    const std::uint8_t* start = reader.Window(0, kId3Signature.size());
    if (start && std::equal(kId3Signature.begin(), kId3Signature.end(), start)) {
        const std::optional<std::int64_t> tag = Id3Length(reader);
        // A frame must follow the tag directly; a tag length that reaches past the data fails the
        // same test. The bytes handed on still include the tag.
        if (!tag || !FrameSyncAt(reader, *tag)) return Damaged(why, "no MPEG frame after the ID3 tag");
        sound.bytes = data;
        return 0;
    }
    if (FrameSyncAt(reader, 0)) {
        sound.bytes = data;
        return 0;
    }
    // The header's numbers are in the order its length field shows.
    for (const int order : {kBigEndian, kLittleEndian}) {
        BlockReader header(data, order);
        // The length 320 is 0x140, stored as 00 00 01 40 or 40 01 00 00, so at most one order
        // matches. Once one does, a later mismatch is reported as damage and the other order is
        // not tried.
        if (header.Ordered32(0) != kMediaHeaderSize) continue;
        if (header.Ordered32(kMediaHeaderSize) != 0 || !FrameSyncAt(header, kMediaHeaderSize + kMpegLeadIn)) {
            return Damaged(why, "no MPEG frame after the media header");
        }
        sound.wrapper = SoundWrapper::kMediaHeader;
        // This rate is a whole number, not 16.16 fixed, so it is not rounded, only capped to fit
        // an int.
        sound.sampleRate = static_cast<int>(std::min<std::uint32_t>(header.Ordered32(kMediaRate), 0x7FFFFFFF));
        sound.frameCount = header.Ordered32(kMediaSampleCount);
        // The frames start at 320 + 4 = 324, where the check above found a frame header, and run
        // to the end of the data.
        const std::int64_t frames = kMediaHeaderSize + kMpegLeadIn;
        sound.bytes = header.Bytes(frames, header.size() - frames);
        return 0;
    }
    return NotSupported(why, "media data of unknown form");
}

}  // namespace mivo
