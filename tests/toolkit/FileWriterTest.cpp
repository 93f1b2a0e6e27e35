/*
 * Queues asynchronous saves and loads in a scratch folder and checks what ends up on disk and what
 * the callbacks report. A test hands over its work, then calls Settle, which drains the worker and
 * steps the engine until the callbacks have run on the calling thread. Only after that does the
 * test look at the files and the captured variables. The callbacks write to locals by reference,
 * so Settle has to run while those locals are still in scope.
 */
#include "toolkit/FileWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "tests/toolkit/SaveTestFolder.h"

namespace {

using Brisko::FileWriter;
using quillo_test::Bytes;
using quillo_test::SaveTestFolder;
using Result = std::optional<engine::Error>;

class FileWriterTest : public ::testing::Test {
protected:
    /// Runs frames until no file work is left. The worker is drained before each frame, so the
    /// outcome never depends on timing.
    void Settle() {
        // The bound turns work that keeps requeueing itself into a failure instead of a hang.
        for (int frame = 0; frame < 64; ++frame) {
            // The wait comes before the Empty check: an empty dispatcher could otherwise just mean
            // that the worker has not handed over its result yet.
            engine_.FileWorker().WaitIdle();
            if (engine_.Dispatcher().Empty()) return;
            // A callback run by this step may queue another save, so the loop goes back to waiting
            // on the worker instead of stopping here.
            engine_.Step(1.0f / 60.0f);
        }
        // FAIL returns from Settle alone, so the calling test carries on to its own checks.
        FAIL() << "file work still pending after 64 frames";
    }

    // Belongs to the fixture, so it outlives the writers that the test bodies create.
    engine::Engine engine_;
    SaveTestFolder folder_;
};

TEST_F(FileWriterTest, TwoSavesToOnePathLeaveTheSecondAndCallBackInOrderOnTheMainThread) {
    FileWriter writer;
    const std::string path = folder_.Path("slot.dat");
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> seen;  // which callback ran, and the file as that callback saw it
    writer.SaveAsync(path, "erste Fassung, grün", [&](Result error) {
        EXPECT_FALSE(error);
        EXPECT_EQ(std::this_thread::get_id(), mainThread);
        // Reading the file here ties the order down. Settle drains the worker before each frame,
        // so if both writes were handed over together, this callback would already find "second".
        seen.push_back("first:" + SaveTestFolder::ReadText(path));
    });
    writer.SaveAsync(path, Bytes("second"), [&](Result error) {
        EXPECT_FALSE(error);
        seen.push_back("second:" + SaveTestFolder::ReadText(path));
    });
    EXPECT_TRUE(seen.empty()) << "SaveAsync returns before anything completes";

    Settle();
    EXPECT_EQ(seen, (std::vector<std::string>{"first:erste Fassung, grün", "second:second"}));
    EXPECT_EQ(SaveTestFolder::ReadText(path), "second");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"slot.dat"}) << "no temporary file left behind";
}

TEST_F(FileWriterTest, ASaveFromACallbackQueuesBehindTheWaitingItems) {
    FileWriter writer;
    std::vector<std::string> order;
    // Makes a callback that records its name. The name is captured by value because the parameter
    // is gone by the time the callback runs, while order lives until the end of the test.
    auto note = [&order](std::string name) {
        return [&order, name](Result error) {
            EXPECT_FALSE(error) << name;
            order.push_back(name);
        };
    };
    writer.SaveAsync(folder_.Path("a"), "a", [&](Result error) {
        note("a")(error);
        // Queued while b and c are still waiting, so d has to come last.
        writer.SaveAsync(folder_.Path("d"), "d", note("d"));
    });
    writer.SaveAsync(folder_.Path("b"), "b", nullptr);  // no callback: skipped, the queue goes on
    writer.SaveAsync(folder_.Path("c"), "c", [&](Result error) {
        note("c")(error);
        EXPECT_FALSE(std::filesystem::exists(folder_.Path("d"))) << "d is written after c";
    });

    Settle();
    EXPECT_EQ(order, (std::vector<std::string>{"a", "c", "d"}));
    // b is missing from order but present here: a null callback drops the notification, not the
    // write.
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(FileWriterTest, AFailedWriteGoesToItsCallbackAndTheQueueMovesOn) {
    SaveTestFolder::WriteBytes(folder_.Path("plain"), Bytes("a file, not a folder"));
    std::filesystem::create_directory(folder_.dir / "taken");
    struct Case {
        const char* what;
        std::string path;
        std::errc code;
    };
    // The paths fail for different reasons: no parent folder, a parent that is a regular file, and
    // a target that is already a folder.
    const Case cases[] = {
        {"missing folder", folder_.Path("missing/slot.dat"), std::errc::no_such_file_or_directory},
        {"folder is a file", folder_.Path("plain/slot.dat"), std::errc::not_a_directory},
        {"target is a folder", folder_.Path("taken"), std::errc::is_a_directory},
    };
    // One writer serves all the cases, so the later ones start on a queue that has already been
    // through a failure.
    FileWriter writer;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Result failure;
        // Tells a callback that never ran from one that ran without an error, since both leave
        // failure empty.
        bool failedCalled = false;
        bool nextOk = false;
        writer.SaveAsync(c.path, "x", [&](Result error) {
            failedCalled = true;
            failure = std::move(error);
        });
        // The text differs from case to case, so the content check below cannot pass on a file
        // left by the previous round.
        writer.SaveAsync(folder_.Path("next"), c.what, [&](Result error) { nextOk = !error; });
        Settle();
        ASSERT_TRUE(failedCalled);
        // Asserted, not just expected, because the next line reads through the optional.
        ASSERT_TRUE(failure.has_value());
        EXPECT_EQ(failure->code, c.code) << failure->message;
        EXPECT_FALSE(failure->message.empty());
        EXPECT_TRUE(nextOk);
        EXPECT_EQ(SaveTestFolder::ReadText(folder_.Path("next")), c.what);
    }
    // A failed save must leave the folder at its target alone, and the name list shows that no
    // temporary file stays behind either.
    EXPECT_TRUE(std::filesystem::is_directory(folder_.dir / "taken"));
    EXPECT_EQ(folder_.Names(), (std::vector<std::string>{"next", "plain", "taken"}));
}

