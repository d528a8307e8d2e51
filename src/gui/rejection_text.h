#pragma once
// The reason a file was turned down, as the viewer and the dialog show it.

#include <string>

#include "director/rejection.h"

namespace mivo {

// The command line's explanation line, with what would help said in the GUI's terms
// (a check box or a profile setting, not an option).
std::string GuiRejectionExplanation(const Rejection& rejection);

}  // namespace mivo
