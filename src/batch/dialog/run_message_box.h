#pragma once
// A run's message about a file, as the dialog shows it: the message on its first
// line, then the file and what went wrong with it in words, in a box with OK and Stop.
// Stop, or Esc, ends the run after its current file as Cancel does.

#include <string>

#include "batch/conversion_run.h"

class wxWindow;

namespace mivo {

inline constexpr const char* kStopLabel = "Stop";

// The box's text.
std::string RunMessageText(const RunMessage& message);
// Shows the box over `parent`; true when the user chose Stop.
bool ShowRunMessageBox(wxWindow* parent, const RunMessage& message);

}  // namespace mivo