TEST_F(FileWriterTest, AThrowingCallbackIsLoggedAndDoesNotStallTheQueue) {
    // Has to exist before Settle, because the message is logged while the callback runs.
    engine::LogCapture capture;
    FileWriter writer;
    const std::string first = folder_.Path("first");
    writer.SaveAsync(first, "1", [](Result) { throw std::runtime_error("callback failed"); });
    bool secondOk = false;
    writer.SaveAsync(folder_.Path("second"), "2", [&](Result error) { secondOk = !error; });
    Settle();
    EXPECT_TRUE(secondOk);
    // Comparing the whole list also proves that the exception is logged once and that the second
    // save adds no error.
    EXPECT_EQ(capture.Messages(engine::LogLevel::Error),
              std::vector<std::string>{"Exception in the FileWriter callback for '" + first + "': callback failed"});

    // The thrown-from item was removed: the writer is idle, and a new save starts by itself.
    bool thirdOk = false;
    writer.SaveAsync(folder_.Path("third"), "3", [&](Result error) { thirdOk = !error; });
    Settle();
    EXPECT_TRUE(thirdOk);
    EXPECT_EQ(SaveTestFolder::ReadText(folder_.Path("third")), "3");
}

TEST_F(FileWriterTest, ASaveReplacesTheFileRatherThanRewritingItInPlace) {
    const std::string path = folder_.Path("slot.dat");
    SaveTestFolder::WriteBytes(path, Bytes("old content"));
    // Opened before the save and read after it. On POSIX systems an open stream stays with the old
    // file even when its name has been given to a new one.
    std::ifstream openedBefore(path, std::ios::binary);
    FileWriter writer;
    writer.SaveAsync(path, "new", nullptr);
    Settle();
    EXPECT_EQ(SaveTestFolder::ReadText(path), "new");
    // A truncating write would have changed the file under this reader.
    std::string seenByReader{std::istreambuf_iterator<char>(openedBefore), std::istreambuf_iterator<char>()};
    EXPECT_EQ(seenByReader, "old content");
    EXPECT_EQ(folder_.Names(), std::vector<std::string>{"slot.dat"});
}

TEST_F(FileWriterTest, SavesQueuedBeforeTheWriterIsDestroyedStillHappen) {
    auto writer = std::make_unique<FileWriter>();
    int completed = 0;
    // Adds 1 on success and 0 on failure, so a total of 2 means that both callbacks ran without an
    // error.
    writer->SaveAsync(folder_.Path("a"), "a", [&](Result error) { completed += !error; });
    writer->SaveAsync(folder_.Path("b"), "b", [&](Result error) { completed += !error; });
    // No frame has run yet, so both callbacks are still due when the writer goes away.
    writer.reset();
    Settle();
    EXPECT_EQ(completed, 2);
    EXPECT_EQ(SaveTestFolder::ReadText(folder_.Path("b")), "b");
}

TEST_F(FileWriterTest, LoadBinaryAsyncReadsTheWholeFileOrReportsWhyNot) {
    std::vector<std::byte> large(200'000);  // several read chunks, with zero and high bytes
    // 131 is odd, so it shares no factor with 256 and each run of 256 bytes holds every value
    // once: 0, 131, 6, 137 and so on. A read that stops at a zero byte or alters high bytes would
    // show.
    for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<std::byte>(i * 131 % 256);
    SaveTestFolder::WriteBytes(folder_.Path("large"), large);
    SaveTestFolder::WriteBytes(folder_.Path("empty"), {});
    std::filesystem::create_directory(folder_.dir / "folder");
    struct Case {
        const char* what;
        std::string path;
        // A case sets either bytes or code. The empty file expects a present but empty vector,
        // which is not equal to nullopt.
        std::optional<std::vector<std::byte>> bytes;
        std::optional<std::errc> code;
    };
    const Case cases[] = {
        {"large file", folder_.Path("large"), large, std::nullopt},
        {"empty file", folder_.Path("empty"), std::vector<std::byte>{}, std::nullopt},
        {"missing file", folder_.Path("missing"), std::nullopt, std::errc::no_such_file_or_directory},
        {"a folder", folder_.Path("folder"), std::nullopt, std::errc::is_a_directory},
    };
    const std::thread::id mainThread = std::this_thread::get_id();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool called = false;
        std::optional<std::vector<std::byte>> bytes;
        Result failure;
        FileWriter::LoadBinaryAsync(c.path, [&](std::optional<std::vector<std::byte>> b, Result error) {
            called = true;
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
            bytes = std::move(b);
            failure = std::move(error);
        });
        // Even a load that is bound to fail must not call back from inside the call.
        EXPECT_FALSE(called);
        Settle();
        ASSERT_TRUE(called);
        EXPECT_EQ(bytes, c.bytes);
        // Once both sides agree on whether there is an error, a set failure means that c.code is
        // set too and can be dereferenced below.
        ASSERT_EQ(failure.has_value(), c.code.has_value());
        if (failure) {
            EXPECT_EQ(failure->code, *c.code) << failure->message;
        }
    }
}

}  // namespace
