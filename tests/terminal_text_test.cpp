// Control characters in text meant for a terminal.
#include <gtest/gtest.h>

#include <string>

#include "cli/terminal_text.h"

namespace mivo::cli {
namespace {

TEST(EscapeControls, ShowsControlCharactersAndLeavesTheRest) {
    struct Case {
        std::string text, shown;
    };
    const Case cases[] = {
        {"Intro 01.cst", "Intro 01.cst"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"line\r\nfake", "line\\x0d\\x0afake"},
        {"del\x7f", "del\\x7f"},
        {"csi\xc2\x9b" "2J", "csi\\xc2\\x9b2J"},            // U+009B in UTF-8
        {"caf\xc3\xa9 \xc2\xa0\xe3\x81\x82", "caf\xc3\xa9 \xc2\xa0\xe3\x81\x82"},  // é, no-break space, あ
        {"\x9b raw \xc2", "\x9b raw \xc2"},                 // bytes that are no UTF-8 control stay
        {"back\\slash", "back\\slash"},
    };
    for (const Case& c : cases) EXPECT_EQ(EscapeControls(c.text), c.shown) << c.shown;
}

}  // namespace
}  // namespace mivo::cli
