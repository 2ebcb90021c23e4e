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

int Scene::buildIndex() const {
    auto* s = World::Get().FindScene(handle);
    return s ? s->buildIndex : -1;
}

bool Scene::isLoaded() const { return World::Get().FindScene(handle) != nullptr; }

int Scene::rootCount() const {
    auto* s = World::Get().FindScene(handle);
    return s ? static_cast<int>(s->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    if (auto* s = World::Get().FindScene(handle))
        for (Transform* t : s->roots) out.push_back(t->gameObject());
    return out;
}

int SceneManager::AddScene(std::string name, Builder builder) {
    auto& list = World::Get().buildList();
    list.emplace_back(std::move(name), std::move(builder));
    return static_cast<int>(list.size()) - 1;
}

void SceneManager::ClearBuildList() { World::Get().buildList().clear(); }

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(World::Get().buildList().size()); }

void SceneManager::LoadScene(int buildIndex) { World::Get().RequestLoad(buildIndex); }

void SceneManager::LoadScene(std::string_view name) {
    auto& list = World::Get().buildList();
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].first == name) {
            World::Get().RequestLoad(static_cast<int>(i));
            return;
        }
    }
    Log::Error(Format("Scene '{0}' couldn't be loaded because it has not been added to the build list", name));
}

Scene SceneManager::GetActiveScene() { return Scene{World::Get().ActiveScene().handle}; }

int SceneManager::sceneCount() {
    World& w = World::Get();
    int n = 0;
    for (const auto& s : w.scenes())
        if (s.handle != w.keptScene() || !s.roots.empty()) ++n;
    return n;
}

void DontDestroyOnLoad(Object* object) {
    if (!object || object->IsDestroyed()) return;
    GameObject* go = dynamic_cast<GameObject*>(object);
    if (!go)
        if (auto* c = dynamic_cast<Component*>(object)) go = c->gameObject();
    if (!go) return;
    Transform* root = go->transform()->root();
    World& w = World::Get();
    detail::SceneData& kept = w.KeptScene();
    if (root->gameObject()->scene().handle == kept.handle) return;
    w.RemoveRoot(root);
    kept.roots.push_back(root);
    std::vector<Transform*> stack{root};
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        World::SetScene(t->gameObject(), kept.handle);
        for (Transform* c : t->children()) stack.push_back(c);
    }
}

namespace detail {

void ForEachComponent(bool includeInactive, const std::function<bool(Component*)>& visit) {
    bool go_on = true;
    World::Get().ForEachObject([&](GameObject* g) {
        if (g->IsDestroyed() || (!includeInactive && !g->activeInHierarchy())) return true;
        for (std::size_t i = 0; i < g->componentCount() && go_on; ++i) go_on = visit(g->GetComponentAtIndex(i));
        return go_on;
    });
}

}  // namespace detail

GameObject* Instantiate(GameObject* original, Transform* parent, bool worldPositionStays) {
    if (!original || original->IsDestroyed()) {
        Log::Error("The Object you want to instantiate is null.");
        return nullptr;
    }
    if (parent && parent->IsDestroyed()) parent = nullptr;
    GameObject* copy = World::Get().Instantiate(original, parent, worldPositionStays);
    World::Get().FlushIfIdle();
    return copy;
}

GameObject* Instantiate(GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* copy = Instantiate(original, parent, false);
    if (copy) copy->transform()->SetPositionAndRotation(position, rotation);
    return copy;
}

}  // namespace engine
