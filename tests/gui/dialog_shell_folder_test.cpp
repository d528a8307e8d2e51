// The shell namespace that the Auto Conversion dialog's trees and list are built on.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/shell_folder.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// Builds a small folder tree inside a temporary folder for each test and checks how ShellFolder
// lists, names and describes it. Bind walks down from the desktop one component at a time, so
// every test that uses it also exercises BindToObject. The desktop test points HOME at a sibling
// of that tree, and the last test checks the name ordering without the fixture.
class ShellFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(Root() / "Sub" / "Inner");
        fs::create_directories(Root() / ".hidden");
        fs::create_directories(Root() / "Leaf");
        // The file leaves Leaf non-empty but without a subfolder, so its attributes must come out
        // without kShellAttrHasSubFolder.
        std::ofstream(Root() / "Leaf" / "file.txt") << "x";
        std::ofstream(Root() / "b.cst") << "x";
        std::ofstream(Root() / "A.txt") << "x";
        std::ofstream(Root() / ".old.cst") << "x";
        fs::create_directory_symlink(Root() / "Sub", Root() / "link");
    }

    fs::path Root() const { return m_folder.path() / "root"; }

    // The folder at `path`, reached from the desktop as the trees reach it.
    ShellFolder Bind(const fs::path& path) {
        // Binding "/" supplies the root that relative_path() drops, so `path` must be absolute.
        // Each component must already exist as a folder, because the results are dereferenced
        // directly.
        std::optional<ShellFolder> folder = ShellFolder::Desktop().BindToObject("/");
        for (const fs::path& part : path.relative_path()) folder = folder->BindToObject(part.string());
        return *folder;
    }

    testing::TempFolder m_folder;
};

TEST_F(ShellFolderTest, EnumeratesByKindInNameOrder) {
    const ShellFolder root = Bind(Root());
    EXPECT_EQ(root.Path(), Root().string());
    std::vector<std::string> ids;
    ASSERT_TRUE(root.EnumObjects(kShellAllItems, ids));
    // The order ignores case: plain byte order would put "Leaf" ahead of "b.cst". The same vector
    // serves every call, so these exact matches also require EnumObjects to replace old contents.
    EXPECT_THAT(ids, ElementsAre(".hidden", ".old.cst", "A.txt", "b.cst", "Leaf", "link", "Sub"));
    ASSERT_TRUE(root.EnumObjects(kShellFolders | kShellNonFolders, ids));
    EXPECT_THAT(ids, ElementsAre("A.txt", "b.cst", "Leaf", "link", "Sub"));
    ASSERT_TRUE(root.EnumObjects(kShellFolders | kShellIncludeHidden, ids));
    EXPECT_THAT(ids, ElementsAre(".hidden", "Leaf", "link", "Sub"));
    ASSERT_TRUE(root.EnumObjects(kShellNonFolders | kShellIncludeHidden, ids));
    EXPECT_THAT(ids, ElementsAre(".old.cst", "A.txt", "b.cst"));

    EXPECT_FALSE(Bind(Root()).BindToObject("b.cst").has_value());
    EXPECT_FALSE(ShellFolder::Desktop().BindToObject((Root() / "gone").string()).has_value());
}

TEST_F(ShellFolderTest, AttributesFollowLinksAndLookForSubFolders) {
    const ShellFolder root = Bind(Root());
    struct Row {
        const char* id;
        unsigned attributes;
    };
    // "link" reports the attributes of its target, Sub, whose Inner child earns the subfolder
    // flag. A missing entry gives 0 just like a plain file, so 0 does not prove that an item
    // exists.
    for (const Row& row : {Row{"Sub", kShellAttrFolder | kShellAttrHasSubFolder}, Row{"link", kShellAttrFolder | kShellAttrHasSubFolder},
                           Row{"Leaf", kShellAttrFolder}, Row{".hidden", kShellAttrFolder}, Row{"b.cst", 0u},
                           Row{"missing", 0u}})
        EXPECT_EQ(root.GetAttributesOf(row.id), row.attributes) << row.id;
}

