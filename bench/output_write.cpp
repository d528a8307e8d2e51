// How an output reaches its name whole, against creating it in place: small files (2 KiB,
// as most batch outputs are) written into an empty folder, each way in turn, rounds
// alternating; the median time a file of each is printed with its ratio to creating in
// place. The writer (WriteWholeFile) makes an unnamed file and links it under its name;
// writing a hidden name and renaming it is what a file system without unnamed files
// gets instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/whole_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 3000;
constexpr int kRounds = 7;
constexpr std::size_t kFileSize = 2048;

void CreateInPlace(const std::string& path, const std::vector<char>& bytes) {
    const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    ::close(fd);
}

void TempNameAndRename(const std::string& path, const std::vector<char>& bytes) {
    const std::string temp = fs::path(path).parent_path() / ("." + fs::path(path).filename().string() + ".part");
    CreateInPlace(temp, bytes);
    if (::rename(temp.c_str(), path.c_str()) != 0) std::abort();
}

void Writer(const std::string& path, const std::vector<char>& bytes) {
    mivo::WriteWholeFile(path, bytes.data(), bytes.size());
}

using Method = void (*)(const std::string&, const std::vector<char>&);

// Microseconds a file, into a fresh folder.
double Time(const fs::path& folder, Method method, const std::vector<char>& bytes) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFiles; ++i) method((folder / ("out_" + std::to_string(i) + ".bmp")).string(), bytes);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    return took.count() / kFiles;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "mivo-output-write-bench";
    const std::vector<char> bytes(kFileSize, 'x');
    const struct {
        const char* name;
        Method method;
    } methods[] = {{"create in place", CreateInPlace},
                   {"unnamed file linked into place (the writer)", Writer},
                   {"hidden name renamed into place", TempNameAndRename}};
    std::vector<std::vector<double>> times(std::size(methods));
    for (int round = 0; round < kRounds; ++round) {
        for (std::size_t m = 0; m < std::size(methods); ++m) times[m].push_back(Time(work / "out", methods[m].method, bytes));
    }
    fs::remove_all(work);
    const double reference = Median(times[0]);
    for (std::size_t m = 0; m < std::size(methods); ++m) {
        const double median = Median(times[m]);
        std::printf("%s: %.1f us a file, %.2f x creating in place\n", methods[m].name, median, median / reference);
    }
    return 0;
}
