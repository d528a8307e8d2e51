#include "batch/conversion_run.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <utility>

#include "batch/auto_trim.h"
#include "batch/cast_metadata.h"
#include "batch/file_steps.h"
#include "batch/staged_conversion.h"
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

// Where the output format is kept.
constexpr const char* kFormatSection = "Option";
constexpr const char* kFormatKey = "format";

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
void WriteMetadata(const std::string& base, const std::string& json) {
    const std::string path = base + kMetadataExtension;
    RequireFits(path);
    WriteWholeFile(path, json.data(), json.size());
}

WrittenImageRecord ImageRecord(const std::string& outputPath, int position, const BitmapMember& member,
                               const char (&label)[kNameSize], PaletteSource source, const BmpImage& image,
                               const std::optional<TrimOffset>& trim) {
    WrittenImageRecord record;
    record.m_strFile = FileNameOf(outputPath);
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

ImageFormat ProfileImageFormat(ImageFormat fallback) {
    return ImageFormatFromName(GetProfileString(kFormatSection, kFormatKey, "")).value_or(fallback);
}

bool SetProfileImageFormat(ImageFormat format) {
    Profile profile;
    profile.SetString(kFormatSection, kFormatKey, ImageFormatName(format));
    return profile.Flush();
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

    // With more than one job the files are converted ahead by workers, and each is
    // committed here in turn.
    std::optional<StagedConversion> staged;
    if (m_options.m_nJobs > 1 && paths.size() > 1) staged.emplace(m_options, paths, folder);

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

        const int result = staged ? CommitFile(counter, path, *staged, k - 1) : ConvertFile(counter, path, folder);
        // A file-system error ends the run; a rejected file only passes that file over.
        if (result < 0 || (result >= 1 && result <= 9)) break;
    }

    m_status.m_strInputPath.clear();
    m_status.m_strOutputPath.clear();
    m_observer.ShowStatus(m_status);
    return m_summary;
}

FileSettings ReadFileSettings(const ConversionOptions& options) {
    FileSettings settings;
    settings.m_strOffset = options.m_strOffsetOverride.value_or(std::string());
    settings.m_bMovies = options.m_bMovies;
    if (options.m_strOffsetOverride && options.m_bMovies) return settings;
    // One read of the profile for both settings.
    const Profile profile;
    if (!options.m_strOffsetOverride) settings.m_strOffset = profile.GetString("Option", "offset", "zero");
    settings.m_bMovies = settings.m_bMovies || profile.GetString("Option", "movies", "0") == "1";
    return settings;
}

FileOutcome ConvertFileSteps(const ConversionOptions& options, const FileSettings& settings, const std::string& path,
                             const std::string& folder, FileSteps& steps) {
    std::vector<BitmapMember> members;
    std::vector<SkippedMember> skipped;
    BmpImage image;
    MemberRenderState state;
    CastMetadata metadata;
    metadata.m_strSource = path;
    // Named after the cast as its images are, without a member's number.
    const std::string metadataBase = folder + MemberImageName(path, 1, 1);
    const auto writeMetadata = [&] {
        if (options.m_bMetadata) steps.Metadata(metadataBase, CastMetadataJson(metadata));
    };

    RequireFits(path);
    CFile file(path, CFile::modeRead);
    Container source;
    int byteOrder = 0;
    int code = OpenContainer(file, source);
    const bool opened = code == 0;
    if (opened) {
        code = ReadCast(source, 0, settings.m_strOffset, members, byteOrder,
                        CastFormPolicy::ForPath(path, settings.m_bMovies || options.m_AnyFormSources.contains(path)), options.m_bMetadata ? &skipped : nullptr);
    }
    if (code != 0) {
        if (!options.m_bErrorSkip) {
            steps.Message(Format("File Invalid %d", code));
            steps.FileRejected(DescribeRejection(opened ? source : Container(file), code));
        }
        return {code, true};
    }
    for (const SkippedMember& member : skipped) {
        metadata.m_PassedOver.push_back(PassedOverRecord{0, member.m_nMemberNumber, member.m_nCastIndex,
                                                         member.m_strName, SkipReasonKey(member.m_Reason)});
    }
    if (members.empty()) {
        writeMetadata();
        if (!options.m_bErrorSkip) steps.Message("File void");
        return {0, true};
    }

    std::uint64_t written = 0;  // bytes of this source file's images
    for (std::size_t i = 1; i <= members.size(); ++i) {
        const BitmapMember& member = members[i - 1];
        const int position = static_cast<int>(i);
        char label[kNameSize] = {};
        PaletteSource paletteSource = PaletteSource::kBuiltIn;
        if (int built = RenderMemberImage(source, settings.m_strOffset, byteOrder, member, path, state, label, image,
                                          &paletteSource);
            built != 0) {
            // Never written: nothing of this member goes out, and it is not counted.
            steps.MemberNotBuilt(position, built);
            metadata.m_PassedOver.push_back(PassedOverRecord{position, member.m_nMemberNumber, member.m_nCastIndex,
                                                             member.m_szName, kNotBuiltReason});
            continue;
        }
        int keep = 1;
        std::optional<TrimOffset> trim;
        if (options.m_bAutoTrim && member.m_nBitsPerPixel >= kAutoTrimMinDepth) {
            const std::uint32_t untrimmedSize = image.m_nSize;
            TrimOffset offset;
            keep = AutoTrimImage(image, options.m_nTrimLevel, WritesAlpha(image, options.m_Format), &offset);
            if (image.m_nSize != untrimmedSize) trim = offset;
        }
        if (keep != 1) {
            // All background: its position is used up all the same.
            metadata.m_PassedOver.push_back(PassedOverRecord{position, member.m_nMemberNumber, member.m_nCastIndex,
                                                             member.m_szName, kNothingVisibleReason});
            continue;
        }

        const std::string outputPath =
            folder + MemberImageName(path, i, members.size()) + ImageFormatExtension(options.m_Format);
        const std::uint64_t allowed = options.m_nMaxOutputBytes - std::min(written, options.m_nMaxOutputBytes);
        const std::optional<std::uint64_t> size = steps.Output(outputPath, image, allowed);
        if (!size) {
            // Beyond what one file may write: this member and the rest of the file are left out.
            steps.LeftOut(position, static_cast<int>(members.size() - i + 1));
            for (std::size_t rest = i; rest <= members.size(); ++rest) {
                const BitmapMember& left = members[rest - 1];
                metadata.m_PassedOver.push_back(PassedOverRecord{static_cast<int>(rest), left.m_nMemberNumber,
                                                                 left.m_nCastIndex, left.m_szName,
                                                                 kOutputLimitReason});
            }
            writeMetadata();
            return {0, false};
        }
        written += *size;
        if (options.m_bMetadata) {
            metadata.m_Images.push_back(ImageRecord(outputPath, position, member, label, paletteSource, image, trim));
        }
    }
    writeMetadata();
    return {0, false};
}

