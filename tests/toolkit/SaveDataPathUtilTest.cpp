/*
 * Points the application's data directory at a folder that does not exist yet and checks that save
 * paths resolve into it, that asking for the folder creates it, and that a file can then be saved
 * there.
 */
#include "toolkit/SaveDataPathUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/core/Application.h"
#include "tests/toolkit/SaveTestFolder.h"
#include "toolkit/WeakEncrypter.h"

namespace {

using Brisko::SaveDataPathUtil;
using quillo_test::SaveTestFolder;

class SaveDataPathUtilTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::SetDataDirectoryOverride(dataDir_); }
    // The override is static state shared by the whole process, so it is cleared before folder_
    // removes the directory it points into.
    void TearDown() override { engine::Application::SetDataDirectoryOverride(std::nullopt); }

    SaveTestFolder folder_;
    // The initializer reads folder_.dir, so folder_ has to be declared first.
    std::filesystem::path dataDir_ = folder_.dir / "data";  // not there yet
};

TEST_F(SaveDataPathUtilTest, PathsLieInTheDataFolderWhichIsCreatedOnFirstUse) {
    EXPECT_EQ(SaveDataPathUtil::GetFolderPath(), dataDir_.string());
    EXPECT_TRUE(std::filesystem::is_directory(dataDir_));

    struct Case {
        const char* relative;
        std::string full;
    };
    const Case cases[] = {
        {"slot1.dat", (dataDir_ / "slot1.dat").string()},
        {"saves/slot1.dat", (dataDir_ / "saves" / "slot1.dat").string()},
        {"/elsewhere/slot1.dat", "/elsewhere/slot1.dat"},  // the platform's join: an absolute path wins
    };
    for (const Case& c : cases) EXPECT_EQ(SaveDataPathUtil::MakeFullPath(c.relative), c.full) << c.relative;

    // Save returns an error or nothing, so false means success.
    ASSERT_FALSE(Brisko::WeakEncrypter::Save("progress", "k", SaveDataPathUtil::MakeFullPath("slot1.dat")));
    EXPECT_TRUE(std::filesystem::is_regular_file(dataDir_ / "slot1.dat"));
}

}  // namespace
