#pragma once
// Director 2 and 3 movies from the Macintosh, kept in a resource fork. Such a file
// reads as the equivalent uncompressed container, big-endian,
// with the movie form (MV93) and the Director 4 layout of its cast members:
//
// - the fork's VWCF (the config, padded to the length later configs have) is owned by
//   1024, as in RIFX files;
// - VWCR, the whole cast table, becomes one CAS* slot per member number from the
//   config's first member on, and each entry of it a CASt chunk: the entry is the
//   Director 4 type data (type, flags, type-specific fields), and the member's VWCI,
//   when it has one, its info area;
// - every other resource whose id is a member number plus the id of the VWCR resource
//   (1024, or 32500 in some files) becomes a chunk owned by that member (BITD, CLUT,
//   STXT, SCVW ...), and those whose id is the VWCR's own id chunks owned by 1024.
//
// The chunks' data stays in the file and is copied when read; only the headers, maps
// and cast members are built at open.

#include <cstdint>
#include <span>

#include "director/afterburner.h"
#include "director/resource_fork.h"
#include "director/result_codes.h"

namespace mivo {

// Whether `start` (the first bytes of a file) may begin a resource-fork file that the
// container should try: a MacBinary or AppleDouble header, or a bare fork's header
// that fits `fileLength`. A RIFX or compressed container is never one.
bool MayBeResourceForkFile(std::span<const std::uint8_t> start, std::int64_t fileLength);

// Lays out the Director movie in the resource fork of `file` as `expanded`. 0, or a
// code of resource_fork.h, or kForkTooLarge. Throws std::bad_alloc.
int ExpandMacMovie(std::span<const std::uint8_t> file, ExpandedContainer& expanded);

}  // namespace mivo
