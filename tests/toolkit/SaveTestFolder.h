/*
 * Gives the save tests a private directory on the real file system, with helpers that read, write
 * and list files there. The directory lives as long as the object, so a fixture holds one as a
 * member and builds its paths from it.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quillo_test {

/// A fresh folder per test, named after it, removed afterwards; with whole-file helpers.
class SaveTestFolder {
public:
    // The process id keeps parallel runs apart, the suite and test names keep tests apart.
    // current_test_info() is null outside a running test, so an object can only be made while one
    // runs, as a fixture member is.
    SaveTestFolder()
        : dir(std::filesystem::temp_directory_path() /
              ("quillo-save-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~SaveTestFolder() { std::filesystem::remove_all(dir); }
    // A copy's destructor would delete the folder while the other object still uses it.
    SaveTestFolder(const SaveTestFolder&) = delete;
    SaveTestFolder& operator=(const SaveTestFolder&) = delete;

    std::string Path(std::string_view name) const { return (dir / name).string(); }

    static std::vector<std::byte> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto bytes = std::as_bytes(std::span(chars));
        return {bytes.begin(), bytes.end()};
    }
    static std::string ReadText(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static void WriteBytes(const std::string& path, const std::vector<std::byte>& bytes) {
        // The temporary stream closes at the end of this statement, so the bytes have left its
        // buffer before the caller reads the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    /// Names of the entries in the folder, sorted: shows that no temporary file was left behind.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // directory_iterator gives no fixed order, hence the sort below.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path dir;
};

inline std::vector<std::byte> Bytes(std::string_view text) {
    auto bytes = std::as_bytes(std::span(text));
    return {bytes.begin(), bytes.end()};
}

}  // namespace quillo_test
