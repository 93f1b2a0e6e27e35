/*
 * Runs the JsonTest component inside an engine and checks its output files and log, then compares
 * the Deserializer with a general JSON library on the same two texts. The fixture points the
 * project root at a temporary folder; its tests create the component, step some frames and look at
 * what came out. Construction counts are read from the log after the component's object is
 * destroyed and one more step has run. Two tests set the time zone of the whole process and clear
 * it again.
 */
#include "json/JsonTest.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "json/Deserializer.h"
#include "json/Test0Root.h"
#include "json/Test1Root.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/reflection/ReflectedJson.h"

namespace Brisko::Json {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes unchanged. A file that cannot be opened gives an empty string rather
// than an error, so a missing output file shows up as a parse failure in the caller.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

fs::path SourceTexts() { return fs::path(QUILLO_SOURCE_DIR) / "Assets/Brisko/Json/Resources/Brisko/JsonTest"; }

// A line holding Plain, a tab and 3 becomes the entry Plain = 3. Text after the last newline is
// ignored, and a line without a tab goes to stoi whole, which throws unless it starts with a
// number.
std::map<std::string, int> ParseCounts(const std::string& dump) {
    std::map<std::string, int> counts;
    for (std::size_t start = 0, end; (end = dump.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = dump.substr(start, end - start);
        counts[line.substr(0, line.find('\t'))] = std::stoi(line.substr(line.find('\t') + 1));
    }
    return counts;
}

// An engine whose project root is a scratch folder holding copies of the two test texts, so the
// component's output files never land in the source tree.
class JsonTestFixture : public ::testing::Test {
protected:
    // The process id keeps test processes that run at the same time in separate folders. copy_file
    // fails if its target exists, so the destructor must remove the folder before the next test in
    // this process uses the same name.
    JsonTestFixture() : root_(fs::temp_directory_path() / ("quillo-jsontest-" + std::to_string(::getpid()))) {
        fs::create_directories(Folder());
        for (const char* name : {"test0.json", "test1.json"}) fs::copy_file(SourceTexts() / name, Folder() / name);
        engine::Application::SetProjectRootOverride(root_);
    }
    // This body runs before the members are destroyed, so engine_ is still alive while the
    // override is dropped and the folder deleted.
    ~JsonTestFixture() override {
        engine::Application::SetProjectRootOverride(std::nullopt);
        fs::remove_all(root_);
    }
    fs::path Folder() const { return root_ / "Assets/Brisko/Json/Resources/Brisko/JsonTest"; }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) engine_.Step(1.0f / 60.0f);
    }
    // Objects of each type made by one deserializer reading each text once.
    static std::map<std::string, int> CountsOfOneRound() {
        // A fresh deserializer starts counting at zero, so the result is the unit from which the
        // totals below are multiplied.
        Deserializer d(std::nullopt, 4);
        d.Deserialize<Test0Root>(ReadFile(SourceTexts() / "test0.json"));
        d.Deserialize<Test1Root>(ReadFile(SourceTexts() / "test1.json"));
        return ParseCounts(d.DumpConstructorCount());
    }
    std::vector<std::string> TimingLines() const {
        std::vector<std::string> out;
        // regex_match has to cover the whole message: a number, one space and the flag pass, while
        // a dump of counts does not.
        for (const auto& line : log_.Messages(engine::LogLevel::Info))
            if (std::regex_match(line, std::regex("[0-9.e+-]+ (True|False)"))) out.push_back(line);
        return out;
    }

    fs::path root_;
    // Declared before engine_, so it is constructed earlier and destroyed later and is there for
    // the engine's whole life.
    engine::LogCapture log_;
    engine::Engine engine_;
};

