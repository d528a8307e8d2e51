// Files held open for reading by the threads of one sharing group: the others of the
// group open them too; the thread that holds one, and every opener outside the group,
// are refused as before; the lock goes when the last of the group closes.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "fixture/rifx_builder.h"
#include "platform/file.h"
#include "platform/read_sharing.h"
#include "support/temp_folder.h"

namespace mivo {
namespace {

// What opening `path` for reading does on a thread of its own, in `group` or in none.
std::optional<CFileException::Cause> OpenOnThread(const std::string& path, ReadSharingGroup* group) {
    std::optional<CFileException::Cause> refused;
    std::thread([&] {
        std::optional<ReadSharingScope> scope;
        if (group) scope.emplace(*group);
        try {
            CFile file(path, CFile::modeRead);
        } catch (const CFileException& error) {
            refused = error.m_cause;
        }
    }).join();
    return refused;
}

TEST(ReadSharing, OpensForTheOthersOfTheGroupOnly) {
    testing::TempFolder folder;
    const std::string path = folder.Path("cast.cst");
    fixture::WriteFile(path, {1, 2, 3});
    ReadSharingGroup group;
    {
        const ReadSharingScope scope(group);
        CFile held(path, CFile::modeRead);
        EXPECT_EQ(OpenOnThread(path, &group), std::nullopt);
        EXPECT_EQ(OpenOnThread(path, nullptr), CFileException::sharingViolation);
        ReadSharingGroup other;
        EXPECT_EQ(OpenOnThread(path, &other), CFileException::sharingViolation);
        try {
            CFile again(path, CFile::modeRead);
            ADD_FAILURE() << "the holding thread opened its file twice";
        } catch (const CFileException& error) {
            EXPECT_EQ(error.m_cause, CFileException::sharingViolation);
        }
    }
    EXPECT_EQ(OpenOnThread(path, nullptr), std::nullopt);  // released with the last holder
}

}  // namespace
}  // namespace mivo
