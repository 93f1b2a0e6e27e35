/*
 * Runs the built executable as a child process and judges it only by what it leaves outside: exit
 * status, standard output with one result line per level, standard error, and the files in the
 * data folder. A test builds its arguments with Headless, or by hand where those defaults do not
 * fit, passes them to Start and then reads prefs.json and quillo.log through ReadData. All runs of
 * one test share the data folder, so a later run picks up the level index an earlier one stored
 * unless the test deletes prefs.json in between.
 */
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/detail/ImageDecoder.h"
#include "platform/core/Rgba8.h"
#include "platform/render/Texture2D.h"
#include "tests/app/GameRunFixture.h"

namespace {

// The index is zero-based and names the level to play next. ReadData gives an empty string for a
// missing file; parse then throws, as at does for a missing key, and the test fails with that
// exception.
int StoredLevelIndex(const std::string& prefs) {
    return nlohmann::json::parse(prefs).at("Quillo_LevelIndex").get<int>();
}

TEST_F(GameRunTest, TheBotClearsALevelAndTheNextIndexIsStored) {
    const Run run = Start(Headless({"--autoplay", "--levels", "1"}));
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.Lines().size(), 1u) << run.out;
    std::smatch m;
    // The matches in m point into this string, so it must be a named local that outlives them; a
    // temporary from Lines() would not do.
    const std::string line = run.Lines()[0];
    ASSERT_TRUE(std::regex_match(
        line, m, std::regex(R"(level 1 Level0: cleared in \d+\.\d s, crayon left (\d+\.\d), coloured (\d+) %)")))
        << line;
    // The line carries one decimal, so a remainder that prints as 0.0 counts as none here.
    EXPECT_GT(std::stof(m[1]), 0.0f);
    EXPECT_GT(std::stoi(m[2]), 10) << "the bot coloured almost nothing";
    EXPECT_EQ(StoredLevelIndex(ReadData("prefs.json")), 1);

    // The terminal names the log and shows nothing else; the log holds every line whole, the
    // finish's mask dump (a line per mask row) included, and no ads start without a key.
    EXPECT_EQ(run.err, "quillo: the log is in " + (dir_ / "data" / "quillo.log").string() + "\n");
    const std::string log = ReadData("quillo.log");
    // The leading newline ties the match to the start of a line, which also means some other line
    // must come before it in the log.
    EXPECT_NE(log.find("\n[info] ads are off\n"), std::string::npos) << log.substr(0, 2000);
    EXPECT_EQ(log.find("MaxSdkWrapper"), std::string::npos);
    EXPECT_NE(log.find("\n[info] MaskRenderer.Render() : "), std::string::npos);
    // Newlines on both sides make this a row of exactly 512 characters; a row cut short or wrapped
    // would not match.
    EXPECT_NE(log.find("\n" + std::string(512, 'O') + "\n"), std::string::npos) << "the dump, whole";
    EXPECT_NE(log.find("\n[info] quillo: ran "), std::string::npos);
}

TEST_F(GameRunTest, TheLogLevelChoosesWhatTheTerminalShowsAndAKeyStartsTheAds) {
    struct Case {
        std::vector<std::string> extra;
        std::string environment;
        bool infoShown;
        bool adsOff;
    };
    // The log level governs the terminal alone: the second case expects no info line there, yet
    // still finds the ads line in the log file. The third gives no level and expects the terminal
    // to stay without info lines by default.
    const Case cases[] = {
        {{"--log-level", "info"}, "", true, true},
        {{"--log-level", "error"}, "", false, true},
        {{}, "QUILLO_AD_SDK_KEY=a-key-from-the-settings", false, false},
    };
    // The runs share one quillo.log, and the third expects no "ads are off" although the first two
    // logged it, so the checks hold only if each run starts the log anew.
    for (const Case& c : cases) {
        std::vector<std::string> args = Headless({"--frames", "30"});
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // The environment text goes unquoted in front of the command, where the shell reads it as
        // an assignment for this one run; it must contain nothing the shell would split or expand.
        const Run run = Start(args, c.environment);
        SCOPED_TRACE(run.err);
        ASSERT_EQ(run.status, 0);
        EXPECT_EQ(run.err.find("[info] quillo: ran 30 frames headless") != std::string::npos, c.infoShown);
        const std::string log = ReadData("quillo.log");
        EXPECT_EQ(log.find("[info] ads are off") != std::string::npos, c.adsOff) << log;
        EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
        EXPECT_EQ(log.find("a-key-from-the-settings"), std::string::npos) << "a key is never logged";
    }
}

/// The error lines of a run's terminal.
std::vector<std::string> ErrorLines(const std::string& err) {
    std::vector<std::string> errors;
    std::istringstream in(err);
    for (std::string line; std::getline(in, line);) {
        // Searching backwards from position 0 can match only at the very start, so this is a
        // prefix test; a line that mentions [error] further on is not collected.
        if (line.rfind("[error]", 0) == 0) errors.push_back(line);
    }
    return errors;
}

