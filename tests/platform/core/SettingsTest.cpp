/*
 * Checks where Settings::Load takes its three values from and what it logs on the way. The fixture
 * first hides the environment variables of the machine and makes an empty folder, so that a test
 * sees only what it sets up itself. A test then writes config.json or sets variables, starts a
 * LogCapture and loads, either from a given path or through the data folder override. TearDown
 * puts the environment back.
 */
#include "platform/core/Settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/LogCapture.h"

namespace {

namespace fs = std::filesystem;

const char* const kVariables[] = {"QUILLO_AD_SDK_KEY", "QUILLO_ATTRIBUTION_API_KEY", "QUILLO_HIDDEN_CODE"};

// Clears the three variables for the test and puts back what the environment had.
class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 3; ++i) {
            // The value is copied before the variable is cleared, as the pointer from getenv need
            // not survive that. An unset variable leaves its slot without a value, which differs
            // from one set to empty text.
            if (const char* v = std::getenv(kVariables[i])) saved_[i] = v;
            ::unsetenv(kVariables[i]);
        }
        dir_ = fs::temp_directory_path() / ("quillo-settings-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        config_ = dir_ / "config.json";
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            // A variable that was not there before is removed again, so that what a test sets does
            // not leak into the next one.
            if (saved_[i])
                ::setenv(kVariables[i], saved_[i]->c_str(), 1);
            else
                ::unsetenv(kVariables[i]);
        }
        engine::Application::SetDataDirectoryOverride(std::nullopt);
        fs::remove_all(dir_);
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // Load reads it. Opening it replaces the old content, which lets one test write several cases.
    void WriteConfig(const std::string& text) const { std::ofstream(config_) << text; }

    std::optional<std::string> saved_[3];
    fs::path dir_;
    fs::path config_;
};

TEST_F(SettingsTest, EachValueComesFromItsVariableElseFromTheConfigFileOfTheDataFolder) {
    // All three values are in the file, so the results tell the sources apart: the first is also
    // set as a variable and that one wins, the second has no variable.
    WriteConfig(R"({"adSdkKey": "file-sdk", "attributionApiKey": "file-attribution", "hiddenCode": "123"})");
    ::setenv("QUILLO_AD_SDK_KEY", "env-sdk", 1);
    ::setenv("QUILLO_HIDDEN_CODE", "", 1);
    engine::Application::SetDataDirectoryOverride(dir_);
    engine::LogCapture log;
    const engine::Settings s = engine::Settings::Load();
    EXPECT_EQ(s.adSdkKey, "env-sdk");
    EXPECT_EQ(s.attributionApiKey, "file-attribution");
    EXPECT_EQ(s.hiddenCode, "123") << "an empty variable does not count";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, NoFileAndNoVariablesGiveEmptyValuesSilently) {
    engine::LogCapture log;
    // config_ names a file that was not written. A missing file is a normal state and not worth a
    // warning.
    const engine::Settings s = engine::Settings::Load(config_);
    EXPECT_EQ(s.adSdkKey, "");
    EXPECT_EQ(s.attributionApiKey, "");
    EXPECT_EQ(s.hiddenCode, "");
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsTest, ADamagedFileOrAWrongValueWarnsWithoutQuotingTheFile) {
    struct Case {
        const char* text;
        const char* warningPart;
        const char* hiddenCode;
    };
    // The last case shows that a value of the wrong type costs only itself: adSdkKey stays empty
    // while hiddenCode is still read as 99.
    const Case cases[] = {
        {R"({"adSdkKey": "s3cr3t-value", "hiddenCode": )", "is not a readable JSON object", ""},
        {R"(["s3cr3t-value"])", "is not a readable JSON object", ""},
        {R"({"adSdkKey": ["s3cr3t-value"], "hiddenCode": "99"})", "'adSdkKey'", "99"},
    };
    for (const Case& c : cases) {
        WriteConfig(c.text);
        // A new capture for each case keeps the counts of 1 below from adding up over the loop.
        engine::LogCapture log;
        const engine::Settings s = engine::Settings::Load(config_);
        EXPECT_EQ(s.adSdkKey, "") << c.text;
        EXPECT_EQ(s.hiddenCode, c.hiddenCode) << c.text;
        ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1u) << c.text;
        EXPECT_EQ(log.CountContaining(c.warningPart), 1u) << c.text;
        EXPECT_EQ(log.CountContaining(config_.string()), 1u) << "names the file";
        EXPECT_EQ(log.CountContaining("s3cr3t"), 0u) << "never quotes a value";
    }
}

}  // namespace
