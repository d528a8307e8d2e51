#pragma once
// A sound's length as the viewer writes it: minutes, seconds and milliseconds ("0:01.250").

#include <cstdint>

#include <wx/string.h>

namespace mivo {

wxString SoundLengthText(std::int64_t milliseconds);

}  // namespace mivo
