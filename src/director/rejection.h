#pragma once
// Why the cast reader turned a file down, in words for the user: the result code
// alone cannot tell a movie from a file that is no Director file at all.

#include <string>

#include "director/container.h"

namespace mivo {

// What the user could change to have the file read after all.
enum class RejectionHint {
    kNone,
    kAcceptMovies,  // the file is a movie, read only when movies are accepted
    kSearchMap,     // the map may lie elsewhere: the "data" offset setting searches for it
};

struct Rejection {
    std::string text;  // "not a Director file", "truncated: ...", ...
    RejectionHint hint = RejectionHint::kNone;
};

// `code` is what OpenContainer or ReadCast returned for `container` (nonzero); the
// container's first bytes are looked at again. File exceptions pass through.
Rejection DescribeRejection(const Container& container, int code);

}  // namespace mivo
