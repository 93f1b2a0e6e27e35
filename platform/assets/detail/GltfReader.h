#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/assets/Prefab.h"

namespace engine {

class AssetFiles;

/// Reads glTF 2.0 text into prefab contents, converting glTF's right-handed frame into the engine's
/// left-handed one. Every index, accessor and extras value is checked before it is used.
class GltfReader {
public:
    /// text is the content of file; its URIs resolve beside it, through files. Each buffer and image
    /// source is read and decoded once; all they come to (each source, each buffer's copy, each
    /// texture's pixels) may not pass maxDecodedBytes. Throws AssetError whose message starts with
    /// the file's display name.
    static Prefab::Contents Read(const AssetFiles& files, const std::filesystem::path& file, std::string_view text,
                                 std::uintmax_t maxDecodedBytes);
};

}  // namespace engine
