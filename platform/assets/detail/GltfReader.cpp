/*
 * Turns the text of a glTF or binary glTF file into a Prefab::Contents: materials, meshes, a flat
 * list of nodes and animation clips in the engine's left-handed frame. GltfReader::Read splits a
 * binary file into its chunks; ReadModel then parses the JSON, holds back images, animations and
 * buffers, and lets tinygltf read the rest. The steps after that run in a fixed order, since each
 * uses the one before: buffers, materials, meshes, node tree, animations. One Decoded object
 * counts the bytes held for buffers and images against a single limit. Problems are thrown as
 * BadFile, gain their place in the file on the way up, and leave Read as an AssetError that starts
 * with the file's name.
 */
#include "platform/assets/detail/GltfReader.h"

#include <nlohmann/json.hpp>
#include <tiny_gltf.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/assets/AssetError.h"
#include "platform/assets/detail/AssetFiles.h"
#include "platform/assets/detail/ImageDecoder.h"
#include "platform/core/FloatText.h"
#include "platform/core/JsonPreview.h"
#include "platform/core/Log.h"
#include "platform/core/Mesh.h"
#include "platform/render/Material.h"
#include "platform/render/Texture2D.h"

namespace engine {

namespace {

/// Deeper JSON is refused: tinygltf copies extras recursively, and 20 000 nested brackets (40 KB
/// of text) overflow an 8 MiB stack there.
constexpr int kMaxJsonDepth = 64;

/// A problem in the file; Read adds the file's name.
class BadFile : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string Str(std::size_t n) { return std::to_string(n); }

// Parses the text under the depth limit, before any other code walks the tree. A BadFile thrown
// inside the callback is not a json exception, so it passes the catch below and keeps its own
// message.
nlohmann::json ParseScreened(std::string_view text) {
    try {
        return nlohmann::json::parse(text.begin(), text.end(),
                                     [](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
                                         // The callback runs while the text is still being parsed,
                                         // so a file of endless opening brackets is given up at
                                         // the limit and not after its whole tree has been built.
                                         if (depth > kMaxJsonDepth)
                                             throw BadFile("JSON nested deeper than " + Str(kMaxJsonDepth) + " levels");
                                         // true keeps the value in the result; false would
                                         // silently drop it.
                                         return true;
                                     });
    } catch (const nlohmann::json::exception& e) {  // parse errors, and numbers too large for a double
        std::string message = e.what();
        if (auto end = message.find("] "); end != std::string::npos) message.erase(0, end + 2);
        throw BadFile("not valid JSON: " + message);
    }
}

// Replaces each "%XY" with two hex digits by the byte they give: "my%20skin.png" becomes "my
// skin.png", as 2 * 16 + 0 = 32 is a space. A percent sign without two hex digits after it is kept
// as it stands, so "100%" and "%zz" come out unchanged.
std::string PercentDecoded(std::string_view uri) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < uri.size(); ++i) {
        // i + 2 must still be an index into uri, so an escape cut off at the end of the text is
        // not read past it.
        if (uri[i] == '%' && i + 2 < uri.size() && hex(uri[i + 1]) >= 0 && hex(uri[i + 2]) >= 0) {
            out += static_cast<char>(hex(uri[i + 1]) * 16 + hex(uri[i + 2]));
            // Steps over the two digits; the loop's own ++i steps over the percent sign. The
            // decoded byte is not looked at again, so "%2541" gives "%41" and not "A".
            i += 2;
        } else {
            out += uri[i];
        }
    }
    return out;
}

/// What the loader reads and decodes on one file's behalf, besides the file itself: the bytes of
/// each URI (a data URI or a file beside the one being read, through the asset folder's gate), read
/// once and shared by every buffer and image that names it, the buffers' copies and the textures'
/// pixels. Their total is held to the file's limit, so a file cannot make the loader decode one
/// source many times over or unpack a small file into more memory than it allows.
class Decoded {
public:
    // Keeps references to files and baseDir, so both must outlive this object; ReadModel declares
    // its baseDir before it for that reason.
    Decoded(const AssetFiles& files, const std::filesystem::path& baseDir, std::uintmax_t limit)
        : files_(files),
          baseDir_(baseDir),
          limit_(limit) {}

    /// A key that is the same for every URI naming the same bytes.
    std::string SourceKey(const std::string& uri) const {
        // A data URI is its own key. It starts with "data:", so it cannot meet a key of the other
        // kind, which starts with "file:".
        if (tinygltf::IsDataURI(uri)) return uri;
        std::string whyNot;
        auto file = files_.Locate(baseDir_, PercentDecoded(uri), whyNot);
        // Locate's reason becomes the message; the callers add which buffer or image asked.
        if (!file) throw BadFile(whyNot);
        return "file:" + file->string();
    }

    // Returns the bytes behind a URI, reading them on the first request only. The reference stays
    // good while this object lives: an unordered_map does not move its elements when it grows, and
    // nothing here erases one.
    const std::string& UriBytes(const std::string& uri) {
        std::string key = SourceKey(uri);
        // A source already held is not counted again, so ten images naming one file cost its bytes
        // once.
        if (auto it = sources_.find(key); it != sources_.end()) return it->second;
        std::string bytes;
        if (tinygltf::IsDataURI(uri)) {
            std::vector<unsigned char> decoded;
            std::string mimeType;
            if (!tinygltf::DecodeDataURI(&decoded, mimeType, uri, 0, false))
                throw BadFile("its data URI does not decode");
            Add(decoded.size());
            bytes.assign(decoded.begin(), decoded.end());
        } else {
            try {
                // Takes the path back out of the key by dropping the five characters of "file:".
                // The prefix in SourceKey and this number must change together.
                bytes = files_.Read(key.substr(5));
            } catch (const AssetError& e) {
                // Read in this file adds the file's name to a BadFile only, so an AssetError has
                // to be turned into one here or it would leave without saying which buffer or
                // image wanted the file.
                throw BadFile(e.what());
            }
            Add(bytes.size());
        }
        return sources_.emplace(std::move(key), std::move(bytes)).first->second;
    }

    /// Counts bytes about to be held; throws when the file's total would pass the limit.
    void Add(std::uintmax_t bytes) {
        // Compared by subtraction so that a huge count cannot wrap around. total_ never passes
        // limit_, which keeps the difference from going below zero. With a limit of 100 and 60
        // held, 40 more bytes are accepted and 41 are refused.
        if (bytes > limit_ - total_)
            throw BadFile("its buffers and images come to more than " + std::to_string(limit_) +
                          " bytes once read and decoded, the limit per file (maxDecodedBytes)");
        total_ += bytes;
    }

private:
    const AssetFiles& files_;
    const std::filesystem::path& baseDir_;
    std::uintmax_t limit_;
    // Grows only: bytes stay counted until the whole file has been read.
    std::uintmax_t total_ = 0;
    // From SourceKey's key to the raw bytes, before any image decoding.
    std::unordered_map<std::string, std::string> sources_;
};

// Makes one line of tinygltf's text, so that it fits into a log line or an error: "a\nb\n" becomes
// "a; b". The trailing line breaks go first, as they would otherwise leave a "; " at the end.
std::string TidyTinyGltfMessage(std::string message) {
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    for (std::size_t at; (at = message.find('\n')) != std::string::npos;) message.replace(at, 1, "; ");
    return message.empty() ? "tinygltf could not read it" : message;
}

/// A glTF number as a float. Beyond the float range it is an error: the cast would be undefined.
float ToFloat(double value, const std::string& what) {
    // Written as a negated <= so that NaN, for which every comparison is false, is refused along
    // with infinity and values that are too large.
    if (!(std::fabs(value) <= std::numeric_limits<float>::max()))
        throw BadFile(what + " " + FloatText::Format(value) + " is beyond the float range");
    return static_cast<float>(value);
}

// --- Accessors -------------------------------------------------------------------------------

struct Format {
    // Numbers per element, 1 to 4; 0 stands for a type the loader does not read (see
    // ComponentCount).
    int components;
    int componentType;
    // Whether integers stand for fractions of their type's maximum; it has no effect on floats in
    // ReadComponent.
    bool normalized;
};

/// An accessor's elements, known to lie inside their buffer.
struct AccessorBytes {
    // Points into the model's buffers, so it is good only as long as those are left alone.
    const unsigned char* data = nullptr;
    // Bytes from the start of one element to the start of the next, at least the size of an
    // element.
    std::size_t stride = 0;
    std::size_t count = 0;
    Format format{};
};

// Matrix types fall to 0, which matches no Format that a caller allows, so CheckAccessor refuses
// them without a case of their own.
int ComponentCount(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return 1;
        case TINYGLTF_TYPE_VEC2: return 2;
        case TINYGLTF_TYPE_VEC3: return 3;
        case TINYGLTF_TYPE_VEC4: return 4;
        default: return 0;
    }
}

/// Of the component types the loader reads; 0 for the others.
std::size_t ComponentSize(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
        default: return 0;
    }
}

/// offset + length <= size, without overflow.
bool Fits(std::size_t offset, std::size_t length, std::size_t size) {
    // The first test keeps size - offset from wrapping below zero, and the second relies on it.
    // For offset 8, length 4 and size 10 the second compares 4 with 2 and fails.
    return offset <= size && length <= size - offset;
}

/// The first byte of a buffer view, after checking that the view lies inside its buffer.
/// prefix starts the messages ("accessor 2 (NORMAL): ").
const unsigned char* ViewBytes(const tinygltf::Model& model, int index, const std::string& prefix) {
    const std::string what = prefix + "buffer view " + std::to_string(index);
    // The negative test must come before the cast, which would turn -1 into a huge index. Callers
    // count on this check: Decode passes -1 for an index that does not fit an int.
    if (index < 0 || static_cast<std::size_t>(index) >= model.bufferViews.size())
        throw BadFile(what + " is not in the file (it has " + Str(model.bufferViews.size()) + ")");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(index)];
    if (view.buffer < 0 || static_cast<std::size_t>(view.buffer) >= model.buffers.size())
        throw BadFile(what + " names buffer " + std::to_string(view.buffer) + ", which is not in the file");
    const std::vector<unsigned char>& buffer = model.buffers[static_cast<std::size_t>(view.buffer)].data;
    // ReadBuffers leaves only buffers without a URI empty.
    if (buffer.empty())
        throw BadFile(what + " reads buffer " + std::to_string(view.buffer) + ", which has no \"uri\" and so no data");
    // tinygltf read the view from the JSON while the buffers were held back from it, so this is
    // where the view first meets the real size of its data.
    if (!Fits(view.byteOffset, view.byteLength, buffer.size()))
        throw BadFile(what + " (offset " + Str(view.byteOffset) + ", length " + Str(view.byteLength) +
                      ") lies outside its buffer of " + Str(buffer.size()) + " bytes");
    return buffer.data() + view.byteOffset;
}