TEST_F(JsonTestFixture, StartWritesWhatItReadBesideTheTexts) {
    // In POSIX notation JST-9 means nine hours ahead of UTC. The zone must be set before the
    // component reads the date.
    setenv("TZ", "JST-9", 1);  // the deserializer gives local time; the converter writes its wall clock
    tzset();
    JsonTest::CreateInScene(engine_, 1, false);
    Step(1);
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
    const auto out0 = nlohmann::json::parse(ReadFile(Folder() / "test0out.json"));
    const auto out1 = nlohmann::json::parse(ReadFile(Folder() / "test1out.json"));
    EXPECT_EQ(out0["spouse"]["firstName"], "Kenji");
    EXPECT_EQ(out0["children"][1]["phoneNumbers"][0]["number"], "080-5555-0110");
    EXPECT_TRUE(out0["children"][0]["address"].is_null());
    EXPECT_EQ(out1["int32FromString"], -123);
    EXPECT_EQ(out1["stringFromBool"], "true");
    EXPECT_EQ(out1["booleanFromIntTrue"], true);
    EXPECT_EQ(out1["dateTime"], 1500000000 + 9 * 3600);  // the local wall clock, taken as UTC
    EXPECT_TRUE(out1["nullStringArray"].is_null());
    EXPECT_TRUE(out1["objectArray"][0]["null"].is_null());
    EXPECT_EQ(out1.count("comment"), 0u);
    EXPECT_EQ(log_.CountContaining("\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF \xF0\x9F\x98\x80"),
              1u);
    // Indented, and read back by the general library it is the same record.
    EXPECT_NE(ReadFile(Folder() / "test0out.json").find("\n  \"lastName\": \"Sato\""), std::string::npos);
    EXPECT_EQ(engine::ToJson(engine::FromJson<Test0Root>(out0)),
              nlohmann::ordered_json::parse(ReadFile(Folder() / "test0out.json")));
}

TEST_F(JsonTestFixture, EachFrameLogsOneTimingLine) {
    JsonTest::CreateInScene(engine_, 1, false);
    Step(3);
    const auto lines = TimingLines();
    ASSERT_EQ(lines.size(), 3u);
    for (const auto& line : lines) {
        // The flag at the end matches the last argument of CreateInScene, here false. stod below
        // stops at the space in front of it.
        EXPECT_EQ(line.substr(line.size() - 6), " False");
        EXPECT_GE(std::stod(line), 0.0);
    }
}

TEST_F(JsonTestFixture, ConstructionCountsAddUpOverFramesAndIterations) {
    const auto once = CountsOfOneRound();
    ASSERT_EQ(once.at("Brisko::Json::Test0Root"), 4);  // root, two children, spouse
    ASSERT_EQ(once.at("Brisko::Json::Test1Object"), 4);
    struct Case {
        int iterations;
        int frames;
        int rounds;  // the start's reading plus one per iteration and frame (two parses each)
    };
    // rounds is 1 + iterations * frames: 1 + 1 * 5 = 6, 1 + 10 * 1 = 11, and 1 + 0 * 2 = 1. The 4
    // root objects of one round thus become 24, 44 and 4.
    for (const Case c : {Case{1, 5, 6}, Case{10, 1, 11}, Case{0, 2, 1}}) {
        // TimingLines looks at everything captured, so messages of the previous case have to go
        // first.
        log_.Clear();
        auto& test = JsonTest::CreateInScene(engine_, c.iterations, false);
        Step(c.frames);
        engine::Destroy(&test.GetGameObject());
        // The counts are taken from the last message after this step. The step must not add a
        // timing line of its own, or the check against c.frames would fail.
        Step(1);
        const auto dumps = log_.Messages(engine::LogLevel::Info);
        ASSERT_FALSE(dumps.empty());
        const auto counts = ParseCounts(dumps.back());
        for (const auto& [type, n] : once) EXPECT_EQ(counts.at(type), n * c.rounds) << type << " x" << c.iterations;
        EXPECT_EQ(TimingLines().size(), static_cast<std::size_t>(c.frames));
    }
}

