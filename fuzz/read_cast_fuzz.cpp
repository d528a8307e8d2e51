// Arbitrary bytes as a cast file: ReadCast with both offset settings must neither
// crash nor read outside a block, and every record it lists must be well-formed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "director/cast.h"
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
    Check(member.m_szName[mivo::kNameSize - 1] == '\0');
}

// Everything done with one listed member of the file.
void UseMember(mivo::CFile& file, int byteOrder, const mivo::BitmapMember& member) {
    CheckRecord(member);
    if (member.m_nPaletteCastPos != 0) {
        char name[mivo::kNameSize] = {};
        mivo::ReadMemberName(file, byteOrder, member.m_nPaletteCastPos, name);
        Check(name[mivo::kNameSize - 1] == '\0');
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static MemoryFile memory;
    memory.Fill(data, size);
    static std::vector<mivo::BitmapMember> members;  // reused, as the callers reuse theirs
    for (const char* offset : {"zero", "data"}) {
        mivo::CFile file(memory.path(), mivo::CFile::modeRead);
        int byteOrder = -1;
        const int code = mivo::ReadCast(file, 0, offset, members, byteOrder, mivo::CastFormPolicy{true});
        if (code != 0) {
            Check(code >= 11 && code <= 28);
            continue;
        }
        Check(byteOrder == 0 || byteOrder == 1);
        for (const mivo::BitmapMember& member : members) UseMember(file, byteOrder, member);
    }
    return 0;
}