// Checks everything the readers below take for granted: the accessor exists, has one of the
// allowed forms, holds at least one element, and its last byte lies inside its view, which
// ViewBytes has placed inside the buffer. ReadFloats and ReadIndices do no bounds checks of their
// own.
AccessorBytes CheckAccessor(const tinygltf::Model& model, int index, const std::string& semantic,
                            std::initializer_list<Format> allowed) {
    std::string where = "accessor " + std::to_string(index) + " (" + semantic + ")";
    if (index < 0 || static_cast<std::size_t>(index) >= model.accessors.size())
        throw BadFile(where + " is not in the file (it has " + Str(model.accessors.size()) + ")");
    const tinygltf::Accessor& accessor = model.accessors[static_cast<std::size_t>(index)];
    if (accessor.sparse.isSparse) throw BadFile(where + ": sparse accessors are not supported");

    // components, component type and the normalized flag must match together: normalized bytes are
    // accepted for TEXCOORD_0, while plain bytes are not, since those would be whole numbers and
    // not fractions.
    const Format format{ComponentCount(accessor.type), accessor.componentType, accessor.normalized};
    bool supported = false;
    for (const Format& f : allowed)
        supported |= f.components == format.components && f.componentType == format.componentType &&
                     f.normalized == format.normalized;
    if (!supported)
        throw BadFile(where + ": type " + std::to_string(accessor.type) + ", component type " +
                      std::to_string(accessor.componentType) + (accessor.normalized ? " normalized" : "") +
                      " is not a form the loader reads for " + semantic);
    // Has to come before the span below, where count - 1 would wrap for a count of 0.
    if (accessor.count == 0) throw BadFile(where + ": count is 0");
    if (accessor.bufferView < 0) throw BadFile(where + ": no buffer view; the loader reads only stored data");
    const unsigned char* viewBytes = ViewBytes(model, accessor.bufferView, where + ": ");
    const tinygltf::BufferView& view = model.bufferViews[static_cast<std::size_t>(accessor.bufferView)];

    // Not 0 here: the allowed forms hold only component types that ComponentSize knows.
    const std::size_t elementSize = static_cast<std::size_t>(format.components) * ComponentSize(format.componentType);
    // A view without a byteStride is tightly packed: three floats follow each other every 12
    // bytes.
    const std::size_t stride = view.byteStride != 0 ? view.byteStride : elementSize;
    // Besides refusing overlapping elements, this bounds count by the size of the view, and so the
    // memory that ReadFloats and ReadIndices reserve.
    if (stride < elementSize)
        throw BadFile(where + ": byte stride " + Str(stride) + " is smaller than its element of " + Str(elementSize) +
                      " bytes");
    // The bytes from the first element's start to the last one's end, without padding after the
    // last. Two normals of 12 bytes at stride 24 span 24 + 12 = 36; at offset 12 that just fits a
    // view of 48 bytes, the usual interleaving with positions. Counting 2 * 24 = 48 would wrongly
    // refuse it. Both sums are checked for overflow, as count and stride come from the file.
    std::size_t span = 0;
    if (__builtin_mul_overflow(accessor.count - 1, stride, &span) || __builtin_add_overflow(span, elementSize, &span) ||
        !Fits(accessor.byteOffset, span, view.byteLength))
        throw BadFile(where + ": offset " + Str(accessor.byteOffset) + " and " + Str(accessor.count) +
                      " elements of stride " + Str(stride) + " run past its buffer view of " + Str(view.byteLength) +
                      " bytes");
    return {viewBytes + accessor.byteOffset, stride, accessor.count, format};
}

// Reads one component as a float; normalized integers are scaled to 0..1, so that a byte of 51
// gives 51 / 255 = 0.2 and 255 gives exactly 1.
float ReadComponent(const unsigned char* p, const Format& format) {
    switch (format.componentType) {
        case TINYGLTF_COMPONENT_TYPE_FLOAT: {
            float v;
            // Copied byte by byte, because the file's offsets and strides need not leave p aligned
            // for a float.
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return format.normalized ? p[0] / 255.0f : p[0];
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            return format.normalized ? v / 65535.0f : v;
        }
        default: return 0.0f;  // CheckAccessor lets no other type through for attributes
    }
}

/// count × components floats, element after element.
std::vector<float> ReadFloats(const AccessorBytes& a) {
    // Components of one element are packed, so component c lies c * size bytes into it; only whole
    // elements are a stride apart.
    const std::size_t size = ComponentSize(a.format.componentType);
    std::vector<float> out;
    out.reserve(a.count * static_cast<std::size_t>(a.format.components));
    for (std::size_t i = 0; i < a.count; ++i)
        for (int c = 0; c < a.format.components; ++c)
            out.push_back(ReadComponent(a.data + i * a.stride + static_cast<std::size_t>(c) * size, a.format));
    return out;
}

// Stays in integers throughout: going through ReadFloats would round indices above 16 777 216
// (2^24), beyond which a float cannot hold every whole number.
std::vector<std::uint32_t> ReadIndices(const AccessorBytes& a) {
    std::vector<std::uint32_t> out;
    out.reserve(a.count);
    for (std::size_t i = 0; i < a.count; ++i) {
        const unsigned char* p = a.data + i * a.stride;
        if (a.format.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE) {
            // Widened without scaling; ReadPrimitive allows only indices that are not normalized.
            out.push_back(p[0]);
        } else if (a.format.componentType == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT) {
            std::uint16_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v);
        } else {
            std::uint32_t v;
            std::memcpy(&v, p, sizeof v);
            out.push_back(v);
        }
    }
    return out;
}

// --- Meshes ----------------------------------------------------------------------------------

constexpr int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
constexpr int kUByte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
constexpr int kUShort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
constexpr int kUInt = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;

/// glTF's right-handed frame to the engine's left-handed one: the z axis is mirrored.
Vec3 MirrorZ(float x, float y, float z) { return {x, y, -z}; }

// An optional vertex attribute, or none when the primitive lacks it. One that is present but
// malformed is an error and not treated as missing.
std::optional<AccessorBytes> Attribute(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                       const std::string& semantic, std::size_t vertexCount,
                                       std::initializer_list<Format> allowed) {
    auto it = primitive.attributes.find(semantic);
    if (it == primitive.attributes.end()) return std::nullopt;
    AccessorBytes a = CheckAccessor(model, it->second, semantic, allowed);
    // ReadPrimitive fills arrays of vertexCount entries from this accessor's floats, so a shorter
    // one would be read past its end.
    if (a.count != vertexCount)
        throw BadFile("accessor " + std::to_string(it->second) + " (" + semantic + ") has " + Str(a.count) +
                      " elements, POSITION has " + Str(vertexCount));
    return a;
}

/// One drawable part of a glTF mesh: a Mesh (index into Contents::meshes) and its material (-1: none).
struct MeshPart {
    // Also the place where the drawn name is looked up when ReadTree makes a child per part.
    int mesh;
    int material;
};

/// A base colour texture's KHR_texture_transform, in glTF's uv frame: uv' = [a b c; d e f] (u, v, 1).
/// The engine's materials have no uv transform, and TEXCOORD_0 feeds no other texture, so it is
/// applied to the uv of the primitives drawn with the material.
struct UvTransform {
    // The defaults are the identity, so a material without the extension leaves the uv as it is.
    float a = 1, b = 0, c = 0;
    float d = 0, e = 1, f = 0;
};

