/*
 * Answers scene queries and passes load, keep and copy requests on to the one World. A Scene is
 * just a handle that is looked up again on each call, so a handle with no scene behind it gives an
 * empty name, -1, 0 or no roots instead of failing. The free functions move whole trees to the
 * kept scene, walk components for the finder templates, and check arguments before the world
 * copies an object.
 */
#include "engine/object/scene.h"

#include <typeinfo>

#include "engine/base/format.h"
#include "engine/base/log.h"
#include "engine/object/world.h"

namespace engine {

using detail::World;

std::string Scene::name() const {
    auto* s = World::Get().FindScene(handle);
    return s ? s->name : std::string();
}

int Scene::listIndex() const {
    auto* s = World::Get().FindScene(handle);
    return s ? s->listIndex : -1;
}

bool Scene::isLoaded() const { return World::Get().FindScene(handle) != nullptr; }

int Scene::rootCount() const {
    auto* s = World::Get().FindScene(handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<SceneObject*> Scene::Roots() const {
    std::vector<SceneObject*> out;
    if (auto* s = World::Get().FindScene(handle))
        for (Transform* t : s->roots) out.push_back(t->sceneObject());
    return out;
}

int Scenes::AddScene(std::string name, Builder builder) {
    auto& list = World::Get().sceneList();
    list.emplace_back(std::move(name), std::move(builder));
    // Index of the entry just appended, which is the index LoadScene takes.
    return static_cast<int>(list.size()) - 1;
}

void Scenes::ClearList() { World::Get().sceneList().clear(); }

int Scenes::listedCount() { return static_cast<int>(World::Get().sceneList().size()); }

void Scenes::LoadScene(int listIndex) { World::Get().RequestLoad(listIndex); }

void Scenes::LoadScene(std::string_view name) {
    auto& list = World::Get().sceneList();
    // The first entry with the name wins, so a later scene of the same name can be loaded only by
    // its index.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].first == name) {
            World::Get().RequestLoad(static_cast<int>(i));
            return;
        }
    }
    Log::Error(Format("No scene named '{0}' in the scene list", name));
}

Scene Scenes::Active() { return Scene{World::Get().ActiveScene().handle}; }

int Scenes::loadedCount() {
    World& w = World::Get();
    int n = 0;
    // The kept scene counts only while it has roots: one loaded scene beside an empty kept scene
    // gives 1.
    for (const auto& s : w.scenes())
        if (s.handle != w.keptScene() || !s.roots.empty()) ++n;
    return n;
}

void KeepAcrossLoads(Object* object) {
    if (!object || object->IsDestroyed()) return;
    SceneObject* go = dynamic_cast<SceneObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->sceneObject();
    if (!go) return;
    Transform* root = go->transform()->root();
    World& w = World::Get();
    detail::SceneData& kept = w.KeptScene();
    if (root->sceneObject()->scene().handle == kept.handle) return;
    // The root changes lists first; the loop below then sets the new handle on each object of the
    // tree, because every object stores its own scene handle.
    w.RemoveRoot(root);
    kept.roots.push_back(root);
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        World::SetScene(t->sceneObject(), kept.handle);
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

namespace detail {

void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
    bool go_on = true;
    World::Get().ForEachObject([&](SceneObject* g) {
        if (g->IsDestroyed() || (!includeInactive && !g->activeInTree())) return true;
        // A false from visit ends this loop and is then returned to stop the walk over objects as
        // well. The count is read on each pass, so components that visit appends to g are visited
        // too.
        for (std::size_t i = 0; i < g->componentCount() && go_on; ++i) go_on = visit(g->ComponentAt(i));
        return go_on;
    });
}

}  // namespace detail

SceneObject* Instantiate(SceneObject* original, Transform* parent, bool keepWorldPlacement) {
    if (!original || original->IsDestroyed()) {
        Log::Error("Instantiate: no source object");
        return nullptr;
    }
    if (parent && parent->IsDestroyed()) parent = nullptr;
    SceneObject* copy = World::Get().Instantiate(original, parent, keepWorldPlacement);
    World::Get().FlushIfIdle();
    return copy;
}

SceneObject* Instantiate(SceneObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    // Asking to keep the world placement would be wasted, since position and rotation are replaced
    // on the next line.
    SceneObject* copy = Instantiate(original, parent, false);
    if (copy) copy->transform()->SetPlacement(position, rotation);
    return copy;
}

}  // namespace engine
