/*
 * Turns a prefab's flat node list into live objects in passes: all objects first, then their
 * components, then the deferred work, then a check for references left unset. That order lets a
 * field name a node that comes later in the file. The FieldContext methods answer the components
 * while they are being configured. site_ follows the work through every pass, so the one catch in
 * Build can say where a failure happened. The tree hangs under staging_ until Release moves its
 * roots away.
 */
#include "platform/assets/detail/TreeBuilder.h"

#include <nlohmann/json.hpp>

#include "platform/assets/AssetError.h"
#include "platform/assets/Prefab.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldReader.h"
#include "platform/core/Mesh.h"
#include "platform/core/Transform.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

namespace engine {

namespace {

/// A file the loader cannot read is a fault of the field that names it.
template <class Load>
auto AsFieldError(const Load& load) {
    // Only AssetError is translated; any other exception passes through unchanged.
    try {
        return load();
    } catch (const AssetError& e) {
        throw FieldError(e.what());
    }
}

/// {"mesh": 0} or {"mesh": "Name"}: the index of an entry of the prefab's own list of count entries.
template <class NameAt>
std::size_t FindByIndexOrName(const nlohmann::json& value, std::size_t count, NameAt nameAt, const char* what) {
    // The parser holds 2.0 as a float, so it misses this branch and ends in the type error below.
    if (value.is_number_integer()) {
        long long index = value.get<long long>();
        // With 3 entries, 0 to 2 pass, while -1 and 3 are refused. The sign is tested before the
        // cast to unsigned.
        if (index < 0 || static_cast<unsigned long long>(index) >= count)
            throw FieldError(std::string("no ") + what + " " + std::to_string(index) + " (the file has " +
                             std::to_string(count) + ")");
        return static_cast<std::size_t>(index);
    }
    if (value.is_string()) {
        // The first match wins, so a later entry with the same name can be reached by its index
        // only.
        for (std::size_t i = 0; i < count; ++i)
            if (nameAt(i) == value.get_ref<const std::string&>()) return i;
        throw FieldError(std::string("no ") + what + " named '" + value.get<std::string>() + "' in the file");
    }
    detail::ThrowFieldType((std::string("a ") + what + " index or name").c_str(), value);
}

// Returns a copy of the list's shared pointer, so every object that names the entry shares one
// instance with the prefab.
template <class T>
std::shared_ptr<T> FindShared(const nlohmann::json& value, const std::vector<std::shared_ptr<T>>& list,
                              const char* what) {
    return list[FindByIndexOrName(
        value, list.size(), [&list](std::size_t i) -> const std::string& { return list[i]->Name(); }, what)];
}

}  // namespace

// Prefab and engine are held by reference and must outlive the builder.
TreeBuilder::TreeBuilder(const Prefab& prefab, Engine& engine, bool scene)
    : prefab_(prefab),
      engine_(engine),
      scene_(scene) {}

// Removes a tree that was built but never released. After Release or a failed Build, staging_ is
// already null, so the tree is not destroyed a second time.
TreeBuilder::~TreeBuilder() { engine_.DestroyImmediate(staging_); }

const std::vector<GameObject*>& TreeBuilder::Build() {
    staging_ = engine_.CreateGameObject("Loading " + prefab_.File());
    // Has to come before BuildNodes: objects created under an inactive parent stay inactive in the
    // hierarchy, even where their own flag is set to active.
    staging_->SetActive(false);
    try {
        BuildNodes();
        for (std::size_t i = 0; i < objects_.size(); ++i) AddComponents(i);
        for (auto& deferred : deferred_) {
            // AddComponents has moved on to the last component by now, so the site saved by Defer
            // is restored; otherwise a failure here would be reported against the wrong node.
            site_ = deferred.site;
            deferred.work();
        }
        // Runs after the deferred work, because that work may still fill in references.
        CheckReferences();
    } catch (const std::exception& e) {
        engine_.DestroyImmediate(staging_);
        staging_ = nullptr;
        // Where reads the prefab and parents_ but no scene object, so it still works after the
        // tree is destroyed. site_ is empty if the failure came before the first node.
        throw AssetError(prefab_.File() + ": " + (site_ ? Where(*site_) + ": " : std::string()) + e.what());
    }
    deferred_.clear();
    configured_.clear();
    return roots_;
}

// Inverts the child lists into parents_, then creates the objects. If node 0 has children 1 and 2,
// parents_ becomes -1, 0, 0, where -1 marks a root.
void TreeBuilder::BuildNodes() {
    const auto& nodes = prefab_.Nodes();
    parents_.assign(nodes.size(), -1);
    for (std::size_t i = 0; i < nodes.size(); ++i)
        for (std::size_t child : nodes[i].children) parents_[child] = static_cast<int>(i);
    // Nodes come parents first, so every parent exists before its children.
    objects_.resize(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const Prefab::Node& node = nodes[i];
        site_ = Site{i, std::nullopt};
        // Roots go under staging_, so even they have a parent during the build.
        GameObject* parent = parents_[i] < 0 ? staging_ : objects_[static_cast<std::size_t>(parents_[i])];
        GameObject* object = engine_.CreateGameObject(node.name, parent);
        object->GetTransform().SetLocalPositionAndRotation(node.localPosition, node.localRotation);
        object->GetTransform().SetLocalScale(node.localScale);
        object->SetLayer(node.layer);
        object->SetActive(node.active);
        // A negative mesh index means the node draws nothing and gets neither component. A
        // negative material index on a node with a mesh selects the default material.
        if (node.mesh >= 0) {
            object->AddComponent<MeshFilter>()->SetSharedMesh(prefab_.Meshes()[static_cast<std::size_t>(node.mesh)]);
            object->AddComponent<MeshRenderer>()->SetSharedMaterial(
                node.material >= 0 ? prefab_.Materials()[static_cast<std::size_t>(node.material)]
                                   : prefab_.DefaultMaterial());
        }
        objects_[i] = object;
    }
    // roots_ keeps the order of prefab_.Roots(), since Release pairs the two lists by position.
    for (std::size_t root : prefab_.Roots()) roots_.push_back(objects_[root]);
    // Decides where a leading '/' starts. From staging_, "/Main/Camera" first looks for the root
    // Main; from the single root Main of a prefab, the same camera is "/Camera".
    top_ = scene_ || roots_.empty() ? staging_ : roots_.front();
}

// Called once all objects exist, so Configure can look up any node. Components of later nodes are
// still to come, which is why work that needs them goes through Defer.
void TreeBuilder::AddComponents(std::size_t node) {
    const Prefab::Node& source = prefab_.Nodes()[node];
    self_ = objects_[node];
    selfNode_ = node;
    for (std::size_t k = 0; k < source.components.size(); ++k) {
        const nlohmann::json& entry = source.components[k];
        // Set before the entry is examined, so that a malformed entry is also reported with its
        // index.
        site_ = Site{node, k};
        // An entry that is no object, such as a plain number, is treated like one without the key,
        // so one test below covers both.
        auto typeField = entry.is_object() ? entry.find("type") : entry.end();
        if (typeField == entry.end() || !typeField->is_string())
            detail::ThrowFieldType("an object with a \"type\" name", entry);
        const std::string& typeName = typeField->get_ref<const std::string&>();
        const ComponentType* type = ComponentRegistry::Global().Find(typeName);
        if (!type) throw FieldError("unknown component type '" + typeName + "'");
        Component* component = type->add(*self_);
        type->Configure(*component, entry, *this);
        // Types without a field table have no references to check and are not recorded.
        if (type->fields) configured_.push_back({*site_, component, type->fields});
    }
}

// Reports only the first unset field, as the throw ends the build.
void TreeBuilder::CheckReferences() {
    for (const Configured& c : configured_) {
        site_ = c.site;
        if (const FieldTable::Field* unset = c.fields->FirstUnsetReference(c.component))
            throw FieldError("field '" + unset->name + "' is not set");
    }
}

// Climbs parents_ and puts each name in front, giving for example "node 'Main/Camera' (nodes[4])".
// The number is the node's index in the file, which can differ from its position in Nodes().
std::string TreeBuilder::Where(const Site& site) const {
    const auto& nodes = prefab_.Nodes();
    std::string path = nodes[site.node].name;
    for (int p = parents_[site.node]; p >= 0; p = parents_[static_cast<std::size_t>(p)])
        path = nodes[static_cast<std::size_t>(p)].name + "/" + path;
    std::string where = "node '" + path + "' (nodes[" + std::to_string(nodes[site.node].fileIndex) + "])";
    if (!site.component) return where;
    const std::string index = "components[" + std::to_string(*site.component) + "]";
    const nlohmann::json& entry = nodes[site.node].components[*site.component];
    auto type = entry.is_object() ? entry.find("type") : entry.end();
    // The entry may be the very one that failed for lack of a type name; then its index alone has
    // to identify it.
    if (type == entry.end() || !type->is_string()) return where + ": " + index;
    return where + ": component '" + type->get<std::string>() + "' (" + index + ")";
}

// Needs a successful Build before it, as it works on roots_ and staging_.
void TreeBuilder::Release(GameObject* parent, bool keepLocal) {
    // Inactive while they move, so that Awake runs only once every root is in place.
    for (GameObject* root : roots_) root->SetActive(false);
    for (GameObject* root : roots_) root->SetParent(parent, !keepLocal);
    // The flag is taken from the prefab because the first loop has cleared it on the objects. A
    // root marked inactive in the file stays inactive.
    for (std::size_t i = 0; i < roots_.size(); ++i) roots_[i]->SetActive(prefab_.Nodes()[prefab_.Roots()[i]].active);
    // The roots have left by now, so this destroys the staging object without them.
    engine_.DestroyImmediate(staging_);
    staging_ = nullptr;
}

// Walks the path one name at a time and returns null as soon as a step fails. From Body,
// "../Arm//Hand" goes to the parent, to its child Arm, skips the empty name and ends at Hand. An
// empty path gives the starting object itself.
GameObject* TreeBuilder::FindNode(GameObject& from, std::string_view path) {
    GameObject* current = &from;
    if (!path.empty() && path.front() == '/') {
        current = top_;
        path.remove_prefix(1);
    }
    while (current && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name.empty() || name == ".") continue;
        if (name == "..") {
            // Paths stay inside the tree being built.
            current = current == top_ ? nullptr : current->Parent();
            continue;
        }
        current = current->Find(name);
    }
    // The staging object is not part of the file, so a path that ends on it, such as "/" in a
    // scene, counts as not found.
    return current == staging_ ? nullptr : current;
}