// Builds one engine mesh from one primitive. POSITION is read first because its count is the
// measure for the other attributes; vertices and triangles are set before the normals and bounds
// are worked out from them.
std::shared_ptr<Mesh> ReadPrimitive(const tinygltf::Model& model, const tinygltf::Primitive& primitive,
                                    const std::string& name, const std::vector<UvTransform>& uvTransforms) {
    if (primitive.mode != TINYGLTF_MODE_TRIANGLES)
        throw BadFile("primitive mode " + std::to_string(primitive.mode) + "; the loader reads triangle lists (4)");
    // uvTransforms has one entry per material, so this check also guards the lookup for TEXCOORD_0
    // further down. -1 means the primitive has no material.
    if (primitive.material < -1 || primitive.material >= static_cast<int>(model.materials.size()))
        throw BadFile("material " + std::to_string(primitive.material) + " is not in the file (it has " +
                      Str(model.materials.size()) + ")");

    auto position = primitive.attributes.find("POSITION");
    if (position == primitive.attributes.end()) throw BadFile("no POSITION attribute");
    const AccessorBytes positions = CheckAccessor(model, position->second, "POSITION", {{3, kFloat, false}});
    const std::size_t n = positions.count;
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName(name);

    std::vector<float> p = ReadFloats(positions);
    std::vector<Vec3> vertices(n);
    // p is flat, three floats per vertex: vertex 2 is p[6], p[7], p[8].
    for (std::size_t i = 0; i < n; ++i) vertices[i] = MirrorZ(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
    mesh->SetVertices(std::move(vertices));

    // Mirroring turns glTF's counter-clockwise front faces clockwise, the engine's front.
    std::vector<std::uint32_t> triangles;
    if (primitive.indices >= 0) {
        // The three integer widths all come out as 32-bit indices.
        triangles = ReadIndices(CheckAccessor(model, primitive.indices, "indices",
                                              {{1, kUByte, false}, {1, kUShort, false}, {1, kUInt, false}}));
    } else {
        // Without an index accessor the vertices form triangles in the order they are stored: 0,
        // 1, 2, then 3, 4, 5.
        triangles.resize(n);
        for (std::size_t i = 0; i < n; ++i) triangles[i] = static_cast<std::uint32_t>(i);
    }
    // Must hold before the swap below, which touches t + 1 and t + 2 and would otherwise run past
    // the end.
    if (triangles.size() % 3 != 0) throw BadFile(Str(triangles.size()) + " indices are not whole triangles");
    // Swapping the last two corners turns triangle (0, 1, 2) into (0, 2, 1), which reverses its
    // winding. This belongs with MirrorZ: without it the mirrored mesh would show its back faces.
    for (std::size_t t = 0; t < triangles.size(); t += 3) std::swap(triangles[t + 1], triangles[t + 2]);
    try {
        mesh->SetTriangles(std::move(triangles));
    } catch (const std::out_of_range& e) {
        // An out_of_range from the mesh is not a BadFile; left alone it would pass the catches in
        // ReadMesh and Read, and lose the names of mesh and file.
        throw BadFile(e.what());
    }

    if (auto a = Attribute(model, primitive, "NORMAL", n, {{3, kFloat, false}})) {
        std::vector<float> v = ReadFloats(*a);
        std::vector<Vec3> normals(n);
        // Normals are directions, yet the mirror is the same as for positions, as it only flips
        // one axis and keeps lengths.
        for (std::size_t i = 0; i < n; ++i) normals[i] = MirrorZ(v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        mesh->SetNormals(std::move(normals));
    } else {
        // Computed from the mesh as it stands now, already mirrored and rewound, so the results
        // need no mirror of their own.
        mesh->RecalculateNormals();
    }
    // The mirror and the v flip below each swap the basis' handedness, so w keeps its sign.
    if (auto a = Attribute(model, primitive, "TANGENT", n, {{4, kFloat, false}})) {
        std::vector<float> v = ReadFloats(*a);
        std::vector<Vec4> tangents(n);
        for (std::size_t i = 0; i < n; ++i)
            tangents[i] = Vec4(MirrorZ(v[4 * i], v[4 * i + 1], v[4 * i + 2]), v[4 * i + 3]);
        mesh->SetTangents(std::move(tangents));
    }
    // glTF's v runs down the image, the engine's (and GL's) up.
    if (auto a =
            Attribute(model, primitive, "TEXCOORD_0", n, {{2, kFloat, false}, {2, kUByte, true}, {2, kUShort, true}})) {
        // The index is valid: the material was checked against the model's materials at the top,
        // and ReadModel makes one transform for each.
        const UvTransform t =
            primitive.material >= 0 ? uvTransforms[static_cast<std::size_t>(primitive.material)] : UvTransform{};
        std::vector<float> v = ReadFloats(*a);
        std::vector<Vec2> uv(n);
        for (std::size_t i = 0; i < n; ++i) {
            const float u = v[2 * i], w = v[2 * i + 1];
            // The transform is applied in glTF's frame first and v is flipped after it; the other
            // order would turn an offset in v the wrong way. With scale 2, offset (0.5, 0) and no
            // rotation, (0.25, 0.25) becomes (1.0, 0.5) and is stored as (1.0, 1 - 0.5) = (1.0,
            // 0.5).
            uv[i] = {t.a * u + t.b * w + t.c, 1.0f - (t.d * u + t.e * w + t.f)};
        }
        mesh->SetUv(std::move(uv));
    }
    if (auto a = Attribute(model, primitive, "COLOR_0", n,
                           {{3, kFloat, false},
                            {3, kUByte, true},
                            {3, kUShort, true},
                            {4, kFloat, false},
                            {4, kUByte, true},
                            {4, kUShort, true}})) {
        // 3 or 4 floats per colour, the step through v. Colours without alpha become opaque.
        const std::size_t k = static_cast<std::size_t>(a->format.components);
        std::vector<float> v = ReadFloats(*a);
        std::vector<Rgba8> colors(n);
        for (std::size_t i = 0; i < n; ++i)
            colors[i] = Rgba8::FromColor({v[k * i], v[k * i + 1], v[k * i + 2], k == 4 ? v[k * i + 3] : 1.0f});
        mesh->SetColors(std::move(colors));
    }
    mesh->RecalculateBounds();
    return mesh;
}

/// Each primitive becomes a Mesh of its own in meshesOut, named after the glTF mesh, with " 0",
/// " 1", ... added when there are several.
std::vector<MeshPart> ReadMesh(const tinygltf::Model& model, const tinygltf::Mesh& source, std::size_t index,
                               const std::vector<UvTransform>& uvTransforms,
                               std::vector<std::shared_ptr<Mesh>>& meshesOut) {
    // The same fallback pattern serves materials, nodes, lights and animations: the kind and the
    // index in the file, such as "Mesh 3".
    const std::string name = source.name.empty() ? "Mesh " + Str(index) : source.name;
    try {
        if (source.primitives.empty()) throw BadFile("has no primitives");
        std::vector<MeshPart> parts;
        const bool several = source.primitives.size() > 1;
        for (std::size_t i = 0; i < source.primitives.size(); ++i) {
            const tinygltf::Primitive& primitive = source.primitives[i];
            try {
                // Meshes of the whole file share one list. If meshes[0] has two primitives and
                // meshes[1] has one, their parts get the indices 0, 1 and 2.
                meshesOut.push_back(
                    ReadPrimitive(model, primitive, several ? name + " " + Str(i) : name, uvTransforms));
            } catch (const BadFile& e) {
                // The index is named only when there is a choice; with one primitive the mesh's
                // name says enough.
                throw BadFile(several ? "primitives[" + Str(i) + "]: " + e.what() : e.what());
            }
            // Taken after the push, so size() - 1 is the mesh just added.
            parts.push_back({static_cast<int>(meshesOut.size() - 1), primitive.material});
        }
        return parts;
    } catch (const BadFile& e) {
        // Each level puts its place in front of the message, which in the end reads like
        // "Assets/Bike.gltf: mesh 'Body' (meshes[0]): primitives[1]: no POSITION attribute".
        throw BadFile("mesh '" + name + "' (meshes[" + Str(index) + "]): " + e.what());
    }
}

// --- Nodes -----------------------------------------------------------------------------------

const nlohmann::json* Member(const nlohmann::json& object, const char* key) {
    // Null for a missing key and also for a value that is no object, so callers can ask before
    // they have checked the type. The pointer leads into object and is good only while that is not
    // changed.
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

/// The raw JSON of entry index of a top-level array, as tinygltf saw it.
const nlohmann::json* RawEntry(const nlohmann::json& doc, const char* array, std::size_t index) {
    // doc is the JSON that tinygltf was given, so entry index here is the source of the model's
    // entry with the same index.
    const nlohmann::json* list = Member(doc, array);
    return list && list->is_array() && index < list->size() ? &(*list)[index] : nullptr;
}

std::string Shown(const nlohmann::json& value) { return JsonPreview::Format(value); }

/// The member at the end of a chain of object keys, or none where a link is missing or not an object.
const nlohmann::json* MemberAt(const nlohmann::json* at, std::initializer_list<const char*> keys) {
    // The test is at the head of the loop, so one missing link ends the search and a missing last
    // link is returned as null.
    for (const char* key : keys) {
        if (!at) return nullptr;
        at = Member(*at, key);
    }
    return at;
}

/// A member that must hold an index: a non-negative integer that fits an int.
int IndexMember(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = Member(object, key);
    if (!value) throw BadFile(std::string("no \"") + key + "\"");
    // An integer too large for long long turns negative in the conversion and is refused by the
    // same test. A number written with a fraction, such as 2.0, is a float in JSON and refused
    // too.
    if (!value->is_number_integer() || value->get<long long>() < 0 || value->get<long long>() > INT_MAX)
        throw BadFile(std::string("\"") + key + "\" must be an index, got " + Shown(*value));
    return value->get<int>();
}

/// N numbers in a JSON array, each within the float range.
template <std::size_t N>
void ReadJsonNumbers(const nlohmann::json& value, const std::string& what, float (&out)[N]) {
    // The size is compared before the entries are looked at, so out is filled completely or, on an
    // error, left for the caller to drop with the exception.
    const bool numbers = value.is_array() && value.size() == N &&
                         std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); });
    if (!numbers) throw BadFile(what + " needs " + Str(N) + " numbers, got " + Shown(value));
    for (std::size_t i = 0; i < N; ++i) out[i] = ToFloat(value[i].get<double>(), what + "[" + Str(i) + "]");
}

/// A number within the float range.
float ReadJsonNumber(const nlohmann::json& value, const std::string& what) {
    if (!value.is_number()) throw BadFile(what + " must be a number, got " + Shown(value));
    return ToFloat(value.get<double>(), what);
}

/// Extras are open to every tool: what is not ours is passed over with a warning. where starts
/// the line ("Assets/X.gltf: node 'Rig' (nodes[0]): "). Returns our keys' values, or none.
const nlohmann::json* OpenExtras(const nlohmann::json* extras, const std::string& where) {
    if (!extras) return nullptr;
    if (extras->is_object()) return extras;
    Log::Warning(where + "extras are not an object; ignored");
    return nullptr;
}

// A warning and not an error, as another tool may have put the key there; a wrong value under one
// of the loader's own keys is an error instead.
void WarnUnknownExtrasKey(const std::string& where, const std::string& key) {
    Log::Warning(where + "unknown extras key '" + key + "' ignored");
}

// --- Materials -------------------------------------------------------------------------------

/// Materials with their textures. tinygltf never saw the images: they are read here, from checked
/// buffer views, data URIs or files through the gate.
class MaterialReader {
public:
    // Keeps references to everything but textures_, so all of them must outlive the reader.
    // Texture's cache gets one empty slot per texture of the model.
    MaterialReader(Decoded& decoded, const tinygltf::Model& model, const nlohmann::json& doc,
                   const nlohmann::json& images, const std::string& file)
        : decoded_(decoded),
          model_(model),
          doc_(doc),
          images_(images),
          file_(file),
          textures_(model.textures.size()) {}