// Counting, status and writing of one output, as the run takes them in file order.
bool ConversionRun::EmitOutput(int& counter, const std::string& outputPath, const std::function<bool()>& write) {
    const int countBefore = counter;
    ++counter;
    SetOutputCount(counter);
    m_status.m_strOutputPath = outputPath;
    m_observer.ShowStatus(m_status);
    RequireFits(outputPath);
    if (!write()) {
        counter = countBefore;
        SetOutputCount(counter);
        m_status.m_strOutputPath.clear();
        m_observer.ShowStatus(m_status);
        return false;
    }
    ++m_summary.m_nFilesWritten;
    m_observer.OnFileWritten(outputPath);
    return true;
}

void ConversionRun::NotWritten(const std::string& path, int position, int code, int count) {
    m_summary.m_nMembersNotWritten += count;
    m_observer.OnMemberNotBuilt(path, position, code);
}

int ConversionRun::EndOnFileError(const CFileException& error) {
    AfxMessageBox(FileExceptionText(error.m_cause));
    m_observer.OnFileException(error);
    m_summary.m_bEndedOnFileError = true;
    return FileExceptionCode(error.m_cause);
}

int ConversionRun::ConvertFile(int& counter, const std::string& path, const std::string& folder) {
    // Every step at once.
    class AtOnce : public FileSteps {
    public:
        AtOnce(ConversionRun& run, int& counter, const std::string& path) : m_run(run), m_counter(counter), m_path(path) {}
        void Message(const std::string& text) override { AfxMessageBox(text); }
        void FileRejected(const Rejection& why) override { m_run.m_observer.OnFileRejected(m_path, why); }
        void MemberNotBuilt(int position, int code) override { m_run.NotWritten(m_path, position, code, 1); }
        std::optional<std::uint64_t> Output(const std::string& outputPath, const BmpImage& image,
                                            std::uint64_t maxBytes) override {
            std::optional<std::uint64_t> size;
            m_run.EmitOutput(m_counter, outputPath, [&] {
                size = WriteImageFile(outputPath, image, m_run.m_options.m_Format, m_run.m_options.m_WriteOptions,
                                      maxBytes);
                return size.has_value();
            });
            return size;
        }
        void LeftOut(int position, int count) override { m_run.NotWritten(m_path, position, kImageNotBuilt, count); }
        void Metadata(const std::string& base, const std::string& json) override { WriteMetadata(base, json); }

    private:
        ConversionRun& m_run;
        int& m_counter;
        const std::string& m_path;
    };
    try {
        AtOnce steps(*this, counter, path);
        const FileOutcome outcome = ConvertFileSteps(m_options, ReadFileSettings(m_options), path, folder, steps);
        if (outcome.m_bRejected) ++m_summary.m_nFilesRejected;
        return outcome.m_nCode;
    } catch (const CFileException& error) {
        return EndOnFileError(error);
    }
}

int ConversionRun::CommitFile(int& counter, const std::string& path, StagedConversion& staged, std::size_t index) {
    try {
        for (;;) {
            StagedStep step = staged.Next(index);
            switch (step.m_Kind) {
            case StagedStep::kMessage: AfxMessageBox(step.m_strText); break;
            case StagedStep::kRejected: m_observer.OnFileRejected(path, step.m_Rejection); break;
            case StagedStep::kNotBuilt: NotWritten(path, step.m_nPosition, step.m_nCode, 1); break;
            case StagedStep::kLeftOut: NotWritten(path, step.m_nPosition, kImageNotBuilt, step.m_nCode); break;
            case StagedStep::kMetadata: WriteMetadata(step.m_strText, step.m_strJson); break;
            case StagedStep::kOutput:
                try {
                    EmitOutput(counter, step.m_strText, [&] {
                        if (step.m_Staged.BeyondLimit()) return false;
                        staged.CommitOutput(index, step);
                        return true;
                    });
                } catch (...) {
                    staged.DiscardOutput(index, step);
                    throw;
                }
                break;
            case StagedStep::kEnd:
                if (step.m_Outcome.m_bRejected) ++m_summary.m_nFilesRejected;
                return step.m_Outcome.m_nCode;
            case StagedStep::kFailed: std::rethrow_exception(step.m_Failure);
            }
        }
    } catch (const CFileException& error) {
        return EndOnFileError(error);
    }
}

}  // namespace mivo
