// The baseline of the batch benchmarks: the least a converter has to do with the same
// files. It reads every byte of every input file and writes the same output files,
// by name and size, each in one write, into DEST. With --inflate the inputs are
// compressed files, and each is also expanded: every chunk inflated, with the same
// library the reader uses.
//
//   copy_baseline [--inflate] DEST SIZES INPUT...
//
// SIZES lists the output files, one "NAME SIZE" a line.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "director/afterburner.h"

namespace {

bool ReadAll(const char* path, std::vector<char>& buffer, std::size_t& total, std::size_t& done) {
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0) return false;
    const off_t length = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    if (length > 0 && buffer.size() < static_cast<std::size_t>(length)) buffer.resize(static_cast<std::size_t>(length));
    done = 0;
    for (ssize_t got; (got = ::read(fd, buffer.data() + done, buffer.size() - done)) > 0;) done += std::size_t(got);
    ::close(fd);
    total += done;
    return true;
}

bool WriteOne(const std::string& path, const std::vector<char>& buffer, std::size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    const bool ok = ::write(fd, buffer.data(), size) == static_cast<ssize_t>(size);
    return ::close(fd) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    const bool inflate = argc > 1 && std::string(argv[1]) == "--inflate";
    if (inflate) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_baseline [--inflate] DEST SIZES INPUT...\n");
        return 2;
    }
    const std::string dest = argv[1];
    std::vector<std::pair<std::string, std::size_t>> outputs;
    std::size_t largest = 0;
    {
        std::ifstream sizes(argv[2]);
        std::string name;
        std::size_t size = 0;
        while (sizes >> name >> size) {
            outputs.emplace_back(name, size);
            largest = std::max(largest, size);
        }
    }

    std::vector<char> buffer;
    std::vector<std::uint8_t> expanded;
    std::size_t read = 0, inflated = 0;
    for (int i = 3; i < argc; ++i) {
        std::size_t length = 0;
        if (!ReadAll(argv[i], buffer, read, length)) {
            std::perror(argv[i]);
            return 1;
        }
        if (!inflate) continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
        if (mivo::ExpandAfterburner(std::span<const std::uint8_t>(bytes, length), expanded) != 0) {
            std::fprintf(stderr, "%s: not a compressed file\n", argv[i]);
            return 1;
        }
        inflated += expanded.size();
    }
    // What the converter writes is made from what it read; any bytes do here.
    if (buffer.size() < largest) buffer.resize(largest, 0x5A);
    std::size_t written = 0;
    for (const auto& [name, size] : outputs) {
        if (!WriteOne(dest + "/" + name, buffer, size)) {
            std::perror(name.c_str());
            return 1;
        }
        written += size;
    }
    std::fprintf(stderr, "baseline: %d files (%zu bytes) read, %zu bytes inflated, %zu files (%zu bytes) written\n",
                 argc - 3, read, inflated, outputs.size(), written);
    return 0;
}
