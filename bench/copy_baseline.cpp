// The baseline of the batch benchmarks: the least a converter has to do with the same
// files. It reads every byte of every input file and writes the same output files,
// by name and size, each in one write, into DEST. With --inflate the inputs are
// compressed files, and each is also expanded: every chunk inflated, with the same
// library the reader uses. With -j N the inputs and the outputs are shared out among N
// threads: the floor of a parallel batch on the same folder.
//
//   copy_baseline [-j N] [--inflate] DEST SIZES INPUT...
//
// SIZES lists the output files, one "NAME SIZE" a line.

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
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

// One thread's share: every `jobs`-th input and output from `first` on.
struct Share {
    std::size_t read = 0, inflated = 0, written = 0;
    bool failed = false;
};

void CopyShare(int first, int jobs, bool inflate, const std::string& dest, const std::vector<const char*>& inputs,
               const std::vector<std::pair<std::string, std::size_t>>& outputs, std::size_t largest, Share& share) {
    std::vector<char> buffer;
    mivo::ExpandedContainer expanded;
    for (std::size_t i = static_cast<std::size_t>(first); i < inputs.size(); i += static_cast<std::size_t>(jobs)) {
        std::size_t length = 0;
        if (!ReadAll(inputs[i], buffer, share.read, length)) {
            std::perror(inputs[i]);
            share.failed = true;
            return;
        }
        if (!inflate) continue;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
        if (mivo::ExpandAfterburner(std::span<const std::uint8_t>(bytes, length), expanded) != 0) {
            std::fprintf(stderr, "%s: not a compressed file\n", inputs[i]);
            share.failed = true;
            return;
        }
        share.inflated += static_cast<std::size_t>(expanded.length);
    }
    // What the converter writes is made from what it read; any bytes do here.
    if (buffer.size() < largest) buffer.resize(largest, 0x5A);
    for (std::size_t i = static_cast<std::size_t>(first); i < outputs.size(); i += static_cast<std::size_t>(jobs)) {
        const auto& [name, size] = outputs[i];
        if (!WriteOne(dest + "/" + name, buffer, size)) {
            std::perror(name.c_str());
            share.failed = true;
            return;
        }
        share.written += size;
    }
}

}  // namespace

int main(int argc, char** argv) {
    int jobs = 1;
    if (argc > 2 && std::string(argv[1]) == "-j") {
        jobs = std::max(1, std::atoi(argv[2]));
        argc -= 2;
        argv += 2;
    }
    const bool inflate = argc > 1 && std::string(argv[1]) == "--inflate";
    if (inflate) {
        --argc;
        ++argv;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: copy_baseline [-j N] [--inflate] DEST SIZES INPUT...\n");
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
    const std::vector<const char*> inputs(argv + 3, argv + argc);

    std::vector<Share> shares(static_cast<std::size_t>(jobs));
    std::vector<std::thread> threads;
    for (int first = 1; first < jobs; ++first) {
        threads.emplace_back(CopyShare, first, jobs, inflate, std::cref(dest), std::cref(inputs), std::cref(outputs),
                             largest, std::ref(shares[static_cast<std::size_t>(first)]));
    }
    CopyShare(0, jobs, inflate, dest, inputs, outputs, largest, shares[0]);
    for (std::thread& thread : threads) thread.join();

    Share total;
    for (const Share& share : shares) {
        total.read += share.read;
        total.inflated += share.inflated;
        total.written += share.written;
        total.failed = total.failed || share.failed;
    }
    if (total.failed) return 1;
    std::fprintf(stderr, "baseline: %zu files (%zu bytes) read, %zu bytes inflated, %zu files (%zu bytes) written\n",
                 inputs.size(), total.read, total.inflated, outputs.size(), total.written);
    return 0;
}
