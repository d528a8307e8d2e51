// Arbitrary bytes as a cast file (RIFX, compressed, or a Director 2/3 movie in a
// Macintosh resource fork, bare or in MacBinary or AppleDouble): ReadCast with both offset settings must neither
// crash nor read outside a block, every record it lists must be well-formed, and
// every listed member must decode (with each palette source), trim and be written as
// PNG safely.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "batch/auto_trim.h"
#include "director/afterburner.h"
#include "director/bmp_header.h"
#include "director/cast.h"
#include "director/decoder.h"
#include "director/mac_movie.h"
#include "director/member_image.h"
#include "director/resource_fork.h"
#include "output/image_writer.h"
#include "platform/file.h"

namespace {

// One in-memory file for the whole run, reopened by path for every input, so the
// reader sees an ordinary file object.
class MemoryFile {
public:
    MemoryFile() : m_fd(::memfd_create("mivo-fuzz-cast", 0)) {
        if (m_fd < 0) std::abort();
        m_path = "/proc/self/fd/" + std::to_string(m_fd);
    }
    void Fill(const std::uint8_t* data, std::size_t size) {
        if (::ftruncate(m_fd, 0) != 0 || (size && ::pwrite(m_fd, data, size, 0) != static_cast<ssize_t>(size))) {
            std::abort();
        }
    }
    const std::string& path() const { return m_path; }

private:
    int m_fd;
    std::string m_path;
};

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

bool IsListedDepth(int depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// What every listed record must satisfy.
void CheckRecord(const mivo::BitmapMember& member) {
    Check(member.m_nType == 1);
    Check(member.m_nWidth >= 1 && member.m_nHeight >= 1);
    Check(IsListedDepth(member.m_nBitsPerPixel));
    Check(member.m_szName[mivo::kFullNameSize - 1] == '\0');
}

// A built image is a whole BMP file of the size it says, with alpha of its size or none.
void CheckImage(int code, const mivo::BmpImage& image) {
    if (code != 0) return;
    Check(image.m_nSize >= 54 && image.m_nSize <= image.m_block.size());
    Check(image.m_block[0] == 'B' && image.m_block[1] == 'M');
    const auto picture = mivo::ViewBmp(std::span<const std::uint8_t>(image.data(), image.m_nSize));
    Check(picture.has_value());
    Check(image.m_alpha.empty() == (image.m_AlphaKind == mivo::AlphaKind::kNone));
    Check(image.m_alpha.empty() || std::ssize(image.m_alpha) == picture->width * picture->height);
}

// Every built image can be written in every format, also after a trim with its alpha.
void CheckWritable(mivo::BmpImage image) {
    std::vector<std::uint8_t> scratch;
    Check(mivo::EncodeImage(image, mivo::ImageFormat::kPng, {}, scratch).has_value());
    if (mivo::AutoTrimImage(image, 8, mivo::WritesAlpha(image, mivo::ImageFormat::kPng)) == 1) {
        CheckImage(0, image);
        Check(mivo::EncodeImage(image, mivo::ImageFormat::kPng, {}, scratch).has_value());
    }
}

// Pictures so large that decoding them would only slow the search down.
bool TooLargeToDecode(const mivo::BitmapMember& member) {
    return std::int64_t{member.m_nWidth} * member.m_nHeight > 4'000'000;
}

// Everything done with one listed member of the file: its palette's name, and its
// image with a palette from the same file, with the built-in palette, and through the
// palette choice the viewer and the batch run make; then the trim of that image.
void UseMember(const mivo::Container& file, int byteOrder, const mivo::BitmapMember& member, const std::string& path) {
    CheckRecord(member);
    char name[mivo::kNameSize] = {};
    if (member.m_nPaletteCastPos != 0) {
        mivo::ReadMemberName(file, byteOrder, member.m_nPaletteCastPos, name);
        Check(name[mivo::kNameSize - 1] == '\0');
    }
    if (TooLargeToDecode(member)) return;
    static mivo::BmpImage image;  // reused from member to member, as the callers do
    mivo::PaletteBuffer local;
    CheckImage(mivo::BuildMemberImage(file, byteOrder, member, &local, name, image), image);
    mivo::BitmapMember builtIn = member;
    builtIn.m_nClutPos = 0;
    CheckImage(mivo::BuildMemberImage(file, byteOrder, builtIn, nullptr, name, image), image);
    mivo::MemberRenderState state;
    const int code = mivo::RenderMemberImage(file, "zero", byteOrder, member, path, state, name, image);
    CheckImage(code, image);
    Check(name[mivo::kNameSize - 1] == '\0');
    if (code == 0) {
        CheckWritable(image);
        std::uint32_t size = image.m_nSize;
        if (mivo::AutoTrim(image.m_block.data(), size, 8) == 1) Check(size <= image.m_nSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile memory;
    memory.Fill(data, size);
    static std::vector<mivo::BitmapMember> members;  // reused, as the callers reuse theirs
    static std::vector<mivo::CastMember> everyMember;
    for (const char* offset : {"zero", "data"}) {
        mivo::CFile opened(memory.path(), mivo::CFile::modeRead);
        mivo::Container file;
        int byteOrder = -1;
        int code = mivo::OpenContainer(opened, file);
        if (code == 0) {
            code = mivo::ReadCast(file, 0, offset, members, byteOrder, mivo::CastFormPolicy{true}, nullptr, &everyMember);
        }
        if (code != 0) {
            Check((code >= 11 && code <= 28) || (code >= mivo::kAfterburnerHeaderBad && code <= mivo::kAfterburnerNoCompressor) ||
                  (code >= mivo::kForkWrapperBad && code <= mivo::kForkTooLarge));
            continue;
        }
        Check(byteOrder == 0 || byteOrder == 1);
        for (const mivo::BitmapMember& member : members) UseMember(file, byteOrder, member, memory.path());
        for (const mivo::CastMember& member : everyMember) Check(member.m_strName.size() <= 255);
    }
    return 0;
}
