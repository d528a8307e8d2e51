#pragma once
// The cast list of a movie (MCsL, owned by 1024): one entry per cast library with its
// name, member range and library id (the key-table owner of its CAS* chunk); and the
// first member number of every cast library worked out from it.

#include <cstdint>
#include <string>
#include <vector>

#include "director/byte_reader.h"
#include "director/rifx.h"
#include "director/container.h"

namespace mivo {

struct CastListEntry {
    std::string name;
    std::string path;  // of an external library, as stored (not opened); empty for an internal one
    int firstMember = 0;
    int lastMember = 0;
    std::uint32_t libraryId = 0;
};

// The entries of MCsL data, in list order; entries whose items are missing are left out.
std::vector<CastListEntry> ParseCastList(BlockReader data);

// The cast list of the movie in `container`, in list order: none for a cast, or when
// the container cannot be opened or its list read.
std::vector<CastListEntry> ReadCastLibraries(const Container& container, const std::string& offsetSetting);

// Sets m_nFirstMember of every cast library in `map`: the first member of the cast-list
// entry whose library id is the library's owner; else, for a file without Sord, the
// configuration chunk's first member for the first library; else the container's
// m_nFirstMember (from Sord, or 1). Nothing the file lacks or cannot give is an error.
void AssignFirstMembers(const Container& container, RifxMap& map, bool hasSord);

}  // namespace mivo