    /// The material, and into uvTransformOut the transform of its base colour texture's uv.
    std::shared_ptr<Material> Read(std::size_t index, UvTransform& uvTransformOut) {
        const tinygltf::Material& source = model_.materials[index];
        // tinygltf's material lacks nothing but the raw forms of extras and extensions, which are
        // taken from the JSON so that they can be checked and quoted as written.
        const nlohmann::json* raw = RawEntry(doc_, "materials", index);
        MaterialSettings settings;
        settings.name = source.name.empty() ? "Material " + Str(index) : source.name;
        try {
            const std::vector<double>& factor = source.pbrMetallicRoughness.baseColorFactor;
            // Each factor goes through ToFloat so that a number beyond the float range is named by
            // its place in the array.
            if (factor.size() == 4)
                settings.baseColor =
                    ColorF(ToFloat(factor[0], "baseColorFactor[0]"), ToFloat(factor[1], "baseColorFactor[1]"),
                           ToFloat(factor[2], "baseColorFactor[2]"), ToFloat(factor[3], "baseColorFactor[3]"));
            else if (!factor.empty())
                throw BadFile("baseColorFactor needs 4 numbers, got " + Str(factor.size()));
            const tinygltf::TextureInfo& texture = source.pbrMetallicRoughness.baseColorTexture;
            // -1 is tinygltf's value for no texture. Anything lower was written in the file, and
            // goes on to Texture, which refuses it.
            if (texture.index >= 0 || texture.index < -1) {
                if (texture.texCoord != 0)
                    throw BadFile("base colour texture uses TEXCOORD_" + std::to_string(texture.texCoord) +
                                  "; the loader reads TEXCOORD_0");
                // May come back null, for a texture that names no image; the material then shows
                // its base colour alone.
                settings.baseColorTexture = Texture(texture.index);
                if (const nlohmann::json* transform = MemberAt(
                        raw, {"pbrMetallicRoughness", "baseColorTexture", "extensions", "KHR_texture_transform"}))
                    uvTransformOut = ReadTextureTransform(*transform);
            }
            if (source.alphaMode == "BLEND") {
                settings.blendMode = BlendMode::AlphaBlend;
            } else if (source.alphaMode == "MASK") {
                // The cutoff is read for MASK only, so one left beside OPAQUE or BLEND does not
                // reach the settings.
                if (source.alphaCutoff < 0.0)
                    throw BadFile("alphaCutoff " + FloatText::Format(source.alphaCutoff) + " is below 0");
                settings.alphaCutoff = ToFloat(source.alphaCutoff, "alphaCutoff");
            } else if (source.alphaMode != "OPAQUE") {
                throw BadFile("alphaMode '" + source.alphaMode + "'; the engine draws OPAQUE, MASK or BLEND");
            }
            settings.doubleSided = source.doubleSided;
            // Built here and not from the exception's prefix, because warnings are logged at once
            // and need the file's name, while Read adds it to errors.
            const std::string where = file_ + ": material '" + settings.name + "' (materials[" + Str(index) + "]): ";
            ReadExtras(OpenExtras(Member(*raw, "extras"), where), settings, where);
            return std::make_shared<Material>(settings);
        } catch (const std::exception& e) {
            // Catches every standard exception, so that whatever is thrown while the material is
            // built also ends up as a BadFile with the material's name.
            throw BadFile("material '" + settings.name + "' (materials[" + Str(index) + "]): " + e.what());
        }
    }

private:
    static UvTransform ReadTextureTransform(const nlohmann::json& value) {
        try {
            if (!value.is_object()) throw BadFile("must be an object, got " + Shown(value));
            // Each member may be left out; the starting values are those of the identity, so an
            // empty object changes nothing.
            float offset[2] = {0, 0};
            float scale[2] = {1, 1};
            float rotation = 0;
            if (const nlohmann::json* v = Member(value, "offset")) ReadJsonNumbers(*v, "offset", offset);
            if (const nlohmann::json* v = Member(value, "scale")) ReadJsonNumbers(*v, "scale", scale);
            if (const nlohmann::json* v = Member(value, "rotation")) rotation = ReadJsonNumber(*v, "rotation");
            // A texCoord of 0 only repeats what the loader does anyway. Any other value would send
            // the texture to a second uv set, which ReadPrimitive does not read.
            if (const nlohmann::json* v = Member(value, "texCoord"); v && !(v->is_number_integer() && *v == 0))
                throw BadFile("texCoord " + Shown(*v) + "; the loader reads TEXCOORD_0");
            // Translation × rotation × scale, as the extension composes them.
            const float c = std::cos(rotation), s = std::sin(rotation);
            // Rows (a, b, c) and (d, e, f) of UvTransform, rotation in radians. With scale 1, no
            // offset and a quarter turn, cos is 0 and sin is 1, which gives (0, 1, 0) and (-1, 0,
            // 0): the point (1, 0) goes to (0, -1).
            return {c * scale[0], s * scale[1], offset[0], -s * scale[0], c * scale[1], offset[1]};
        } catch (const BadFile& e) {
            throw BadFile(std::string("base colour texture: KHR_texture_transform: ") + e.what());
        }
    }

    static void ReadExtras(const nlohmann::json* extras, MaterialSettings& settings, const std::string& where) {
        // Null is the usual case, since most exporters write no extras for this engine.
        if (!extras) return;
        for (const auto& [key, value] : extras->items()) {
            if (key == "shader") {
                // The name becomes part of a file path: plain identifiers only.
                const bool plain =
                    value.is_string() && !value.get_ref<const std::string&>().empty() &&
                    std::all_of(value.get_ref<const std::string&>().begin(), value.get_ref<const std::string&>().end(),
                                [](unsigned char c) { return std::isalnum(c) || c == '_'; });
                // Letters, digits and underscores pass, so "Lit" is taken while "../Lit" and "a.b"
                // are refused: a dot or slash could lead to another folder. The lambda takes
                // unsigned char because isalnum is undefined for negative values.
                if (!plain) throw BadFile("extras 'shader' must be a shader name such as \"Lit\", got " + Shown(value));
                settings.shader = value.get<std::string>();
            } else if (key == "renderQueue") {
                // is_number_integer comes first, as get<long long> on a string or an object would
                // throw the library's own error and not this message.
                if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 5000)
                    throw BadFile("extras 'renderQueue' must be an integer 0..5000, got " + Shown(value));
                settings.renderQueue = value.get<int>();
            } else {
                WarnUnknownExtrasKey(where, key);
            }
        }
    }

    // What tells apart two textures made from one image.
    struct Sampling {
        FilterMode filter;
        TextureWrapMode wrap;
    };

    // The texture at an index of the model, made on first use and shared by the materials that
    // name it. Images are thus decoded only when a material's base colour needs them.
    std::shared_ptr<Texture2D> Texture(int index) {
        const std::string where = "texture " + std::to_string(index);
        if (index < 0 || static_cast<std::size_t>(index) >= model_.textures.size())
            throw BadFile(where + " is not in the file (it has " + Str(model_.textures.size()) + ")");
        // A reference into textures_, so that the assignment at the end fills the cache. The
        // vector keeps its size from construction, which keeps the reference good.
        std::shared_ptr<Texture2D>& cached = textures_[static_cast<std::size_t>(index)];
        if (cached) return cached;
        const tinygltf::Texture& source = model_.textures[static_cast<std::size_t>(index)];
        // A texture without an image is no texture: the material's colour alone.
        if (source.source == -1) return nullptr;
        // Used as it is when the texture names no sampler.
        Sampling sampling{FilterMode::Bilinear, TextureWrapMode::Repeat};
        if (source.sampler >= 0 || source.sampler < -1) {
            // A sampler below -1 becomes a huge number in the cast and is refused by the same
            // comparison.
            if (static_cast<std::size_t>(source.sampler) >= model_.samplers.size())
                throw BadFile(where + ": sampler " + std::to_string(source.sampler) + " is not in the file");
            const tinygltf::Sampler& sampler = model_.samplers[static_cast<std::size_t>(source.sampler)];
            // Only the magnification filter decides, and anything but NEAREST gives Bilinear,
            // including a sampler that leaves it out.
            sampling.filter =
                sampler.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point : FilterMode::Bilinear;
            // One wrap mode serves the texture, read from the u direction.
            sampling.wrap =
                sampler.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? TextureWrapMode::Clamp : TextureWrapMode::Repeat;
        }
        cached = Image(source.source, where, sampling);
        return cached;
    }

    /// One texture per image source and sampling: textures of one image share it, and each image
    /// is decoded once (another sampling copies its pixels).
    std::shared_ptr<Texture2D> Image(int index, const std::string& textureWhere, Sampling sampling) {
        const std::string where = textureWhere + ": image " + std::to_string(index);
        // tinygltf was not shown the images, so it could not check this index.
        if (index < 0 || static_cast<std::size_t>(index) >= images_.size())
            throw BadFile(where + " is not in the file (it has " + Str(images_.size()) + ")");
        const nlohmann::json& image = images_[static_cast<std::size_t>(index)];
        const nlohmann::json* uri = Member(image, "uri");
        const nlohmann::json* view = Member(image, "bufferView");
        try {
            std::string key;
            // Exactly one of the two must be there; an image with both or neither is refused. The
            // key has the same form for images that share a source, so "a%20b.png" and "a b.png"
            // meet in one entry.
            if (uri && !view && uri->is_string())
                key = decoded_.SourceKey(uri->get<std::string>());
            else if (view && !uri && view->is_number_integer())
                key = "view:" + std::to_string(view->get<long long>());
            else
                throw BadFile("needs either a \"uri\" string or a \"bufferView\" index, got " + Shown(image));
            // Creates an empty list for a source not seen before; the list then tells below
            // whether a decoded copy exists.
            std::vector<std::shared_ptr<Texture2D>>& variants = imagesBySource_[key];
            for (const auto& texture : variants)
                if (texture->Filter() == sampling.filter && texture->Wrap() == sampling.wrap) return texture;
            std::shared_ptr<Texture2D> texture;
            // The pixels of the first variant are reused, which saves a second decode but not the
            // memory, so they are counted again. An image used with Repeat and with Clamp counts
            // its pixels twice.
            if (!variants.empty()) {
                const Texture2D& first = *variants.front();
                decoded_.Add(first.GetPixels().size() * sizeof(Rgba8));
                texture = std::make_shared<Texture2D>(first.Width(), first.Height(), first.GetPixels());
            } else {
                texture = Decode(uri, view);
                decoded_.Add(texture->GetPixels().size() * sizeof(Rgba8));
            }
            // Set before the texture joins the list, as the search above compares these two
            // values.
            texture->SetFilter(sampling.filter);
            texture->SetWrap(sampling.wrap);
            variants.push_back(texture);
            return texture;
        } catch (const std::exception& e) {
            throw BadFile(where + ": " + e.what());
        }
    }

    // Image has made sure that exactly one of the two pointers is set, and that it holds a string
    // or an integer.
    std::shared_ptr<Texture2D> Decode(const nlohmann::json* uri, const nlohmann::json* view) {
        if (uri) {
            // The encoded bytes stay in Decoded and are counted there; the decoded pixels are
            // counted by Image on top of them.
            const std::string& bytes = decoded_.UriBytes(uri->get<std::string>());
            return ImageDecoder::Decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        }
        const long long viewIndex = view->get<long long>();
        // An index that does not fit an int becomes -1 and not a truncated number, which might
        // happen to name a real view.
        const int viewAt = viewIndex >= 0 && viewIndex <= INT_MAX ? static_cast<int>(viewIndex) : -1;
        // Throws for a view that is out of range, so the lookup in the next line is reached only
        // with a valid index.
        const unsigned char* bytes = ViewBytes(model_, viewAt, "");
        return ImageDecoder::Decode(bytes, model_.bufferViews[static_cast<std::size_t>(viewAt)].byteLength);
    }

    Decoded& decoded_;
    const tinygltf::Model& model_;
    const nlohmann::json& doc_;
    const nlohmann::json& images_;
    const std::string& file_;
    // By texture index. A slot stays null until its texture is made, and for a texture without an
    // image it remains so.
    std::vector<std::shared_ptr<Texture2D>> textures_;
    /// By image source, one per sampling (see Image).
    std::unordered_map<std::string, std::vector<std::shared_ptr<Texture2D>>> imagesBySource_;
};