TEST_F(JsonTestFixture, GeneralLibraryModeLeavesTheDeserializerIdle) {
    // With the last argument true, three iterations over two frames add nothing to the
    // deserializer's counts.
    auto& test = JsonTest::CreateInScene(engine_, 3, true);
    Step(2);
    const auto lines = TimingLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(lines[0].size() - 5), " True");
    EXPECT_EQ(log_.Count(engine::LogLevel::Error), 0u);
    engine::Destroy(&test.GetGameObject());
    Step(1);
    const auto counts = ParseCounts(log_.Messages(engine::LogLevel::Info).back());
    EXPECT_EQ(counts.at("Brisko::Json::Test0Root"), 4);  // only the start's reading
}

TEST_F(JsonTestFixture, MissingTextFailsTheStartIntoTheLog) {
    // Only the second text is missing, yet no output for the first may appear either, so both must
    // be read before a file is written.
    fs::remove(Folder() / "test1.json");
    JsonTest::CreateInScene(engine_, 1, false);
    Step(1);
    EXPECT_EQ(log_.CountContaining("cannot read text resource \"Brisko/JsonTest/test1\""), 1u);
    EXPECT_FALSE(fs::exists(Folder() / "test0out.json"));
}

TEST(JsonTestRoundTrip, DeserializerAndGeneralLibraryReadTheTextsAlike) {
    // With local time equal to UTC, the two readings of the date differ by exactly 9 * 3600 =
    // 32400 seconds, whatever the zone of the machine.
    setenv("TZ", "UTC0", 1);
    tzset();
    const std::string text0 = ReadFile(SourceTexts() / "test0.json");
    Deserializer d(std::nullopt, 4);
    const auto ours = d.Deserialize<Test0Root>(text0);
    const auto theirs = engine::FromJson<Test0Root>(nlohmann::json::parse(text0));
    EXPECT_EQ(engine::ToJson(*ours), engine::ToJson(theirs));
    EXPECT_EQ(ours->Age(), 41);
    EXPECT_EQ(theirs.Age(), 41);
    // Stops the test on null, as the next line dereferences the pointer.
    ASSERT_NE(ours->Spouse(), nullptr);
    EXPECT_EQ(ours->Spouse()->PhoneNumbers()->at(0).Number(), theirs.Spouse()->PhoneNumbers()->at(0).Number());
    EXPECT_EQ(ours->Address()->PostalCode(), "153-0051");
    EXPECT_EQ(ours->Children()->size(), 2u);
    EXPECT_FALSE(ours->Spouse()->Children().has_value());

    const std::string text1 = ReadFile(SourceTexts() / "test1.json");
    const auto ours1 = d.Deserialize<Test1Root>(text1);
    const auto theirs1 = engine::FromJson<Test1Root>(nlohmann::json::parse(text1));
    auto ourJson = engine::ToJson(*ours1);
    auto theirJson = engine::ToJson(theirs1);
    // The general library's date converter reads seconds 9 hours on; ours gives local time, here UTC.
    EXPECT_EQ(ours1->DateTime().Kind(), engine::DateTimeKind::Local);
    EXPECT_EQ(theirJson["dateTime"].get<std::int64_t>() - ourJson["dateTime"].get<std::int64_t>(), 9 * 3600);
    // The date is the one expected difference; without it the two records have to match
    // completely.
    ourJson.erase("dateTime");
    theirJson.erase("dateTime");
    EXPECT_EQ(ourJson, theirJson);
    EXPECT_EQ(ours1->StringEscape(), "tab\there, quote \" backslash \\ slash / line\nend");
    // This is the largest signed 64-bit value. A detour through double would round it, since
    // doubles hold every whole number exactly only up to 2^53.
    EXPECT_EQ(ours1->Int64Array()->back(), 9223372036854775807);
    unsetenv("TZ");
    tzset();
}

}  // namespace
}  // namespace Brisko::Json
