/*
 * Builds small glTF documents in memory so that tests can feed a loader without files made by
 * hand. Floats and Indices append raw bytes to one shared buffer through View and describe them in
 * the JSON document, returning accessor indices that the caller puts into meshes. Text and Glb
 * then write a copy of that document with the buffer entry added, so a builder can be edited and
 * written again.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace assets_test {

/// Hand-written glTF for tests: accessors over one base64-embedded buffer, in glTF's own frame.
class GltfBuilder {
public:
    GltfBuilder() {
        // The one scene lists node 0, so a caller must add at least one node before the scene
        // refers to something that exists.
        doc = {{"asset", {{"version", "2.0"}}},         {"scene", 0},
               {"scenes", {{{"nodes", {0}}}}},          {"nodes", nlohmann::json::array()},
               {"meshes", nlohmann::json::array()},     {"accessors", nlohmann::json::array()},
               {"bufferViews", nlohmann::json::array()}};
    }

    /// Floats, count = values / components; POSITION accessors get their bounds.
    int Floats(const std::vector<float>& values, const char* type, int components, bool bounds = false) {
        nlohmann::json accessor = {{"bufferView", View(values.data(), values.size() * sizeof(float))},
                                   {"componentType", 5126},
                                   {"count", values.size() / components},
                                   {"type", type}};
        // Bounds are kept per component and seeded from the first element, so values must hold at
        // least one whole element. The triangle 0,0,0, 1,0,0, 0,1,0 with 3 components gives min
        // 0,0,0 and max 1,1,0.
        if (bounds) {
            std::vector<float> lo(values.begin(), values.begin() + components), hi = lo;
            for (std::size_t i = 0; i < values.size(); ++i) {
                lo[i % components] = std::min(lo[i % components], values[i]);
                hi[i % components] = std::max(hi[i % components], values[i]);
            }
            accessor["min"] = lo;
            accessor["max"] = hi;
        }
        doc["accessors"].push_back(accessor);
        return static_cast<int>(doc["accessors"].size()) - 1;
    }
    int Indices(const std::vector<std::uint16_t>& values) {
        doc["accessors"].push_back({{"bufferView", View(values.data(), values.size() * 2)},
                                    {"componentType", 5123},
                                    {"count", values.size()},
                                    {"type", "SCALAR"}});
        return static_cast<int>(doc["accessors"].size()) - 1;
    }

    /// With the buffer embedded as a data URI, or else as uri, a file the caller writes from Bytes().
    std::string Text(const std::string& uri = {}) const {
        nlohmann::json out = doc;
        out["buffers"] = {{{"byteLength", data_.size()},
                           {"uri", uri.empty() ? "data:application/octet-stream;base64," + Base64(data_) : uri}}};
        return out.dump();
    }
    /// Binary glTF: the same file with the buffer as its BIN chunk.
    std::string Glb() const {
        // The buffer entry carries no uri here, which is how glTF marks buffer 0 as the BIN chunk.
        nlohmann::json out = doc;
        out["buffers"] = {{{"byteLength", data_.size()}}};
        return Binary(out.dump(), std::string(data_.begin(), data_.end()));
    }
    const std::vector<unsigned char>& Bytes() const { return data_; }
    /// Zero bytes at the end of the buffer.
    void Pad(std::size_t count) { data_.resize(data_.size() + count); }

    // Public so that tests can add nodes, meshes and extras themselves. It has no "buffers" entry,
    // since the length is known only when the file is written.
    nlohmann::json doc;

private:
    int View(const void* bytes, std::size_t size) {
        while (data_.size() % 4) data_.push_back(0);
        // The offset is read after the padding loop, so each view starts on a multiple of 4: after
        // 6 bytes of indices the next view starts at 8. The length leaves the padding out.
        doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", data_.size()}, {"byteLength", size}});
        const auto* p = static_cast<const unsigned char*>(bytes);
        data_.insert(data_.end(), p, p + size);
        return static_cast<int>(doc["bufferViews"].size()) - 1;
    }

public:
    /// A binary glTF file of a JSON chunk and, when given, a BIN chunk, each padded to 4 bytes.
    static std::string Binary(std::string json, const std::optional<std::string>& bin) {
        // Appends the lowest byte first, as binary glTF requires on any host: 12 becomes 0C 00 00
        // 00.
        auto word = [](std::string& out, std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
        };
        while (json.size() % 4) json += ' ';
        std::string chunks;
        // Taken after padding, so the chunk length counts the trailing spaces, which JSON ignores.
        word(chunks, static_cast<std::uint32_t>(json.size()));
        word(chunks, 0x4E4F534A);
        chunks += json;
        if (bin) {
            std::string padded = *bin;
            while (padded.size() % 4) padded += '\0';
            word(chunks, static_cast<std::uint32_t>(padded.size()));
            word(chunks, 0x004E4942);
            chunks += padded;
        }
        std::string out = "glTF";
        word(out, 2);
        // The total includes the 12 header bytes: magic, version and this length.
        word(out, static_cast<std::uint32_t>(12 + chunks.size()));
        return out + chunks;
    }

    static std::string Base64(const std::vector<unsigned char>& in) {
        static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < in.size(); i += 3) {
            // Packs up to three bytes into 24 bits, read back as four 6-bit digits. A lone byte
            // 0x4D gives "TQ==".
            std::uint32_t n =
                in[i] << 16 | (i + 1 < in.size() ? in[i + 1] << 8 : 0) | (i + 2 < in.size() ? in[i + 2] : 0);
            out += kAlphabet[n >> 18 & 63];
            out += kAlphabet[n >> 12 & 63];
            out += i + 1 < in.size() ? kAlphabet[n >> 6 & 63] : '=';
            out += i + 2 < in.size() ? kAlphabet[n & 63] : '=';
        }
        return out;
    }

private:
    std::vector<unsigned char> data_;
};

}  // namespace assets_test