/// true or false; 1 and 0 too, as Blender's exporter writes a boolean custom property.
bool ReadFlag(const nlohmann::json& value, const char* key) {
    if (value.is_boolean()) return value.get<bool>();
    // The integer test keeps out 1.0 and 0.0, which are floats in JSON, and the comparison keeps
    // out other integers such as 2.
    if (value.is_number_integer() && (value == 0 || value == 1)) return value == 1;
    throw BadFile(std::string("extras '") + key + "' must be true or false, got " + Shown(value));
}

/// lightsInOut: whether the node's directional lights become Lights; its parent's choice on entry,
/// the node's own (extras "lights", for it and what is below it) on return.
void ReadNodeExtras(const nlohmann::json* extras, Prefab::Node& node, bool& lightsInOut, const std::string& where) {
    // Without extras the node keeps its defaults and lightsInOut keeps the parent's choice.
    if (!extras) return;
    for (const auto& [key, value] : extras->items()) {
        if (key == "active") {
            node.active = ReadFlag(value, "active");
        } else if (key == "lights") {
            lightsInOut = ReadFlag(value, "lights");
        } else if (key == "layer") {
            // A layer is one of 32, numbered from 0.
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 31)
                throw BadFile("extras 'layer' must be an integer 0..31, got " + Shown(value));
            node.layer = value.get<int>();
        } else if (key == "components") {
            if (!value.is_array()) throw BadFile("extras 'components' must be an array, got " + Shown(value));
            // Copied as raw JSON; the entries are not looked at here. The assignment replaces what
            // was there, so ReadNodeLight has to add its Light after this function and not before.
            node.components = value;
        } else {
            WarnUnknownExtrasKey(where, key);
        }
    }
}

// Names a node for messages, by name and by index, since names in a file may repeat or be missing.
std::string NodeWhere(const tinygltf::Model& model, std::size_t index) {
    const std::string& name = model.nodes[index].name;
    return "node '" + (name.empty() ? "Node " + Str(index) : name) + "' (nodes[" + Str(index) + "])";
}

// Fills out from a list tinygltf read and returns true, or returns false for an empty list and
// leaves out untouched. An empty list means the property was not in the file, so ReadNode keeps
// the node's default then.
template <std::size_t N>
bool ReadNumbers(const std::vector<double>& values, const char* what, const std::string& where, float (&out)[N]) {
    if (values.empty()) return false;
    if (values.size() != N)
        throw BadFile(where + ": " + what + " needs " + Str(N) + " numbers, got " + Str(values.size()));
    for (std::size_t i = 0; i < N; ++i) out[i] = ToFloat(values[i], where + ": " + what + "[" + Str(i) + "]");
    return true;
}

// --- Lights and cameras ----------------------------------------------------------------------

/// A KHR_lights_punctual light as the file gives it.
struct PunctualLight {
    std::string name;
    /// "directional", "point" or "spot".
    std::string type;
    // Colour and intensity start at the values that hold when the file leaves them out.
    ColorF color = ColorF::White();
    /// Lux for a directional light.
    float intensity = 1.0f;
};

/// The file's KHR_lights_punctual lights, checked.
std::vector<PunctualLight> ReadLights(const nlohmann::json& doc) {
    // A file without the extension has no lights; a node that names one all the same is refused in
    // ReadNodeLight, where the count is 0.
    const nlohmann::json* lights = MemberAt(&doc, {"extensions", "KHR_lights_punctual", "lights"});
    if (!lights) return {};
    std::vector<PunctualLight> out;
    try {
        if (!lights->is_array()) throw BadFile("\"lights\" must be an array, got " + Shown(*lights));
        for (std::size_t i = 0; i < lights->size(); ++i) {
            const nlohmann::json& source = (*lights)[i];
            try {
                if (!source.is_object()) throw BadFile("must be an object, got " + Shown(source));
                // Point and spot lights are kept too, although no component is made from them:
                // nodes name lights by index, and leaving one out would shift the others.
                PunctualLight& light = out.emplace_back();
                const nlohmann::json* name = Member(source, "name");
                light.name = name && name->is_string() ? name->get<std::string>() : "Light " + Str(i);
                const nlohmann::json* type = Member(source, "type");
                // Comparing the JSON value with a text is false for a number or an object, so no
                // type test is needed before it.
                if (!type || !(*type == "directional" || *type == "point" || *type == "spot"))
                    throw BadFile("\"type\" must be directional, point or spot, got " +
                                  (type ? Shown(*type) : std::string("none")));
                light.type = type->get<std::string>();
                if (const nlohmann::json* color = Member(source, "color")) {
                    float c[3];
                    ReadJsonNumbers(*color, "color", c);
                    light.color = {c[0], c[1], c[2], 1.0f};
                }
                if (const nlohmann::json* intensity = Member(source, "intensity"))
                    light.intensity = ReadJsonNumber(*intensity, "intensity");
            } catch (const BadFile& e) {
                throw BadFile("lights[" + Str(i) + "]: " + e.what());
            }
        }
    } catch (const BadFile& e) {
        throw BadFile(std::string("KHR_lights_punctual: ") + e.what());
    }
    return out;
}

/// Lux per unit of Light intensity: Blender's exporter (Standard lighting) writes a sun of strength
/// 1 W/m² as 683 lux, and that sun is the Light at intensity 1.
constexpr float kLuxPerIntensity = 683.0f;

/// The node's light: a directional one becomes a Light component when the file chose so, anything
/// else is passed over with a warning. warnAt starts the warning line.
void ReadNodeLight(const nlohmann::json& raw, const std::vector<PunctualLight>& lights, bool useLights,
                   Prefab::Node& node, const std::string& warnAt) {
    const nlohmann::json* extension = MemberAt(&raw, {"extensions", "KHR_lights_punctual"});
    if (!extension) return;
    std::size_t index = 0;
    try {
        // The index is checked even when the light is going to be ignored, so a broken reference
        // is an error whatever the file chose.
        index = static_cast<std::size_t>(IndexMember(*extension, "light"));
        if (index >= lights.size())
            throw BadFile("light " + Str(index) + " is not in the file (it has " + Str(lights.size()) + ")");
    } catch (const BadFile& e) {
        throw BadFile(std::string("KHR_lights_punctual: ") + e.what());
    }
    const PunctualLight& light = lights[index];
    // The type is asked before the file's choice, so a point light gets the message about its type
    // and not a hint about extras that would not help.
    if (light.type != "directional") {
        Log::Warning(warnAt + light.type + " light '" + light.name +
                     "' ignored; the engine lights a scene with one directional Light");
    } else if (!useLights) {
        Log::Warning(warnAt + "directional light '" + light.name +
                     "' ignored; extras \"lights\": true on it or a node above makes it the scene's Light");
    } else {
        // glTF's lights shine along their node's -z, which the mirror turns into the engine's +z,
        // the Light's own direction.
        node.components.push_back({{"type", "Light"},
                                   {"color", {light.color.r, light.color.g, light.color.b, 1.0f}},
                                   {"intensity", light.intensity / kLuxPerIntensity}});
    }
}

/// Cameras are components the scenes set up (the game's camera follows the rider), so a camera of
/// the file is passed over with a warning.
void WarnNodeCamera(const nlohmann::json& doc, const nlohmann::json& raw, const std::string& warnAt) {
    // Works on the raw JSON, so a "camera" that is not an index is reported as written.
    if (!Member(raw, "camera")) return;
    const auto index = static_cast<std::size_t>(IndexMember(raw, "camera"));
    const nlohmann::json* cameras = Member(doc, "cameras");
    // A "cameras" that is missing or no array counts as empty. Any index then fails the next test,
    // which is why cameras can be followed without a null check after it.
    const std::size_t count = cameras && cameras->is_array() ? cameras->size() : 0;
    if (index >= count) throw BadFile("camera " + Str(index) + " is not in the file (it has " + Str(count) + ")");
    const nlohmann::json* name = Member((*cameras)[index], "name");
    Log::Warning(warnAt + "camera '" + (name && name->is_string() ? name->get<std::string>() : "Camera " + Str(index)) +
                 "' ignored; a scene's cameras are Camera components");
}

