#pragma once
// The indented line under a rejected file's message that says in words what went
// wrong, with the option that would help.

#include <string>

#include "director/rejection.h"

namespace mivo::cli {

// "  a movie; add --movies to read it", without the line end.
std::string RejectionLine(const Rejection& rejection);
// Any such line: the text, indented.
std::string ExplanationLine(const std::string& text);

}  // namespace mivo::cli
