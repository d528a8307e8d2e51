// Settings read from the profile: what a reading gives is exactly what the settings
// parser makes of the whole file, whatever the file holds, also when the quick look at
// its text decides that it holds no such key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "platform/profile/profile.h"
#include "platform/profile/profile_text.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

// A profile file's contents, or a folder (nullopt) at the profile's name.
struct ProfileCase {
    // Becomes the test's name through the suite's name generator, so it must be unique and hold
    // only letters, digits and underscores.
    const char* name;
    std::optional<std::string> text;
};

// The settings parser over the file as a whole: what reading a key must give.
std::string ParsedWhole(const std::string& path, const std::string& key, const std::string& fallback) {
    const wxString name = wxString::FromUTF8(path);
    // Silences wxWidgets' log for the rest of this function, so input it objects to changes only
    // the returned value and prints nothing.
    wxLogNull quiet;
    std::optional<wxFileConfig> config;
    // FileExists is false for a folder, so in the AFolder case config stays empty and the fallback
    // is returned.
    if (wxFileName::FileExists(name)) {
        wxFileInputStream stream(name);
        if (stream.IsOk()) config.emplace(stream);
    }
    wxString value;
    // The leading slash makes the path absolute within the config. Read returns false for an
    // absent key, which gives the fallback, while a key with an empty value still gives an empty
    // string.
    if (!config || !config->Read("/Option/" + wxString::FromUTF8(key), &value)) return fallback;
    return std::string(value.utf8_str());
}

class ProfileReading : public ::testing::TestWithParam<ProfileCase> {};

// The expected values are computed by ParsedWhole rather than written out, so a new text needs
// only a new ProfileCase.
TEST_P(ProfileReading, GivesWhatTheWholeFileParsesTo) {
    testing::TempFolder folder;
    const std::string path = folder.Path("MIVO.INI");
    if (GetParam().text) {
        // Binary mode keeps the bytes exactly as given. The temporary stream is closed at the end
        // of this statement, so the file is complete before anything reads it.
        std::ofstream(path, std::ios::binary) << *GetParam().text;
    } else {
        std::filesystem::create_directory(path);
    }
    const char* previous = std::getenv("MIVO_PROFILE");
    // The value is copied because the pointer from getenv may no longer be valid after the setenv
    // below.
    const std::optional<std::string> restore = previous ? std::optional<std::string>(previous) : std::nullopt;
    ::setenv("MIVO_PROFILE", path.c_str(), 1);
    // Constructed only after MIVO_PROFILE names the test's file.
    const Profile profile;
    // All three keys are asked of each text, including keys it lacks, where both sides must agree
    // on the fallback.
    for (const char* key : {"offset", "movies", "format"}) {
        EXPECT_EQ(profile.GetString("Option", key, "fallback"), ParsedWhole(path, key, "fallback")) << key;
    }
    if (restore) ::setenv("MIVO_PROFILE", restore->c_str(), 1); else ::unsetenv("MIVO_PROFILE");
}

// Little-endian UTF-16 with its byte order mark, for ASCII input only: "[O" becomes FF FE 5B 00 4F
// 00. The mark's length is passed explicitly, and each character is followed by a zero byte.
std::string Utf16(const std::string& ascii) {
    std::string text("\xFF\xFE", 2);
    for (const char c : ascii) text += {c, '\0'};
    return text;
}

// FoldingLetters spells the keys with U+0130 and U+017F, non-ASCII letters that case folding can
// relate to i and s. Its literal is split after \xB0 because the following e would otherwise be
// read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Texts, ProfileReading,
    ::testing::Values(ProfileCase{"Plain", "[Option]\noffset=data\nmovies=1\nformat=png\n"},
                      ProfileCase{"OtherSectionsOnly", "[AutoConv]\nSourceFolder=/tmp/casts\n"},
                      ProfileCase{"KeysInAnotherSection", "[AutoConv]\noffset=data\nmovies=1\n"},
                      ProfileCase{"AnyCase", "[OPTION]\nOffset = Data\nMOVIES=1\n"},
                      ProfileCase{"EscapedName", "[Option]\noff\\set=data\nmov\\ies=1\n"},
                      ProfileCase{"NamedInAComment", "; offset=data\n# movies=1\n[Option]\n"},
                      ProfileCase{"Repeated", "[Option]\noffset=zero\noffset=data\n[Option]\nmovies=1\n"},
                      ProfileCase{"QuotedAndExpanded", "[Option]\noffset=\"da ta\"\nmovies=$HOME\n"},
                      ProfileCase{"ByteOrderMark", "\xEF\xBB\xBF[Option]\nmovies=1\n"},
                      ProfileCase{"Utf16", Utf16("[Option]\noffset=data\nmovies=1\n")},
                      ProfileCase{"NonAsciiValues", "[AutoConv]\nSourceFolder=/tmp/Caf\xC3\xA9/\xE2\x82\xAC\n"},
                      ProfileCase{"Latin1", "[AutoConv]\nSourceFolder=/tmp/Caf\xE9\n[Option]\nmovies=1\n"},
                      ProfileCase{"FoldingLetters", "[Option]\nmov\xC4\xB0""es=1\nmovie\xC5\xBF=1\n"},
                      ProfileCase{"Empty", ""},
                      ProfileCase{"AFolder", std::nullopt}),
    [](const ::testing::TestParamInfo<ProfileCase>& info) { return std::string(info.param.name); });

// The quick look says "certainly not" only for plain texts without the key's letters.
TEST(ProfileText, CertainlyNotOnlyWhereNoReadingCouldNameTheKey) {
    struct Row {
        std::string_view text;
        const char* key;
        bool mayName;
    };
    // A backslash inside a name or a UTF-16 mark must give true, since the key's letters need not
    // stand together in the bytes. Other non-ASCII text alone does not: "café" gives false for
    // movies, but U+017F gives true because it folds to s. The last two rows expect true for a key
    // with a space and for an empty key, whatever the text.
    const Row rows[] = {
        {"[AutoConv]\nSourceFolder=/x\n", "offset", false},
        {"[Option]\nOFFSET=data\n", "offset", true},
        {"[Option]\noff\\set=data\n", "offset", true},
        {"[Option]\noffs", "offset", false},
        {std::string_view("\xFF\xFE[\0O\0", 6), "offset", true},
        {"caf\xC3\xA9", "movies", false},
        {"\xC5\xBF", "movies", true},
        {"anything", "Recent File", true},
        {"anything", "", true},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(ProfileTextMayNameKey(row.text, row.key), row.mayName) << row.text << " / " << row.key;
    }
}

}  // namespace
}  // namespace mivo
