// Compressed files whose streams inflate far beyond what they hold (a compressor list
// of hundreds of MiB, a resource map padded with zeros, a load segment larger than its
// records) are refused with "too large" before the memory is taken. mivo-cli runs
// under an address-space limit, so that a regression fails here instead of swapping,
// and its peak memory is compared with the bound.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "director/afterburner.h"
#include "fixture/afterburner_builder.h"
#include "support/cast_files.h"
#include "support/temp_folder.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MIVO_UNDER_SANITIZER 1
#endif

namespace mivo {
namespace {

using fixture::AfterburnerBuilder;
using fixture::Bytes;
using fixture::CastBuilder;
using Strings = std::vector<std::string>;

// Far more than a refused file needs, far less than what the padding would take.
constexpr rlim_t kAddressSpace = rlim_t{768} << 20;
constexpr long kMostPeakKiB = 64 * 1024;
constexpr std::size_t kPadding = std::size_t{128} << 20;

struct Measured {
    int status = -1;
    long peakKiB = 0;  // the most resident memory the run had
    std::string err;
};

// mivo-cli with `args` under the address-space limit (as `prlimit --as` would set it).
[[maybe_unused]] Measured RunLimited(const Strings& args, const testing::TempFolder& temp) {
    const std::string err = temp.Path("limited.err");
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        const rlimit limit{kAddressSpace, kAddressSpace};
        ::setrlimit(RLIMIT_AS, &limit);
        if (!std::freopen(err.c_str(), "w", stderr) || !std::freopen("/dev/null", "w", stdout)) ::_exit(126);
        ::setenv("MIVO_PROFILE", temp.Path("MIVO.INI").c_str(), 1);
        std::vector<char*> argv = {const_cast<char*>(MIVO_CLI_PATH)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(MIVO_CLI_PATH, argv.data());
        ::_exit(127);
    }
    Measured measured;
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) == child && WIFEXITED(status)) measured.status = WEXITSTATUS(status);
    measured.peakKiB = usage.ru_maxrss;
    measured.err = testing::ReadFileText(err);
    return measured;
}

[[maybe_unused]] Bytes SmallCast(int order) {
    CastBuilder cast(order);
    cast.AddBitmap(0, 0, testing::PlainBitmap(8, Bytes(8, 3)));
    return cast.Build();
}

struct BombCase {
    const char* name;
    void (*damage)(AfterburnerBuilder&);
};

void PrintTo(const BombCase& row, std::ostream* out) { *out << row.name; }

const BombCase kBombs[] = {
    {"CompressorList", [](AfterburnerBuilder& b) { b.SetCompressorListPadding(kPadding); }},
    {"ResourceMapPaddedWithZeros", [](AfterburnerBuilder& b) { b.SetMapPadding(kPadding); }},
    {"LoadSegmentPaddedWithZeros", [](AfterburnerBuilder& b) { b.SetLoadSegmentPadding(kPadding); }},
};

class CompressedBomb : public ::testing::TestWithParam<BombCase> {};

TEST_P(CompressedBomb, IsRefusedAsTooLargeWithinTheMemoryBound) {
#ifdef MIVO_UNDER_SANITIZER
    GTEST_SKIP() << "an address-space limit and the sanitizers do not mix";
#else
    testing::TempFolder temp;
    Strings files;
    for (const int order : {kBigEndian, kLittleEndian}) {
        AfterburnerBuilder file(SmallCast(order));
        GetParam().damage(file);
        const Bytes bytes = file.Build();
        for (int copy = 0; copy < 2; ++copy) {
            files.push_back(temp.Path("bomb" + std::to_string(files.size()) + ".cct"));
            fixture::WriteFile(files.back(), bytes);
        }
    }
    for (const int jobs : {1, 4}) {
        Strings args = {"convert", "-q", "-j", std::to_string(jobs), "-o", temp.Path("out")};
        args.insert(args.end(), files.begin(), files.begin() + jobs);
        const Measured run = RunLimited(args, temp);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find("File Invalid " + std::to_string(kAfterburnerTooLarge)), std::string::npos) << run.err;
        EXPECT_LT(run.peakKiB, kMostPeakKiB) << "-j " << jobs;
        std::printf("-j %d: peak %ld KiB (at most %ld)\n", jobs, run.peakKiB, kMostPeakKiB);
    }
#endif
}

INSTANTIATE_TEST_SUITE_P(Streams, CompressedBomb, ::testing::ValuesIn(kBombs),
                         [](const ::testing::TestParamInfo<BombCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mivo