std::shared_ptr<Prefab> TreeBuilder::LoadPrefab(std::string_view path) {
    return AsFieldError([&] { return prefab_.LoadReferenced(path); });
}

std::shared_ptr<Texture2D> TreeBuilder::LoadTexture(std::string_view path) {
    return AsFieldError([&] { return prefab_.LoadTexture(path); });
}

std::shared_ptr<const AudioClip> TreeBuilder::LoadAudioClip(std::string_view path) {
    return AsFieldError([&] { return prefab_.LoadAudioClip(path); });
}

std::shared_ptr<Font> TreeBuilder::LoadFont(std::string_view path) {
    return AsFieldError([&] { return prefab_.LoadFont(path); });
}

std::shared_ptr<Material> TreeBuilder::FindMaterial(const nlohmann::json& reference) {
    return FindShared(reference.at("material"), prefab_.Materials(), "material");
}

std::shared_ptr<Mesh> TreeBuilder::FindMesh(const nlohmann::json& reference) {
    return FindShared(reference.at("mesh"), prefab_.Meshes(), "mesh");
}

// Makes a new clip on each call, because the track paths depend on which object is asking.
std::shared_ptr<AnimationClip> TreeBuilder::FindAnimation(const nlohmann::json& reference) {
    const auto& animations = prefab_.Animations();
    const std::size_t index = FindByIndexOrName(
        reference.at("animation"), animations.size(),
        [&animations](std::size_t i) -> const std::string& { return animations[i].name; }, "animation");
    const Prefab::Animation& animation = animations[index];
    try {
        auto clip = std::make_shared<AnimationClip>();
        clip->SetName(animation.name);
        for (std::size_t t = 0; t < animation.tracks.size(); ++t) {
            // Works on a copy, so the prefab's own track keeps its path for the next caller.
            // trackNodes runs parallel to tracks.
            AnimationClip::Track track = animation.tracks[t];
            track.path = PathFromSelf(animation.trackNodes[t]);
            clip->AddTrack(std::move(track));
        }
        return clip;
    } catch (const FieldError& e) {
        // Adds the animation to the message; Build's catch then puts file, node and component in
        // front.
        throw FieldError("animation '" + animation.name + "' (animations[" + std::to_string(index) + "]): " + e.what());
    }
}