TEST_F(GameRunTest, TheBotClearsTheShippedLevelsInOrderAndARestartContinuesAtTheStoredLevel) {
    const Run all = Start(Headless({"--autoplay", "--levels", "5"}, ""));
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(ErrorLines(all.err), std::vector<std::string>{});
    const std::vector<std::string> lines = all.Lines();
    // Stops the test here on a wrong count, since the loop below indexes five lines.
    ASSERT_EQ(lines.size(), 5u) << all.out;
    for (int i = 0; i < 5; ++i) {
        // The first number counts the levels played in this run from 1, the name counts from 0: i
        // = 2 expects "level 3 Level2: cleared in ...".
        const std::string cleared =
            "level " + std::to_string(i + 1) + " Level" + std::to_string(i) + R"(: cleared in \d+\.\d s, .*)";
        EXPECT_TRUE(std::regex_match(lines[static_cast<std::size_t>(i)], std::regex(cleared)))
            << lines[static_cast<std::size_t>(i)];
    }
    // One past Level4, the last of the five: the stored index is not wrapped when it is written.
    EXPECT_EQ(StoredLevelIndex(ReadData("prefs.json")), 5);

    // Past the last level the game starts at the first again, and a restart goes on where it stopped.
    const Run again = Start(Headless({"--autoplay", "--levels", "1"}, ""));
    ASSERT_EQ(again.Lines().size(), 1u) << again.out << again.err;
    EXPECT_EQ(again.Lines()[0].rfind("level 1 Level0: cleared", 0), 0u) << again.out;
    // The stored 5 led to Level0, and clearing that stores 1, not 6.
    EXPECT_EQ(StoredLevelIndex(ReadData("prefs.json")), 1);
    const Run next = Start(Headless({"--autoplay", "--levels", "1"}, ""));
    ASSERT_EQ(next.Lines().size(), 1u) << next.out << next.err;
    // The count begins at 1 again with each process while the level name goes on from the stored
    // index, hence "level 1 Level1".
    EXPECT_EQ(next.Lines()[0].rfind("level 1 Level1: cleared", 0), 0u) << next.out;
    EXPECT_EQ(StoredLevelIndex(ReadData("prefs.json")), 2);
}

TEST_F(GameRunTest, AFallThroughAGapLosesAndTheSameLevelRestarts) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // run starts. Index 1 makes the run begin at Level1.
    std::ofstream(dir_ / "data" / "prefs.json") << R"({"Quillo_LevelIndex": 1})";
    const Run run = Start(Headless({"--autoplay", "--levels", "2"}));
    // Losing is a normal result: the run still exits with 0.
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = run.Lines();
    ASSERT_EQ(lines.size(), 2u) << run.out;
    const std::regex lost(R"(level [12] Level1: lost \(fell off\) after \d+\.\d s)");
    EXPECT_TRUE(std::regex_match(lines[0], lost)) << lines[0];
    EXPECT_TRUE(std::regex_match(lines[1], lost)) << lines[1];
    // The pattern accepts either number on either line, so the count of the second attempt is
    // checked on its own.
    EXPECT_EQ(lines[1].rfind("level 2 ", 0), 0u);
    // A loss leaves the index where it was; only a cleared level moves it on.
    EXPECT_EQ(StoredLevelIndex(ReadData("prefs.json")), 1);
}

TEST_F(GameRunTest, RunsOfOneSeedPrintTheSameLinesAndARecordingReplaysThem) {
    const std::string recording = (dir_ / "run.input").string();
    const Run first = Start(Headless({"--autoplay", "--levels", "2", "--seed", "9", "--record", recording}));
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(first.Lines().size(), 2u) << first.out;
    // At least one level must be cleared, or the comparisons below would only cover losses.
    EXPECT_NE(first.Lines()[0].find("cleared"), std::string::npos) << first.out;

    // The first run moved the stored index on. Without this the second would begin at a later
    // level and print other lines, whatever the seed.
    std::filesystem::remove(dir_ / "data" / "prefs.json");
    const Run again = Start(Headless({"--autoplay", "--levels", "2", "--seed", "9"}));
    EXPECT_EQ(again.out, first.out);

    // The recording brings its own seed, frame time and screen; without the bot the finish would never end.
    std::filesystem::remove(dir_ / "data" / "prefs.json");
    // Built by hand because Headless would add a frame time and a screen size, which must come
    // from the recording here. Neither the bot nor a seed is given either.
    const Run replay = Start({"--headless", "--levels", "2", "--assets-overlay", Source("tests/app/content").string(),
                              "--data-dir", (dir_ / "data").string(), "--replay", recording});
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(replay.out, first.out);
}

