/*
 * Builds the indented explanation for a rejected file and appends the command-line option that
 * matches its hint, or nothing for kNone.
 */
#include "cli/rejection_line.h"

namespace mivo::cli {

std::string ExplanationLine(const std::string& text) { return "  " + text; }

std::string RejectionLine(const Rejection& rejection) {
    std::string line = ExplanationLine(rejection.text);
    switch (rejection.hint) {
    case RejectionHint::kAcceptMovies: line += "; add --movies to read it"; break;
    case RejectionHint::kSearchMap: line += "; --offset data searches the file for it"; break;
    case RejectionHint::kNone: break;
    }
    return line;
}

}  // namespace mivo::cli
