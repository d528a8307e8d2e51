#pragma once
// Where the program's message boxes go: the active front end installs a sink
// (a modal box in the GUI, a line on standard error in the command-line tool, a
// recorder in tests). Every message has the information icon, an OK button and
// the caption kMessageCaption.

#include <functional>
#include <string>

namespace mivo {

inline constexpr const char* kMessageCaption = "Mivo Windows Application";

using MessageSink = std::function<void(const std::string& text)>;

// Installs a sink and returns the one it replaces.
MessageSink SetMessageSink(MessageSink sink);
void AfxMessageBox(const std::string& text);

}  // namespace mivo
