#include "batch/conversion_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "batch/auto_trim.h"
#include "batch/cast_metadata.h"
#include "director/bmp_header.h"
#include "director/cast.h"
#include "director/decoder.h"
#include "director/member_image.h"
#include "platform/file.h"
#include "platform/file_error_text.h"
#include "platform/message_sink.h"
#include "platform/paths.h"
#include "platform/profile/profile.h"
#include "platform/whole_file.h"

namespace mivo {
namespace {

constexpr int kAutoTrimMinDepth = 8;
constexpr const char* kMetadataExtension = ".json";

std::string Format(const char* format, int value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Paths are kept in 260 bytes; one that does not fit is a bad path.
void RequireFits(const std::string& path) {
    if (path.size() >= kMaxPath) throw CFileException(CFileException::badPath, ENAMETOOLONG, path);
}

// The cast's metadata beside its images, as BASE.json.
void WriteMetadata(const std::string& base, const CastMetadata& metadata) {
    const std::string path = base + kMetadataExtension;
    RequireFits(path);
    const std::string text = CastMetadataJson(metadata);
    WriteWholeFile(path, text.data(), text.size());
}

WrittenImageRecord ImageRecord(const std::string& outputPath, int position, const BitmapMember& member,
                               const char (&label)[kNameSize], PaletteSource source, const BmpImage& image,
                               const std::optional<TrimOffset>& trim) {
    WrittenImageRecord record;
    record.m_strFile = outputPath.substr(outputPath.find_last_of('/') + 1);
    record.m_nPosition = position;
    record.m_Member = member;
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

}  // namespace

ImageFormat ProfileImageFormat() {
    return ImageFormatFromName(GetProfileString("Option", "format", "bmp")).value_or(ImageFormat::kBmp);
}

void ConversionRun::SetOutputCount(int counter) {
    m_status.m_nOutputCount = counter;
    m_status.m_strOutputCount = counter > 0 ? Format("%i Files Output", counter) : std::string();
}

ConversionRun::ConversionRun(ConversionOptions options, ConversionObserver& observer)
    : m_options(std::move(options)), m_observer(observer) {}

ConversionSummary ConversionRun::RunConversion(const std::vector<std::string>& paths) {
    m_summary = ConversionSummary{};
    // Without a destination there is no run (the front ends never start one); a
    // separator alone would make it the root folder.
    if (m_options.m_strDest.empty()) return m_summary;
    m_status = ConversionStatus{};
    m_observer.ShowStatus(m_status);

    const std::string folder = WithTrailingSeparator(m_options.m_strDest);

    int counter = 0;
    for (std::size_t k = 1; k <= paths.size(); ++k) {
        if (k > 1 && m_observer.StopRequested()) {
            m_summary.m_bStopped = true;
            break;
        }
        const std::string& path = paths[k - 1];
        m_status.m_strInputPath = path;
        m_status.m_strOutputPath.clear();
        m_status.m_nInputCount = static_cast<int>(k);
        m_status.m_strInputCount = Format("%i Files Input", m_status.m_nInputCount);
        m_observer.ShowStatus(m_status);

        const int result = ConvertFile(counter, path, folder);
        // A file-system error ends the run; a rejected file only passes that file over.
        if (result < 0 || (result >= 1 && result <= 9)) break;
    }

    m_status.m_strInputPath.clear();
    m_status.m_strOutputPath.clear();
    m_observer.ShowStatus(m_status);
    return m_summary;
}

int ConversionRun::ConvertFile(int& counter, const std::string& path, const std::string& folder) {
    const std::string offsetSetting =
        m_options.m_strOffsetOverride ? *m_options.m_strOffsetOverride : GetProfileString("Option", "offset", "zero");
    const bool movies = m_options.m_bMovies || GetProfileString("Option", "movies", "0") == "1";

    std::vector<BitmapMember> members;
    std::vector<SkippedMember> skipped;
    BmpImage image;
    MemberRenderState state;
    CastMetadata metadata;
    metadata.m_strSource = path;
    // Named after the cast as its images are, without a member's number.
    const std::string metadataBase = folder + MemberImageName(path, 1, 1);
    try {
        RequireFits(path);
        CFile file(path, CFile::modeRead);
        Container source;
        int byteOrder = 0;
        int code = OpenContainer(file, source);
        const bool opened = code == 0;
        if (opened) {
            code = ReadCast(source, 0, offsetSetting, members, byteOrder, CastFormPolicy::ForPath(path, movies),
                            m_options.m_bMetadata ? &skipped : nullptr);
        }
        if (code != 0) {
            ++m_summary.m_nFilesRejected;
            if (!m_options.m_bErrorSkip) {
                AfxMessageBox(Format("File Invalid %d", code));
                m_observer.OnFileRejected(path, DescribeRejection(opened ? source : Container(file), code));
            }
            return code;
        }
        for (const SkippedMember& member : skipped) {
            metadata.m_PassedOver.push_back(PassedOverRecord{0, member.m_nMemberNumber, member.m_nCastIndex,
                                                             member.m_strName, SkipReasonKey(member.m_Reason)});
        }
        if (members.empty()) {
            ++m_summary.m_nFilesRejected;
            if (m_options.m_bMetadata) WriteMetadata(metadataBase, metadata);
            if (!m_options.m_bErrorSkip) AfxMessageBox("File void");
            return 0;
        }

        std::uint64_t written = 0;  // bytes of this source file's images
        for (std::size_t i = 1; i <= members.size(); ++i) {
            const BitmapMember& member = members[i - 1];
            const int position = static_cast<int>(i);
            char label[kNameSize] = {};
            PaletteSource paletteSource = PaletteSource::kBuiltIn;
            if (int code = RenderMemberImage(source, offsetSetting, byteOrder, member, path, state, label, image,
                                             &paletteSource);
                code != 0) {
                // Never written: nothing of this member goes out, and it is not counted.
                ++m_summary.m_nMembersNotWritten;
                m_observer.OnMemberNotBuilt(path, position, code);
                metadata.m_PassedOver.push_back(PassedOverRecord{position, member.m_nMemberNumber, member.m_nCastIndex,
                                                                 member.m_szName, kNotBuiltReason});
                continue;
            }
            int keep = 1;
            std::optional<TrimOffset> trim;
            if (m_options.m_bAutoTrim && member.m_nBitsPerPixel >= kAutoTrimMinDepth) {
                const std::uint32_t untrimmedSize = image.m_nSize;
                TrimOffset offset;
                keep = AutoTrimImage(image, m_options.m_nTrimLevel, WritesAlpha(image, m_options.m_Format), &offset);
                if (image.m_nSize != untrimmedSize) trim = offset;
            }
            if (keep != 1) {
                // All background: its position is used up all the same.
                metadata.m_PassedOver.push_back(PassedOverRecord{position, member.m_nMemberNumber, member.m_nCastIndex,
                                                                 member.m_szName, kNothingVisibleReason});
                continue;
            }

            const int countBefore = counter;
            ++counter;
            SetOutputCount(counter);
            std::string outputPath = folder + MemberImageName(path, i, members.size());
            outputPath += ImageFormatExtension(m_options.m_Format);
            m_status.m_strOutputPath = outputPath;
            m_observer.ShowStatus(m_status);
            RequireFits(outputPath);
            const std::uint64_t allowed = m_options.m_nMaxOutputBytes - std::min(written, m_options.m_nMaxOutputBytes);
            const std::optional<std::uint64_t> size =
                WriteImageFile(outputPath, image, m_options.m_Format, m_options.m_WriteOptions, allowed);
            if (!size) {
                // Beyond what one file may write: this member and the rest of the file are left out.
                counter = countBefore;
                SetOutputCount(counter);
                m_status.m_strOutputPath.clear();
                m_observer.ShowStatus(m_status);
                m_summary.m_nMembersNotWritten += static_cast<int>(members.size() - i + 1);
                m_observer.OnMemberNotBuilt(path, static_cast<int>(i), kImageNotBuilt);
                if (m_options.m_bMetadata) {
                    for (std::size_t rest = i; rest <= members.size(); ++rest) {
                        const BitmapMember& left = members[rest - 1];
                        metadata.m_PassedOver.push_back(PassedOverRecord{static_cast<int>(rest), left.m_nMemberNumber,
                                                                         left.m_nCastIndex, left.m_szName,
                                                                         kOutputLimitReason});
                    }
                    WriteMetadata(metadataBase, metadata);
                }
                return 0;
            }
            written += *size;
            ++m_summary.m_nFilesWritten;
            m_observer.OnFileWritten(outputPath);
            if (m_options.m_bMetadata) metadata.m_Images.push_back(ImageRecord(outputPath, position, member, label,
                                                                               paletteSource, image, trim));
        }
        if (m_options.m_bMetadata) WriteMetadata(metadataBase, metadata);
        return 0;
    } catch (const CFileException& error) {
        AfxMessageBox(FileExceptionText(error.m_cause));
        m_summary.m_bEndedOnFileError = true;
        return FileExceptionCode(error.m_cause);
    }
}

}  // namespace mivo
