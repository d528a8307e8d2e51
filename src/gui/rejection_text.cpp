/*
 * Starts from the rejection's own text and appends the advice that its hint selects; with kNone
 * the text comes back unchanged.
 */
#include "gui/rejection_text.h"

namespace mivo {

std::string GuiRejectionExplanation(const Rejection& rejection) {
    std::string line = rejection.text;
    switch (rejection.hint) {
    case RejectionHint::kAcceptMovies: line += "; check Movies to read it"; break;
    case RejectionHint::kSearchMap: line += "; offset=data under [Option] in the profile searches the file for it"; break;
    case RejectionHint::kNone: break;
    }
    return line;
}

}  // namespace mivo