std::string TreeBuilder::PathFromSelf(std::size_t fileIndex) const {
    const auto& nodes = prefab_.Nodes();
    // Finds the position in Nodes() that belongs to the file's index.
    std::size_t node = 0;
    while (node < nodes.size() && nodes[node].fileIndex != fileIndex) ++node;
    if (node == nodes.size())
        throw FieldError("it moves nodes[" + std::to_string(fileIndex) + "], which is not in the file's scene");
    std::string path;
    int at = static_cast<int>(node);
    // Climbs towards Self() and leaves its name out: for Hand under Arm under Self() the path
    // grows from "Hand" to "Arm/Hand". If the node is Self(), the path stays empty.
    for (; at >= 0 && static_cast<std::size_t>(at) != selfNode_; at = parents_[static_cast<std::size_t>(at)])
        path = nodes[static_cast<std::size_t>(at)].name + (path.empty() ? "" : "/" + path);
    // The climb went past a root without meeting Self().
    if (at < 0) throw FieldError("it moves " + Where(Site{node, std::nullopt}) + ", which is not under this node");
    // Tracks find their objects by name, so a path must lead back to the node it was made from.
    if (self_->Find(path) != objects_[node])
        throw FieldError("it moves " + Where(Site{node, std::nullopt}) + ", which its path '" + path +
                         "' does not find: names on the way are shared by siblings or hold '/'");
    return path;
}

// Stores the current site with the work, so it may be called only while a site is set, as it is
// during Configure.
void TreeBuilder::Defer(std::function<void()> work) { deferred_.push_back({*site_, std::move(work)}); }

}  // namespace engine