TEST_F(ShellFolderTest, NamesAreTheEntryAndTheFullPath) {
    const ShellFolder root = Bind(Root());
    std::string name;
    ASSERT_TRUE(root.GetDisplayNameOf("b.cst", ShellNameForm::Normal, name));
    EXPECT_EQ(name, "b.cst");
    ASSERT_TRUE(root.GetDisplayNameOf("b.cst", ShellNameForm::ForParsing, name));
    EXPECT_EQ(name, (Root() / "b.cst").string());

    // A path the program could not hold is refused rather than cut short.
    fs::path deep = Root();
    while (deep.string().size() < 300) deep /= std::string(40, 'd');
    // Each pass added 41 characters, a separator and 40 letters, so the full path ends between 300
    // and 340 long while each single name stays short. Only the ForParsing form fails below; the
    // Normal form and ItemPath still work.
    fs::create_directories(deep);
    const ShellFolder parent = Bind(deep.parent_path());
    const std::string last = deep.filename().string();
    EXPECT_TRUE(parent.GetDisplayNameOf(last, ShellNameForm::Normal, name));
    EXPECT_FALSE(parent.GetDisplayNameOf(last, ShellNameForm::ForParsing, name));
    EXPECT_EQ(parent.ItemPath(last), deep.string());
}

TEST_F(ShellFolderTest, DesktopListsRootHomeAndVolumes) {
    const fs::path home = m_folder.path() / "home";
    fs::create_directories(home);
    const char* previous = std::getenv("HOME");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards `previous` is
    // only tested for null.
    const std::string saved = previous ? previous : "";
    ::setenv("HOME", home.c_str(), 1);

    const ShellFolder desktop = ShellFolder::Desktop();
    std::vector<std::string> ids;
    ASSERT_TRUE(desktop.EnumObjects(kShellAllItems, ids));
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[0], "/");
    EXPECT_EQ(ids[1], home.string());
    // Mounted volumes differ between machines, so only their prefixes are checked, and there may
    // be none.
    for (std::size_t i = 2; i < ids.size(); ++i)
        EXPECT_TRUE(ids[i].starts_with("/mnt/") || ids[i].starts_with("/media/")) << ids[i];
    // Everything on the desktop is a folder, so this succeeds with an empty list.
    ASSERT_TRUE(desktop.EnumObjects(kShellNonFolders | kShellIncludeHidden, ids));
    EXPECT_TRUE(ids.empty());

    std::string name;
    ASSERT_TRUE(desktop.GetDisplayNameOf("/", ShellNameForm::Normal, name));
    EXPECT_EQ(name, "/");
    ASSERT_TRUE(desktop.GetDisplayNameOf(home.string(), ShellNameForm::Normal, name));
    EXPECT_EQ(name, "home");
    ASSERT_TRUE(desktop.GetDisplayNameOf(home.string(), ShellNameForm::ForParsing, name));
    EXPECT_EQ(name, home.string());
    EXPECT_EQ(desktop.BindToObject(home.string())->Path(), home.string());

    // An unset HOME is removed again rather than left as an empty string.
    if (previous)
        ::setenv("HOME", saved.c_str(), 1);
    else
        ::unsetenv("HOME");
}

// "a" precedes "B" although its byte is larger (0x61 against 0x42). Bytes only break ties, putting
// "A" before "a", and equal names give false, as a strict ordering for sorting requires.
TEST(ShellNameOrder, IgnoresCaseFirstThenBytes) {
    struct Row {
        const char* a;
        const char* b;
        bool less;
    };
    for (const Row& row : {Row{"a", "B", true}, Row{"B", "a", false}, Row{"A", "a", true}, Row{"a", "A", false},
                           Row{"a", "ab", true}, Row{"ab", "a", false}, Row{".x", "a", true}, Row{"same", "same", false}})
        EXPECT_EQ(ShellNameLess(row.a, row.b), row.less) << row.a << " < " << row.b;
}

}  // namespace
}  // namespace mivo
