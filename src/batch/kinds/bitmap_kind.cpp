// Bitmaps: each listed bitmap member decoded with its palette, trimmed when asked, and
// written in the run's image format.
#include <cstring>

#include "batch/auto_trim.h"
#include "batch/conversion_run.h"
#include "batch/kind_file.h"
#include "director/bmp_header.h"
#include "director/member_image.h"
#include "platform/paths.h"

namespace mivo {
namespace {

// Images of fewer than 8 bits per pixel are left untrimmed even with auto trim on. For a 1-bit
// member `keep` therefore stays 1 below, and it is not passed over as having nothing visible.
constexpr int kAutoTrimMinDepth = 8;

bool TakesBitmap(const CastMember& member) { return member.m_nType == kMemberBitmap; }

// Describes an image once its file is written. The width and height are read back from the BMP
// header that `image` holds at that point, after any trim, and not taken from the member; when no
// header can be read, both keep the record's defaults.
WrittenImageRecord ImageRecord(const std::string& outputPath, int position, const BitmapMember& member,
                               const char (&label)[kNameSize], PaletteSource source, const BmpImage& image,
                               const std::optional<TrimOffset>& trim) {
    WrittenImageRecord record;
    record.m_strFile = FileNameOf(outputPath);
    record.m_nPosition = position;
    record.m_Member = member;
    // The label may fill all kNameSize bytes with no terminating zero, so its length is bounded by
    // the array.
    record.m_strPaletteLabel.assign(label, ::strnlen(label, kNameSize));
    record.m_PaletteSource = source;
    record.m_AlphaKind = image.m_AlphaKind;
    record.m_Trim = trim;
    if (const std::optional<BmpHeader> header = ReadBmpHeader(std::span<const std::uint8_t>(image.data(), image.m_nSize))) {
        record.m_nWidth = header->m_nWidth;
        record.m_nHeight = header->m_nHeight;
    }
    return record;
}

// Puts the reason in two places: the list of bitmaps passed over, and the member's own record when
// the metadata lists that member.
void PassOver(KindFile& file, int position, const BitmapMember& member, const char* reason) {
    file.metadata.m_PassedOver.push_back(
        PassedOverRecord{position, member.m_nMemberNumber, member.m_nCastIndex, std::string(ShortName(member.m_szName)), reason});
    if (MemberRecord* record = file.RecordOf(member.m_nCastIndex, member.m_nMemberNumber)) record->m_strReason = reason;
}

// Walks the bitmaps in the reader's order, taking each selected one through render, trim, encode
// and write. A member that fails to render or trims to nothing costs only itself, while a stop or
// a spent allowance ends the whole loop.
void ConvertBitmaps(KindFile& file) {
    const ConversionOptions& options = file.options;
    const std::vector<BitmapMember>& members = file.bitmaps;
    for (const SkippedMember& member : file.skipped) {
        if (!options.Selects(member.m_nCastIndex, member.m_nMemberNumber)) continue;
        // Positions of listed bitmaps start at 1, so 0 marks a member that has no place among
        // them.
        file.metadata.m_PassedOver.push_back(PassedOverRecord{0, member.m_nMemberNumber, member.m_nCastIndex,
                                                              member.m_strName, SkipReasonKey(member.m_Reason)});
        if (MemberRecord* record = file.RecordOf(member.m_nCastIndex, member.m_nMemberNumber)) {
            record->m_strReason = SkipReasonKey(member.m_Reason);
        }
    }
    // One image per thread, kept from file to file: its block grows to the largest
    // member and is not cleared anew for each file, as decoding writes all of it.
    thread_local BmpImage image;
    // Lives outside the loop so that each render of this file gets the state the earlier ones
    // left.
    MemberRenderState state;
    // `i` counts every listed bitmap, selected or not, so a member keeps its number whatever the
    // selection: with three bitmaps and only the last one selected, that one is still position 3.
    for (std::size_t i = 1; i <= members.size(); ++i) {
        const BitmapMember& member = members[i - 1];
        if (!options.Selects(member.m_nCastIndex, member.m_nMemberNumber)) continue;
        // Asked after the selection test, so members that are not selected do not count as the
        // file's first.
        if (file.StopBeforeMember()) return;
        const int position = static_cast<int>(i);
        char label[kNameSize] = {};
        PaletteSource paletteSource = PaletteSource::kBuiltIn;
        if (int built = RenderMemberImage(file.source, file.settings.m_strOffset, file.byteOrder, member, file.path,
                                          state, label, image, &paletteSource);
            built != 0) {
            // Never written: nothing of this member goes out, and it is not counted.
            file.steps.MemberNotBuilt(position, built);
            PassOver(file, position, member, built == kJpegDataDamaged ? kDamagedJpegReason : kNotBuiltReason);
            continue;
        }
        int keep = 1;
        std::optional<TrimOffset> trim;
        if (options.m_bAutoTrim && member.m_nBitsPerPixel >= kAutoTrimMinDepth) {
            const std::uint32_t untrimmedSize = image.m_nSize;
            TrimOffset offset;
            keep = AutoTrimImage(image, options.m_nTrimLevel, WritesAlpha(image, options.m_Format), &offset);
            // A trim is recorded only when it changed the image's size; otherwise `trim` stays
            // empty and the metadata states no offset.
            if (image.m_nSize != untrimmedSize) trim = offset;
        }
        if (keep != 1) {
            // All background: its position is used up all the same.
            PassOver(file, position, member, kNothingVisibleReason);
            continue;
        }

        const std::string outputPath =
            file.folder + MemberImageName(file.path, i, members.size()) + ImageFormatExtension(options.m_Format);
        // The encoder works with the file's shared scratch buffer, which the next member's
        // encoding uses again, so the bytes are written out before the loop goes on.
        if (!file.Output(outputPath, EncodeImage(image, options.m_Format, options.m_WriteOptions, file.scratch))) {
            // Beyond what one file may write: this member and the rest of the file are left out.
            file.steps.LeftOut(position, static_cast<int>(members.size() - i + 1));
            for (std::size_t rest = i; rest <= members.size(); ++rest) {
                PassOver(file, static_cast<int>(rest), members[rest - 1], kOutputLimitReason);
            }
            return;
        }
        // Reached only after Output succeeded, so the metadata lists no image that was not
        // written.
        if (options.m_bMetadata) {
            file.metadata.m_Images.push_back(ImageRecord(outputPath, position, member, label, paletteSource, image, trim));
            if (MemberRecord* record = file.RecordOf(member.m_nCastIndex, member.m_nMemberNumber)) {
                record->m_Files.push_back(FileNameOf(outputPath));
            }
        }
    }
}

}  // namespace

// The null m_Extract is deliberate: bitmaps go through m_ConvertFile. `extern` gives the constant
// external linkage, which a namespace-scope const lacks by default and the table in
// member_kinds.cpp needs.
extern const MemberKind kBitmapKind{kBitmapKindKey, "images in the chosen --format", &TakesBitmap, nullptr,
                                    &ConvertBitmaps};

}  // namespace mivo
