#include "engine/render/subtree_renderers.h"

#include <typeinfo>
#include <utility>

#include "engine/object/scene_version.h"

namespace engine {

namespace detail {

bool IsRendererComponent(const Component* c) {
    static std::vector<std::pair<const std::type_info*, bool>> kinds;
    static const std::type_info* lastType = nullptr;
    static bool lastAnswer = false;
    const std::type_info* type = &typeid(*c);
    // A tree is mostly of one kind: the last answer is kept in front.
    if (type == lastType) return lastAnswer;
    for (const auto& [known, renderer] : kinds)
        if (known == type) {
            lastType = type;
            lastAnswer = renderer;
            return renderer;
        }
    const bool renderer = dynamic_cast<const Renderer*>(c) != nullptr;
    kinds.emplace_back(type, renderer);
    lastType = type;
    lastAnswer = renderer;
    return renderer;
}

namespace {

struct WalkStacks {
    // A deque keeps the outer stacks in place while a deeper one is added.
    std::deque<std::vector<RendererWalkFrame>> stacks;
    std::size_t depth = 0;
};

WalkStacks& Stacks() {
    static auto* s = new WalkStacks();
    return *s;
}

std::vector<RendererWalkFrame>& TakeStack() {
    WalkStacks& s = Stacks();
    if (s.depth == s.stacks.size()) s.stacks.emplace_back();
    return s.stacks[s.depth++];
}

}  // namespace

RendererWalkStack::RendererWalkStack() : frames_(TakeStack()) {}

RendererWalkStack::~RendererWalkStack() {
    frames_.clear();
    --Stacks().depth;
}

}  // namespace detail

namespace {

using List = SubtreeMaterials::List;

// More roots than this between two scene changes is not a pattern worth remembering.
constexpr std::size_t kMaxLists = 1024;
// Dropped entries (map node and list) kept for reuse, so a scene that changes every frame does
// not allocate for every question.
constexpr std::size_t kMaxSpares = 16;

using Map = std::unordered_map<std::uint64_t, std::shared_ptr<List>>;

struct MaterialLists {
    std::uint64_t version = 0;
    Map lists;
    std::vector<Map::node_type> spares;
    std::vector<Material*> scratch;
};

MaterialLists& Lists() {
    static auto* l = new MaterialLists();
    return *l;
}

void DropAll(MaterialLists& l) {
    while (!l.lists.empty()) {
        Map::node_type node = l.lists.extract(l.lists.begin());
        if (l.spares.size() >= kMaxSpares) continue;
        std::shared_ptr<List>& list = node.mapped();
        // A list still being walked by a caller stays with that caller.
        if (list.use_count() != 1)
            list.reset();
        else
            list->clear();
        if (l.spares.capacity() == 0) l.spares.reserve(kMaxSpares);
        l.spares.push_back(std::move(node));
    }
}

void DropIfStale(MaterialLists& l) {
    if (l.version == SceneVersion::current()) return;
    DropAll(l);
    l.version = SceneVersion::current();
}

// A new, empty entry for `key`.
std::shared_ptr<List>& Insert(MaterialLists& l, std::uint64_t key) {
    if (l.spares.empty()) return l.lists.emplace(key, std::make_shared<List>()).first->second;
    Map::node_type node = std::move(l.spares.back());
    l.spares.pop_back();
    node.key() = key;
    if (!node.mapped()) node.mapped() = std::make_shared<List>();
    return l.lists.insert(std::move(node)).position->second;
}

std::uint64_t KeyOf(const SceneObject& root, bool includeInactive, bool own) {
    // Instance ids are never reused, so a key never names another root.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(root.instanceId())) << 2) |
           (includeInactive ? 2u : 0u) | (own ? 1u : 0u);
}

}  // namespace

std::shared_ptr<const SubtreeMaterials::List> SubtreeMaterials::Of(const SceneObject& root, bool includeInactive,
                                                                   bool own) {
    static const auto none = std::make_shared<const List>();
    if (root.IsDestroyed() || (!includeInactive && !root.activeInTree())) return none;
    MaterialLists& l = Lists();
    DropIfStale(l);
    const std::uint64_t key = KeyOf(root, includeInactive, own);
    if (auto it = l.lists.find(key); it != l.lists.end()) return it->second;

    // Built through a scratch list of pointers: the walk must not change the tree, and making
    // own copies changes only renderers' slots.
    std::vector<Material*>& found = l.scratch;
    found.clear();
    ForEachRendererInSubtree(root, includeInactive, [&](Renderer* r) {
        own ? r->AppendOwnMaterials(found) : r->AppendSharedMaterials(found);
    });
    // Copies made just now moved the version: the other lists may name the replaced slots. This
    // one is built after each change it saw.
    DropIfStale(l);
    if (l.lists.size() >= kMaxLists) DropAll(l);
    const std::shared_ptr<List>& list = Insert(l, key);
    list->reserve(found.size());
    for (Material* m : found)
        if (m) list->emplace_back(m);
    found.clear();
    return list;
}

std::size_t SubtreeMaterials::keptLists() {
    MaterialLists& l = Lists();
    DropIfStale(l);
    return l.lists.size();
}

void SubtreeMaterials::Clear() {
    MaterialLists& l = Lists();
    l.lists.clear();
    l.spares.clear();
    l.scratch.clear();
}

}  // namespace engine