TEST_F(GameRunTest, ABrokenTemplateIsOneErrorLineAndAFailedHeadlessRun) {
    // The 300 frames are only an upper limit; the log check at the end expects the run to stop
    // after the first.
    const Run run = Start(Headless({"--autoplay", "--levels", "1", "--frames", "300"}, "tests/app/broken"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    const std::string message = "[error] Main: cannot play level 'Levels/Level0': ";
    const std::size_t at = run.err.find(message);
    // Must stop on a miss, because the two searches below start from this position.
    ASSERT_NE(at, std::string::npos) << run.err;
    // Searching from one character past the first match finds any second copy of the message.
    EXPECT_EQ(run.err.find(message, at + 1), std::string::npos) << "logged more than once";
    // The message itself contains Level0, so the search starts behind it and sees only the reason
    // that follows.
    EXPECT_NE(run.err.find("Level0", at + message.size()), std::string::npos) << "the reason names the level";
    EXPECT_NE(ReadData("quillo.log").find("ran 1 frames headless"), std::string::npos)
        << "a headless run stops at the error";
}

TEST_F(GameRunTest, TheWindowPlaysOffscreenAndAContentErrorLeavesItOpenOnAnEmptyScene) {
    // Lets SDL open its window without a display, so the windowed path can run on a machine that
    // has none. The arguments are written out below because Headless would add --headless.
    const std::string sdl = "SDL_VIDEODRIVER=offscreen";
    const Run played = Start({"--frames", "5", "--width", "180", "--height", "320", "--assets-overlay",
                              Source("tests/app/content").string(), "--data-dir", (dir_ / "data").string()},
                             sdl);
    EXPECT_EQ(played.status, 0) << played.err;
    EXPECT_NE(ReadData("quillo.log").find("ran 5 frames in a window"), std::string::npos) << played.err;

    const std::string shot = (dir_ / "broken.png").string();
    const Run broken =
        Start({"--frames", "5", "--width", "180", "--height", "320", "--assets-overlay",
               Source("tests/app/broken").string(), "--data-dir", (dir_ / "data").string(), "--screenshot", shot},
              sdl);
    // The content error still shows in the exit status, although all five frames run, unlike the
    // headless run, which stops at once.
    EXPECT_EQ(broken.status, 1);
    EXPECT_NE(ReadData("quillo.log").find("ran 5 frames in a window"), std::string::npos) << broken.err;
    std::ifstream in(shot, std::ios::binary);
    const std::string png{std::istreambuf_iterator<char>(in), {}};
    // A screenshot that was not written reads as an empty string; stop before handing that to the
    // decoder.
    ASSERT_FALSE(png.empty());
    const auto screen = engine::ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(png.data()), png.size());
    // The camera's sky and nothing else: no figure, no finish, no panel.
    const engine::Rgba8 sky{143, 204, 250, 255};
    // Counting the differing pixels gives one failure with their number instead of one for each
    // pixel.
    std::size_t others = 0;
    for (const engine::Rgba8& pixel : screen->GetPixels()) others += pixel == sky ? 0 : 1;
    EXPECT_EQ(others, 0u);
}

TEST_F(GameRunTest, FilesTheRunCannotReadOrWriteFailItAndTheOthersAreStillWritten) {
    // This folder is never created, so a path inside it can be neither read nor written.
    const std::string missing = (dir_ / "no-such-folder").string();
    const std::string recording = (dir_ / "run.input").string();
    const std::string sound = (dir_ / "run.wav").string();
    // Each entry of errors is a fragment that must appear in the terminal output. An empty list
    // also demands that no [error] text appears at all.
    struct Case {
        const char* name;
        std::vector<std::string> extra;
        int status;
        std::vector<std::string> errors;
    };
    const Case cases[] = {
        {"all written", {"--record", recording, "--audio-out", sound}, 0, {}},
        {"unreadable recording", {"--replay", missing + "/run.input"}, 1, {"quillo: cannot replay: "}},
        {"overlay not a folder", {"--assets-overlay", missing}, 1, {"quillo: the assets overlay '" + missing}},
        {"recording not written",
         {"--record", missing + "/run.input", "--audio-out", sound},
         1,
         {"quillo: cannot write the recording '" + missing}},
        {"neither written",
         {"--record", missing + "/run.input", "--audio-out", missing + "/run.wav"},
         1,
         {"quillo: cannot write the recording '", "quillo: cannot write the sound file '" + missing}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are removed before each case, so a file found afterwards was written by that
        // case and not by an earlier one.
        std::filesystem::remove(recording);
        std::filesystem::remove(sound);
        std::vector<std::string> args = c.extra;
        args.insert(args.begin(), {"--frames", "3"});
        // The overlay case brings its own.
        const bool ownOverlay = std::find(args.begin(), args.end(), "--assets-overlay") != args.end();
        // An empty content keeps Headless from adding a second --assets-overlay next to the one in
        // the case.
        const Run run = Start(Headless(args, ownOverlay ? "" : "tests/app/content"));
        EXPECT_EQ(run.status, c.status) << run.err;
        for (const std::string& error : c.errors) EXPECT_NE(run.err.find(error), std::string::npos) << run.err;
        if (c.errors.empty()) {
            EXPECT_EQ(run.err.find("[error]"), std::string::npos) << run.err;
        }
        // A file that cannot be written does not stop the other one.
        const bool soundAsked = std::find(args.begin(), args.end(), sound) != args.end();
        // Compares with this exact path: "neither written" asks for a sound file elsewhere, so
        // here the file must be absent, while "recording not written" must still produce it.
        EXPECT_EQ(std::filesystem::exists(sound), soundAsked);
    }
}

}  // namespace
