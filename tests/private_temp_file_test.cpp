// A temporary file handed to another reader: in the user's temporary folder, under a
// name of its own each time, readable by its owner only, holding the bytes given, and
// gone when replaced or dropped; a folder that cannot take it leaves nothing held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/private_temp_file.h"
#include "support/cast_files.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

TEST(PrivateTempFile, HoldsTheBytesUnderAFreshPrivateNameUntilReplacedOrDropped) {
    testing::TempFolder folder;
    const testing::TempFolderSetting setting(folder.path());
    const std::string first("RIFF\0\1", 6);
    std::string firstPath;
    {
        PrivateTempFile file;
        ASSERT_TRUE(file.Write("mivo-sound-", Bytes(first)));
        firstPath = file.Path();
        EXPECT_EQ(fs::path(firstPath).parent_path(), folder.path());
        EXPECT_EQ(fs::path(firstPath).filename().string().rfind("mivo-sound-", 0), 0U);
        EXPECT_EQ(testing::ReadFileText(firstPath), first);
        EXPECT_EQ(fs::status(firstPath).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        PrivateTempFile other;
        ASSERT_TRUE(other.Write("mivo-sound-", Bytes(first)));
        EXPECT_NE(other.Path(), firstPath);

        const std::string second = "ID3";
        ASSERT_TRUE(file.Write("mivo-sound-", Bytes(second)));
        EXPECT_FALSE(fs::exists(firstPath));
        EXPECT_EQ(testing::ReadFileText(file.Path()), second);
        firstPath = file.Path();
    }
    EXPECT_FALSE(fs::exists(firstPath));
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

TEST(PrivateTempFile, AFolderThatCannotTakeItLeavesNoneHeld) {
    testing::TempFolder folder;
    const testing::TempFolderSetting setting(folder.Path("missing"));
    PrivateTempFile file;
    EXPECT_FALSE(file.Write("mivo-sound-", std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(file.Path().empty());
}

}  // namespace
}  // namespace mivo
