#pragma once
// Text that mivo-cli writes for people: names and paths come from files and folders
// that anyone may have made, and a control character in them would be obeyed by the
// terminal (clear it, set its title, fake a line), so each is shown as an escape.

#include <string>
#include <string_view>

namespace mivo::cli {

// `text` with every control character (0x00-0x1F, 0x7F, and U+0080-U+009F written in
// UTF-8) replaced by \xHH for each of its bytes; everything else as it is.
std::string EscapeControls(std::string_view text);

}  // namespace mivo::cli