/// lightsInOut as for ReadNodeExtras.
Prefab::Node ReadNode(const tinygltf::Model& model, const nlohmann::json& doc, std::size_t index,
                      const std::vector<std::vector<MeshPart>>& meshParts, const std::vector<PunctualLight>& lights,
                      const std::string& file, bool& lightsInOut) {
    const tinygltf::Node& source = model.nodes[index];
    const std::string where = NodeWhere(model, index);
    Prefab::Node node;
    node.name = source.name.empty() ? "Node " + Str(index) : source.name;
    // The index in the file, which differs from the node's place in Contents::nodes; animations
    // name their nodes by it.
    node.fileIndex = index;
    if (!source.matrix.empty()) {
        static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        // Exporters may write an identity matrix that says nothing, so this one is let through;
        // any other would need splitting into translation, rotation and scale.
        if (source.matrix.size() != 16 || !std::equal(source.matrix.begin(), source.matrix.end(), kIdentity))
            throw BadFile(where + ": has a matrix; the loader reads translation, rotation and scale");
    }
    // Left unset on purpose: each array is read only when ReadNumbers has filled it.
    float t[3], r[4], s[3];
    // The same mirror as for the vertices. Node transforms and mesh data must both be mirrored, or
    // the parts would sit in the wrong places.
    if (ReadNumbers(source.translation, "translation", where, t)) node.localPosition = MirrorZ(t[0], t[1], t[2]);
    // Mirroring z turns a rotation about (x, y, z) into one about (-x, -y, z) by the same angle.
    if (ReadNumbers(source.rotation, "rotation", where, r))
        node.localRotation = Quat{-r[0], -r[1], r[2], r[3]}.Normalized();
    // Scale needs no mirror: scaling along the axes and flipping z can be swapped without changing
    // the result.
    if (ReadNumbers(source.scale, "scale", where, s)) node.localScale = {s[0], s[1], s[2]};
    if (source.mesh >= 0 || source.mesh < -1) {
        if (static_cast<std::size_t>(source.mesh) >= model.meshes.size())
            throw BadFile(where + ": mesh " + std::to_string(source.mesh) + " is not in the file (it has " +
                          Str(model.meshes.size()) + ")");
        // A mesh of several primitives is drawn by children of the node (ReadTree).
        const std::vector<MeshPart>& parts = meshParts[static_cast<std::size_t>(source.mesh)];
        // With several parts the node's own mesh and material stay at their defaults; setting one
        // here would draw that part twice.
        if (parts.size() == 1) {
            node.mesh = parts[0].mesh;
            node.material = parts[0].material;
        }
    }
    try {
        const std::string warnAt = file + ": " + where + ": ";
        // Not null: index runs over the model's nodes, which tinygltf made from this same array.
        const nlohmann::json& raw = *RawEntry(doc, "nodes", index);
        // First of the three, as it settles lightsInOut, which ReadNodeLight needs, and sets the
        // components a Light is added to.
        ReadNodeExtras(OpenExtras(Member(raw, "extras"), warnAt), node, lightsInOut, warnAt);
        ReadNodeLight(raw, lights, lightsInOut, node, warnAt);
        WarnNodeCamera(doc, raw, warnAt);
    } catch (const BadFile& e) {
        throw BadFile(where + ": " + e.what());
    }
    return node;
}

/// The scene's nodes, parents before children, after checking that they form a forest.
void ReadTree(const tinygltf::Model& model, const nlohmann::json& doc,
              const std::vector<std::vector<MeshPart>>& meshParts, Prefab::Contents& out) {
    // Read before the walk, so a malformed light is an error even when no node uses it.
    const std::vector<PunctualLight> lights = ReadLights(doc);
    if (model.scenes.empty()) throw BadFile("no scene");
    // A file that names no default scene is read by its first one; the other scenes are not
    // loaded.
    const int sceneIndex = model.defaultScene < 0 ? 0 : model.defaultScene;
    if (static_cast<std::size_t>(sceneIndex) >= model.scenes.size())
        throw BadFile("scene " + std::to_string(sceneIndex) + " is not in the file (it has " +
                      Str(model.scenes.size()) + ")");
    const std::size_t count = model.nodes.size();
    auto inRange = [count](int i) { return i >= 0 && static_cast<std::size_t>(i) < count; };

    // The parent of each node by index, or -1. It is filled from all nodes of the file, so a fault
    // outside the chosen scene is reported too.
    std::vector<int> parent(count, -1);
    for (std::size_t i = 0; i < count; ++i)
        for (int child : model.nodes[i].children) {
            if (!inRange(child))
                throw BadFile(NodeWhere(model, i) + ": child " + std::to_string(child) +
                              " is not a node (the file has " + Str(count) + ")");
            const auto c = static_cast<std::size_t>(child);
            if (c == i) throw BadFile(NodeWhere(model, i) + ": is its own child");
            // Two parents would make the walk below visit a node twice and leave it in two places
            // of the tree. The same test catches a child listed twice by one parent.
            if (parent[c] >= 0)
                throw BadFile(NodeWhere(model, c) + ": has two parents, nodes[" + std::to_string(parent[c]) +
                              "] and nodes[" + Str(i) + "]");
            parent[c] = static_cast<int>(i);
        }
    std::vector<bool> isRoot(count, false);
    for (int root : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
        if (!inRange(root))
            throw BadFile("scene root " + std::to_string(root) + " is not a node (the file has " + Str(count) + ")");
        const auto r = static_cast<std::size_t>(root);
        // Together with the single-parent rule this keeps cycles out of the walk. Nodes 1 and 2
        // that are each other's child both have a parent, so neither can be a root, and no other
        // node can lead to them.
        if (parent[r] >= 0)
            throw BadFile(NodeWhere(model, r) + ": is a scene root and a child of nodes[" + std::to_string(parent[r]) +
                          "]");
        if (isRoot[r]) throw BadFile(NodeWhere(model, r) + ": is listed twice as a scene root");
        isRoot[r] = true;
    }

    // Each node has at most one parent and roots have none, so this walk meets no node twice.
    struct Pending {
        std::size_t fileIndex;
        // Its parent's place in out.nodes, not its index in the file; none for a scene root.
        std::optional<std::size_t> parent;
        /// The parent's choice of lights.
        bool lights;
    };
    for (int root : model.scenes[static_cast<std::size_t>(sceneIndex)].nodes) {
        // An explicit stack and not recursion, so a very long chain of nodes in a file cannot
        // overflow the call stack. A root starts with lights off.
        std::vector<Pending> stack{{static_cast<std::size_t>(root), std::nullopt, false}};
        // Noted before the push, when the size is the place the root is about to take.
        out.roots.push_back(out.nodes.size());
        while (!stack.empty()) {
            Pending next = stack.back();
            stack.pop_back();
            // Nodes are held by place from here on, because a push may move the whole vector and
            // leave references dangling.
            const std::size_t at = out.nodes.size();
            // Goes in as the parent's choice and comes out as the node's own, which is then handed
            // to its children.
            bool useLights = next.lights;
            out.nodes.push_back(ReadNode(model, doc, next.fileIndex, meshParts, lights, out.file, useLights));
            // The parent was pushed earlier, so its place is valid, and children are listed in the
            // order of the walk.
            if (next.parent) out.nodes[*next.parent].children.push_back(at);
            // ReadNode has already refused a mesh index that is out of range, so meshParts can be
            // indexed here.
            if (const int mesh = model.nodes[next.fileIndex].mesh;
                mesh >= 0 && meshParts[static_cast<std::size_t>(mesh)].size() > 1)
                for (const MeshPart& part : meshParts[static_cast<std::size_t>(mesh)]) {
                    // Stands at the node's own place, as its transform is left at the default. It
                    // takes the node's layer, so both are treated alike.
                    Prefab::Node drawn;
                    drawn.name = out.meshes[static_cast<std::size_t>(part.mesh)]->Name();
                    drawn.layer = out.nodes[at].layer;
                    drawn.mesh = part.mesh;
                    drawn.material = part.material;
                    // Shared with the node it belongs to, which comes before it in the list, so a
                    // search by fileIndex from the front finds the real node first.
                    drawn.fileIndex = next.fileIndex;
                    // The size is the place that drawn takes in the next line. A node at 5 with
                    // two parts gets the children 6 and 7, and its own first child follows at 8.
                    out.nodes[at].children.push_back(out.nodes.size());
                    out.nodes.push_back(std::move(drawn));
                }
            const auto& children = model.nodes[next.fileIndex].children;
            // Pushed in reverse, because the stack hands back the last one first: children B, C
            // are pushed as C, B, so B with all that is below it is read before C, as in the file.
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back({static_cast<std::size_t>(*it), at, useLights});
        }
    }
}

// --- Animations ------------------------------------------------------------------------------
// Read from the loader's own parse: tinygltf drops channels it cannot parse without a word, which
// would shift the indices the messages name.

const nlohmann::json& ArrayMember(const nlohmann::json& object, const char* key) {
    const nlohmann::json* value = Member(object, key);
    // An empty array is refused like a missing one, so an animation has at least one channel and
    // one sampler.
    if (!value || !value->is_array() || value->empty())
        throw BadFile(std::string("needs a non-empty \"") + key + "\" array");
    return *value;
}

// A sampler that says nothing is LINEAR. CUBICSPLINE gets a message of its own, as it is valid
// glTF that the engine cannot play, while other names are mistakes in the file.
AnimationClip::Interpolation ReadInterpolation(const nlohmann::json& sampler) {
    const nlohmann::json* value = Member(sampler, "interpolation");
    if (!value) return AnimationClip::Interpolation::Linear;
    if (value->is_string()) {
        const std::string& name = value->get_ref<const std::string&>();
        if (name == "LINEAR") return AnimationClip::Interpolation::Linear;
        if (name == "STEP") return AnimationClip::Interpolation::Step;
        if (name == "CUBICSPLINE")
            throw BadFile("interpolation CUBICSPLINE is not supported; the engine plays LINEAR or STEP");
    }
    throw BadFile("interpolation must be LINEAR or STEP, got " + Shown(*value));
}

/// The keys of one sampler; output has components floats per key.
struct SamplerKeys {
    AnimationClip::Interpolation interpolation;
    std::vector<float> times;
    // Flat, like the result of ReadFloats: with 4 components, key k starts at 4 * k.
    std::vector<float> values;
};

