/*
 * Decides which paths belong to the asset folder and reads files whole within a size limit. The
 * root is made canonical once in the constructor, and paths to be tested go through the same
 * function, so both sides compare in one form. Locate turns a URI into such a path, and Read
 * repeats the folder test itself, so it does not depend on its caller having used Locate.
 */
#include "platform/assets/detail/AssetFiles.h"

#include <fstream>
#include <system_error>

#include "platform/assets/AssetError.h"

namespace engine {

namespace {

std::filesystem::path Canonical(const std::filesystem::path& path) {
    std::error_code ec;
    // weakly_canonical also accepts a path whose last parts do not exist yet. If it fails, the
    // path is only tidied as text, and links stay unresolved.
    std::filesystem::path canonical = std::filesystem::weakly_canonical(std::filesystem::absolute(path), ec);
    return ec ? std::filesystem::absolute(path).lexically_normal() : canonical;
}

}  // namespace

AssetFiles::AssetFiles(const std::filesystem::path& assetRoot, std::uintmax_t maxFileBytes)
    : root_(Canonical(assetRoot)),
      maxFileBytes_(maxFileBytes) {}

std::string AssetFiles::Display(const std::filesystem::path& file) const {
    std::filesystem::path relative = file.lexically_relative(root_.parent_path());
    return (relative.empty() ? file : relative).generic_string();
}

bool AssetFiles::Contains(const std::filesystem::path& path) const {
    std::filesystem::path relative = Canonical(path).lexically_relative(root_);
    // Compares whole names, not characters. With the root /p/Assets, /p/Assets2/x gives
    // "../Assets2/x" and is outside, though the text begins alike; the root itself gives "." and
    // is inside.
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<std::filesystem::path> AssetFiles::Locate(const std::filesystem::path& baseDir, std::string_view uri,
                                                        std::string& whyNotOut) const {
    // Cut to 120 bytes, so a huge URI does not fill the message.
    const std::string shown(uri.substr(0, 120));
    if (uri.empty()) {
        whyNotOut = "empty URI";
        return std::nullopt;
    }
    if (uri.find('\0') != std::string_view::npos) {
        whyNotOut = "URI '" + shown + "' holds a NUL byte";
        return std::nullopt;
    }
    if (uri.front() == '/') {
        whyNotOut = "URI '" + shown + "' is absolute; URIs are relative to the .gltf file";
        return std::nullopt;
    }
    std::filesystem::path file = Canonical(baseDir / std::filesystem::path(uri));
    if (!Contains(file)) {
        whyNotOut = "URI '" + shown + "' leaves the asset folder";
        return std::nullopt;
    }
    return file;
}

std::string AssetFiles::Read(const std::filesystem::path& file) const {
    const std::string shown = Display(file);
    if (!Contains(file)) throw AssetError(shown + ": outside the asset folder");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw AssetError(shown + ": no such file");
    std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw AssetError(shown + ": cannot read its size: " + ec.message());
    if (size > maxFileBytes_)
        throw AssetError(shown + ": " + std::to_string(size) + " bytes, over the limit of " +
                         std::to_string(maxFileBytes_));
    std::ifstream in(file, std::ios::binary);
    // Reads exactly the size measured above: a file that shrinks in between fails the read, and
    // one that grows is cut at that size.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) throw AssetError(shown + ": cannot be read");
    return bytes;
}

}  // namespace engine
