#pragma once
// The GUI's message sink: every message of the program as a modal box with the
// information icon, an OK button and the application's caption.

#include <string>

#include "platform/message_sink.h"

namespace mivo {

void ShowMessageBox(const std::string& text);
// Makes ShowMessageBox the active sink; returns the one it replaces.
MessageSink InstallMessageBoxSink();

}  // namespace mivo