// Reads and checks one sampler. Times are finite, not negative and strictly increasing, and there
// is exactly one output element per time, so ReadAnimation can index values by key without further
// tests.
SamplerKeys ReadSampler(const tinygltf::Model& model, const nlohmann::json& sampler, int components) {
    if (!sampler.is_object()) throw BadFile("must be an object, got " + Shown(sampler));
    SamplerKeys keys{ReadInterpolation(sampler), {}, {}};
    keys.times = ReadFloats(CheckAccessor(model, IndexMember(sampler, "input"), "input", {{1, kFloat, false}}));
    for (std::size_t k = 0; k < keys.times.size(); ++k) {
        // The finite test also keeps NaN out of the comparison below, so the message about order
        // is given only for real numbers.
        if (!std::isfinite(keys.times[k]) || keys.times[k] < 0.0f)
            throw BadFile("input time " + Str(k) + " is " + FloatText::Format(keys.times[k]) +
                          "; times are finite and not negative");
        // Equal times are refused too: 0, 0.5, 0.5 fails at time 2. Two keys at one moment would
        // leave a span of length 0 between them.
        if (k > 0 && !(keys.times[k] > keys.times[k - 1]))
            throw BadFile("input times are not increasing (time " + Str(k) + " is " + FloatText::Format(keys.times[k]) +
                          " after " + FloatText::Format(keys.times[k - 1]) + ")");
    }
    const int output = IndexMember(sampler, "output");
    // components is 4 for rotations and 3 for the others, so an output of the wrong width fails
    // here as an unsupported form.
    const AccessorBytes values = CheckAccessor(model, output, "output", {{components, kFloat, false}});
    if (values.count != keys.times.size())
        throw BadFile("accessor " + std::to_string(output) + " (output) has " + Str(values.count) + " elements for " +
                      Str(keys.times.size()) + " input times");
    keys.values = ReadFloats(values);
    for (float v : keys.values)
        if (!std::isfinite(v))
            throw BadFile("accessor " + std::to_string(output) + " (output) holds " + FloatText::Format(v));
    return keys;
}

// The node properties that a channel can drive; together with the node's index it identifies what
// is being animated.
enum class AnimatedPath { Translation, Rotation, Scale };

AnimatedPath ReadPath(const nlohmann::json& target) {
    const nlohmann::json* value = Member(target, "path");
    if (value && value->is_string()) {
        const std::string& name = value->get_ref<const std::string&>();
        if (name == "translation") return AnimatedPath::Translation;
        if (name == "rotation") return AnimatedPath::Rotation;
        if (name == "scale") return AnimatedPath::Scale;
        // Valid glTF that the engine does not play, so it is told apart from an unknown path.
        if (name == "weights") throw BadFile("path 'weights' (morph target weights) is not supported");
    }
    throw BadFile(value ? "unknown path " + Shown(*value) + " (translation, rotation or scale)"
                        : std::string("no \"path\" (translation, rotation or scale)"));
}

/// Channels into tracks in the engine's frame; one track per node and interpolation.
Prefab::Animation ReadAnimation(const tinygltf::Model& model, const nlohmann::json& source, std::size_t index) {
    Prefab::Animation animation;
    // Asked for before the type of source is checked, which Member allows. The name has to be
    // known ahead of the try block, whose catch quotes it.
    const nlohmann::json* name = Member(source, "name");
    animation.name = name && name->is_string() ? name->get<std::string>() : "Animation " + Str(index);
    try {
        if (!source.is_object()) throw BadFile("must be an object, got " + Shown(source));
        const nlohmann::json& channels = ArrayMember(source, "channels");
        const nlohmann::json& samplers = ArrayMember(source, "samplers");
        // The pairs of node and path already driven by a channel.
        std::vector<std::pair<std::size_t, AnimatedPath>> animated;
        for (std::size_t c = 0; c < channels.size(); ++c) {
            const std::string where = "channels[" + Str(c) + "]";
            try {
                const nlohmann::json& channel = channels[c];
                if (!channel.is_object()) throw BadFile("must be an object, got " + Shown(channel));
                const nlohmann::json* target = Member(channel, "target");
                if (!target || !target->is_object()) throw BadFile("needs a \"target\" object");
                // A target without a node is for an extension to define; there is none here.
                if (!Member(*target, "node")) continue;
                const auto node = static_cast<std::size_t>(IndexMember(*target, "node"));
                if (node >= model.nodes.size())
                    throw BadFile("target node " + Str(node) + " is not a node (the file has " +
                                  Str(model.nodes.size()) + ")");
                const AnimatedPath path = ReadPath(*target);
                // Besides being forbidden by the format, a second channel would append its keys to
                // the same list and break the increasing order that ReadSampler has checked.
                if (std::find(animated.begin(), animated.end(), std::pair{node, path}) != animated.end())
                    throw BadFile(NodeWhere(model, node) + " has this path animated by an earlier channel too");
                animated.emplace_back(node, path);

                const auto s = static_cast<std::size_t>(IndexMember(channel, "sampler"));
                if (s >= samplers.size())
                    throw BadFile("sampler " + Str(s) + " is not in the animation (it has " + Str(samplers.size()) +
                                  ")");
                SamplerKeys keys;
                try {
                    // A sampler is read again for each channel that names it, since the number of
                    // components depends on the channel's path.
                    keys = ReadSampler(model, samplers[s], path == AnimatedPath::Rotation ? 4 : 3);
                } catch (const BadFile& e) {
                    throw BadFile("samplers[" + Str(s) + "]: " + e.what());
                }

                std::size_t t = 0;
                // Looks for a track with the same node and interpolation. If node 3 moves and
                // turns with LINEAR and scales with STEP, its first two channels share one track
                // and the third gets a second track, also for node 3.
                while (t < animation.tracks.size() &&
                       (animation.trackNodes[t] != node || animation.tracks[t].interpolation != keys.interpolation))
                    ++t;
                if (t == animation.tracks.size()) {
                    // tracks and trackNodes run in parallel, entry t of one belonging to entry t
                    // of the other, so both grow here together.
                    animation.tracks.emplace_back().interpolation = keys.interpolation;
                    // The node's index in the file, the numbering of Node::fileIndex, and not a
                    // place in Contents::nodes.
                    animation.trackNodes.push_back(node);
                }
                AnimationClip::Track& track = animation.tracks[t];
                const float* v = keys.values.data();
                for (std::size_t k = 0; k < keys.times.size(); ++k) {
                    const float time = keys.times[k];
                    if (path == AnimatedPath::Translation) {
                        track.positions.push_back({time, MirrorZ(v[3 * k], v[3 * k + 1], v[3 * k + 2])});
                    } else if (path == AnimatedPath::Scale) {
                        // Not mirrored, as for a node's own scale.
                        track.scales.push_back({time, {v[3 * k], v[3 * k + 1], v[3 * k + 2]}});
                    } else {
                        // As for node rotations: mirroring z turns (x, y, z, w) into (-x, -y, z, w).
                        const Quat q{-v[4 * k], -v[4 * k + 1], v[4 * k + 2], v[4 * k + 3]};
                        // Dot(q, q) is the squared length, so this refuses lengths up to 0.000001:
                        // such a key has no direction to normalize.
                        if (!(Quat::Dot(q, q) > 1e-12f)) throw BadFile("rotation key " + Str(k) + " has length 0");
                        track.rotations.push_back({time, q.Normalized()});
                    }
                }
            } catch (const BadFile& e) {
                throw BadFile(where + ": " + e.what());
            }
        }
    } catch (const BadFile& e) {
        throw BadFile("animation '" + animation.name + "' (animations[" + Str(index) + "]): " + e.what());
    }
    return animation;
}

/// The file's buffers, read here rather than by tinygltf (which refuses a buffer without a URI).
/// Such a buffer is the binary chunk when it comes first in binary glTF; otherwise it has no data,
/// which is an error only once something reads it (ViewBytes).
void ReadBuffers(Decoded& decoded, const nlohmann::json& buffers, const std::optional<std::string_view>& binaryChunk,
                 tinygltf::Model& model) {
    // Sized up front so that every buffer keeps its index, also the ones left empty, since buffer
    // views name buffers by number.
    model.buffers.resize(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        try {
            const nlohmann::json& buffer = buffers[i];
            if (!buffer.is_object()) throw BadFile("must be an object, got " + Shown(buffer));
            const nlohmann::json* length = Member(buffer, "byteLength");
            // At least 1, so a buffer that has been read is never empty; ViewBytes takes an empty
            // one to mean that there was no URI. A value too large for long long turns negative
            // and is refused as well.
            if (!length || !length->is_number_integer() || length->get<long long>() < 1)
                throw BadFile("needs a \"byteLength\" of at least 1");
            const auto byteLength = length->get<unsigned long long>();
            const nlohmann::json* uri = Member(buffer, "uri");
            if (uri && !uri->is_string()) throw BadFile("\"uri\" must be a string, got " + Shown(*uri));
            std::string_view bytes;
            if (uri) {
                // Views the text held by Decoded, which stays in place until the copy below is
                // done.
                bytes = decoded.UriBytes(uri->get<std::string>());
            } else if (i == 0 && binaryChunk) {
                // The BIN chunk belongs to buffer 0 alone, and only when that buffer has no URI.
                bytes = *binaryChunk;
            } else {
                continue;
            }
            // Having more bytes than byteLength is fine: a BIN chunk is padded to a multiple of 4,
            // so a buffer of 10 bytes arrives in a chunk of 12, and the last 2 are left out.
            if (bytes.size() < byteLength)
                throw BadFile("byteLength " + Str(byteLength) + " is more than the " + Str(bytes.size()) + " bytes " +
                              (uri ? "its URI holds" : "of the binary glTF's BIN chunk"));
            // Counted before the copy is made, on top of the source's own bytes. Two buffers of
            // 1000 bytes from one file of that size count 1000 once for the source and 1000 for
            // each copy, 3000 in all.
            decoded.Add(byteLength);
            model.buffers[i].data.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(byteLength));
        } catch (const BadFile& e) {
            throw BadFile("buffer " + Str(i) + ": " + e.what());
        }
    }
}

