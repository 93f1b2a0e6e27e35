/*
 * Checks that integer preferences written through PlayerPrefs come back from disk, and what is
 * left behind when a save or a load goes wrong. The fixture gives a test an empty folder of its
 * own, and the tests point PlayerPrefs at prefs.json inside it, directly or through Engine. A
 * second instance on the same path plays the next run of the program. Failures show in the
 * optional error that Save returns, in the captured log, and in the number and content of the
 * files in the folder.
 */
#include "platform/core/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using engine::PlayerPrefs;
using engine::PlayerPrefsSettings;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test processes that run side by side out of each
        // other's folder.
        dir_ = fs::temp_directory_path() / ("quillo-prefs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
    }
    void TearDown() override { fs::remove_all(dir_); }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::size_t FileCount() const {
        // Counts direct entries only, and a subfolder counts as one.
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    fs::path dir_;
    fs::path file_;
};

TEST_F(PlayerPrefsTest, ValuesSurviveAReload) {
    {
        PlayerPrefs prefs(file_);
        EXPECT_EQ(prefs.GetInt("Quillo_LevelIndex", 0), 0);
        // The second read of the same absent key shows that a default is only returned, not
        // stored: had the first read kept 0, this one would give 0 instead of 7.
        EXPECT_EQ(prefs.GetInt("Quillo_LevelIndex", 7), 7);
        prefs.SetInt("Quillo_LevelIndex", 3);
        prefs.SetInt("other", -12);
        EXPECT_FALSE(prefs.Save().has_value());
    }
    // The first instance is gone by now, so these values have to come from the file.
    PlayerPrefs again(file_);
    EXPECT_EQ(again.GetInt("Quillo_LevelIndex", 0), 3);
    EXPECT_EQ(again.GetInt("other", 0), -12);
    EXPECT_EQ(FileCount(), 1u) << "no temporary file left behind";
}

TEST_F(PlayerPrefsTest, ACrashBetweenWriteAndRenameKeepsTheOldFile) {
    {
        PlayerPrefs prefs(file_);
        prefs.SetInt("Quillo_LevelIndex", 2);
        ASSERT_FALSE(prefs.Save().has_value());
    }
    const std::string before = Read(file_);
    {
        // The process "dies" after the new content is on disk under its temporary name.
        PlayerPrefsSettings settings{file_, [](const fs::path& temp) {
                                         ASSERT_TRUE(fs::exists(temp));
                                         // Save must turn this exception into a returned error and
                                         // one logged error, not let it through to the caller.
                                         throw std::runtime_error("simulated crash");
                                     }};
        PlayerPrefs prefs(settings);
        prefs.SetInt("Quillo_LevelIndex", 4);
        engine::LogCapture capture;
        auto err = prefs.Save();
        ASSERT_TRUE(err.has_value());
        EXPECT_EQ(capture.Count(engine::LogLevel::Error), 1u);
    }
    EXPECT_EQ(Read(file_), before);
    // A temporary file from a real crash (never cleaned up) is ignored and removed on load.
    std::ofstream(dir_ / "prefs.json.tmp-999-0") << "{\"Quillo_LevelIndex\": 9";
    PlayerPrefs reloaded(file_);
    // The 2 is from the last complete save; the 9 in the leftover file must not win.
    EXPECT_EQ(reloaded.GetInt("Quillo_LevelIndex", 0), 2);
    EXPECT_EQ(FileCount(), 1u);
}

TEST_F(PlayerPrefsTest, ADamagedFileGivesDefaultsOneWarningAndIsKeptAside) {
    const char* damaged[] = {"{\"Quillo_LevelIndex\": 3", "[1, 2]", "{\"Quillo_LevelIndex\": \"3\"}", ""};
    for (const char* text : damaged) {
        // Each round starts from an empty folder, so a prefs.json.damaged from the round before
        // cannot satisfy the checks.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(file_) << text;
        engine::LogCapture capture;
        PlayerPrefs prefs(file_);
        EXPECT_EQ(prefs.GetInt("Quillo_LevelIndex", 0), 0) << text;
        EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1u) << text;
        EXPECT_EQ(Read(dir_ / "prefs.json.damaged"), text) << "the damaged file is kept, not overwritten";
        // After a failed load the instance must still be usable: the save writes a new prefs.json,
        // and the copy set aside has to survive both that save and the load that follows it.
        prefs.SetInt("Quillo_LevelIndex", 1);
        ASSERT_FALSE(prefs.Save().has_value());
        EXPECT_EQ(PlayerPrefs(file_).GetInt("Quillo_LevelIndex", 0), 1);
        EXPECT_EQ(Read(dir_ / "prefs.json.damaged"), text);
    }
}

TEST_F(PlayerPrefsTest, SaveReportsAFailedReplace) {
    // Created before the folder takes the file's place, so that only the save meets the obstacle
    // and not the load.
    PlayerPrefs prefs(file_);
    fs::create_directories(file_);  // a folder where the file should be: rename fails, even for root
    prefs.SetInt("a", 1);
    engine::LogCapture capture;
    auto err = prefs.Save();
    ASSERT_TRUE(err.has_value());
    EXPECT_NE(err->message.find("cannot replace"), std::string::npos) << err->message;
    // The one entry left is the folder named prefs.json itself.
    EXPECT_EQ(FileCount(), 1u) << "the temporary file is removed";
}

TEST_F(PlayerPrefsTest, TheEngineKeepsPrefsInTheDataFolder) {
    // Set before the first Engine exists, so that its preferences land in the test folder.
    engine::Application::SetDataDirectoryOverride(dir_);
    {
        engine::Engine e;
        e.Prefs().SetInt("Quillo_LevelIndex", 5);
        ASSERT_FALSE(e.Prefs().Save().has_value());
    }
    engine::Engine e;
    EXPECT_EQ(e.Prefs().GetInt("Quillo_LevelIndex", 0), 5);
    EXPECT_EQ(e.Prefs().File(), dir_ / "prefs.json");
    // The override is static and would outlive this fixture, so it is taken back for the tests
    // that follow.
    engine::Application::SetDataDirectoryOverride(std::nullopt);
}

}  // namespace
