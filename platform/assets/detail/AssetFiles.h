#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// The one gate through which the loader touches files: nothing outside the asset folder (after
/// resolving symbolic links) and nothing larger than the size limit is read.
class AssetFiles {
public:
    AssetFiles(const std::filesystem::path& assetRoot, std::uintmax_t maxFileBytes);

    /// The asset folder, absolute and canonical.
    const std::filesystem::path& Root() const { return root_; }
    /// A file as a person finds it: relative to the folder that holds the asset folder ("Assets/...").
    std::string Display(const std::filesystem::path& file) const;
    /// Whether path lies inside the asset folder once its symbolic links are resolved.
    bool Contains(const std::filesystem::path& path) const;
    /// The file a URI (already percent-decoded) names relative to the folder baseDir, or none with
    /// whyNotOut set when it is empty, absolute or leaves the asset folder.
    std::optional<std::filesystem::path> Locate(const std::filesystem::path& baseDir, std::string_view uri,
                                                std::string& whyNotOut) const;
    /// The whole file. Throws AssetError naming it when it is outside the asset folder, missing, not a
    /// regular file, larger than the limit or unreadable.
    std::string Read(const std::filesystem::path& file) const;

private:
    std::filesystem::path root_;
    std::uintmax_t maxFileBytes_;
};

}  // namespace engine