/// The parts of binary glTF: a 12-byte header ("glTF", version 2, length), a JSON chunk, then
/// optionally a BIN chunk; each chunk is its length, its type and its bytes. Other chunks are passed
/// over, as the format asks.
struct BinaryGltf {
    // Both views point into the bytes given to SplitBinaryGltf and copy nothing, so that text must
    // outlive them.
    std::string_view json;
    std::optional<std::string_view> binary;
};

// For a text shorter than four bytes substr gives what there is, so the comparison is simply
// false. JSON cannot start with these letters, so the two forms are not confused.
bool IsBinaryGltf(std::string_view bytes) { return bytes.substr(0, 4) == "glTF"; }

// Walks the chunks from byte 12 on, with at never past the end of bytes, so the subtractions below
// cannot wrap. A JSON chunk of 20 bytes has its header at 12 and its text at 20 to 39; the next
// header starts at 40.
BinaryGltf SplitBinaryGltf(std::string_view bytes) {
    // Four bytes with the lowest first, as the format stores them: 02 00 00 00 gives 2. Putting
    // them together by shifts works at any alignment and on any host byte order. The caller makes
    // sure that at + 3 is inside.
    auto word = [&bytes](std::size_t at) {
        std::uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
        return v;
    };
    try {
        // First, because the header words at 4 and 8 are read right after it.
        if (bytes.size() < 12) throw BadFile("the 12-byte header is cut short (" + Str(bytes.size()) + " bytes)");
        if (word(4) != 2) throw BadFile("version " + std::to_string(word(4)) + "; the loader reads 2");
        // An exact match is asked for, so a download that broke off is reported as such and not as
        // some odd error in a chunk.
        if (word(8) != bytes.size())
            throw BadFile("the header gives a length of " + std::to_string(word(8)) + " bytes, the file has " +
                          Str(bytes.size()));
        BinaryGltf parts;
        std::size_t at = 12;
        for (std::size_t chunk = 0; at < bytes.size(); ++chunk) {
            if (bytes.size() - at < 8)
                throw BadFile("chunk " + Str(chunk) + " at byte " + Str(at) + ": its 8-byte header is cut short");
            const std::size_t length = word(at);
            const std::uint32_t type = word(at + 4);
            at += 8;
            // Compared with what is left and not as at + length, in line with Fits.
            if (length > bytes.size() - at)
                throw BadFile("chunk " + Str(chunk) + " claims " + Str(length) + " bytes, past the end of the file (" +
                              Str(bytes.size() - at) + " left)");
            const std::string_view content = bytes.substr(at, length);
            at += length;
            if (chunk == 0) {
                if (type != 0x4E4F534Au) throw BadFile("the first chunk is not JSON");
                // A chunk of nothing but padding would otherwise reach the JSON parser and give a
                // less helpful message.
                if (content.find_first_not_of(" \t\r\n") == std::string_view::npos)
                    throw BadFile("the JSON chunk is empty");
                parts.json = content;
            } else if (type == 0x004E4942u && !parts.binary) {
                parts.binary = content;
            }
        }
        // Reached when the file ends right after its header, so that the loop has not run once.
        if (parts.json.empty()) throw BadFile("no JSON chunk");
        return parts;
    } catch (const BadFile& e) {
        throw BadFile(std::string("binary glTF: ") + e.what());
    }
}

/// The top-level array key of doc, taken out of it (empty when there is none).
nlohmann::json TakeArray(nlohmann::json& doc, const char* key) {
    // doc must be an object, which ReadModel checks first.
    auto it = doc.find(key);
    if (it == doc.end()) return nlohmann::json::array();
    if (!it->is_array()) throw BadFile(std::string("'") + key + "' must be an array");
    nlohmann::json taken = std::move(*it);
    // Erased and not left behind empty, so tinygltf finds no trace of the key.
    doc.erase(it);
    return taken;
}

/// Extensions the loader reads. Blender lists KHR_lights_punctual as required whenever it writes a light.
constexpr std::string_view kReadExtensions[] = {"KHR_lights_punctual", "KHR_texture_transform"};

/// A required extension the loader lacks refuses the file; any other is one warning, as the file
/// still draws without what it adds (emission, specular, ...).
void CheckExtensions(const tinygltf::Model& model, const std::string& file) {
    // Both lists are checked against the same names, so an extension added to kReadExtensions is
    // at once accepted as required and no longer warned about.
    auto reads = [](const std::string& name) {
        return std::find(std::begin(kReadExtensions), std::end(kReadExtensions), name) != std::end(kReadExtensions);
    };
    for (const std::string& name : model.extensionsRequired)
        if (!reads(name)) throw BadFile("needs the extension '" + name + "', which the loader lacks");
    // Names already reported, so a name listed twice gives one warning. The views point into the
    // model's strings, which are not changed here.
    std::vector<std::string_view> warned;
    for (const std::string& name : model.extensionsUsed)
        if (!reads(name) && std::find(warned.begin(), warned.end(), name) == warned.end()) {
            warned.push_back(name);
            Log::Warning(file + ": extension '" + name + "' is not supported; what it adds is ignored");
        }
}

/// text: the file's glTF JSON; binaryChunk: the BIN chunk of binary glTF.
Prefab::Contents ReadModel(const AssetFiles& files, const std::filesystem::path& file, std::string_view text,
                           const std::optional<std::string_view>& binaryChunk, std::uintmax_t maxDecodedBytes) {
    // Brings the pieces together; Read calls it for both forms of the file, with binaryChunk set
    // only for binary glTF.
    nlohmann::json doc = ParseScreened(text);
    // TakeArray looks up keys in doc, so this has to come first.
    if (!doc.is_object()) throw BadFile("the top level must be a JSON object");
    // tinygltf reads images from buffer views without checking their bounds, drops animation
    // channels it cannot parse and refuses buffers without a URI; it sees none of them, and reads
    // no file.
    const nlohmann::json images = TakeArray(doc, "images");
    const nlohmann::json animations = TakeArray(doc, "animations");
    const nlohmann::json buffers = TakeArray(doc, "buffers");
    // binaryChunk is set but empty for binary glTF without a BIN chunk (see Read). ReadBuffers
    // would refuse such a file too, but only as a byteLength that is larger than 0 bytes.
    if (binaryChunk && !buffers.empty() && buffers[0].is_object() && !buffers[0].contains("uri") &&
        binaryChunk->empty())
        throw BadFile("binary glTF: buffer 0 is the BIN chunk, and the file has none");
    // tinygltf gets this text, written out again from the checked tree, and not the file's own, so
    // it works on just what passed the depth limit and without the three arrays taken out.
    const std::string screened = doc.dump();

    const std::filesystem::path baseDir = file.parent_path();
    tinygltf::TinyGLTF loader;
    tinygltf::Model model;
    std::string err;
    std::string warn;
    if (!loader.LoadASCIIFromString(&model, &err, &warn, screened.data(), static_cast<unsigned>(screened.size()),
                                    baseDir.string()))
        throw BadFile(TidyTinyGltfMessage(err));
    // Warnings go to the log and reading continues; only a failed load ends it.
    if (!warn.empty()) Log::Warning(files.Display(file) + ": " + TidyTinyGltfMessage(warn));
    // rfind with position 0 tests the start only: "2.0" passes, while "1.0", "20.0" and an empty
    // version do not.
    if (model.asset.version.rfind("2.", 0) != 0)
        throw BadFile("glTF version '" + model.asset.version + "'; the loader reads 2.0");
    // Before any buffer or image is read, so a file that needs an extension the loader lacks is
    // refused without that work.
    CheckExtensions(model, files.Display(file));
    // One counter for this file's buffers and images together; a second object would give it the
    // limit twice.
    Decoded decoded(files, baseDir, maxDecodedBytes);
    ReadBuffers(decoded, buffers, binaryChunk, model);

    Prefab::Contents contents;
    // Set before the steps below, as the material reader and ReadTree start their warnings with
    // it.
    contents.file = files.Display(file);
    MaterialReader materials(decoded, model, doc, images, contents.file);
    // Filled by the materials and used by the meshes, so every material has to be read before the
    // first mesh.
    std::vector<UvTransform> uvTransforms(model.materials.size());
    for (std::size_t i = 0; i < model.materials.size(); ++i)
        contents.materials.push_back(materials.Read(i, uvTransforms[i]));
    std::vector<std::vector<MeshPart>> meshParts;
    for (std::size_t i = 0; i < model.meshes.size(); ++i)
        meshParts.push_back(ReadMesh(model, model.meshes[i], i, uvTransforms, contents.meshes));
    // Needs the finished parts, and the names in contents.meshes for the children that draw them.
    ReadTree(model, doc, meshParts, contents);
    // Taken from the array held back above, so index i in a message is the index in the file.
    for (std::size_t i = 0; i < animations.size(); ++i)
        contents.animations.push_back(ReadAnimation(model, animations[i], i));
    // One default material for the whole file, made only when some node draws a mesh without a
    // material of its own; files that need none leave it null.
    for (const Prefab::Node& node : contents.nodes)
        if (node.mesh >= 0 && node.material < 0 && !contents.defaultMaterial) {
            MaterialSettings settings;
            settings.name = "Default";
            contents.defaultMaterial = std::make_shared<Material>(settings);
        }
    return contents;
}

}  // namespace

Prefab::Contents GltfReader::Read(const AssetFiles& files, const std::filesystem::path& file, std::string_view text,
                                  std::uintmax_t maxDecodedBytes) {
    try {
        // nullopt marks a plain JSON file, where a first buffer without a URI is merely left
        // without data.
        if (!IsBinaryGltf(text)) return ReadModel(files, file, text, std::nullopt, maxDecodedBytes);
        const BinaryGltf parts = SplitBinaryGltf(text);
        // Passes a set but empty view when there is no BIN chunk, so ReadModel can still tell
        // binary glTF from plain JSON and give a fitting message.
        return ReadModel(files, file, parts.json, parts.binary.value_or(std::string_view{}), maxDecodedBytes);
    } catch (const BadFile& e) {
        // The one place where BadFile becomes the type that callers see, with the file's name in
        // front.
        throw AssetError(files.Display(file) + ": " + e.what());
    }
}

}  // namespace engine
