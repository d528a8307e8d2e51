#pragma once
// Macintosh resource forks: where a file keeps one (a MacBinary file of version I, II
// or III, entry 2 of an AppleDouble or AppleSingle file, or the whole file as a bare
// fork) and the resource map that lists its resources. Every offset and length is
// checked against the fork before it is used.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "director/result_codes.h"

namespace mivo {

// How much of a file's start decides what it is; never more is read to choose a file.
inline constexpr std::size_t kSniffBytes = 128;

enum class ForkWrapper { kBare, kMacBinary, kAppleDouble };

// Where the resource fork of a file lies.
struct ForkLocation {
    ForkWrapper wrapper = ForkWrapper::kBare;
    std::int64_t offset = 0;
    std::int64_t length = 0;
};

// The CRC of a MacBinary II or III header: CRC-16 with polynomial 0x1021 and initial
// value 0 over its first 124 bytes.
std::uint16_t MacBinaryCrc(std::span<const std::uint8_t> bytes);

// Whether `start` (the first kSniffBytes of a file, or all of a shorter one) is a
// valid MacBinary header: versions II and III by their CRC, version I by its zero
// fields.
bool IsMacBinaryHeader(std::span<const std::uint8_t> start);
// Whether `start` begins an AppleDouble or AppleSingle file.
bool IsAppleDoubleHeader(std::span<const std::uint8_t> start);

// Whether the start of a file says it is a Director movie from the Macintosh: a
// MacBinary header, or an AppleDouble header with its Finder info inside `start`, with
// creator MMDR and a Director file type (VWMD, VWPR or another beginning with VW).
// A bare fork cannot be told from its first bytes: it is chosen by its `.rsrc` name.
bool IsMacDirectorStart(std::span<const std::uint8_t> start);

// Finds the resource fork of `file`: in a MacBinary or AppleDouble wrapper when the
// file starts with one (an empty fork when an AppleDouble file has none), else the
// whole file. 0, or kForkWrapperBad when the wrapper's fork lies past the end of the
// file (a truncated file).
int LocateResourceFork(std::span<const std::uint8_t> file, ForkLocation& location);

// Whether `fork` starts with a resource-fork header whose data and map lie inside it;
// the second form takes the header's 16 bytes and the length of the fork.
bool IsResourceForkHeader(std::span<const std::uint8_t> fork);
bool IsResourceForkHeader(std::span<const std::uint8_t> header, std::int64_t forkLength);

struct Resource {
    std::uint32_t type = 0;
    std::int16_t id = 0;
    std::uint8_t attributes = 0;
    std::string name;           // empty when it has none
    std::int64_t offset = 0;    // of its data, from the start of the fork
    std::uint32_t length = 0;   // of its data
};

// Reads the resource map of `fork` into `resources`, in map order. 0, or one of
// kForkHeaderBad, kForkMapBad, kForkResourceBad, kForkDuplicateId. Throws std::bad_alloc.
int ReadResourceMap(std::span<const std::uint8_t> fork, std::vector<Resource>& resources);

}  // namespace mivo
