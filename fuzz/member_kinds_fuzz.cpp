// Arbitrary bytes as a cast file, converted with every member kind but bitmaps (which
// read_cast_fuzz covers): each kind's reader must neither crash nor read outside its
// chunk, and every member must end written, passed over with a reason, or described.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

#include "batch/file_steps.h"
#include "batch/member_kind.h"
#include "platform/file.h"

namespace {

void Check(bool condition) {
    if (!condition) __builtin_trap();
}

// Takes every step and writes nothing.
class NoSteps : public mivo::FileSteps {
public:
    void Message(const std::string&, const std::optional<mivo::Rejection>&) override {}
    void MemberNotBuilt(int, int) override {}
    std::optional<std::uint64_t> Output(const std::string& path, mivo::OutputBytes bytes, std::uint64_t maxBytes) override {
        Check(!path.empty());
        if (!bytes || bytes->size() > maxBytes) return std::nullopt;
        return bytes->size();
    }
    void PassedOver(const std::string& what, const std::string& reason, int count) override {
        Check(!what.empty() && !reason.empty() && count >= 1);
    }
    void LeftOut(int, int) override {}
    void Metadata(const std::string&, const std::string& json) override { Check(!json.empty()); }
    bool StopRequested() override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One in-memory file for the whole run, read by path as an ordinary file.
    static const int fd = ::memfd_create("mivo-fuzz-kinds", 0);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ::ftruncate(fd, 0) != 0 || (size && ::pwrite(fd, data, size, 0) != static_cast<ssize_t>(size))) {
        std::abort();
    }
    static const mivo::ConversionOptions options = [] {
        mivo::ConversionOptions chosen;
        chosen.m_bMetadata = true;
        chosen.m_bErrorSkip = true;
        chosen.m_Kinds = mivo::KindSet();
        for (const mivo::MemberKind* kind : mivo::MemberKinds()) {
            if (kind->m_Extract) chosen.m_Kinds.Add(*kind);
        }
        return chosen;
    }();
    mivo::FileSettings settings;
    settings.m_strOffset = "zero";
    settings.m_bMovies = true;
    NoSteps steps;
    std::vector<std::uint8_t> scratch;
    try {
        mivo::ConvertFileSteps(options, settings, path, "/nonexistent/", steps, scratch);
    } catch (const mivo::CFileException&) {
        // A file the container reader cannot open as a file at all.
    }
    return 0;
}
