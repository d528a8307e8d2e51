/*
 * Builds a WAV file in memory, with libsndfile calling back into a vector instead of a file.
 * EncodeWav empties the vector, opens it for writing, passes the samples on and closes; the
 * callbacks share the vector and one position through MemoryFile. The span returned points into
 * `scratch`, so it holds only until that vector is changed.
 */
#include "output/sound_writer.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace mivo {
namespace {

// libsndfile writes through these into a growing buffer, seeking back to finish the
// header.
struct MemoryFile {
    // The caller's vector; its size is the file's length.
    std::vector<std::uint8_t>& bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const sf_count_t base = whence == SEEK_CUR ? file.position : whence == SEEK_END ? Length(user) : 0;
    // A position before the start is refused and the old one kept. One past the end is accepted:
    // the next Write fills the gap with zeros.
    if (base + offset < 0) return -1;
    file.position = base + offset;
    return file.position;
}

sf_count_t Read(void* buffer, sf_count_t count, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    // The position may lie past the end, hence the floor of 0.
    const sf_count_t available = std::max<sf_count_t>(Length(user) - file.position, 0);
    const sf_count_t taken = std::min(count, available);
    if (taken > 0) std::memcpy(buffer, file.bytes.data() + file.position, static_cast<std::size_t>(taken));
    file.position += taken;
    return taken;
}

sf_count_t Write(const void* buffer, sf_count_t count, void* user) {
    MemoryFile& file = *static_cast<MemoryFile*>(user);
    const std::size_t end = static_cast<std::size_t>(file.position + count);
    // Grows only when the write ends past the end: 44 bytes written at position 0 of 1044 leave
    // the size alone.
    if (end > file.bytes.size()) file.bytes.resize(end);
    std::memcpy(file.bytes.data() + file.position, buffer, static_cast<std::size_t>(count));
    file.position += count;
    return count;
}

sf_count_t Tell(void* user) { return static_cast<MemoryFile*>(user)->position; }

}  // namespace

std::optional<std::span<const std::uint8_t>> EncodeWav(const SampleBlock& block, std::vector<std::uint8_t>& scratch) {
    scratch.clear();
    MemoryFile file{scratch};
    // The order is that of libsndfile's struct: length, seek, read, write, tell.
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info{};
    info.samplerate = block.sampleRate;
    info.channels = block.channels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    if (!sf_format_check(&info)) return std::nullopt;
    SNDFILE* sound = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!sound) return std::nullopt;
    // Raw: unsigned 8-bit samples are what a WAV file of 8-bit PCM holds.
    const sf_count_t count = static_cast<sf_count_t>(block.samples.size());
    const bool whole = sf_write_raw(sound, block.samples.data(), count) == count;
    // Closing finishes the header and frees the handle, so it comes first in the test and happens
    // after a short write too.
    if (sf_close(sound) != 0 || !whole) return std::nullopt;
    return std::span<const std::uint8_t>(scratch);
}

}  // namespace mivo
